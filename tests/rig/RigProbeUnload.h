// A DLL whose static destructor faults when the process unloads it, as a
// faulty teardown of one of our DLLs would.
#pragma once

#if defined(RIG_PROBE_UNLOAD_BUILDING)
#define RIG_PROBE_UNLOAD_API __declspec(dllexport)
#else
#define RIG_PROBE_UNLOAD_API __declspec(dllimport)
#endif

extern "C" RIG_PROBE_UNLOAD_API void ArmCrashAtUnload();
