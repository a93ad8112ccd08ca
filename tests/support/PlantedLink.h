// Links planted by the test the way another process of the same user would
// plant them. Under Wine, CreateSymbolicLinkW reports success and leaves no
// usable link, so symbolic links are made with the Unix "ln -s"; hard links
// with CreateHardLinkW, which Wine makes for real.
#pragma once

#include <string>

// True when this process runs under Wine with the Unix "ln" and "rm" to call.
bool CanPlantUnixLinks();

// A Unix symbolic link at `link` to `target` (a file or a folder, which must
// exist). False when it could not be made within ten seconds.
bool PlantSymbolicLink(const std::wstring& target, const std::wstring& link);

// Removes a link planted above with the Unix "rm", which removes the link
// itself. DeleteFileW under Wine would delete a symbolic link's target.
bool RemovePlantedLink(const std::wstring& link);

bool PlantHardLink(const std::wstring& target, const std::wstring& link);

// What a planted link is, for tables of cases.
enum class LinkKind { FileSymbolic, FileHard, Folder };
const char* LinkKindName(LinkKind kind);

// Plants a link of `kind` at `link`: to the file `file` for the two file
// kinds, to the folder `folder` for a folder link.
bool PlantLink(LinkKind kind, const std::wstring& file, const std::wstring& folder, const std::wstring& link);

// A folder its owner moved behind a link, as a profile or a temporary folder
// moved to another disk is: the folder `target` (made when missing) and a
// symbolic link `link` to it, removed again at the end of the scope.
class LinkedFolder {
public:
    LinkedFolder(std::wstring link, std::wstring target);
    ~LinkedFolder();
    LinkedFolder(const LinkedFolder&) = delete;
    LinkedFolder& operator=(const LinkedFolder&) = delete;

    bool planted() const { return planted_; }
    const std::wstring& Link() const { return link_; }
    const std::wstring& Target() const { return target_; }

private:
    std::wstring link_, target_;
    bool planted_ = false;
};
