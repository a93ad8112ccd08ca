// The least a telemetry library has to do to record an event: serialise the
// event JSON with nlohmann/json and append it to an open file with one
// WriteFile. Each figure is set beside this cost for the same events.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Win32Handle.h"

class SerialiseAndAppend {
public:
    // Creates the file at path, empty, for the events given.
    SerialiseAndAppend(const std::wstring& path, std::vector<nlohmann::json> events);

    // For each event in turn: dump() it, add a line end, write it at the end
    // of the file with one WriteFile call.
    void operator()() const;

    // Empties the file again, between samples, so that it does not grow
    // over a run.
    void Truncate() const;

    std::size_t EventCount() const { return events_.size(); }

private:
    UniqueFile file_;
    std::vector<nlohmann::json> events_;
};
