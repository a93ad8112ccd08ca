// Checks that an open handle is the plain file or folder its name promised.
// Installers run elevated, but as the same user, in folders that the user's
// unelevated processes can write to (the temporary and application-data
// folders). A link planted there would redirect a write by name to a place
// only an administrator may write, so every file the library writes is
// opened first without truncating and then checked on the handle itself:
// not by its name, which can change between a check and the use.
#pragma once

#include <windows.h>

#include <string>

#include "Win32Handle.h"

// Why a handle was not taken as the plain object of its path.
enum class PathRefusal {
    None,           // plain: the object the path names, and nothing else
    Uninspectable,  // its kind, links or final path could not be read
    ReparsePoint,   // a symbolic link, a junction or another reparse point
    SeveralLinks,   // a file with a second hard link somewhere else
    WrongKind,      // a folder where a file was expected, or the other way
    Elsewhere,      // the system's final path of the handle is not the path
};

// A short text naming the refusal, for the diagnostic log.
const wchar_t* PathRefusalText(PathRefusal refusal);

// The absolute form of a path (GetFullPathNameW): "." and ".." levels and
// repeated separators resolved, "/" turned into "\", trailing dots and spaces
// of the last level trimmed as the file system would. Empty on failure.
std::wstring FullPath(const std::wstring& path);

// The system's final path of an open handle with the "\\?\" prefix taken off
// ("\\?\UNC\" becomes "\\"). Empty when it cannot be read.
std::wstring FinalPath(HANDLE handle);

// Both paths name the same place, compared without regard to case as the
// file system does.
bool SamePath(const std::wstring& left, const std::wstring& right);

// A file opened with FILE_FLAG_OPEN_REPARSE_POINT: not a reparse point, not a
// folder, one link, and its final path is finalPath.
PathRefusal CheckPlainFile(HANDLE file, const std::wstring& finalPath);

// A folder opened with FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT:
// a folder, not a reparse point, and its final path is finalPath.
PathRefusal CheckPlainFolder(HANDLE folder, const std::wstring& finalPath);

// Opens a folder the user chose (the temporary or application-data folder
// itself) where it leads: its owner may have moved it behind a link or a
// junction, and could write in the target anyway. Held as OpenPlainFolder
// holds a level, and finalPath set to where the system says it is. Invalid
// when it cannot be opened (refusal None), or with the refusal set when it
// is no folder or its final path cannot be read.
UniqueFile OpenOwnersFolder(const std::wstring& path, std::wstring& finalPath, PathRefusal& refusal);

// Opens an existing folder without following a reparse point, shared for
// reading and writing but not for deletion, so that it cannot be renamed or
// replaced while held, and checks it as CheckPlainFolder does. Invalid, with
// the refusal set, when it cannot be opened or is not plain.
UniqueFile OpenPlainFolder(const std::wstring& path, const std::wstring& finalPath, PathRefusal& refusal);
