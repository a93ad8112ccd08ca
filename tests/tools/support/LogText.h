// A diagnostic log as the library writes it, for tests that read one: each
// text a line stamped "3/7/2024; 9:5:3; ", in UTF-16LE without a byte-order
// mark, lines ended by CR LF.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "RunFileReader.h"
#include "SetupLogReader.h"

inline std::string LogOf(const std::vector<std::string>& texts) {
    std::string bytes;
    for (const std::string& text : texts) {
        for (char c : "3/7/2024; 9:5:3; " + text + "\r\n") {
            bytes += c;
            bytes += '\0';
        }
    }
    return bytes;
}

// A log read whole from its bytes (UTF-16LE), as --view reads a file: the
// reader's events, its notes as the page of one run names them, and what it
// said of the file.
inline RunFileResult ReadLogText(const std::string& bytes, LogLineEnds ends = LogLineEnds::CrLf) {
    RunFileResult result(RunNotes::kNamedOnAPage);
    RunGatherer gatherer(result);
    std::istringstream in(bytes);
    result.outcome.opened = true;
    result.outcome.read = ReadSetupLog(in, gatherer, ends);
    return result;
}
