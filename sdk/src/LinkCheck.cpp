#include "LinkCheck.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "LineWriter.h"
#include "SdkFiles.h"

namespace vktsdk {
namespace {

// Where the SDK's folders begin below the application-data folder.
constexpr wchar_t kSdkLevels[] = L"\\Kestrova\\VKTSDK";

// The final path of an open handle in its plain form: "\\?\C:\..." becomes
// "C:\...", "\\?\UNC\server\..." becomes "\\server\...". Empty on failure.
std::wstring FinalPath(HANDLE handle) {
    std::wstring path(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                       FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\" + path.substr(7);
            if (path.compare(0, 4, L"\\\\?\\") == 0) return path.substr(4);
            return path;
        }
        path.assign(length, L'\0');  // length counts the terminator when the buffer was short
    }
    return {};
}

bool SamePath(const std::wstring& left, const std::wstring& right) {
    return CompareStringOrdinal(left.c_str(), static_cast<int>(left.size()), right.c_str(),
                                static_cast<int>(right.size()), TRUE) == CSTR_EQUAL;
}

// A folder itself, not what a link at its name points to.
FileHandle OpenFolder(const std::wstring& path) {
    return FileHandle(CreateFileW(
        path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
}

bool RenameByHandle(HANDLE file, const std::wstring& target) {
    const std::size_t nameBytes = target.size() * sizeof(wchar_t);
    const std::size_t size = sizeof(FILE_RENAME_INFO) + nameBytes;
    std::vector<std::uint64_t> storage(size / sizeof(std::uint64_t) + 1);  // aligned for the struct
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(storage.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, target.c_str(), nameBytes + sizeof(wchar_t));
    return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(size)) != FALSE;
}

void DeleteByHandle(HANDLE file) {
    // Its one member is set without naming it: windows.h makes DeleteFile a
    // macro, which renames the member in some SDKs' headers and not others.
    FILE_DISPOSITION_INFO disposition = {TRUE};
    SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace

bool IsPlainAt(HANDLE handle, const std::wstring& expected) {
    // The basic and standard information, not GetFileInformationByHandle:
    // under Wine that also asks for the volume and the name, about a
    // millisecond a call.
    FILE_BASIC_INFO basic = {};
    FILE_STANDARD_INFO standard = {};
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) ||
        !GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard))
        return false;
    if (basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return false;
    // A folder's count of links is its subfolders' under Wine: only a file's says "hard link".
    if (!standard.Directory && standard.NumberOfLinks != 1) return false;
    return SamePath(FinalPath(handle), expected);
}

std::wstring ExpectedFolder(const std::wstring& folder) {
    const std::size_t at = folder.rfind(kSdkLevels);
    if (at == std::wstring::npos || at == 0) return {};
    // The application-data folder itself is the user's choice and may sit
    // behind a link (a redirected profile): its final path is the start.
    // Kept for the last folder asked: an open and the query cost a fifth of
    // a millisecond under Wine, and every open of an SDK file needs it.
    static std::wstring lastBase, lastFinal;
    const std::wstring asked = folder.substr(0, at);
    if (lastFinal.empty() || asked != lastBase) {
        const FileHandle base(CreateFileW(asked.c_str(), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        lastBase = asked;
        lastFinal = base.valid() ? FinalPath(base.get()) : std::wstring();
    }
    return lastFinal.empty() ? lastFinal : lastFinal + folder.substr(at);
}

std::wstring CheckedFolder(const std::wstring& folder, bool create) {
    const std::size_t at = folder.rfind(kSdkLevels);
    const std::wstring whole = ExpectedFolder(folder);
    if (whole.empty()) return {};
    std::wstring asked = folder.substr(0, at);
    std::wstring expected = whole.substr(0, whole.size() - (folder.size() - at));
    std::size_t start = at + 1;
    while (start <= folder.size()) {
        std::size_t end = folder.find(L'\\', start);
        if (end == std::wstring::npos) end = folder.size();
        const std::wstring level = folder.substr(start, end - start);
        start = end + 1;
        if (level.empty()) continue;
        asked += L"\\" + level;
        expected += L"\\" + level;
        FileHandle handle = OpenFolder(asked);
        if (!handle.valid()) {
            const DWORD error = GetLastError();
            if (!create || (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)) return {};
            // One level at a time, each under a level already checked: a
            // planted link at a missing level's name makes this fail.
            if (!CreateDirectoryW(asked.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
                return {};
            handle = OpenFolder(asked);
            if (!handle.valid()) return {};
        }
        FILE_STANDARD_INFO standard = {};
        if (!GetFileInformationByHandleEx(handle.get(), FileStandardInfo, &standard, sizeof standard) ||
            !standard.Directory || !IsPlainAt(handle.get(), expected))
            return {};
    }
    return expected;
}

FileHandle OpenPlainFile(const std::wstring& folder, const std::wstring& name, DWORD access, DWORD share) {
    const std::wstring path = folder + L"\\" + name;
    const auto open = [&](DWORD disposition) {
        return FileHandle(CreateFileW(path.c_str(), access | FILE_READ_ATTRIBUTES, share, nullptr,
                                      disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                      nullptr));
    };
    // A file that is there needs no look at its folders: its final path
    // shows a link at any of them.
    std::wstring expected = ExpectedFolder(folder);
    FileHandle file = expected.empty() ? FileHandle() : open(OPEN_EXISTING);
    if (!file.valid()) {
        // Made only below folders checked level by level.
        expected = CheckedFolder(folder, true);
        if (!expected.empty()) {
            file = open(CREATE_NEW);
            if (!file.valid() && GetLastError() == ERROR_FILE_EXISTS) file = open(OPEN_EXISTING);
        }
    }
    if (file.valid() && !IsPlainAt(file.get(), expected + L"\\" + name)) file.reset();
    if (!file.valid()) SetLastError(ERROR_ACCESS_DENIED);
    return file;
}

bool ReadPlainFile(const std::wstring& folder, const std::wstring& name, std::string& bytes) {
    const std::wstring expected = ExpectedFolder(folder);
    if (expected.empty()) return false;
    // Delete sharing lets another process replace the file while it is read.
    const FileHandle file(CreateFileW(
        (folder + L"\\" + name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid() || !IsPlainAt(file.get(), expected + L"\\" + name)) return false;
    bytes.clear();
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    return true;
}

bool ReplacePlainFile(const std::wstring& folder, const std::wstring& name, const std::string& bytes) {
    const std::wstring expected = CheckedFolder(folder, true);
    if (expected.empty()) return false;
    std::wstring fresh = name + L".";
    for (char c : NewGuidText()) fresh += static_cast<wchar_t>(c);
    fresh += L".new";
    const FileHandle file(CreateFileW((folder + L"\\" + fresh).c_str(),
                                      GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file.valid()) return false;
    // Renamed and, on failure, deleted through its handle, never by a name
    // someone could have swapped for a link in between.
    const bool replaced = IsPlainAt(file.get(), expected + L"\\" + fresh) &&
                          WriteBytes(file.get(), bytes.data(), bytes.size()) &&
                          RenameByHandle(file.get(), folder + L"\\" + name);
    if (!replaced) DeleteByHandle(file.get());
    return replaced;
}

}  // namespace vktsdk
