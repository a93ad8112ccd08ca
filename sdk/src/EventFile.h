// The events file of one session id, opened at the session's first event and
// kept open, so that an event costs one WriteFile and no folder look-up.
#pragma once

#include <string>

#include "AppendLock.h"
#include "FileHandle.h"

namespace vktsdk {

class EventFile {
public:
    enum class Result { Appended, NoFolder, NotWritten };
    // Shared: other processes may write too, so every line is written at
    // the end found under the file's append lock (AppendLock.h). Sole: a
    // session id this process issued, whose file nobody else writes; it is
    // opened without write sharing and written at its own file pointer,
    // which stays at the end, with no lock. Under Wine a plain write costs
    // less than half of an appending one.
    enum class Access { Shared, Sole };

    EventFile(std::string sessionId, Access access);

    // Writes one whole line with one WriteFile at the end of the file, which
    // is opened in folder (made when missing) first when it is not open; an
    // empty folder is unknown. A write that fails part way is cut back, so
    // the file ends with a whole line whatever this returns. A write that
    // fails or lands in a file no longer on disk closes the handle, so the
    // next line opens the file again.
    Result Append(const std::wstring& folder, const std::string& line);

    void Close() {
        file_.reset();
        lock_ = nullptr;
    }

private:
    bool Open(const std::wstring& folder);
    bool AppendSole(const std::string& line);
    bool AppendShared(const std::string& line);

    std::string sessionId_;
    Access access_;
    FileHandle file_;
    AppendLock* lock_ = nullptr;  // a shared file's (AppendLockFor)
    // Where the file pointer stands after this handle's last line: a sole file's
    // end; -1 for a shared file before its first line (AppendLineLocked).
    LONGLONG end_ = -1;
};

}  // namespace vktsdk
