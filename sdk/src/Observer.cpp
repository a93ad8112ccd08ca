#include "Observer.h"

#include <stdexcept>
#include <utility>

#include "VktSDKTesting.h"

namespace vktsdk {

Counters liveCounters = {0, 0, 0};

namespace {

// Function-local statics: the journal may be used during other modules'
// static construction.
std::vector<Kestrova::VKTDesktopSDK::Testing::Call>& JournalStore() {
    static std::vector<Kestrova::VKTDesktopSDK::Testing::Call> journal;
    return journal;
}

bool& RecordingSwitch() {
    static bool recording = false;
    return recording;
}

std::string& PendingFault() {
    static std::string pending;
    return pending;
}

}  // namespace

bool JournalRecording() { return RecordingSwitch(); }

void AppendToJournal(const char* function, CallArguments args) {
    JournalStore().push_back({function, std::move(args)});
}

void ThrowIfFaultPending(const char* function) {
    std::string& pending = PendingFault();
    if (!pending.empty() && pending == function) {
        pending.clear();
        throw std::runtime_error(std::string("injected fault in ") + function);
    }
}

}  // namespace vktsdk

namespace Kestrova {
namespace VKTDesktopSDK {
namespace Testing {

void SetJournalRecording(bool on) { vktsdk::RecordingSwitch() = on; }

bool JournalRecording() { return vktsdk::JournalRecording(); }

std::vector<Call> Journal() { return vktsdk::JournalStore(); }

void ClearJournal() {
    // Gives the memory back too: a long recording run should not keep its peak.
    std::vector<Call>().swap(vktsdk::JournalStore());
}

LiveObjects Live() {
    LiveObjects live;
    live.strings = vktsdk::liveCounters.strings;
    live.jsonValues = vktsdk::liveCounters.jsonValues;
    live.facets = vktsdk::liveCounters.facets;
    return live;
}

void FailNext(const std::string& function) { vktsdk::PendingFault() = function; }

}  // namespace Testing
}  // namespace VKTDesktopSDK
}  // namespace Kestrova
