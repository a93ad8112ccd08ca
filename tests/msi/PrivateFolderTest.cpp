// The action's private folder, made in the scratch temporary folder, against
// what another process of the same user may have planted there.
#include "PrivateFolder.h"

#include <windows.h>

#include <sddl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlantedLink.h"
#include "ScratchEnvironment.h"

namespace {

class PrivateFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        precious = scratch.WriteFile(scratch.Root() + L"\\elsewhere\\precious.dll", "precious");
        elsewhere = scratch.Root() + L"\\elsewhere";
    }

    std::wstring Temp() const { return scratch.TempFolder(); }

    ScratchEnvironment scratch;
    std::wstring precious, elsewhere;
};

}  // namespace

TEST_F(PrivateFolderTest, WritesHoldsAndRemovesItsFiles) {
    {
        PrivateFolder folder;
        ASSERT_TRUE(folder.Create(Temp(), L"fresh")) << Utf8(folder.Error());
        EXPECT_EQ(folder.Path(), Temp() + L"fresh");
        ASSERT_TRUE(folder.AddFile(L"VKTUtil.dll", "library")) << Utf8(folder.Error());
        ASSERT_TRUE(folder.AddFile(L"kpxconfig.xml", "<kpxconfig/>")) << Utf8(folder.Error());
        EXPECT_EQ(ReadFileBytes(folder.Path() + L"\\VKTUtil.dll"), "library");

        // While held, another process can read the files but neither change
        // nor delete them.
        const HANDLE writer = CreateFileW((folder.Path() + L"\\VKTUtil.dll").c_str(), GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
        if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
        EXPECT_FALSE(DeleteFileW((folder.Path() + L"\\kpxconfig.xml").c_str()));

        EXPECT_TRUE(folder.Remove()) << Utf8(folder.Error());
    }
    EXPECT_FALSE(FileExists(Temp() + L"fresh"));
}

// Wine lets a folder held without delete sharing be renamed (Windows does
// not). What then stands at its name is not the folder made, and nothing of
// it is deleted.
TEST_F(PrivateFolderTest, DeletesNothingThatTookItsPlace) {
    PrivateFolder folder;
    ASSERT_TRUE(folder.Create(Temp(), L"swapped")) << Utf8(folder.Error());
    ASSERT_TRUE(folder.AddFile(L"VKTUtil.dll", "library"));
    if (!MoveFileW(folder.Path().c_str(), (Temp() + L"moved").c_str()))
        GTEST_SKIP() << "the held folder cannot be renamed here (error " << GetLastError() << ")";
    const std::wstring planted = scratch.WriteFile(folder.Path() + L"\\VKTUtil.dll", "planted");

    EXPECT_FALSE(folder.Remove());
    EXPECT_EQ(folder.Error(), folder.Path() + L" keeps VKTUtil.dll is no longer the one made");
    EXPECT_EQ(ReadFileBytes(planted), "planted");
    EXPECT_EQ(ReadFileBytes(Temp() + L"moved\\VKTUtil.dll"), "library");
}

// A name that exists is never taken over, whatever it is, and is left as
// it was.
TEST_F(PrivateFolderTest, RefusesANameThatExists) {
    struct Planted {
        const char* what;
        bool (*plant)(const std::wstring& at, const std::wstring& folder, const std::wstring& file);
    };
    const Planted cases[] = {
        {"a folder", [](const std::wstring& at, const std::wstring&,
                        const std::wstring&) { return CreateDirectoryW(at.c_str(), nullptr) != FALSE; }},
        {"a file",
         [](const std::wstring& at, const std::wstring&, const std::wstring& file) {
             return CopyFileW(file.c_str(), at.c_str(), TRUE) != FALSE;
         }},
        {"a folder link", [](const std::wstring& at, const std::wstring& folder,
                             const std::wstring&) { return PlantSymbolicLink(folder, at); }},
    };
    unsigned index = 0;
    for (const Planted& planted : cases) {
        SCOPED_TRACE(planted.what);
        const std::wstring name = L"taken" + std::to_wstring(++index);
        if (std::string(planted.what) == "a folder link" && !CanPlantUnixLinks()) continue;
        ASSERT_TRUE(planted.plant(Temp() + name, elsewhere, precious));
        PrivateFolder folder;
        EXPECT_FALSE(folder.Create(Temp(), name));
        EXPECT_EQ(folder.ErrorCode(), static_cast<unsigned long>(ERROR_ALREADY_EXISTS));
        EXPECT_FALSE(folder.Created());
        EXPECT_TRUE(folder.Remove());
        EXPECT_TRUE(FileExists(Temp() + name));
        EXPECT_EQ(ReadFileBytes(precious), "precious");
        if (std::string(planted.what) == "a folder link") RemovePlantedLink(Temp() + name);
    }
}

// A link planted in the fresh folder before a file is written is neither
// written through nor deleted; the folder that holds it is left.
TEST_F(PrivateFolderTest, RefusesALinkPlantedAtAFileName) {
    if (!CanPlantUnixLinks()) GTEST_SKIP() << "needs Wine and the Unix ln";
    for (const LinkKind kind : {LinkKind::FileSymbolic, LinkKind::FileHard, LinkKind::Folder}) {
        SCOPED_TRACE(LinkKindName(kind));
        const std::wstring name = std::wstring(L"planted-") + Wide(LinkKindName(kind));
        PrivateFolder folder;
        ASSERT_TRUE(folder.Create(Temp(), name)) << Utf8(folder.Error());
        ASSERT_TRUE(folder.AddFile(L"KPXBridge.dll", "bridge"));
        const std::wstring link = folder.Path() + L"\\VKTUtil.dll";
        ASSERT_TRUE(PlantLink(kind, precious, elsewhere, link));

        EXPECT_FALSE(folder.AddFile(L"VKTUtil.dll", "library"));
        EXPECT_EQ(folder.ErrorCode(), static_cast<unsigned long>(ERROR_FILE_EXISTS)) << Utf8(folder.Error());
        EXPECT_FALSE(folder.Remove());
        EXPECT_NE(folder.Error().find(L"stays"), std::wstring::npos) << Utf8(folder.Error());
        EXPECT_EQ(ReadFileBytes(precious), "precious");
        EXPECT_TRUE(FileExists(precious));
        EXPECT_FALSE(FileExists(folder.Path() + L"\\KPXBridge.dll"));
        if (kind == LinkKind::FileHard) {
            DeleteFileW(link.c_str());
        } else {
            RemovePlantedLink(link);
        }
    }
}

// A file still open elsewhere (a DLL that stays loaded) keeps the folder,
// and the error names it; the rest is removed.
TEST_F(PrivateFolderTest, NamesTheFilesItCannotRemove) {
    PrivateFolder folder;
    ASSERT_TRUE(folder.Create(Temp(), L"in-use")) << Utf8(folder.Error());
    ASSERT_TRUE(folder.AddFile(L"libgcc_s_dw2-1.dll", "runtime"));
    ASSERT_TRUE(folder.AddFile(L"VKTUtil.dll", "library"));
    const HANDLE user = CreateFileW((folder.Path() + L"\\libgcc_s_dw2-1.dll").c_str(), GENERIC_READ,
                                    FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(user, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(folder.Remove());
    EXPECT_EQ(folder.Error(), folder.Path() + L" keeps libgcc_s_dw2-1.dll (error 32)");
    EXPECT_FALSE(FileExists(folder.Path() + L"\\VKTUtil.dll"));
    EXPECT_TRUE(FileExists(folder.Path() + L"\\libgcc_s_dw2-1.dll"));
    CloseHandle(user);
}

// The owner moved the temporary folder behind a link (to another disk, say):
// the folder is made where it leads, and is still taken as the one made.
TEST_F(PrivateFolderTest, IsMadeInATemporaryFolderItsOwnerMovedBehindALink) {
    if (!CanPlantUnixLinks()) GTEST_SKIP() << "needs Wine and the Unix ln";
    LinkedFolder linked(scratch.Root() + L"\\linked", scratch.Root() + L"\\moved");
    ASSERT_TRUE(linked.planted());
    {
        PrivateFolder folder;
        ASSERT_TRUE(folder.Create(linked.Link() + L"\\", L"behind")) << Utf8(folder.Error());
        ASSERT_TRUE(folder.AddFile(L"VKTUtil.dll", "library")) << Utf8(folder.Error());
        EXPECT_EQ(ReadFileBytes(linked.Target() + L"\\behind\\VKTUtil.dll"), "library");
        EXPECT_TRUE(folder.Remove()) << Utf8(folder.Error());
    }
    EXPECT_FALSE(FileExists(linked.Target() + L"\\behind"));
}

namespace {

struct AllowedEntry {
    std::wstring sid;
    DWORD mask;
    BYTE flags;
};

// A descriptor's DACL, and whether it is protected from inheritance.
bool ReadAccess(PSECURITY_DESCRIPTOR descriptor, bool& isProtected, std::vector<AllowedEntry>& entries) {
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) || !present || dacl == nullptr)
        return false;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    isProtected = (control & SE_DACL_PROTECTED) != 0;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!GetAce(dacl, i, &ace)) break;
        const auto* header = static_cast<ACE_HEADER*>(ace);
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
            entries.push_back({L"(not an allow entry)", 0, header->AceFlags});
            continue;
        }
        auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
        wchar_t* sid = nullptr;
        ConvertSidToStringSidW(&allowed->SidStart, &sid);
        entries.push_back({sid ? sid : L"?", allowed->Mask, header->AceFlags});
        LocalFree(sid);
    }
    return true;
}

