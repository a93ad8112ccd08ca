/*
 * Makes and removes links by calling Unix programs from a Windows process under Wine. Symbolic
 * links go through one path: the Windows names become Unix names, RunUnix starts ln or rm, and the
 * link's name is watched until it appears or goes. Hard links need none of this and use the
 * Windows call. LinkedFolder ties a folder link to a scope.
 */
#include "PlantedLink.h"

#include <windows.h>

#include <utility>

#include "ScratchEnvironment.h"

namespace {

using UnixName = char*(CDECL*)(const wchar_t*);

// Null where kernel32.dll does not export the function, so CanPlantUnixLinks must have returned
// true before UnixPath calls the result.
UnixName WineUnixName() {
    return reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
}

std::wstring UnixPath(const std::wstring& path) {
    char* unix = WineUnixName()(path.c_str());
    if (unix == nullptr) return {};
    const std::wstring text = Wide(unix);
    // The name was allocated on the process heap for the caller, so it is freed here once copied.
    HeapFree(GetProcessHeap(), 0, unix);
    return text;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The Unix path of a name that need not exist: its folder's, then the name.
std::wstring UnixPathOfNewName(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    if (slash == std::wstring::npos) return {};
    // Only the folder is converted, since the link itself is not there yet; an empty result means
    // failure and is passed on.
    const std::wstring folder = UnixPath(path.substr(0, slash));
    return folder.empty() ? folder : folder + L"/" + path.substr(slash + 1);
}

// Runs a Unix program and waits until `path` exists (or is gone). Wine gives
// no handle to wait on for a Unix process, so the name is watched, for ten
// seconds at most.
bool RunUnix(const wchar_t* program, std::wstring command, const std::wstring& path, bool shouldExist) {
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into its command line, which is why command is taken by value and
    // passed as a mutable buffer.
    if (!CreateProcessW(program, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return false;
    }
    // A link to a missing target reads as missing, so "gone" is also watched
    // through the folder's listing.
    const auto present = [&] {
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW(path.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return false;
        FindClose(search);
        return true;
    };
    const ULONGLONG deadline = GetTickCount64() + 10000;
    while (present() != shouldExist && GetTickCount64() < deadline) Sleep(1);
    // Looks once more, so a change that came just at the deadline still counts.
    return present() == shouldExist;
}

}  // namespace

bool CanPlantUnixLinks() {
    return WineUnixName() != nullptr && FileExists(L"Z:\\bin\\ln") && FileExists(L"Z:\\bin\\rm");
}

bool PlantSymbolicLink(const std::wstring& target, const std::wstring& link) {
    // An existing link name is refused: given an existing folder there, ln would put the new link
    // inside it.
    if (!CanPlantUnixLinks() || !Exists(target) || Exists(link)) return false;
    const std::wstring unixTarget = UnixPath(target);
    const std::wstring unixLink = UnixPathOfNewName(link);
    if (unixTarget.empty() || unixLink.empty()) return false;
    // The first word is the program's own name, argv[0]; the quotes keep paths with spaces in one
    // piece.
    return RunUnix(L"Z:\\bin\\ln", L"ln -s \"" + unixTarget + L"\" \"" + unixLink + L"\"", link, true);
}

bool RemovePlantedLink(const std::wstring& link) {
    if (!CanPlantUnixLinks()) return false;
    const std::wstring unixLink = UnixPathOfNewName(link);
    if (unixLink.empty()) return false;
    // With -f a missing name is no error, so removing a link that is already gone returns true.
    return RunUnix(L"Z:\\bin\\rm", L"rm -f \"" + unixLink + L"\"", link, false);
}

bool PlantHardLink(const std::wstring& target, const std::wstring& link) {
    return CreateHardLinkW(link.c_str(), target.c_str(), nullptr) != FALSE;
}

const char* LinkKindName(LinkKind kind) {
    switch (kind) {
        case LinkKind::FileSymbolic:
            return "file symbolic link";
        case LinkKind::FileHard:
            return "hard link";
        case LinkKind::Folder:
            return "folder link";
    }
    return "?";
}

bool PlantLink(LinkKind kind, const std::wstring& file, const std::wstring& folder,
               const std::wstring& link) {
    switch (kind) {
        case LinkKind::FileSymbolic:
            return PlantSymbolicLink(file, link);
        case LinkKind::FileHard:
            return PlantHardLink(file, link);
        case LinkKind::Folder:
            return PlantSymbolicLink(folder, link);
    }
    return false;
}

LinkedFolder::LinkedFolder(std::wstring link, std::wstring target)
    : link_(std::move(link)), target_(std::move(target)) {
    // The result is not needed: the folder may exist already, and if it could not be made,
    // PlantSymbolicLink finds no target and planted_ stays false.
    CreateDirectoryW(target_.c_str(), nullptr);
    planted_ = PlantSymbolicLink(target_, link_);
}

LinkedFolder::~LinkedFolder() {
    // Only a link planted here is removed, not something that held the name before; the target
    // folder stays with its content.
    if (planted_) RemovePlantedLink(link_);
}
