#include "ExeStartup.h"

#include <corecrt_startup.h>
#include <stdlib.h>

#include "ModuleStartup.h"

// In an EXE the destructors of static objects belong to the process: exit()
// runs them, after main returns or wherever exit is called.
extern "C" int __cdecl atexit(void(__cdecl* function)()) {
    return _crt_atexit(reinterpret_cast<_PVFV>(function));
}

bool VktStartConsoleProgram(bool wideArguments) {
    __security_init_cookie();
    _set_app_type(_crt_console_app);
    if (wideArguments) {
        if (_configure_wide_argv(_crt_argv_unexpanded_arguments) != 0) return false;
        if (_initialize_wide_environment() != 0) return false;
    } else {
        if (_configure_narrow_argv(_crt_argv_unexpanded_arguments) != 0) return false;
        if (_initialize_narrow_environment() != 0) return false;
    }
    return VktRunInitializers();
}
