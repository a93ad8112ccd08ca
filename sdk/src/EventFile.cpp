#include "EventFile.h"

#include <winternl.h>

#include <utility>

#include "LineWriter.h"
#include "LinkCheck.h"
#include "SdkFiles.h"

namespace vktsdk {
namespace {

// False when the file behind the handle has lost its name: deleted by a
// process that does not go through Win32 sharing rules, or pending deletion.
// Bytes written to it then would vanish when the handle closes. Asked of
// ntdll directly: GetFileInformationByHandleEx answers the same query at
// about one and a half times the cost under Wine, and this runs per event.
bool StillOnDisk(HANDLE file) {
    constexpr auto kStandardInformation = static_cast<FILE_INFORMATION_CLASS>(5);  // FileStandardInformation
    FILE_STANDARD_INFO info = {};  // the same layout as FILE_STANDARD_INFORMATION
    IO_STATUS_BLOCK status = {};
    // A negative NTSTATUS is a failure (NT_SUCCESS is not in every SDK's winternl.h).
    if (NtQueryInformationFile(file, &status, &info, sizeof info, kStandardInformation) < 0) return false;
    return info.NumberOfLinks > 0 && !info.DeletePending;
}

}  // namespace

EventFile::EventFile(std::string sessionId, Access access)
    : sessionId_(std::move(sessionId)), access_(access) {}

bool EventFile::Open(const std::wstring& folder) {
    // No FILE_SHARE_DELETE: while the session writes, nobody can delete or
    // rename the file under it and take accepted events with it. Both kinds
    // write at the file pointer, set to the end: a shared file's end is
    // found again under the append lock before each line.
    const bool shared = access_ == Access::Shared;
    if (shared && (lock_ = AppendLockFor(folder, EventFileName(sessionId_))) == nullptr) return false;
    const DWORD share = shared ? FILE_SHARE_READ | FILE_SHARE_WRITE : FILE_SHARE_READ;
    file_ = OpenPlainFile(folder, EventFileName(sessionId_), FILE_WRITE_DATA, share);
    LARGE_INTEGER zero = {}, end = {};
    if (file_.valid() && SetFilePointerEx(file_.get(), zero, &end, FILE_END)) {
        // A shared file's end is asked for again under the lock.
        end_ = shared ? -1 : end.QuadPart;
        return true;
    }
    file_.reset();
    return false;
}

EventFile::Result EventFile::Append(const std::wstring& folder, const std::string& line) {
    if (!file_.valid()) {
        if (folder.empty()) return Result::NoFolder;
        if (!Open(folder)) return Result::NotWritten;
    }
    if (access_ == Access::Sole ? AppendSole(line) : AppendShared(line)) return Result::Appended;
    file_.reset();
    return Result::NotWritten;
}

bool EventFile::AppendSole(const std::string& line) {
    // The end is known without asking: this handle is the file's only writer.
    if (!WriteLineAt(file_.get(), end_, line) || !StillOnDisk(file_.get())) return false;
    end_ += static_cast<LONGLONG>(line.size());
    return true;
}

bool EventFile::AppendShared(const std::string& line) {
    return AppendLineLocked(file_.get(), *lock_, line, end_) && StillOnDisk(file_.get());
}

}  // namespace vktsdk
