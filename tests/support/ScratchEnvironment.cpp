/*
 * Redirects the process's temporary folder, application-data folder and current directory to
 * folders under one root, and puts them back on destruction. Both constructors choose the root and
 * then call Enter, which saves the old values, creates the folders and switches over. The
 * environment variables and the current directory belong to the whole process, so scopes must nest
 * and end in reverse order. The free functions below read files and convert text for the other
 * test helpers.
 */
#include "ScratchEnvironment.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "VktSDKTesting.h"

namespace {

// The SDK stand-in keeps each session's events file open under the
// application-data folder it found at the session's first event. Closing them
// whenever the folders change keeps events out of another scratch folder and
// lets the old one be removed.
void CloseSdkEventFiles() { Kestrova::VKTDesktopSDK::Testing::CloseEventFiles(); }

// The prefix maps CSIDL_APPDATA to this variable (see scripts/common.sh).
constexpr const wchar_t* kAppDataVariable = L"VKT_APPDATA_ROOT";

bool GetVariable(const wchar_t* name, std::wstring& value) {
    wchar_t buffer[32768];
    const DWORD length = GetEnvironmentVariableW(name, buffer, 32768);
    // The length is 0 for an unset variable and the needed size for one that does not fit; in both
    // cases value is left as it was.
    if (length == 0 || length >= 32768) return false;
    value.assign(buffer, length);
    return true;
}

void RestoreVariable(const wchar_t* name, bool had, const std::wstring& value) {
    // A null value deletes the variable, so one recorded as not set does not come back as an empty
    // string.
    SetEnvironmentVariableW(name, had ? value.c_str() : nullptr);
}

std::wstring UniqueRoot() {
    wchar_t base[MAX_PATH + 1] = {};
    if (GetTempPathW(MAX_PATH + 1, base) == 0) throw std::runtime_error("no temporary folder");
    // The counter separates scopes opened within the same clock tick; the process id separates
    // test programs running at once.
    static unsigned counter = 0;
    std::wstring root = std::wstring(base) + L"vkt-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(++counter);
    return root;
}

}  // namespace

// UniqueRoot runs before Enter changes TMP, so a nested scope gets its root inside the outer
// scope's temporary folder.
ScratchEnvironment::ScratchEnvironment() : root_(UniqueRoot()) { Enter(); }

ScratchEnvironment::ScratchEnvironment(std::wstring root) : root_(std::move(root)) {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
    Enter();
}

void ScratchEnvironment::Enter() {
    // Must come before the variables change, so that no events file stays open under the previous
    // folder.
    CloseSdkEventFiles();
    hadTmp_ = GetVariable(L"TMP", savedTmp_);
    hadTemp_ = GetVariable(L"TEMP", savedTemp_);
    hadAppData_ = GetVariable(kAppDataVariable, savedAppData_);
    wchar_t cwd[MAX_PATH + 1] = {};
    GetCurrentDirectoryW(MAX_PATH + 1, cwd);
    savedCwd_ = cwd;

    temp_ = root_ + L"\\temp\\";
    appData_ = root_ + L"\\appdata";
    work_ = root_ + L"\\work";
    // This can throw, and then the destructor does not run. The variables and the current
    // directory are therefore changed only afterwards, when there is something to undo them.
    for (const auto& folder : {root_, temp_, appData_, work_}) std::filesystem::create_directories(folder);

    SetEnvironmentVariableW(L"TMP", temp_.c_str());
    SetEnvironmentVariableW(L"TEMP", temp_.c_str());
    SetEnvironmentVariableW(kAppDataVariable, appData_.c_str());
    SetCurrentDirectoryW(work_.c_str());
}

void ScratchEnvironment::SetTempFolder(const std::wstring& folder) {
    temp_ = folder;
    // Keeps the trailing backslash that GetTempPathW reports, so "C:\t" becomes "C:\t\". The
    // folder itself is not created here.
    if (temp_.empty() || temp_.back() != L'\\') temp_ += L'\\';
    SetEnvironmentVariableW(L"TMP", temp_.c_str());
    SetEnvironmentVariableW(L"TEMP", temp_.c_str());
}

void ScratchEnvironment::SetAppDataFolder(const std::wstring& folder) {
    CloseSdkEventFiles();
    appData_ = folder;
    SetEnvironmentVariableW(kAppDataVariable, appData_.c_str());
}

ScratchEnvironment::~ScratchEnvironment() {
    // Open files and a current directory inside the root would keep Windows from removing it, so
    // both are given up before remove_all.
    CloseSdkEventFiles();
    SetCurrentDirectoryW(savedCwd_.c_str());
    RestoreVariable(L"TMP", hadTmp_, savedTmp_);
    RestoreVariable(L"TEMP", hadTemp_, savedTemp_);
    RestoreVariable(kAppDataVariable, hadAppData_, savedAppData_);
    std::error_code ignored;
    // The error code keeps a failed removal from throwing out of the destructor. Folders set from
    // outside the root are not removed.
    std::filesystem::remove_all(root_, ignored);
}

std::wstring ScratchEnvironment::WriteFile(const std::wstring& path, const std::string& bytes) const {
    std::filesystem::path full(path);
    // A relative path is taken from the root, not from the current directory, which is the work
    // folder below it.
    if (full.is_relative()) full = std::filesystem::path(root_) / full;
    std::filesystem::create_directories(full.parent_path());
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state too, so this one check covers opening and
    // writing.
    if (!out) throw std::runtime_error("cannot write " + full.string());
    return full.wstring();
}

std::string ReadFileBytes(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool FileExists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    // The first call only measures. The explicit length keeps embedded nulls and adds no
    // terminator; a length of 0 is an error for the call, hence the early return above.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr,
                        nullptr);
    return result;
}

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    // Measured first and then converted, as in Utf8, with the size counted in UTF-16 units.
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring result(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), result.data(), size);
    return result;
}
