// A stand-in for a test program whose run ends in a crash of its own code, to
// check that the GoogleTest runner fails it. Modes:
//   crash-before-result  faults after a test has started, before any result
//   crash-at-unload      prints an all-passed summary, then the probe DLL
//                        faults while it detaches at process exit
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "RigProbeUnload.h"

namespace {

volatile int* volatile nowhere = nullptr;

}  // namespace

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "crash-before-result") == 0) {
        std::printf("[ RUN      ] Probe.CrashesBeforeItsResult\n");
        std::fflush(stdout);
        *nowhere = 1;
        return 0;
    }
    if (std::strcmp(mode, "crash-at-unload") == 0) {
        ArmCrashAtUnload();
        std::printf("[       OK ] Probe.CrashesAtUnload (0 ms)\n[  PASSED  ] 1 test.\n");
        std::fflush(stdout);
        return 0;
    }
    std::fprintf(stderr, "rig_probe: unknown mode '%s'\n", mode);
    return 2;
}
