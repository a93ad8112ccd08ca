/*
 * Loads a DLL from the folder of the running program and, when that fails, works out which
 * imported file is missing. LoadFromToolFolder tries LoadLibraryW first; only after a failure does
 * FindMissingImport read import tables through PeFile, going down into the DLLs that sit in the
 * same folder. If that search finds nothing missing, the message falls back to the system's error
 * number.
 */
#include "LibraryLoader.h"

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "TextConversion.h"

namespace {

// True for a folder as well as a file, and false whenever the attributes cannot be read, whatever
// the reason.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Reads a PE file as bytes and walks its import directory. Every offset is
// checked against the file's size: a damaged file gives no names, not a crash.
class PeFile {
public:
    // A file that cannot be opened leaves bytes_ empty, so the first Read in Imports fails and the
    // list is empty.
    explicit PeFile(const std::wstring& path) {
        std::ifstream in(std::filesystem::path(path), std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::vector<std::string> Imports() const {
        std::vector<std::string> names;
        IMAGE_DOS_HEADER dos;
        if (!Read(0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE) return names;
        IMAGE_NT_HEADERS32 nt;
        // e_lfanew is signed; a negative value turns into a huge size_t, which Read refuses. The
        // magic test admits 32-bit images, so a 64-bit DLL yields no names.
        if (!Read(static_cast<size_t>(dos.e_lfanew), nt) || nt.Signature != IMAGE_NT_SIGNATURE ||
            nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
            return names;
        }
        // The section table starts right after the optional header, whose length is taken from the
        // file header because it can differ from the structure's size.
        const Sections sections{static_cast<size_t>(dos.e_lfanew) +
                                    offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                                    nt.FileHeader.SizeOfOptionalHeader,
                                nt.FileHeader.NumberOfSections};
        const IMAGE_DATA_DIRECTORY& directory = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        size_t at = 0;
        if (directory.Size == 0 || !Offset(sections, directory.VirtualAddress, at)) return names;
        for (IMAGE_IMPORT_DESCRIPTOR descriptor; Read(at, descriptor) && descriptor.Name != 0;
             at += sizeof descriptor) {
            size_t nameAt = 0;
            if (!Offset(sections, descriptor.Name, nameAt)) break;
            // The name must end within the file; without a terminator the walk stops and keeps the
            // names found so far.
            const void* end = std::memchr(bytes_.data() + nameAt, 0, bytes_.size() - nameAt);
            if (end == nullptr) break;
            names.emplace_back(bytes_.data() + nameAt, static_cast<const char*>(end));
        }
        return names;
    }

private:
    struct Sections {
        size_t tableAt;
        unsigned count;
    };

    template <typename T>
    bool Read(size_t at, T& value) const {
        // Testing at against the size first keeps the subtraction from wrapping around. The memcpy
        // allows offsets that are not aligned for T.
        if (at > bytes_.size() || bytes_.size() - at < sizeof(T)) return false;
        std::memcpy(&value, bytes_.data() + at, sizeof(T));
        return true;
    }

    // File offset of a relative virtual address, through the section table.
    bool Offset(const Sections& sections, DWORD rva, size_t& at) const {
        for (unsigned i = 0; i < sections.count; ++i) {
            IMAGE_SECTION_HEADER section;
            if (!Read(sections.tableAt + i * sizeof section, section)) return false;
            const DWORD size = section.SizeOfRawData;
            // With a section at address 0x2000 whose data starts at file offset 0x600, address
            // 0x2010 maps to 0x610. The first comparison protects the unsigned subtraction in the
            // second.
            if (rva >= section.VirtualAddress && rva - section.VirtualAddress < size) {
                at = section.PointerToRawData + (rva - section.VirtualAddress);
                return at < bytes_.size();
            }
        }
        return false;
    }

    std::vector<char> bytes_;
};

// The first DLL that path needs and the loader cannot find, looking into the
// imports of the DLLs that sit beside the tool (the stand-ins) as well.
std::wstring FindMissingImport(const std::wstring& path, const std::wstring& importer,
                               std::set<std::wstring>& visited) {
    for (const std::string& narrow : ImportedLibraries(path)) {
        const std::wstring name = WideFromUtf8(narrow);
        const std::wstring beside = ToolFolder() + name;
        if (Exists(beside)) {
            // The set is shared by the whole search, so DLLs that import each other do not recurse
            // without end.
            if (!visited.insert(name).second) continue;
            const std::wstring deeper = FindMissingImport(beside, name, visited);
            if (!deeper.empty()) return deeper;
            continue;
        }
        wchar_t found[MAX_PATH] = {};
        // Zero means not found. A path too long for the buffer returns the needed length, so it
        // still counts as found.
        if (SearchPathW(nullptr, name.c_str(), nullptr, MAX_PATH, found, nullptr) == 0) {
            return name + L", which " + importer + L" imports, was not found";
        }
    }
    return {};
}

}  // namespace

std::wstring ToolFolder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A truncated path returns the full buffer size, so the buffer doubles, from 260 to 520
        // and on. A failure returns 0 and ends in an empty folder name.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

std::vector<std::string> ImportedLibraries(const std::wstring& path) { return PeFile(path).Imports(); }

UniqueModule LoadFromToolFolder(const std::wstring& fileName, std::wstring& why) {
    const std::wstring path = ToolFolder() + fileName;
    if (!Exists(path)) {
        why = fileName + L" was not found: it must sit beside vktreplay.exe in " + ToolFolder();
        return UniqueModule();
    }
    UniqueModule module(LoadLibraryW(path.c_str()));
    if (module) return module;
    // Read at once, because the file searches below make system calls that can overwrite the
    // error.
    const DWORD error = GetLastError();
    std::set<std::wstring> visited{fileName};
    const std::wstring missing = FindMissingImport(path, fileName, visited);
    why = L"cannot load " + path + L": " +
          (missing.empty() ? L"LoadLibraryW failed with error " + std::to_wstring(error) : missing);
    return UniqueModule();
}
