#include "PrivateFolder.h"

#include <windows.h>

#include "PlainPath.h"

namespace {

bool MarkForDeletion(HANDLE handle) {
    // Its one member is named DeleteFile, which Wine's headers define as a
    // macro: it is set by position.
    FILE_DISPOSITION_INFO disposition = {TRUE};
    return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != FALSE;
}

// The volume and file index of an open handle: what tells one object from
// another whatever it is called now.
bool Identity(HANDLE handle, std::pair<unsigned long long, unsigned long long>& id) {
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!GetFileInformationByHandle(handle, &info)) return false;
    id = {info.dwVolumeSerialNumber,
          (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return true;
}

bool ReadAll(HANDLE file, std::string& bytes) {
    bytes.clear();
    char chunk[64 * 1024];
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &read, nullptr)) return false;
        if (read == 0) return true;
        bytes.append(chunk, read);
    }
}

}  // namespace

std::wstring FreshFolderName(const std::wstring& prefix, unsigned attempt) {
    return prefix + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(GetTickCount()) +
           L"-" + std::to_wstring(attempt);
}

bool PrivateFolder::Fail(const std::wstring& what, unsigned long code) {
    error_ = what;
    errorCode_ = code;
    if (code != 0) error_ += L" (error " + std::to_wstring(code) + L")";
    return false;
}

bool PrivateFolder::Create(const std::wstring& parent, const std::wstring& name, FolderWriters writers) {
    if (folder_) return Fail(L"a folder was made already", 0);
    if (name.empty() || name.find_first_of(L"\\/:") != std::wstring::npos || name == L"." || name == L"..")
        return Fail(L"not a folder name: " + name, 0);
    std::wstring root = FullPath(parent);
    while (root.size() > 3 && root.back() == L'\\') root.pop_back();
    if (root.empty()) return Fail(L"no such folder: " + parent, 0);
    // The parent is the user's own temporary folder, taken where it leads;
    // what is checked is the level made below it.
    UniqueFile parentFolder(CreateFileW(root.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!parentFolder) return Fail(L"cannot open " + root, GetLastError());
    const std::wstring parentFinal = FinalPath(parentFolder.get());
    if (parentFinal.empty()) return Fail(L"cannot inspect " + root, GetLastError());

    const std::wstring path = root + L"\\" + name;
    FolderSecurity security(writers);
    if (!security.Attributes()) return Fail(L"cannot describe who may write to " + path, GetLastError());
    // Fails on any name that exists, a link or a folder someone else made.
    if (!CreateDirectoryW(path.c_str(), security.Attributes()))
        return Fail(L"cannot make " + path, GetLastError());
    UniqueFile folder(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING,
                                  FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!folder) return Fail(L"cannot open " + path, GetLastError());
    const std::wstring final = parentFinal + L"\\" + name;
    const PathRefusal refusal = CheckPlainFolder(folder.get(), final);
    // Replaced between its making and its opening: whatever is there now
    // is not ours, so it is left alone.
    if (refusal != PathRefusal::None) return Fail(path + L" " + PathRefusalText(refusal), 0);
    if (!Identity(folder.get(), folderId_)) return Fail(L"cannot inspect " + path, GetLastError());
    folder_ = std::move(folder);
    path_ = path;
    final_ = final;
    return true;
}

bool PrivateFolder::AddFile(const std::wstring& name, const std::string& bytes) {
    if (!folder_) return Fail(L"no folder", 0);
    if (name.empty() || name.find_first_of(L"\\/:") != std::wstring::npos)
        return Fail(L"not a file name: " + name, 0);
    const std::wstring path = path_ + L"\\" + name;
    {
        // CREATE_NEW fails on any name that exists, a planted link among them.
        UniqueFile writer(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        if (!writer) return Fail(L"cannot write " + path, GetLastError());
        DWORD written = 0;
        if (!WriteFile(writer.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
            written != bytes.size())
            return Fail(L"cannot write " + path, GetLastError());
    }
    // The loader and the library open these files for reading, sharing only
    // reading: the writer must go, and the handle that keeps the file as it
    // is until it is removed asks for reading alone. The file is opened
    // again, checked and read back.
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file) return Fail(L"cannot open " + path, GetLastError());
    const PathRefusal refusal = CheckPlainFile(file.get(), final_ + L"\\" + name);
    if (refusal != PathRefusal::None) return Fail(path + L" " + PathRefusalText(refusal), 0);
    std::string held;
    if (!ReadAll(file.get(), held)) return Fail(L"cannot read " + path, GetLastError());
    if (held != bytes) return Fail(path + L" does not hold what was written", 0);
    HeldObject object{path, final_ + L"\\" + name, {}, std::move(file)};
    if (!Identity(object.handle.get(), object.id)) return Fail(L"cannot inspect " + path, GetLastError());
    files_.push_back(std::move(object));
    return true;
}

bool PrivateFolder::Remove() {
    if (!folder_) return true;
    std::wstring left;
    for (HeldObject& file : files_) {
        if (!DeleteHeld(file, false)) left += (left.empty() ? L"" : L", ") + error_;
    }
    files_.clear();
    HeldObject folder{path_, final_, folderId_, std::move(folder_)};
    if (!left.empty()) {
        // A file still in use keeps the folder; what is left is named.
        folder.handle.reset();
        return Fail(path_ + L" keeps " + left, 0);
    }
    if (DeleteHeld(folder, true)) return true;
    return Fail(path_ + L" stays: " + error_, 0);
}

bool PrivateFolder::DeleteHeld(HeldObject& object, bool isFolder) {
    // The held handle asks for no DELETE access, which the loader's and the
    // current directory's sharing would refuse: it is let go, the name is
    // opened again for the deletion, and the deletion goes ahead only when
    // that handle is plain and the very object made.
    object.handle.reset();
    const DWORD flags = FILE_FLAG_OPEN_REPARSE_POINT | (isFolder ? FILE_FLAG_BACKUP_SEMANTICS : 0);
    UniqueFile handle(CreateFileW(object.path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, flags, nullptr));
    const std::wstring name = object.path.substr(object.path.find_last_of(L'\\') + 1);
    if (!handle) return Fail(name + L" (error " + std::to_wstring(GetLastError()) + L")", 0);
    std::pair<unsigned long long, unsigned long long> id;
    const PathRefusal refusal =
        isFolder ? CheckPlainFolder(handle.get(), object.final) : CheckPlainFile(handle.get(), object.final);
    if (refusal != PathRefusal::None || !Identity(handle.get(), id) || id != object.id)
        return Fail(name + L" is no longer the one made", 0);
    if (!MarkForDeletion(handle.get()))
        return Fail(name + L" (error " + std::to_wstring(GetLastError()) + L")", 0);
    return true;
}
