// std::exception_ptr for the MSVC-ABI build. libc++ in Microsoft's ABI
// implements exception_ptr, current_exception, rethrow_exception and
// make_exception_ptr on ten __ExceptionPtr* functions that msvcp140.dll, the
// Visual C++ redistributable, exports; nothing Windows carries does. They are
// written here on what Windows' ucrtbase.dll gives: the record of the
// exception being handled (__current_exception) and the throw information
// the compiler emits for each thrown type (its size, copy constructor and
// destructor).
//
// An exception_ptr (two pointers in this ABI) holds in its first a counted
// copy of the exception object; the second stays null. The copy belongs to
// the module, as libc++ is linked into each: an exception_ptr never crosses
// a module's interface here. A rethrow throws a fresh copy placed in the
// rethrowing frame, as a throw expression places its object, so that the
// handler's destruction of the thrown object leaves the held one alone.
#include <windows.h>

#include <malloc.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <exception>
#include <new>

// Declared by no header of this build; exported by Windows' ucrtbase.dll.
extern "C" void** __cdecl __current_exception();
extern "C" __declspec(noreturn) void __stdcall _CxxThrowException(void* object, const void* throwInfo);

// The functions libc++ calls, with the signatures (and so the decorated
// names) of its declarations.
void __cdecl __ExceptionPtrCreate(void* pointer);
void __cdecl __ExceptionPtrDestroy(void* pointer);
void __cdecl __ExceptionPtrCopy(void* pointer, const void* other);
void __cdecl __ExceptionPtrAssign(void* pointer, const void* other);
bool __cdecl __ExceptionPtrCompare(const void* left, const void* right);
bool __cdecl __ExceptionPtrToBool(const void* pointer);
void __cdecl __ExceptionPtrSwap(void* left, void* right);
void __cdecl __ExceptionPtrCurrentException(void* pointer);
[[noreturn]] void __cdecl __ExceptionPtrRethrow(const void* pointer);
void __cdecl __ExceptionPtrCopyException(void* pointer, const void* object, const void* throwInfo);

