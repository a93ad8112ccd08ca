#include "CheckedFolderChain.h"

#include <windows.h>

bool CheckedFolderChain::Open(const std::wstring& root, const std::vector<std::wstring>& levels) {
    held_.clear();
    refusal_ = PathRefusal::None;
    refusedPath_.clear();

    path_ = FullPath(root);
    if (path_.empty()) return false;
    while (path_.size() > 3 && path_.back() == L'\\') path_.pop_back();
    // The root is followed where it leads: it is the user's own folder as the
    // system names it, and only what lies below it is checked.
    PathRefusal refusal = PathRefusal::None;
    UniqueFile rootFolder = OpenOwnersFolder(path_, final_, refusal);
    if (!rootFolder) return refusal == PathRefusal::None ? false : Refuse(refusal, path_);
    held_.push_back(std::move(rootFolder));

    for (const std::wstring& level : levels) {
        // The file system trims a level's trailing dots and spaces; a level
        // that is nothing else names the folder above and adds nothing.
        const std::wstring next = FullPath(path_ + L"\\" + level);
        if (next.size() <= path_.size() + 1 || next.compare(0, path_.size(), path_) != 0 ||
            next[path_.size()] != L'\\') {
            if (SamePath(next, path_)) continue;
            return Refuse(PathRefusal::Elsewhere, next);
        }
        if (next.find(L'\\', path_.size() + 1) != std::wstring::npos)
            return Refuse(PathRefusal::Elsewhere, next);

        if (!CreateDirectoryW(next.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
        const std::wstring expected = final_ + next.substr(path_.size());
        UniqueFile folder = OpenPlainFolder(next, expected, refusal);
        if (!folder) return Refuse(refusal, next);
        held_.push_back(std::move(folder));
        path_ = next;
        final_ = expected;
    }
    return true;
}

bool CheckedFolderChain::Refuse(PathRefusal refusal, const std::wstring& path) {
    held_.clear();
    refusal_ = refusal;
    refusedPath_ = path;
    return false;
}

std::vector<std::wstring> PathLevels(const std::wstring& path, std::size_t rootLength) {
    std::vector<std::wstring> levels;
    std::wstring level;
    const auto flush = [&] {
        if (!level.empty() && level != L".") levels.push_back(level);
        level.clear();
    };
    for (std::size_t index = rootLength; index < path.size(); ++index) {
        if (path[index] == L'/' || path[index] == L'\\') {
            flush();
        } else {
            level += path[index];
        }
    }
    flush();
    return levels;
}
