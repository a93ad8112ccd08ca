// Which call wrote a log line, found by the line's first text: the event
// families' own vocabulary (events/) and the lines of the session.
#pragma once

#include <string>

#include "LoggedCall.h"
#include "SessionVocabulary.h"

struct LogLineMeaning {
    const vocabulary::LoggedCall* call = nullptr;  // a call of an event family
    const SessionLogLine* session = nullptr;       // or a line of the session
};

// Nothing found leaves both null. A label that two calls share
// (DownloadError and DownloadFailEvent) gives the first; such calls read
// alike, which the vocabulary is checked for when it is compiled.
LogLineMeaning FindLogLabel(const std::u16string& label);
