// How the stand-in adds one line to a file that must always end with a whole
// line: one WriteFile, and for a file other processes also write, under a
// lock that keeps their lines from mixing with it.
#pragma once

#include <windows.h>

#include <string>

namespace vktsdk {

// Holds the append lock of a shared file, waiting for it: an exclusive lock
// of one byte far past any real end, which every writer of the file takes
// around its append. Appending handles alone do not keep two processes'
// lines apart: under Wine the end one writer found can be overwritten by
// another's line. The lock goes with the handle if the process dies.
class AppendLock {
public:
    explicit AppendLock(HANDLE file);
    ~AppendLock();
    AppendLock(const AppendLock&) = delete;
    AppendLock& operator=(const AppendLock&) = delete;

    bool held() const { return held_; }

private:
    HANDLE file_;
    bool held_;
};

// Writes line at end, where the file pointer stands, with one WriteFile;
// false unless all of it was written.
bool WriteLine(HANDLE file, const std::string& line);

}  // namespace vktsdk