namespace {

// The compiler's throw information, 32-bit layout (absolute pointers).
struct MemberDisplacement {
    int member, virtualBaseTable, virtualBase;
};
struct CatchableType {
    unsigned properties;
    const void* typeDescriptor;
    MemberDisplacement thisDisplacement;
    int size;
    const void* copyFunction;
};
struct CatchableTypeArray {
    int count;
    const CatchableType* types[1];
};
struct ThrowInfo {
    unsigned attributes;
    const void* destructor;
    const void* forwardCompatibility;
    const CatchableTypeArray* catchableTypes;
};
constexpr unsigned kSimpleType = 0x1;
constexpr unsigned kHasVirtualBase = 0x4;

// A C++ exception is raised as this code with the object and its throw
// information as parameters 1 and 2, parameter 0 one of three magic numbers.
constexpr DWORD kCxxExceptionCode = 0xE06D7363;
bool IsCxxException(const EXCEPTION_RECORD& record) {
    return record.ExceptionCode == kCxxExceptionCode && record.NumberParameters >= 3 &&
           record.ExceptionInformation[0] >= 0x19930520 && record.ExceptionInformation[0] <= 0x19930522 &&
           record.ExceptionInformation[2] != 0;
}

using CopyConstructor = void(__thiscall*)(void* self, const void* source);
using CopyConstructorWithVirtualBases = void(__thiscall*)(void* self, const void* source, int mostDerived);
using Destructor = void(__thiscall*)(void* self);

// What an exception_ptr refers to: a copy of a C++ exception object with its
// throw information, or, for a structured exception caught by catch (...),
// its record.
struct HeldException {
    volatile LONG references;
    const ThrowInfo* info;  // null for a structured exception
    EXCEPTION_RECORD record;
    alignas(8) unsigned char object[8];  // the object's own size, allocated beyond
};

// The slot libc++ passes: the exception_ptr's two pointers.
struct Slot {
    HeldException* held;
    void* unused;
};
Slot& SlotOf(void* pointer) { return *static_cast<Slot*>(pointer); }
const Slot& SlotOf(const void* pointer) { return *static_cast<const Slot*>(pointer); }

const CatchableType& ExactType(const ThrowInfo& info) { return *info.catchableTypes->types[0]; }

// Copies an exception object as the handler of its exact type would; the
// copy constructor may throw.
void CopyObject(void* destination, const void* source, const CatchableType& type) {
    if ((type.properties & kSimpleType) != 0 || type.copyFunction == nullptr) {
        memcpy(destination, source, static_cast<size_t>(type.size));
    } else if ((type.properties & kHasVirtualBase) != 0) {
        reinterpret_cast<CopyConstructorWithVirtualBases>(const_cast<void*>(type.copyFunction))(destination,
                                                                                                source, 1);
    } else {
        reinterpret_cast<CopyConstructor>(const_cast<void*>(type.copyFunction))(destination, source);
    }
}

void DestroyObject(void* object, const ThrowInfo& info) {
    if (info.destructor != nullptr) reinterpret_cast<Destructor>(const_cast<void*>(info.destructor))(object);
}

HeldException* Allocate(size_t objectSize) {
    void* memory = malloc(offsetof(HeldException, object) + (objectSize > 8 ? objectSize : 8));
    if (memory == nullptr) return nullptr;
    HeldException* held = static_cast<HeldException*>(memory);
    held->references = 1;
    held->info = nullptr;
    memset(&held->record, 0, sizeof held->record);
    return held;
}

void Release(HeldException* held) {
    if (held == nullptr || InterlockedDecrement(&held->references) != 0) return;
    if (held->info != nullptr) DestroyObject(held->object, *held->info);
    free(held);
}

HeldException* CaptureCurrent(int depth) noexcept;

// Holds a copy of a C++ exception object. When memory runs out it holds a
// std::bad_alloc instead, and when the copy constructor throws, what it
// threw, as the standard asks of current_exception; null only when even
// that cannot be held.
HeldException* CaptureObject(const void* object, const ThrowInfo* info, int depth) noexcept {
    if (info == nullptr || info->catchableTypes == nullptr || info->catchableTypes->count < 1) return nullptr;
    const CatchableType& type = ExactType(*info);
    HeldException* held = Allocate(static_cast<size_t>(type.size));
    if (held == nullptr) {
        if (depth > 0) return nullptr;
        try {
            throw std::bad_alloc();
        } catch (...) {
            return CaptureCurrent(depth + 1);
        }
    }
    try {
        CopyObject(held->object, object, type);
    } catch (...) {
        free(held);
        return depth > 0 ? nullptr : CaptureCurrent(depth + 1);
    }
    held->info = info;
    return held;
}

// The exception being handled on this thread, held; null outside a handler.
HeldException* CaptureCurrent(int depth) noexcept {
    void** current = __current_exception();
    if (current == nullptr || *current == nullptr) return nullptr;
    const EXCEPTION_RECORD& record = *static_cast<const EXCEPTION_RECORD*>(*current);
    if (IsCxxException(record)) {
        return CaptureObject(reinterpret_cast<const void*>(record.ExceptionInformation[1]),
                             reinterpret_cast<const ThrowInfo*>(record.ExceptionInformation[2]), depth);
    }
    HeldException* held = Allocate(0);
    if (held == nullptr) return nullptr;
    held->record = record;
    // The record it was chained to is gone once the handler ends.
    held->record.ExceptionRecord = nullptr;
    return held;
}

}  // namespace

void __cdecl __ExceptionPtrCreate(void* pointer) { SlotOf(pointer) = {nullptr, nullptr}; }

void __cdecl __ExceptionPtrDestroy(void* pointer) { Release(SlotOf(pointer).held); }

void __cdecl __ExceptionPtrCopy(void* pointer, const void* other) {
    HeldException* held = SlotOf(other).held;
    if (held != nullptr) InterlockedIncrement(&held->references);
    SlotOf(pointer) = {held, nullptr};
}

