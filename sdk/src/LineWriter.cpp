#include "LineWriter.h"

#include <algorithm>

#include "VktSDKTesting.h"

namespace vktsdk {
namespace {

// Bytes the next write may write before it fails, as on a full disk; negative
// when no short write is pending. One load per write when unused.
long pendingShortWrite = -1;
// The same, for a write that ends the process instead of failing.
long pendingEndingWrite = -1;

}  // namespace

bool WriteBytes(HANDLE file, const char* data, std::size_t size) {
    if (pendingEndingWrite >= 0) {
        const auto allowed = std::min(size, static_cast<std::size_t>(pendingEndingWrite));
        DWORD written = 0;
        if (allowed != 0) WriteFile(file, data, static_cast<DWORD>(allowed), &written, nullptr);
        TerminateProcess(GetCurrentProcess(), 9);
    }
    if (pendingShortWrite >= 0) {
        const auto allowed = std::min(size, static_cast<std::size_t>(pendingShortWrite));
        pendingShortWrite = -1;
        DWORD written = 0;
        if (allowed != 0) WriteFile(file, data, static_cast<DWORD>(allowed), &written, nullptr);
        SetLastError(ERROR_DISK_FULL);
        return false;
    }
    DWORD written = 0;
    return WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
}

bool WriteLineAt(HANDLE file, LONGLONG end, const std::string& line) {
    if (WriteBytes(file, line.data(), line.size())) return true;
    const DWORD error = GetLastError();
    LARGE_INTEGER at = {};
    at.QuadPart = end;
    if (SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) SetEndOfFile(file);
    SetLastError(error);
    return false;
}

bool AppendLineLocked(HANDLE file, AppendLock& lock, const std::string& line, LONGLONG& knownEnd) {
    const HeldLock held(lock);
    LONGLONG end = knownEnd;
    knownEnd = -1;
    if (end < 0 || lock.EndOfOwnLastAppend() != end) {
        LARGE_INTEGER zero = {}, found = {};
        if (!SetFilePointerEx(file, zero, &found, FILE_END)) return false;
        end = found.QuadPart;
        // The fragment of a writer that ended inside its append: its
        // TrackEvent never returned, and a line written after it would join
        // it into one torn line. A file shorter than the mark was replaced
        // since, and is left as it is.
        const LONGLONG unfinished = lock.StartOfUnfinishedAppend();
        if (unfinished >= 0 && unfinished < end) {
            LARGE_INTEGER at = {};
            at.QuadPart = unfinished;
            if (!SetFilePointerEx(file, at, nullptr, FILE_BEGIN) || !SetEndOfFile(file)) return false;
            end = unfinished;
        }
    }
    lock.BeginAppend(end);
    // A write cut back leaves the mark, which is true: nothing follows end,
    // or a fragment the next writer cuts.
    if (!WriteLineAt(file, end, line)) return false;
    knownEnd = end + static_cast<LONGLONG>(line.size());
    lock.RecordAppend(knownEnd);
    return true;
}

}  // namespace vktsdk

namespace Kestrova {
namespace VKTDesktopSDK {
namespace Testing {

void ShortenNextWrite(long bytes) { vktsdk::pendingShortWrite = bytes; }
void EndProcessInNextWrite(long bytes) { vktsdk::pendingEndingWrite = bytes; }

}  // namespace Testing
}  // namespace VKTDesktopSDK
}  // namespace Kestrova
