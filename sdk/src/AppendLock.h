// The lock every writer of a shared file takes around each append, so that
// two processes' lines never mix and none is lost: appending handles alone
// do not give that under Wine, where the end one writer found can be
// overwritten by another's line.
//
// The lock is one word of a small file, "Locks\<name>.lock" beside the
// folder of the file it guards, mapped into every writer: taking and giving
// it back costs two interlocked operations. A byte-range lock (LockFileEx) would do the
// same, but under Wine each lock and unlock is a round trip to the server,
// twenty times the cost of the rest of an event. The word holds the owner's
// process id; a writer that finds it held by a process that has ended (killed
// inside an append), or held by one owner for two seconds, takes it over, so
// that no owner can make a writer wait for ever.
#pragma once

#include <windows.h>

#include <string>

#include "FileHandle.h"

namespace vktsdk {

class AppendLock {
public:
    AppendLock() = default;
    ~AppendLock();
    AppendLock(AppendLock&& other) noexcept;
    AppendLock& operator=(AppendLock&& other) noexcept;
    AppendLock(const AppendLock&) = delete;
    AppendLock& operator=(const AppendLock&) = delete;

    // Maps <folder>\..\Locks\<name>.lock, made when missing and never
    // through a link (LinkCheck.h); false when it cannot, and the file must
    // not be written.
    bool Open(const std::wstring& folder, const std::wstring& name);
    bool valid() const { return record_ != nullptr; }

    // Waits for the lock. This process's appends are not concurrent (the
    // SDK's state has one caller at a time), so finding its own id in the
    // word means a process of the same id ended while holding it.
    void Take();
    void Give();

    // While the lock is held: where this process's last append to the file
    // ended, when no append came after it; -1 otherwise. The lock file keeps
    // it, so that a writer whose file pointer already stands at the end need
    // not ask for the end again (a quarter of an event's cost under Wine).
    LONGLONG EndOfOwnLastAppend() const;
    // Marks an append about to be written at start, until RecordAppend says
    // where it ended. A writer killed inside its WriteFile (Linux lets a kill
    // cut a write to a file short) leaves the mark behind.
    void BeginAppend(LONGLONG start);
    void RecordAppend(LONGLONG end);
    // While the lock is held: where an append began that never ended, whose
    // fragment the file may still hold; -1 when the last append ended.
    LONGLONG StartOfUnfinishedAppend() const;

private:
    // The lock file's content.
    struct Record {
        volatile LONG owner;       // process id of the holder, 0 when free
        volatile LONG lastWriter;  // process id of the last append, 0 before the first,
                                   // kAppending while one is being written
        volatile LONGLONG end;     // where the last append ended, or where it began
    };

    static constexpr LONG kAppending = -1;  // no process has this id

    void Reset() noexcept;

    FileHandle file_;  // kept open: the lock file cannot be deleted under the writers
    Record* record_ = nullptr;
};

// The append lock of folder\name, mapped at its first use and kept, so that
// reopening a file or writing a session record maps nothing again; null when
// it cannot be mapped. Valid until ForgetAppendLocks.
AppendLock* AppendLockFor(const std::wstring& folder, const std::wstring& name);
// Unmaps every kept lock; for when the files they guard are all closed.
void ForgetAppendLocks();

// Holds a valid lock for one scope.
class HeldLock {
public:
    explicit HeldLock(AppendLock& lock) : lock_(lock) { lock_.Take(); }
    ~HeldLock() { lock_.Give(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    AppendLock& lock_;
};

}  // namespace vktsdk
