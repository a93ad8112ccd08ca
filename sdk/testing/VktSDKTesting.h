// Observation hooks of the SDK stand-in, for tests and the replay tool only.
// The telemetry library never includes this header: the real SDK has none of it.
#pragma once

#include <string>
#include <vector>

#include "VktSDKWrapper.h"

namespace Kestrova {
namespace VKTDesktopSDK {
namespace Testing {

// One SDK call as it was made. Arguments are recorded as UTF-8 text in call
// order: strings as they are, JSON values as compact JSON, numbers in decimal.
struct Call {
    std::string function;            // e.g. "TrackEvent", "Component::SetComponentAttribute"
    std::vector<std::string> args;
};

// The journal records only while switched on; it starts off, so a normal
// run keeps no copy of its calls. Turning it off keeps what was recorded.
VKTSDK_API void SetJournalRecording(bool on);
VKTSDK_API bool JournalRecording();
VKTSDK_API std::vector<Call> Journal();
VKTSDK_API void ClearJournal();

struct LiveObjects {
    long strings = 0;                // VKTString handles, empty or not
    long jsonValues = 0;
    long facets = 0;                 // Facet::Base and every derived facet
};
VKTSDK_API LiveObjects Live();

// The next call of the named operation throws std::runtime_error before it
// does anything. Names are those recorded in the journal. An empty name
// cancels a pending fault.
VKTSDK_API void FailNext(const std::string& function);

// While set, Initialize leaves the session id empty, as a failing SDK would.
VKTSDK_API void SetInitializeLeavesSessionEmpty(bool on);

// Where the SDK keeps its event files: "<application data>\Kestrova\VKTSDK\Events".
VKTSDK_API std::wstring DataFolder();
// The file that TrackEvent appends to for this session id.
VKTSDK_API std::wstring EventFilePath(const std::string& sessionId);

// Closes every events file the SDK holds open; the next event of a session
// resolves its folders again. For tests that change the application-data
// folder between cases.
VKTSDK_API void CloseEventFiles();

// Forgets the journal, pending faults and switches, and closes the events
// files (not the live counts, nor whether the journal records).
VKTSDK_API void Reset();

}  // namespace Testing
}  // namespace VKTDesktopSDK
}  // namespace Kestrova
