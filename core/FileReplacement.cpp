#include "FileReplacement.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "Win32Handle.h"

namespace {

constexpr DWORD kCopyChunk = 64 * 1024;
// Fresh names tried before giving up: the process id and the time make a
// name no other run uses, so a name is taken only by someone who guessed it.
constexpr int kNameAttempts = 16;

std::wstring Hex(unsigned long long value) {
    std::wstring text;
    do {
        text.insert(text.begin(), L"0123456789abcdef"[value % 16]);
        value /= 16;
    } while (value != 0);
    return text;
}

bool CopyContents(HANDLE from, HANDLE to) {
    std::vector<char> buffer(kCopyChunk);
    for (;;) {
        DWORD read = 0;
        if (!ReadFile(from, buffer.data(), kCopyChunk, &read, nullptr)) return false;
        if (read == 0) return true;
        DWORD written = 0;
        if (!WriteFile(to, buffer.data(), read, &written, nullptr) || written != read) return false;
    }
}

// Renames the open file; the name it takes is replaced if it exists.
bool RenameOpenFile(HANDLE file, const std::wstring& destination) {
    const std::size_t nameBytes = destination.size() * sizeof(wchar_t);
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + nameBytes);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = TRUE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(nameBytes);
    std::memcpy(info->FileName, destination.c_str(), nameBytes);
    return SetFileInformationByHandle(file, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != FALSE;
}

// Deletes the open file by its handle, not by a name that may have changed.
void DeleteOpenFile(HANDLE file) {
    // Its one member is set by position: with UNICODE, Wine's headers make
    // the member's name the macro DeleteFile.
    FILE_DISPOSITION_INFO disposition = {TRUE};
    SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace

ReplacementResult ReplaceWithCopy(const wchar_t* sourcePath, const std::wstring& folder,
                                  const std::wstring& folderFinal, const std::wstring& name) {
    ReplacementResult result;
    // Read sharing only, as a copy of a file would: a source another
    // process is writing is not copied half-written.
    UniqueFile source(CreateFileW(sourcePath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!source) return result;

    UniqueFile fresh;
    std::wstring freshName;
    for (int attempt = 0; attempt < kNameAttempts && !fresh; ++attempt) {
        freshName = name + L"." + Hex(GetCurrentProcessId()) + L"-" + Hex(GetTickCount64()) + L"-" +
                    Hex(static_cast<unsigned>(attempt)) + L".tmp";
        fresh.reset(CreateFileW((folder + L"\\" + freshName).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                                nullptr));
        if (!fresh && GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
    }
    if (!fresh) return result;

    result.refusal = CheckPlainFile(fresh.get(), folderFinal + L"\\" + freshName);
    if (result.refusal != PathRefusal::None) {
        // Not ours to delete: whatever the name turned out to be stays as it is.
        return result;
    }
    if (!CopyContents(source.get(), fresh.get()) || !RenameOpenFile(fresh.get(), folder + L"\\" + name)) {
        DeleteOpenFile(fresh.get());
        return result;
    }
    result.replaced = true;
    return result;
}
