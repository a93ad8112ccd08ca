#include "PlainPath.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

// The kind, links and final path of an open handle, or Uninspectable.
PathRefusal CheckHandle(HANDLE handle, bool wantFolder, const std::wstring& finalPath) {
    // The two classes of GetFileInformationByHandleEx, not
    // GetFileInformationByHandle, which costs about 1 ms a call under Wine
    // against a few microseconds for these.
    FILE_BASIC_INFO basic = {};
    FILE_STANDARD_INFO standard = {};
    if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) ||
        !GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard)) {
        return PathRefusal::Uninspectable;
    }
    if ((basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return PathRefusal::ReparsePoint;
    if ((standard.Directory != FALSE) != wantFolder) return PathRefusal::WrongKind;
    // A folder's link count says nothing about links to it; a file's does.
    if (!wantFolder && standard.NumberOfLinks != 1) return PathRefusal::SeveralLinks;
    const std::wstring actual = FinalPath(handle);
    if (actual.empty()) return PathRefusal::Uninspectable;
    // A symbolic link to a file shows no reparse point under Wine, and a
    // link in a folder above never does: where the handle really is shows both.
    return SamePath(actual, finalPath) ? PathRefusal::None : PathRefusal::Elsewhere;
}

}  // namespace

const wchar_t* PathRefusalText(PathRefusal refusal) {
    switch (refusal) {
        case PathRefusal::None:
            return L"plain";
        case PathRefusal::Uninspectable:
            return L"cannot be inspected";
        case PathRefusal::ReparsePoint:
            return L"is a link";
        case PathRefusal::SeveralLinks:
            return L"has another hard link";
        case PathRefusal::WrongKind:
            return L"is not of the expected kind";
        case PathRefusal::Elsewhere:
            return L"leads elsewhere";
    }
    return L"refused";
}

std::wstring FullPath(const std::wstring& path) {
    if (path.empty()) return {};
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    // Too small: the result is the size needed, null included.
    if (length >= buffer.size() && length <= 32768) {
        buffer.resize(length);
        length = GetFullPathNameW(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
    }
    if (length == 0 || length >= buffer.size()) return {};
    return std::wstring(buffer.data(), length);
}

std::wstring FinalPath(HANDLE handle) {
    constexpr DWORD kFlags = FILE_NAME_NORMALIZED | VOLUME_NAME_DOS;
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD length =
        GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), kFlags);
    // Too small: the result is the size needed, null included.
    if (length >= buffer.size() && length <= 32768) {
        buffer.resize(length);
        length = GetFinalPathNameByHandleW(handle, buffer.data(), static_cast<DWORD>(buffer.size()), kFlags);
    }
    if (length == 0 || length >= buffer.size()) return {};
    std::wstring path(buffer.data(), length);
    const std::wstring unc = L"\\\\?\\UNC\\";
    const std::wstring local = L"\\\\?\\";
    if (path.compare(0, unc.size(), unc) == 0) return L"\\\\" + path.substr(unc.size());
    if (path.compare(0, local.size(), local) == 0) return path.substr(local.size());
    return path;
}

bool SamePath(const std::wstring& left, const std::wstring& right) {
    // A trailing separator names the same folder.
    const auto trimmed = [](const std::wstring& path) {
        std::size_t end = path.size();
        while (end > 3 && (path[end - 1] == L'\\' || path[end - 1] == L'/')) --end;
        return static_cast<int>(end);
    };
    return CompareStringOrdinal(left.c_str(), trimmed(left), right.c_str(), trimmed(right), TRUE) ==
           CSTR_EQUAL;
}

PathRefusal CheckPlainFile(HANDLE file, const std::wstring& finalPath) {
    return CheckHandle(file, false, finalPath);
}

PathRefusal CheckPlainFolder(HANDLE folder, const std::wstring& finalPath) {
    return CheckHandle(folder, true, finalPath);
}

UniqueFile OpenPlainFolder(const std::wstring& path, const std::wstring& finalPath, PathRefusal& refusal) {
    UniqueFile folder(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    refusal = folder ? CheckPlainFolder(folder.get(), finalPath) : PathRefusal::Uninspectable;
    if (refusal != PathRefusal::None) folder.reset();
    return folder;
}

UniqueFile OpenOwnersFolder(const std::wstring& path, std::wstring& finalPath, PathRefusal& refusal) {
    finalPath.clear();
    refusal = PathRefusal::None;
    UniqueFile folder(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder) return folder;
    FILE_STANDARD_INFO standard = {};
    if (!GetFileInformationByHandleEx(folder.get(), FileStandardInfo, &standard, sizeof standard)) {
        refusal = PathRefusal::Uninspectable;
    } else if (!standard.Directory) {
        refusal = PathRefusal::WrongKind;
    } else {
        finalPath = FinalPath(folder.get());
        if (finalPath.empty()) refusal = PathRefusal::Uninspectable;
    }
    if (refusal != PathRefusal::None) folder.reset();
    return folder;
}
