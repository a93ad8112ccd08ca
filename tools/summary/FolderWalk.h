// Every file under a folder, depth first, each folder's entries in the order
// of their names (the system gives them in any order). Folders that are
// links are not entered, so a link to a parent cannot make the walk endless;
// the skipped paths (the summary's own outputs) are passed over.
#pragma once

#include <string>
#include <vector>

class FolderWalk {
public:
    // skipped: full paths, compared without regard to case.
    FolderWalk(const std::wstring& root, const std::vector<std::wstring>& skipped);

    // The next file: its full path and its path under the root.
    bool Next(std::wstring& full, std::wstring& relative);

private:
    struct Folder {
        std::wstring full, relative;
    };

    void List(const Folder& folder);
    bool IsSkipped(const std::wstring& path) const;

    std::vector<std::wstring> skipped_;  // lower-cased full paths
    std::vector<Folder> pending_;        // folders still to list
    std::vector<Folder> files_;          // of the folder listed last
};

// The text lower-cased as the file system compares names.
std::wstring Lowered(std::wstring text);
