// Two functions the compiler and libc++ call that only vcruntime140.dll, the
// Visual C++ redistributable, exports; a clean Windows lacks it. Both are
// written on what Windows' own ucrtbase.dll exports. ucrtbase carries the
// thread's exception state that its _CxxThrowException and
// __CxxFrameHandler3, the ones this build's code uses, keep.

// Declared by no header of this build; exported by Windows' ucrtbase.dll.
extern "C" int* __cdecl __processing_throw();
extern "C" __declspec(noreturn) void __cdecl terminate();

// What std::uncaught_exceptions answers: the exceptions thrown and not yet
// caught on this thread, which ucrtbase counts while it unwinds.
extern "C" int __cdecl __uncaught_exceptions() { return *__processing_throw(); }

// Called where an exception would leave a noexcept function: the terminate
// handler, then abort, as std::terminate does.
extern "C" __declspec(noreturn) void __cdecl __std_terminate() { terminate(); }
