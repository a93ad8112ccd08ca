// The least a telemetry library has to do to record an event: serialise the
// event JSON with nlohmann/json and append it to an open file with one
// WriteFile. Each figure is set beside this cost for the same events. With
// the diagnostic log on, the least is that plus the log's own work for the
// call: its lines, stamped and written as the library's log requires.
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
    // Event index alone, the same way.
    void Append(std::size_t index) const;

    // Empties the file again, between samples, so that it does not grow
    // over a run.
    void Truncate() const;

    std::size_t EventCount() const { return events_.size(); }

private:
    UniqueFile file_;
    std::vector<nlohmann::json> events_;
};

// SerialiseAndAppend, and after each event the log lines its call writes,
// as core/DiagnosticLog.cpp writes a line: a seek to the end, the UTC time
// stamped "M/D/YYYY; h:m:s; " with wsprintfW, then two WriteFile calls (the
// line, then its CR LF), into a log file opened as the library opens its log.
class SerialiseAppendAndLog {
public:
    // logLines[i]: the lines (after their stamp, without the line end) that
    // the call of events[i] wrote to the library's log.
    SerialiseAppendAndLog(const std::wstring& eventPath, const std::wstring& logPath,
                          std::vector<nlohmann::json> events,
                          std::vector<std::vector<std::wstring>> logLines);

    void operator()() const;
    void Truncate() const;

private:
    SerialiseAndAppend events_;
    UniqueFile log_;
    std::vector<std::vector<std::wstring>> logLines_;
};