void __cdecl __ExceptionPtrAssign(void* pointer, const void* other) {
    HeldException* held = SlotOf(other).held;
    if (held != nullptr) InterlockedIncrement(&held->references);
    HeldException* previous = SlotOf(pointer).held;
    SlotOf(pointer) = {held, nullptr};
    Release(previous);
}

bool __cdecl __ExceptionPtrCompare(const void* left, const void* right) {
    return SlotOf(left).held == SlotOf(right).held;
}

bool __cdecl __ExceptionPtrToBool(const void* pointer) { return SlotOf(pointer).held != nullptr; }

void __cdecl __ExceptionPtrSwap(void* left, void* right) {
    const Slot kept = SlotOf(left);
    SlotOf(left) = SlotOf(right);
    SlotOf(right) = kept;
}

void __cdecl __ExceptionPtrCurrentException(void* pointer) { SlotOf(pointer) = {CaptureCurrent(0), nullptr}; }

void __cdecl __ExceptionPtrCopyException(void* pointer, const void* object, const void* throwInfo) {
    Release(SlotOf(pointer).held);
    SlotOf(pointer) = {CaptureObject(object, static_cast<const ThrowInfo*>(throwInfo), 0), nullptr};
}

// A null exception_ptr throws std::bad_exception, as Microsoft's runtime does.
void __cdecl __ExceptionPtrRethrow(const void* pointer) {
    const HeldException* held = SlotOf(pointer).held;
    if (held == nullptr) throw std::bad_exception();
    if (held->info == nullptr) {
        const EXCEPTION_RECORD& record = held->record;
        RaiseException(record.ExceptionCode, record.ExceptionFlags, record.NumberParameters,
                       record.ExceptionInformation);
        // A handler that continued a non-continuable exception: nothing to return to.
        std::terminate();
    }
    // The thrown copy lives in this frame, which stays until the handler
    // that catches it has run and destroyed it.
    const CatchableType& type = ExactType(*held->info);
    void* copy = _alloca(static_cast<size_t>(type.size) > 0 ? static_cast<size_t>(type.size) : 1);
    CopyObject(copy, held->object, type);
    _CxxThrowException(copy, held->info);
}

// libc++ declares the functions dllimport, so its objects reach them through
// import pointers; these are those pointers, resolved within the module.
#define VKT_IMPORT_POINTER(variable, function, decorated) \
    extern "C" const auto variable __asm__("__imp_" decorated) = &function;
VKT_IMPORT_POINTER(vktImportCreate, __ExceptionPtrCreate, "?__ExceptionPtrCreate@@YAXPAX@Z")
VKT_IMPORT_POINTER(vktImportDestroy, __ExceptionPtrDestroy, "?__ExceptionPtrDestroy@@YAXPAX@Z")
VKT_IMPORT_POINTER(vktImportCopy, __ExceptionPtrCopy, "?__ExceptionPtrCopy@@YAXPAXPBX@Z")
VKT_IMPORT_POINTER(vktImportAssign, __ExceptionPtrAssign, "?__ExceptionPtrAssign@@YAXPAXPBX@Z")
VKT_IMPORT_POINTER(vktImportCompare, __ExceptionPtrCompare, "?__ExceptionPtrCompare@@YA_NPBX0@Z")
VKT_IMPORT_POINTER(vktImportToBool, __ExceptionPtrToBool, "?__ExceptionPtrToBool@@YA_NPBX@Z")
VKT_IMPORT_POINTER(vktImportSwap, __ExceptionPtrSwap, "?__ExceptionPtrSwap@@YAXPAX0@Z")
VKT_IMPORT_POINTER(vktImportCurrentException, __ExceptionPtrCurrentException,
                   "?__ExceptionPtrCurrentException@@YAXPAX@Z")
VKT_IMPORT_POINTER(vktImportRethrow, __ExceptionPtrRethrow, "?__ExceptionPtrRethrow@@YAXPBX@Z")
VKT_IMPORT_POINTER(vktImportCopyException, __ExceptionPtrCopyException,
                   "?__ExceptionPtrCopyException@@YAXPAXPBX1@Z")
#undef VKT_IMPORT_POINTER
