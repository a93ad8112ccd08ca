#include "LineWriter.h"

namespace vktsdk {
namespace {

// The lock's byte: far past the end of any file, so that it never covers a
// byte anyone reads or writes, and the same for every writer.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

OVERLAPPED LockPlace() {
    OVERLAPPED place = {};
    place.OffsetHigh = kLockOffsetHigh;
    return place;
}

}  // namespace

AppendLock::AppendLock(HANDLE file) : file_(file) {
    OVERLAPPED place = LockPlace();
    held_ = LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &place) != FALSE;
}

AppendLock::~AppendLock() {
    if (!held_) return;
    OVERLAPPED place = LockPlace();
    UnlockFileEx(file_, 0, 1, 0, &place);
}

bool WriteLine(HANDLE file, const std::string& line) {
    DWORD written = 0;
    return WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
           written == line.size();
}

}  // namespace vktsdk
