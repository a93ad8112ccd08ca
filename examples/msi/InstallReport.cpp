#include "InstallReport.h"

#include "PrivateFolder.h"
#include "VktFunctions.h"
#include "Win32Handle.h"

const CarriedFile kCarriedFiles[] = {
    {L"VKTUtil.dll", L"VKTUtil.dll", true},
    {L"VktSDKWrapper.dll", L"VktSDKWrapper.dll", true},
    {L"KPXBridge.dll", L"KPXBridge.dll", true},
    {L"libgcc_s_dw2_1.dll", L"libgcc_s_dw2-1.dll", false},
    {L"libwinpthread_1.dll", L"libwinpthread-1.dll", false},
    {L"kpxconfig.xml", L"kpxconfig.xml", true},
    {L"whitelist.xml", L"whitelist.xml", true},
};
const std::size_t kCarriedFileCount = sizeof kCarriedFiles / sizeof kCarriedFiles[0];

namespace {

constexpr const wchar_t* kLinePrefix = L"VKTUtil report: ";
// The library searches its own folder for the SDK and the bridge, and
// System32 for the rest (LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR |
// LOAD_LIBRARY_SEARCH_DEFAULT_DIRS): the action's own folder is a temporary
// copy of its Binary stream and holds none of them.
constexpr DWORD kLoadFlags = 0x00000100 | 0x00001000;
// What the failure reports as its error code, as msiexec exits.
constexpr int kFailureCode = ERROR_INSTALL_FAILURE;

std::wstring TemporaryFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    return length == 0 || length > MAX_PATH ? std::wstring() : std::wstring(buffer, length);
}

std::wstring CurrentFolder() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, buffer);
    return length == 0 || length > MAX_PATH ? std::wstring() : std::wstring(buffer, length);
}

// The current directory is the process's: it is set back at once when the
// library has loaded, and in any case when this goes.
class CurrentFolderChange {
public:
    explicit CurrentFolderChange(std::wstring saved) : saved_(std::move(saved)) {}
    ~CurrentFolderChange() { Restore(); }
    CurrentFolderChange(const CurrentFolderChange&) = delete;
    CurrentFolderChange& operator=(const CurrentFolderChange&) = delete;
    void Restore() {
        if (!saved_.empty()) SetCurrentDirectoryW(saved_.c_str());
        saved_.clear();
    }

private:
    std::wstring saved_;
};

bool MakeFolder(PrivateFolder& folder, std::wstring& why) {
    const std::wstring temp = TemporaryFolder();
    if (temp.empty()) {
        why = L"no temporary folder";
        return false;
    }
    // A name that exists is someone else's; a few fresh names are tried.
    for (unsigned attempt = 1; attempt <= 16; ++attempt) {
        if (folder.Create(temp, FreshFolderName(L"VKTUtil", attempt))) return true;
        if (folder.ErrorCode() != ERROR_ALREADY_EXISTS) break;
    }
    why = folder.Error();
    return false;
}

bool WriteCarriedFiles(const MsiSession& session, PrivateFolder& folder, std::wstring& why) {
    for (std::size_t i = 0; i < kCarriedFileCount; ++i) {
        const CarriedFile& carried = kCarriedFiles[i];
        std::string bytes;
        if (!session.ReadBinary(carried.binary, bytes)) {
            if (!carried.required) continue;
            why = std::wstring(L"the package carries no Binary row ") + carried.binary;
            return false;
        }
        if (!folder.AddFile(carried.file, bytes)) {
            why = folder.Error();
            return false;
        }
    }
    return true;
}

