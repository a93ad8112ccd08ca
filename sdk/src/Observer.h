// What the stand-in records about itself: the call journal, live objects and
// pending faults. Internal to the SDK DLL; exposed through VktSDKTesting.h.
#pragma once

#include <initializer_list>
#include <string>

namespace vktsdk {

struct Counters {
    long strings;
    long jsonValues;
    long facets;
};
extern Counters liveCounters;

// Records one call in the journal, then throws if a fault is pending for it.
void Enter(const char* function, std::initializer_list<std::string> args);
// Records one call that must not fail (destructor paths).
void Record(const char* function, std::initializer_list<std::string> args);

}  // namespace vktsdk
