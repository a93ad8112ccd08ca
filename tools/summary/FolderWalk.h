// Every file under a folder, depth first, each folder's entries in the order
// of their names (the system gives them in any order). Folders that are
// links are not entered, so a link to a parent cannot make the walk endless;
// the skipped paths (the summary's own outputs) are passed over.
#pragma once

#include <string>
#include <vector>

struct FoundFile {
    std::wstring full;             // its full path
    std::wstring relative;         // its path under the root
    unsigned long long bytes = 0;  // its size when it was listed
};

class FolderWalk {
public:
    // skipped: full paths, compared without regard to case.
    FolderWalk(const std::wstring& root, const std::vector<std::wstring>& skipped);

    bool Next(FoundFile& file);

private:
    void List(const FoundFile& folder);
    bool IsSkipped(const std::wstring& path) const;

    std::vector<std::wstring> skipped_;  // lower-cased full paths
    std::vector<FoundFile> pending_;     // folders still to list
    std::vector<FoundFile> files_;       // of the folder listed last
};

// The text lower-cased as the file system compares names.
std::wstring Lowered(std::wstring text);
