// The start-up of a console program, in place of the one Microsoft's static
// CRT links into every program: the stack cookie, the tables of static
// initialisers, atexit for an EXE, and mainCRTStartup, which calls main.
#include <windows.h>

#include <corecrt_startup.h>
#include <stdint.h>
#include <stdlib.h>

// The linker sorts the sections by the name after "$": the A and Z entries
// bracket what the compiler put between them.
#pragma section(".CRT$XIA", long, read)
#pragma section(".CRT$XIZ", long, read)
#pragma section(".CRT$XCA", long, read)
#pragma section(".CRT$XCZ", long, read)
__declspec(allocate(".CRT$XIA")) _PIFV firstCInitializer[] = {nullptr};
__declspec(allocate(".CRT$XIZ")) _PIFV lastCInitializer[] = {nullptr};
__declspec(allocate(".CRT$XCA")) _PVFV firstCppInitializer[] = {nullptr};
__declspec(allocate(".CRT$XCZ")) _PVFV lastCppInitializer[] = {nullptr};

namespace {
void __fastcall TypeInfoDeletingDestructor(void*, void*, unsigned) {}
}  // namespace

extern "C" {
// A fixed cookie is enough for a test program.
uintptr_t __security_cookie = 0xBB40E64E;

void __fastcall __security_check_cookie(uintptr_t cookie) {
    if (cookie != __security_cookie) __fastfail(FAST_FAIL_STACK_COOKIE_CHECK_FAILURE);
}

int _fltused = 0x9875;

// The virtual table of std::type_info that RTTI descriptors point at, kept in
// the static CRT.
extern const void* const test_type_info_vftable[1] = {
    reinterpret_cast<const void*>(&TypeInfoDeletingDestructor)};

// An EXE's static destructors run at exit.
int __cdecl atexit(void(__cdecl* function)()) { return _crt_atexit(reinterpret_cast<_PVFV>(function)); }

int __cdecl main(int argc, char** argv);

int __cdecl mainCRTStartup() {
    _set_app_type(_crt_console_app);
    if (_configure_narrow_argv(_crt_argv_unexpanded_arguments) != 0 ||
        _initialize_narrow_environment() != 0 || _initterm_e(firstCInitializer, lastCInitializer) != 0) {
        _exit(255);
    }
    _initterm(firstCppInitializer, lastCppInitializer);
    exit(main(*__p___argc(), *__p___argv()));
}
}
#pragma comment(linker, "/alternatename:??_7type_info@@6B@=_test_type_info_vftable")
