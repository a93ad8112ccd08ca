// The version resource of every binary we ship, read back as Windows Installer
// and Explorer read it: through GetFileVersionInfoW and VerQueryValueW. The
// expected values come from the build (project(VERSION) in CMakeLists.txt).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ChildProcess.h"
#include "ScratchEnvironment.h"

namespace {

// "VKTUtil.dll=description|vktview.exe=description", from the build.
std::vector<std::pair<std::wstring, std::wstring>> ShippedFiles() {
    std::vector<std::pair<std::wstring, std::wstring>> files;
    const std::wstring list = Wide(VKT_SHIPPED_DESCRIPTIONS);
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find(L'|', start);
        // The last entry has no bar after it, so it runs to the end of the list; start then
        // becomes size() + 1 and the loop ends.
        if (end == std::wstring::npos) end = list.size();
        const std::wstring entry = list.substr(start, end - start);
        const size_t equals = entry.find(L'=');
        // An entry without '=' is dropped, which also covers the empty one between two bars. The
        // split is at the first '=', so a description may hold more of them.
        if (equals != std::wstring::npos)
            files.emplace_back(entry.substr(0, equals), entry.substr(equals + 1));
        start = end + 1;
    }
    return files;
}

// Holds a copy of one file's version resource. What Fixed returns points into bytes_, so it must
// not outlive the block. Check Found before calling Fixed or String, since both query the buffer
// without looking whether it is empty.
class VersionBlock {
public:
    explicit VersionBlock(const std::wstring& path) {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        if (size == 0) return;
        bytes_.resize(size);
        // The buffer already has its full size here, so it is emptied on failure; otherwise Found
        // would report a block of zeros as a resource.
        if (!GetFileVersionInfoW(path.c_str(), 0, size, bytes_.data())) bytes_.clear();
    }
    bool Found() const { return !bytes_.empty(); }

    const VS_FIXEDFILEINFO* Fixed() const {
        void* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(bytes_.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO))
            return nullptr;
        return static_cast<const VS_FIXEDFILEINFO*>(value);
    }

    // A string of the first language the file declares; "<missing>" if absent.
    std::wstring String(const std::wstring& name) const {
        void* value = nullptr;
        UINT length = 0;
        // The value is an array of pairs of 16-bit words, language then code page, and its length
        // is in bytes: 4 is one whole pair.
        if (!VerQueryValueW(bytes_.data(), L"\\VarFileInfo\\Translation", &value, &length) || length < 4)
            return L"<no translation>";
        const WORD* translation = static_cast<const WORD*>(value);
        wchar_t key[64];
        // Language 0x0409 with code page 0x04b0 gives \StringFileInfo\040904b0\, 25 characters,
        // well within the 64 of the key.
        swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);
        if (!VerQueryValueW(bytes_.data(), (key + name).c_str(), &value, &length)) return L"<missing>";
        return std::wstring(static_cast<const wchar_t*>(value));
    }

private:
    std::vector<BYTE> bytes_;
};

bool EndsWith(const std::wstring& text, const std::wstring& end) {
    // The size comparison comes first because the subtraction is unsigned and would wrap for a
    // text shorter than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// The next test loops over the same list and would pass without checking anything if the list were
// empty, so this one demands a known entry.
TEST(VersionResource, TheLibraryIsAmongTheShippedBinaries) {
    bool found = false;
    for (const auto& file : ShippedFiles()) found = found || file.first == L"VKTUtil.dll";
    EXPECT_TRUE(found) << VKT_SHIPPED_DESCRIPTIONS;
}

TEST(VersionResource, EveryShippedBinaryCarriesTheBuildsVersion) {
    // MAKELONG takes the low word first. Version 1.2.3 gives 0x00010002 here and 0x00030000 below,
    // which reads back as 1.2.3.0.
    const DWORD versionMs = MAKELONG(VKT_VERSION_MINOR, VKT_VERSION_MAJOR);
    const DWORD versionLs = MAKELONG(0, VKT_VERSION_PATCH);
    for (const auto& [name, description] : ShippedFiles()) {
        SCOPED_TRACE(Utf8(name));
        const VersionBlock block(BinaryFolder() + name);
        ASSERT_TRUE(block.Found()) << "GetFileVersionInfoW found no version resource";

        const VS_FIXEDFILEINFO* fixed = block.Fixed();
        ASSERT_NE(fixed, nullptr);
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        EXPECT_EQ(fixed->dwFileVersionMS, versionMs);
        EXPECT_EQ(fixed->dwFileVersionLS, versionLs);
        EXPECT_EQ(fixed->dwProductVersionMS, versionMs);
        EXPECT_EQ(fixed->dwProductVersionLS, versionLs);
        EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
        EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(EndsWith(name, L".dll") ? VFT_DLL : VFT_APP));
        // Only the flags whose bit is set in the mask are valid, so the others are left out of the
        // comparison.
        EXPECT_EQ(fixed->dwFileFlags & fixed->dwFileFlagsMask, 0u) << "a debug, pre-release or patched flag";

        // Cuts at the last dot: "VKTUtil.dll" gives "VKTUtil".
        const std::wstring baseName = name.substr(0, name.rfind(L'.'));
        EXPECT_EQ(block.String(L"FileVersion"), Wide(VKT_FILE_VERSION_TEXT));
        EXPECT_EQ(block.String(L"ProductVersion"), Wide(VKT_VERSION_TEXT));
        EXPECT_EQ(block.String(L"FileDescription"), description);
        EXPECT_EQ(block.String(L"InternalName"), baseName);
        EXPECT_EQ(block.String(L"OriginalFilename"), name);
        EXPECT_EQ(block.String(L"ProductName"), Wide(VKT_PRODUCT_NAME));
        EXPECT_EQ(block.String(L"LegalCopyright"), Wide(VKT_LEGAL_COPYRIGHT));
        EXPECT_EQ(block.String(L"CompanyName"), Wide(VKT_COMPANY_NAME));
    }
}
