#include "ProcessMemory.h"

#include <windows.h>

#include <psapi.h>

std::size_t PrivateBytes() {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
    // PagefileUsage is the commit charge, the same figure as the _EX
    // structure's PrivateUsage, which Wine leaves at 0.
    return counters.PagefileUsage;
}
