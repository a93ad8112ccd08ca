/*
 * Builds the folder tree a replay works in and turns the process towards it. RunFolder::Prepare
 * drives the rest: MakeRoot settles root_, the three subfolder paths are derived from it, the
 * files are written, and only then do the environment variables and the current directory change.
 * Steps stop at the first failure, with the reason in why; nothing already done is undone, so a
 * failed Prepare can leave folders behind and TMP and TEMP redirected.
 */
#include "RunFolder.h"

#include <windows.h>

#include <shlobj.h>

#include <filesystem>
#include <system_error>

#include "Win32Handle.h"

namespace {

// The build's Wine prefix maps the roaming application-data folder to this
// variable (scripts/common.sh), as the tests' scratch environment relies on.
constexpr const wchar_t* kAppDataVariable = L"VKT_APPDATA_ROOT";
// Marks a folder as one this tool made, so that a later run may empty it.
constexpr const wchar_t* kMarker = L".vktreplay-run";

// FormatMessageW allocates the text itself and stores its address through the cast pointer, hence
// the LocalFree, which accepts null. With no text for the code the result is for example "error
// 5".
std::wstring ErrorText(DWORD error) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text = length ? std::wstring(buffer, length) : L"error " + std::to_wstring(error);
    LocalFree(buffer);
    // System messages end in a full stop and a line break, which would sit badly inside a longer
    // sentence: "Access is denied.\r\n" becomes "Access is denied".
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.'))
        text.pop_back();
    return text;
}

// Replaces an existing file. Empty bytes are valid and leave an empty file, which is how the
// marker is made; a write that stores fewer bytes than asked counts as a failure.
bool WriteBytes(const std::wstring& path, const std::string& bytes, std::wstring& why) {
    UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        why = L"cannot write " + path + L": " + ErrorText(GetLastError());
        return false;
    }
    return true;
}

bool MakeFolder(const std::wstring& path, std::wstring& why) {
    std::error_code error;
    // Creates missing parents too. The return value is false for a folder that already exists, so
    // only the error code tells a failure.
    std::filesystem::create_directories(std::filesystem::path(path), error);
    if (error) {
        why = L"cannot create the folder " + path;
        return false;
    }
    return true;
}

// Makes the path absolute without trailing separators, except that three characters are kept so
// that "C:\" stays a root. The first call returns the size with the terminating null, the second
// the length without it, hence the resize.
std::wstring FullPath(const std::wstring& path) {
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return path;
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    full.resize(written);
    while (full.size() > 3 && (full.back() == L'\\' || full.back() == L'/')) full.pop_back();
    return full;
}

// Gives a form for comparison only, not for opening files: "C:/Run/AppData/" and "c:\run\appdata"
// both become the latter.
std::wstring SameFolderText(std::wstring path) {
    for (auto& c : path) {
        if (c == L'/') c = L'\\';
        c = static_cast<wchar_t>(towlower(c));
    }
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    return path;
}

// Fits element content only: quotes pass unchanged, so the result must not go inside an attribute.
void EscapeInto(std::string& xml, const std::string& value) {
    for (char c : value) {
        switch (c) {
            case '&':
                xml += "&amp;";
                break;
            case '<':
                xml += "&lt;";
                break;
            case '>':
                xml += "&gt;";
                break;
            // A parser turns a bare CR into LF; the reference keeps the value exact.
            case '\r':
                xml += "&#xD;";
                break;
            default:
                xml += c;
        }
    }
}

}  // namespace

std::string KpxConfigXml(const std::array<std::string, 5>& values) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- Written by vktreplay for one run. "
        "-->\n<kpxconfig>\n";
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Elements count from 1, so values[0] becomes value1; an empty value still gets its
        // element.
        const std::string element = "value" + std::to_string(i + 1);
        xml += "  <" + element + ">";
        EscapeInto(xml, values[i]);
        xml += "</" + element + ">\n";
    }
    return xml + "</kpxconfig>\n";
}

