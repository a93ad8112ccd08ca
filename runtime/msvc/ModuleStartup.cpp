#include "ModuleStartup.h"

#include <windows.h>

#include <corecrt_startup.h>
#include <stdint.h>

// The linker sorts sections by name after the "$": the A and Z entries below
// bracket every initialiser the compiler emitted into .CRT$XCU and .CRT$XIU.
#pragma section(".CRT$XIA", long, read)
#pragma section(".CRT$XIZ", long, read)
#pragma section(".CRT$XCA", long, read)
#pragma section(".CRT$XCZ", long, read)
__declspec(allocate(".CRT$XIA")) VktCheckedInitializer vktFirstCInitializer[] = {nullptr};
__declspec(allocate(".CRT$XIZ")) VktCheckedInitializer vktLastCInitializer[] = {nullptr};
__declspec(allocate(".CRT$XCA")) VktInitializer vktFirstCppInitializer[] = {nullptr};
__declspec(allocate(".CRT$XCZ")) VktInitializer vktLastCppInitializer[] = {nullptr};

extern "C" {
// The value before __security_init_cookie runs is Microsoft's default, so
// that a cookie checked that early still matches.
uintptr_t __security_cookie = 0xBB40E64E;

void __cdecl __security_init_cookie() {
    if (__security_cookie != 0xBB40E64E) return;
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    uintptr_t cookie = static_cast<uintptr_t>(counter.LowPart ^ counter.HighPart) ^ now.dwLowDateTime ^
                       now.dwHighDateTime ^ GetCurrentProcessId() ^ (GetCurrentThreadId() << 16) ^
                       reinterpret_cast<uintptr_t>(&cookie);
    if (cookie == 0xBB40E64E || cookie == 0) cookie = 0xBB40E64F;
    __security_cookie = cookie;
}

void __fastcall __security_check_cookie(uintptr_t cookie) {
    if (cookie != __security_cookie) __fastfail(FAST_FAIL_STACK_COOKIE_CHECK_FAILURE);
}

// The compiler references it from every object that uses floating point.
int _fltused = 0x9875;
}

bool VktRunInitializers() {
    if (_initterm_e(vktFirstCInitializer, vktLastCInitializer) != 0) return false;
    _initterm(vktFirstCppInitializer, vktLastCppInitializer);
    return true;
}
