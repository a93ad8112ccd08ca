// The lock every writer of a shared file takes around each append, so that
// two processes' lines never mix and none is lost: appending handles alone
// do not give that under Wine, where the end one writer found can be
// overwritten by another's line.
//
// The lock is one word in a small file, "Locks\<name>.lock" beside the
// folder of the file it guards, mapped into every writer: taking and giving
// it back costs two interlocked operations. A byte-range lock (LockFileEx) would do the
// same, but under Wine each lock and unlock is a round trip to the server,
// twenty times the cost of the rest of an event. The word holds the owner's
// process id; a writer that finds it held by a process that has ended (killed
// inside an append) takes it over.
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
    bool valid() const { return word_ != nullptr; }

    // Waits for the lock. This process's appends are not concurrent (the
    // SDK's state has one caller at a time), so finding its own id in the
    // word means a process of the same id ended while holding it.
    void Take();
    void Give();

private:
    void Reset() noexcept;

    FileHandle file_;  // kept open: the lock file cannot be deleted under the writers
    volatile LONG* word_ = nullptr;
};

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
