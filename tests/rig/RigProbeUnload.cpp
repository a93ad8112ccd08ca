#include "RigProbeUnload.h"

namespace {

volatile int* volatile nowhere = nullptr;
bool armed = false;

// Runs at DLL_PROCESS_DETACH, after main has returned.
struct CrashAtUnload {
    ~CrashAtUnload() {
        if (armed) *nowhere = 1;
    }
} crashAtUnload;

}  // namespace

void ArmCrashAtUnload() { armed = true; }
