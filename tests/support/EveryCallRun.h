// The run that the installer examples make through every call of their
// include (examples/nsis/EveryCall.nsi, inno/ExampleSetup.iss): the same
// values in each, so that one description of what reaches the SDK and the
// diagnostic log serves the tests of both engines. The page's name differs
// (each shows texts its own engine writes in its own way), and so do the
// phases around the calls and how the run ends.
#pragma once

#include <string>
#include <vector>

#include "SdkJournal.h"

namespace EveryCallRun {

// configuration.begin, every interface event on the page named page,
// configuration.end.
std::vector<SentEvent> WizardEvents(const std::string& page);
std::vector<SentEvent> DownloadEvents();
std::vector<SentEvent> ProductEvents();
// What ending the session sends: the setup waypoint, one per product, the
// solution over error.
std::vector<SentEvent> HeldWaypoints();

// The log lines of the same calls, in order: the start of the session and the
// attributes set before any event, the wizard's, the downloads', the
// products', and those of Destroy.
std::vector<std::wstring> AttributeLogLines();
std::vector<std::wstring> WizardLogLines(const std::wstring& page);
std::vector<std::wstring> DownloadLogLines();
std::vector<std::wstring> ProductLogLines();
std::vector<std::wstring> DestroyLogLines();

// The pieces one after the other.
template <typename T>
std::vector<T> Joined(std::initializer_list<std::vector<T>> parts) {
    std::vector<T> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace EveryCallRun
