// What the stand-in records about itself: the call journal, live objects and
// pending faults. Internal to the SDK DLL; exposed through VktSDKTesting.h.
#pragma once

#include <string>
#include <vector>

namespace vktsdk {

struct Counters {
    long strings;
    long jsonValues;
    long facets;
};
extern Counters liveCounters;

using CallArguments = std::vector<std::string>;

// Off unless a test or tool turned it on: a normal run keeps no record.
bool JournalRecording();
void AppendToJournal(const char* function, CallArguments args);
// Throws std::runtime_error, and clears the fault, when one is pending for function.
void ThrowIfFaultPending(const char* function);

// Records one call in the journal, then throws if a fault is pending for it.
// The arguments are made only while the journal records, since turning them
// into text (a dump of a whole event) costs more than the call itself.
template <typename MakeArguments>
void Enter(const char* function, MakeArguments makeArguments) {
    if (JournalRecording()) AppendToJournal(function, makeArguments());
    ThrowIfFaultPending(function);
}

// Records one call that must not fail (destructor paths).
template <typename MakeArguments>
void Record(const char* function, MakeArguments makeArguments) {
    if (JournalRecording()) AppendToJournal(function, makeArguments());
}

inline CallArguments NoArguments() { return {}; }

}  // namespace vktsdk
