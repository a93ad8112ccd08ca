// The events file of one session id, opened at the session's first event and
// kept open, so that an event costs one WriteFile and no folder look-up.
#pragma once

#include <string>

#include "FileHandle.h"

namespace vktsdk {

class EventFile {
public:
    enum class Result { Appended, NoFolder, NotWritten };

    explicit EventFile(std::string sessionId);

    // Writes one whole line with one WriteFile at the end of the file, which
    // is opened in folder (made when missing) first when it is not open; an
    // empty folder is unknown. A write that fails or lands in a file no
    // longer on disk closes the handle, so the next line opens the file again.
    Result Append(const std::wstring& folder, const std::string& line);

    void Close() { file_.reset(); }

private:
    std::string sessionId_;
    FileHandle file_;
};

}  // namespace vktsdk
