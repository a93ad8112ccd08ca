// The run a diagnostic log tells, line by line: immediate events as their
// lines come, and the waypoints the library gathers (setup, products,
// solution over error) held until the commit lines of Destroy send them.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

#include "LogPieces.h"
#include "LogStamp.h"
#include "LogVocabulary.h"
#include "RunReceiver.h"

// One line of the log as the library wrote it: its stamp and texts, a
// line break inside a text joined back in.
struct LogRecord {
    std::size_t line = 0;  // where it starts in the file
    std::u16string text;
    bool overlong = false;          // longer than the reader keeps: text holds its start only
    std::optional<LogStamp> stamp;  // of its first line
};

class SetupLogRun {
public:
    explicit SetupLogRun(RunReceiver& sink) : sink_(sink) {}

    // Reads one line; false when it was left out (the sink has the note).
    bool Read(const LogRecord& record);
    std::size_t Events() const { return sequence_; }

private:
    using Attributes = std::map<std::string, std::string>;

    bool ReadCall(const LogRecord& record, const vocabulary::LoggedCall& call, const std::string& time,
                  const std::vector<FieldSpan>& fields);
    bool ReadSessionLine(const LogRecord& record, const SessionLogLine& line, const std::string& time,
                         const std::vector<FieldSpan>& fields);
    void Send(const std::string& component, int scope, Attributes attributes, const std::string& time);
    void Note(std::size_t line, bool leftOut, const std::string& what);
    void DropGathered();
    // The UTF-8 of a vocabulary text, converted once.
    const std::string& Text(const wchar_t* text);

    RunReceiver& sink_;
    std::size_t sequence_ = 0;
    std::size_t line_ = 0;  // of the record being read
    Attributes setup_;
    Attributes solution_;
    // By folded name in UTF-16, the order in which Destroy sends them.
    std::map<std::u16string, Attributes> products_;
    std::unordered_map<const wchar_t*, std::string> texts_;
};
