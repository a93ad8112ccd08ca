#include "Observer.h"

#include <stdexcept>
#include <vector>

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

std::string& PendingFault() {
    static std::string pending;
    return pending;
}

}  // namespace

void Record(const char* function, std::initializer_list<std::string> args) {
    JournalStore().push_back({function, std::vector<std::string>(args)});
}

void Enter(const char* function, std::initializer_list<std::string> args) {
    Record(function, args);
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

std::vector<Call> Journal() { return vktsdk::JournalStore(); }

void ClearJournal() { vktsdk::JournalStore().clear(); }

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
