#include "EventFile.h"

#include <utility>

#include "SdkFiles.h"

namespace vktsdk {
namespace {

// False when the file behind the handle has lost its name: deleted by a
// process that does not go through Win32 sharing rules, or pending deletion.
// Bytes written to it then would vanish when the handle closes.
bool StillOnDisk(HANDLE file) {
    FILE_STANDARD_INFO info = {};
    if (!GetFileInformationByHandleEx(file, FileStandardInfo, &info, sizeof info)) return false;
    return info.NumberOfLinks > 0 && !info.DeletePending;
}

}  // namespace

EventFile::EventFile(std::string sessionId) : sessionId_(std::move(sessionId)) {}

EventFile::Result EventFile::Append(const std::wstring& folder, const std::string& line) {
    if (!file_.valid()) {
        if (folder.empty()) return Result::NoFolder;
        // No FILE_SHARE_DELETE: while the session writes, nobody can delete
        // or rename the file under it and take accepted events with it.
        file_ = OpenForAppend(folder, EventFileName(sessionId_), FILE_SHARE_READ | FILE_SHARE_WRITE);
        if (!file_.valid()) return Result::NotWritten;
    }
    DWORD written = 0;
    const bool whole =
        WriteFile(file_.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
        written == line.size();
    if (whole && StillOnDisk(file_.get())) return Result::Appended;
    file_.reset();
    return Result::NotWritten;
}

}  // namespace vktsdk
