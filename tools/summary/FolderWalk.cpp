/*
 * Walks a folder tree one file at a time, listing a folder only once the files of the one before
 * are used up. Next takes from the back of two stacks, files first, and List refills both from a
 * single folder. A folder's own files therefore come before those of its sub-folders, and only
 * entries still to visit are held, not the whole tree.
 */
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

bool FolderWalk::Next(FoundFile& file) {
    // Loops because a folder may be empty, hold only folders or fail to open; the next pending one
    // is then tried.
    while (files_.empty()) {
        if (pending_.empty()) return false;
        // Copied out before the pop, as List pushes onto pending_ itself.
        const FoundFile folder = pending_.back();
        pending_.pop_back();
        List(folder);
    }
    file = std::move(files_.back());
    files_.pop_back();
    return true;
}

void FolderWalk::List(const FoundFile& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder.full + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    struct Entry {
        std::wstring name;
        bool isFolder;
        unsigned long long bytes;
        bool operator<(const Entry& other) const { return name < other.name; }
    };
    std::vector<Entry> entries;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder && (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) continue;
        // The size comes in two 32-bit halves, widened before the shift: high 1, low 0 is
        // 4294967296 bytes.
        entries.push_back(
            {name, isFolder,
             (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(entries.begin(), entries.end());
    // Both stacks are taken from the back: push in reverse name order.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        FoundFile item{folder.full + L"\\" + entry->name,
                       folder.relative.empty() ? entry->name : folder.relative + L"\\" + entry->name,
                       entry->bytes};
        // A skipped folder is never pushed, so nothing below it is visited either.
        if (IsSkipped(item.full)) continue;
        (entry->isFolder ? pending_ : files_).push_back(std::move(item));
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
