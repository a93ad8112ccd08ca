// Entry point of a console program whose main takes wide arguments.
#include <stdlib.h>

#include "ExeStartup.h"

extern "C" int __cdecl wmain(int argc, wchar_t** argv);

extern "C" int __cdecl wmainCRTStartup() {
    if (!VktStartConsoleProgram(true)) _exit(255);
    exit(wmain(*__p___argc(), *__p___wargv()));
}