bool RunFolder::MakeRoot(std::wstring& why) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (root_.empty()) {
        wchar_t base[MAX_PATH + 1] = {};
        if (GetTempPathW(MAX_PATH + 1, base) == 0) {
            why = L"no temporary folder for the run; pass --out";
            return false;
        }
        // A fresh name: CreateDirectoryW fails on an existing folder.
        for (unsigned attempt = 0;; ++attempt) {
            root_ = std::wstring(base) + L"vktreplay-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                    std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(attempt);
            if (CreateDirectoryW(root_.c_str(), nullptr)) break;
            // Only a name already taken is worth another try; other errors end the loop at once,
            // and attempt 100 is the last.
            if (GetLastError() != ERROR_ALREADY_EXISTS || attempt == 100) {
                why = L"cannot create the folder " + root_ + L": " + ErrorText(GetLastError());
                return false;
            }
        }
        return true;
    }

    // Prepare later changes the current directory, after which a relative root would point
    // somewhere else.
    root_ = FullPath(root_);
    if (fs::exists(fs::path(root_), error)) {
        if (!fs::is_directory(fs::path(root_), error)) {
            why = L"--out " + root_ + L" is not a folder";
            return false;
        }
        // Only a folder that is empty or that an earlier run made is emptied:
        // --out pointing at a folder of the user's must not lose its files.
        const bool empty = fs::is_empty(fs::path(root_), error);
        if (!empty && !fs::exists(fs::path(root_) / kMarker, error)) {
            why = L"--out " + root_ + L" is not empty and was not made by vktreplay; choose another folder";
            return false;
        }
        // Only these three folders go. The marker stays, so a run that fails halfway through
        // emptying can be followed by another that may try again.
        for (const wchar_t* part : {L"work", L"temp", L"appdata"}) {
            fs::remove_all(fs::path(root_) / part, error);
            if (error) {
                why = L"cannot empty the earlier run in " + root_ + L" (is a file of it still open?)";
                return false;
            }
        }
        return true;
    }
    return MakeFolder(root_, why);
}

bool RunFolder::Prepare(const std::optional<std::array<std::string, 5>>& config,
                        const std::optional<std::string>& whitelist, bool realAppData, std::wstring& why) {
    if (!MakeRoot(why)) return false;
    work_ = root_ + L"\\work";
    temp_ = root_ + L"\\temp";
    appData_ = root_ + L"\\appdata";
    for (const auto& folder : {work_, temp_, appData_}) {
        if (!MakeFolder(folder, why)) return false;
    }
    if (!WriteBytes(root_ + L"\\" + kMarker, "", why)) return false;
    if (config && !WriteBytes(work_ + L"\\kpxconfig.xml", KpxConfigXml(*config), why)) return false;
    if (whitelist && !WriteBytes(WhitelistPath(), *whitelist, why)) return false;

    // These must be set before SHGetFolderPathW is asked below, since the answer is what shows
    // whether the redirection took effect. A failed query counts as not redirected.
    SetEnvironmentVariableW(L"TMP", temp_.c_str());
    SetEnvironmentVariableW(L"TEMP", temp_.c_str());
    SetEnvironmentVariableW(kAppDataVariable, appData_.c_str());
    wchar_t appData[MAX_PATH] = {};
    const bool redirected =
        SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData)) &&
        SameFolderText(appData) == SameFolderText(appData_);
    if (!redirected && !realAppData) {
        why = L"the application-data folder stays " + std::wstring(appData) +
              L" instead of following %VKT_APPDATA_ROOT%: run under the build's Wine prefix "
              L"(scripts/common.sh maps it), or pass --real-appdata to let the SDK write there";
        return false;
    }
    if (!SetCurrentDirectoryW(work_.c_str())) {
        why = L"cannot make " + work_ + L" the current directory: " + ErrorText(GetLastError());
        return false;
    }
    return true;
}
