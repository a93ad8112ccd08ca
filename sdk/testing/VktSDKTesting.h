// Observation hooks of the SDK stand-in, for tests and the replay tool only.
// The telemetry library never includes this header: the real SDK has none of it.
#pragma once

#include <string>
#include <vector>

#include "VktSDKWrapper.h"

// The plain build of the stand-in (VKTSDK_PLAIN) exports none of these, as
// the maker's SDK has none: a program that imported one could not even start
// beside it. Programs that must run beside any SDK find the hooks at run time
// through VktSdkTestingHooks (below) instead of importing them.
#if defined(VKTSDK_PLAIN)
#define VKTSDK_TESTING_API
#else
#define VKTSDK_TESTING_API VKTSDK_API
#endif

namespace Kestrova {
namespace VKTDesktopSDK {
namespace Testing {

// One SDK call as it was made. Arguments are recorded as UTF-8 text in call
// order: strings as they are, JSON values as compact JSON, numbers in decimal.
// TrackEvent records its context as "null" when the pointer is null, and adds
// a fourth entry, "no context" or "context", since a context holding a null
// value reads "null" too.
struct Call {
    std::string function;  // e.g. "TrackEvent", "Component::SetComponentAttribute"
    std::vector<std::string> args;
};

// The journal records only while switched on; it starts off, so a normal
// run keeps no copy of its calls. Turning it off keeps what was recorded.
VKTSDK_TESTING_API void SetJournalRecording(bool on);
VKTSDK_TESTING_API bool JournalRecording();
VKTSDK_TESTING_API std::vector<Call> Journal();
VKTSDK_TESTING_API void ClearJournal();

struct LiveObjects {
    long strings = 0;  // VKTString handles, empty or not
    long jsonValues = 0;
    long facets = 0;  // Facet::Base and every derived facet
};
VKTSDK_TESTING_API LiveObjects Live();

// The next call of the named operation throws std::runtime_error before it
// does anything. Names are those recorded in the journal. An empty name
// cancels a pending fault.
VKTSDK_TESTING_API void FailNext(const std::string& function);

// The next write of any of the SDK's files writes only the first bytes of
// what it was given (all of them when fewer) and then fails with
// ERROR_DISK_FULL, as a write to a disk that fills part way does. Negative
// cancels it.
VKTSDK_TESTING_API void ShortenNextWrite(long bytes);
// The next write of any of the SDK's files writes only the first bytes of
// what it was given and then ends the process inside it, holding whatever
// lock it holds, as a kill that cuts a write short does. Negative cancels it.
VKTSDK_TESTING_API void EndProcessInNextWrite(long bytes);

// While set, Initialize leaves the session id empty, as a failing SDK would.
VKTSDK_TESTING_API void SetInitializeLeavesSessionEmpty(bool on);

// Where the SDK keeps its event files: "<application data>\Kestrova\VKTSDK\Events".
VKTSDK_TESTING_API std::wstring DataFolder();
// The file that TrackEvent appends to for this session id.
VKTSDK_TESTING_API std::wstring EventFilePath(const std::string& sessionId);

// Closes every events file the SDK holds open; the next event of a session
// resolves its folders again. For tests that change the application-data
// folder between cases.
VKTSDK_TESTING_API void CloseEventFiles();

// Forgets the journal, pending faults and switches, and closes the events
// files (not the live counts, nor whether the journal records).
VKTSDK_TESTING_API void Reset();

// The hooks a program needs to report a run, as one table. It carries C++
// types, so caller and stand-in share one compiler, as they do in each build.
struct Hooks {
    unsigned size;  // sizeof(Hooks) as the stand-in was built: later members are added at the end
    void (*setJournalRecording)(bool on);
    std::vector<Call> (*journal)();
    void (*clearJournal)();
    std::wstring (*eventFilePath)(const std::string& sessionId);
};

}  // namespace Testing
}  // namespace VKTDesktopSDK
}  // namespace Kestrova

// The table, under a C name: the same in both ABIs, found with GetProcAddress
// (module "VktSDKWrapper.dll", name "VktSdkTestingHooks").
extern "C" VKTSDK_TESTING_API const Kestrova::VKTDesktopSDK::Testing::Hooks* VktSdkTestingHooks();