// The calls of one report, on a library whose functions were all found.
void Send(const VktFunctions& vkt, const MsiSession& session, InstallOutcome outcome,
          const std::wstring& whitelist) {
    const std::wstring product = session.Property(L"ProductName");
    const bool log = session.Property(L"VKTUTIL_LOG") == L"1";
    if (!vkt.Initialize(whitelist.c_str(), log))
        session.Info(std::wstring(kLinePrefix) +
                     L"Initialize returned false, the run is reported all the same");
    vkt.AddAttributeToSetup(L"a.setup.result", OutcomeText(outcome));
    vkt.InstallBegin(product.c_str());
    switch (outcome) {
        case InstallOutcome::Success:
            vkt.InstallEnd(product.c_str());
            break;
        case InstallOutcome::Failure:
            vkt.InstallError(product.c_str(), L"The installation failed and was rolled back.");
            vkt.AddSolutionOverErrorAttributeInt(L"a.solution.error.code", kFailureCode);
            break;
        case InstallOutcome::Cancel:
            vkt.InstallCancel(product.c_str());
            break;
    }
    vkt.Destroy();
}

// Loads, reports and unloads; the folder holds every carried file.
bool LoadAndSend(const MsiSession& session, InstallOutcome outcome, const PrivateFolder& folder,
                 std::wstring& why) {
    const std::wstring saved = CurrentFolder();
    if (saved.empty()) {
        why = L"the current directory cannot be read (error " + std::to_wstring(GetLastError()) + L")";
        return false;
    }
    CurrentFolderChange change(saved);
    // The bridge reads kpxconfig.xml from the current directory while the
    // library loads.
    if (!SetCurrentDirectoryW(folder.Path().c_str())) {
        why = L"cannot enter " + folder.Path() + L" (error " + std::to_wstring(GetLastError()) + L")";
        return false;
    }
    const std::wstring dll = folder.Path() + L"\\VKTUtil.dll";
    UniqueModule library(LoadLibraryExW(dll.c_str(), nullptr, kLoadFlags));
    const DWORD loadError = GetLastError();
    // A folder that is the current directory cannot be removed.
    change.Restore();
    if (!library) {
        why = dll + L" did not load (error " + std::to_wstring(loadError) + L")";
        return false;
    }
    VktFunctions vkt;
    std::wstring missing;
    if (!vkt.Find(library.get(), missing)) {
        why = dll + L" exports no " + missing + L" of VKTUtil";
        return false;
    }
    Send(vkt, session, outcome, folder.Path() + L"\\whitelist.xml");
    return true;
}

}  // namespace

const wchar_t* OutcomeText(InstallOutcome outcome) {
    switch (outcome) {
        case InstallOutcome::Success:
            return L"success";
        case InstallOutcome::Failure:
            return L"failed";
        case InstallOutcome::Cancel:
            return L"cancelled";
    }
    return L"";
}

void ReportInstallation(const MsiSession& session, InstallOutcome outcome) noexcept {
    try {
        // An uninstall is not the run this reports; the same actions run at
        // its end, so they stop here.
        if (CompareStringOrdinal(session.Property(L"REMOVE").c_str(), -1, L"ALL", -1, TRUE) == CSTR_EQUAL) {
            session.Info(std::wstring(kLinePrefix) + L"nothing sent for a removal");
            return;
        }
        session.Info(std::wstring(kLinePrefix) + L"reporting " + session.Property(L"ProductName") + L" as " +
                     OutcomeText(outcome));
        std::wstring why;
        PrivateFolder folder;
        bool sent = MakeFolder(folder, why);
        if (sent) {
            session.Info(std::wstring(kLinePrefix) + L"files in " + folder.Path());
            sent = WriteCarriedFiles(session, folder, why) && LoadAndSend(session, outcome, folder, why);
        }
        session.Info(std::wstring(kLinePrefix) + (sent ? L"sent" : L"not sent: " + why));
        if (folder.Created() && !folder.Remove())
            session.Info(std::wstring(kLinePrefix) + L"folder left behind: " + folder.Error());
    } catch (...) {
        // Memory exhaustion, or an exception of the SDK through the library.
        session.Info(std::wstring(kLinePrefix) + L"not sent: an exception ended the report");
    }
}
