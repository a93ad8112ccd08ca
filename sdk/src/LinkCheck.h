// The stand-in's files live under the roaming application-data folder, which
// the user's unelevated processes can write, while installers run elevated as
// the same user. Someone could plant a link there (a symbolic link to a file,
// a hard link, a link to a folder) so that an elevated installer writes,
// truncates or deletes another file through it. The stand-in never writes
// through such a link: a file is opened without truncating and its handle
// checked before the first write; folders are checked level by level and
// made one at a time; a whole file is replaced by renaming a new one over its
// name, which replaces a link's name, never its target.
#pragma once

#include <windows.h>

#include <string>

#include "FileHandle.h"

namespace vktsdk {

// What folder ("<application data>\Kestrova\VKTSDK", or a folder below it)
// must resolve to: the application-data folder's own final path with the
// SDK's levels below it. Each existing level is checked to be a real folder
// at that place; missing ones are made when create is set. Empty when a
// level is a link or cannot be made, or the folder is not the SDK's.
std::wstring CheckedFolder(const std::wstring& folder, bool create);

// The same final path, from the application-data folder's, without looking
// at the levels below it.
std::wstring ExpectedFolder(const std::wstring& folder);

// True when handle is one plain file or folder at expected (a final path as
// CheckedFolder gives): not a reparse point, one name only, and its final
// path is expected. Under Wine a Unix symbolic link to a file shows no
// reparse point, but its final path names the target.
bool IsPlainAt(HANDLE handle, const std::wstring& expected);

// Opens folder\name for writing without truncating it, made when missing
// (its folders checked first), and checked with IsPlainAt before anything
// is written. A planted link
// gives an invalid handle (ERROR_ACCESS_DENIED), as a failed open does; a
// missing name is created with CREATE_NEW, which fails on a link rather than
// make its target.
FileHandle OpenPlainFile(const std::wstring& folder, const std::wstring& name, DWORD access, DWORD share);

// Reads folder\name whole when it is a plain file; false otherwise.
bool ReadPlainFile(const std::wstring& folder, const std::wstring& name, std::string& bytes);

// Replaces folder\name with bytes: written to a new file of a fresh name in
// the checked folder, then renamed over name by its handle. False, leaving
// name as it was, when any step fails.
bool ReplacePlainFile(const std::wstring& folder, const std::wstring& name, const std::string& bytes);

}  // namespace vktsdk
