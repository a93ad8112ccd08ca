// What the SDK stand-in recorded during the run, read from its journal: the
// events handed to TrackEvent and the session calls (Initialize, OnCrash,
// UnInitialize, ...), and how they are printed.
#pragma once

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TrackedEvent.h"

struct SessionCall {
    std::string function;
    std::vector<std::string> args;
};

struct SdkRecord {
    std::vector<TrackedEvent> events;
    std::vector<SessionCall> sessionCalls;
    std::vector<std::string> sessionIds;  // of the tracked events, in order of first use
};

// Reads the SDK's journal of this process; none when the SDK keeps none (it
// has no testing hooks: the maker's SDK, or the stand-in's plain build).
std::optional<SdkRecord> ReadSdkRecord();

// One row per event, grouped by session as the calls went; without session
// lines for events of a source that names none (a diagnostic log).
void PrintEventTable(std::FILE* out, const std::vector<TrackedEvent>& events, bool sessionsKnown = true);
// One JSON object per line.
void PrintEventJsonLines(std::FILE* out, const std::vector<TrackedEvent>& events);
void PrintSessionCalls(std::FILE* out, const std::vector<SessionCall>& calls);
