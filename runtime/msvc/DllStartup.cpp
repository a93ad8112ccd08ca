// Entry point of an MSVC-ABI DLL: constructs the static objects at attach and
// destroys them, in reverse order, at detach. Destructors registered with
// atexit belong to this module alone, so they run when the DLL is unloaded,
// not when the process ends.
#include <windows.h>

#include <corecrt_startup.h>

#include "ModuleStartup.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

namespace {
_onexit_table_t moduleExitTable;
}

extern "C" int __cdecl atexit(void(__cdecl* function)()) {
    return _register_onexit_function(&moduleExitTable, reinterpret_cast<_onexit_t>(function));
}

extern "C" BOOL WINAPI _DllMainCRTStartup(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        __security_init_cookie();
        if (_initialize_onexit_table(&moduleExitTable) != 0) return FALSE;
        if (!VktRunInitializers()) {
            _execute_onexit_table(&moduleExitTable);
            return FALSE;
        }
    }
    const BOOL result = DllMain(instance, reason, reserved);
    if (reason == DLL_PROCESS_DETACH || (reason == DLL_PROCESS_ATTACH && !result)) {
        _execute_onexit_table(&moduleExitTable);
    }
    return result;
}
