// A chain of folders below a trusted root, opened one level at a time.
// Each level is created when missing; every level, made now or found, must
// then be a plain folder whose final path is the root's final path plus the
// levels: a link or junction planted at any level stops the chain. Every
// level stays open until the chain goes, shared for reading and writing but
// not for deletion, so no level can be renamed or replaced while it is used.
#pragma once

#include <string>
#include <vector>

#include "PlainPath.h"
#include "Win32Handle.h"

class CheckedFolderChain {
public:
    // root is taken as it resolves (the user's own application-data folder);
    // levels are names below it, split at separators. False when a level
    // could not be made or was refused; Refusal() then says which check, if
    // one failed.
    bool Open(const std::wstring& root, const std::vector<std::wstring>& levels);

    // The deepest level as named, and where the system says it is.
    const std::wstring& Path() const { return path_; }
    const std::wstring& Final() const { return final_; }

    PathRefusal Refusal() const { return refusal_; }
    const std::wstring& RefusedPath() const { return refusedPath_; }

private:
    bool Refuse(PathRefusal refusal, const std::wstring& path);

    std::vector<UniqueFile> held_;
    std::wstring path_, final_;
    PathRefusal refusal_ = PathRefusal::None;
    std::wstring refusedPath_;
};

// The levels of a path text below its first rootLength characters: split at
// "/" and "\", empty and "." levels left out.
std::vector<std::wstring> PathLevels(const std::wstring& path, std::size_t rootLength);
