// Replaces a file in a checked folder with a copy of another file, without
// ever writing through the name it replaces: the copy is written under a
// fresh name, checked on its handle, and renamed over the old name. A rename
// replaces whatever the name was (a symbolic or hard link included), never
// the file a link points at, and a reader of the name sees the old file or
// the whole new one.
#pragma once

#include <string>

#include "PlainPath.h"

struct ReplacementResult {
    bool replaced = false;
    PathRefusal refusal = PathRefusal::None;  // set when a check on the new file failed
};

// folder: a folder held open by the caller, named as it was opened;
// folderFinal: where the system says it is. name: the file's name in it.
ReplacementResult ReplaceWithCopy(const wchar_t* sourcePath, const std::wstring& folder,
                                  const std::wstring& folderFinal, const std::wstring& name);
