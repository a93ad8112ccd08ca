// A folder of the action's own for the telemetry DLLs, made fresh below the
// temporary folder. That folder is writable by the user's unelevated
// processes, so nothing in it is taken by name alone: the folder must be new
// (a name that exists already is never reused), it and every file written
// into it must be plain (no link, one hard link, the final path the path
// asked for), and each stays open, without delete sharing, until it is
// removed through a handle shown to be the object made. A link planted at any name is refused and
// left as it was; nothing is deleted through a name.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "FolderAccess.h"
#include "Win32Handle.h"

class PrivateFolder {
public:
    PrivateFolder() = default;
    ~PrivateFolder() { Remove(); }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    // Makes the folder parent\name, which must not exist yet, writable by
    // the writers alone. False with Error() set when it exists, cannot be
    // made or is not plain.
    bool Create(const std::wstring& parent, const std::wstring& name,
                FolderWriters writers = WritersOfThisProcess());

    // Writes a new file of the folder and holds it open for reading only,
    // shared for reading, so that the loader can map it and nobody can
    // change, rename or delete it. False with Error() set when the name
    // exists, the file is not plain or does not hold the bytes written.
    bool AddFile(const std::wstring& name, const std::string& bytes);

    // Deletes the files written and then the folder, each through a handle
    // shown to be the object made. False when one is left (a DLL still
    // loaded, say); Error() names what was left.
    bool Remove();

    const std::wstring& Path() const { return path_; }
    bool Created() const { return static_cast<bool>(folder_); }
    // What went wrong last, for the installer's log, and its system error
    // code (0 for a refusal).
    const std::wstring& Error() const { return error_; }
    unsigned long ErrorCode() const { return errorCode_; }

private:
    // A file or the folder made: its path, its final path, its volume and
    // index, and the handle that keeps it from being renamed or replaced.
    struct HeldObject {
        std::wstring path, final;
        std::pair<unsigned long long, unsigned long long> id;
        UniqueFile handle;
    };

    bool Fail(const std::wstring& what, unsigned long code);
    bool DeleteHeld(HeldObject& object, bool isFolder);

    UniqueFile folder_;
    std::wstring path_, final_;
    std::pair<unsigned long long, unsigned long long> folderId_;
    std::vector<HeldObject> files_;
    std::wstring error_;
    unsigned long errorCode_ = 0;
};

// A name for a fresh folder: the prefix, this process and a counter, so
// that parallel actions differ; Create refuses one that exists.
std::wstring FreshFolderName(const std::wstring& prefix, unsigned attempt);