std::wstring ThisUsersSid() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    unsigned char buffer[256] = {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size);
    CloseHandle(token);
    wchar_t* text = nullptr;
    ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text);
    std::wstring sid = text ? text : L"";
    LocalFree(text);
    return sid;
}

}  // namespace

// Nothing of %TEMP%'s entries reaches the folder: its writers alone have
// access, to it and to what is made in it. Checked on the descriptor the
// folder is made with: Wine 8 keeps no DACL of a file or folder, and
// GetSecurityInfo there gives one made from the Unix permissions (SYSTEM and
// the user), whatever CreateDirectoryW or SetSecurityInfo was given.
TEST_F(PrivateFolderTest, OnlyItsWritersMayUseIt) {
    const BYTE inherited = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
    const struct {
        const char* what;
        FolderWriters writers;
        std::vector<std::wstring> sids;
    } cases[] = {
        {"elevated", FolderWriters::AdministratorsAndSystem, {L"S-1-5-32-544", L"S-1-5-18"}},
        {"not elevated", FolderWriters::Creator, {ThisUsersSid()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FolderSecurity security(c.writers);
        ASSERT_NE(security.Attributes(), nullptr);
        bool isProtected = false;
        std::vector<AllowedEntry> entries;
        ASSERT_TRUE(ReadAccess(security.Attributes()->lpSecurityDescriptor, isProtected, entries));
        EXPECT_TRUE(isProtected) << "entries inherited from %TEMP% would reach it";
        ASSERT_EQ(entries.size(), c.sids.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(Utf8(entries[i].sid), Utf8(c.sids[i]));
            EXPECT_EQ(entries[i].mask, static_cast<DWORD>(FILE_ALL_ACCESS));
            EXPECT_EQ(entries[i].flags, inherited);
        }
        PrivateFolder folder;
        ASSERT_TRUE(folder.Create(Temp(), Wide(c.what), c.writers)) << Utf8(folder.Error());
        EXPECT_TRUE(folder.Remove()) << Utf8(folder.Error());
    }
}
