// Entry point of a console program whose main takes narrow arguments.
#include <stdlib.h>

#include "ExeStartup.h"

extern "C" int __cdecl main(int argc, char** argv);

extern "C" int __cdecl mainCRTStartup() {
    if (!VktStartConsoleProgram(false)) _exit(255);
    exit(main(*__p___argc(), *__p___argv()));
}
