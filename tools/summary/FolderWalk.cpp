#include "FolderWalk.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <utility>

std::wstring Lowered(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

FolderWalk::FolderWalk(const std::wstring& root, const std::vector<std::wstring>& skipped) {
    for (const std::wstring& path : skipped) skipped_.push_back(Lowered(path));
    pending_.push_back({root, L""});
}

bool FolderWalk::Next(std::wstring& full, std::wstring& relative) {
    while (files_.empty()) {
        if (pending_.empty()) return false;
        const Folder folder = pending_.back();
        pending_.pop_back();
        List(folder);
    }
    full = files_.back().full;
    relative = files_.back().relative;
    files_.pop_back();
    return true;
}

void FolderWalk::List(const Folder& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder.full + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    std::vector<std::pair<std::wstring, bool>> entries;  // name, is a folder
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder && (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) continue;
        entries.push_back({name, isFolder});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(entries.begin(), entries.end());
    // Both stacks are taken from the back: push in reverse name order.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        Folder item{folder.full + L"\\" + entry->first,
                    folder.relative.empty() ? entry->first : folder.relative + L"\\" + entry->first};
        if (IsSkipped(item.full)) continue;
        (entry->second ? pending_ : files_).push_back(std::move(item));
    }
}

// Lower-casing costs a call per character: only a path of a skipped one's
// length can be one.
bool FolderWalk::IsSkipped(const std::wstring& path) const {
    for (const std::wstring& skipped : skipped_) {
        if (path.size() == skipped.size() && Lowered(path) == skipped) return true;
    }
    return false;
}
