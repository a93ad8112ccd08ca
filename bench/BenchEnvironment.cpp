#include "BenchEnvironment.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "DllExports.h"
#include "VktSDKTesting.h"

namespace {

namespace sdktest = Kestrova::VKTDesktopSDK::Testing;

// The benchmark's prefix maps the roaming application-data folder to this
// variable (scripts/common.sh).
constexpr const wchar_t* kAppDataVariable = L"VKT_APPDATA_ROOT";

BenchEnvironment* current = nullptr;

bool GetVariable(const wchar_t* name, std::wstring& value) {
    std::vector<wchar_t> buffer(32768);
    const DWORD length = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size()) return false;
    value.assign(buffer.data(), length);
    return true;
}

void RestoreVariable(const wchar_t* name, bool had, const std::wstring& value) {
    SetEnvironmentVariableW(name, had ? value.c_str() : nullptr);
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write a scratch file");
}

std::wstring BinaryFolder() {
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    const std::wstring full(path.data(), length);
    return full.substr(0, full.find_last_of(L"\\/"));
}

template <typename Function>
void Resolve(HMODULE module, const char* signature, Function& function) {
    function = ExportAs<Function>(module, signature);
    if (function == nullptr)
        throw std::runtime_error(std::string("VKTUtil.dll does not export ") + signature);
}

TelemetryExports ResolveExports(HMODULE module) {
    TelemetryExports exports;
    Resolve(module, "VKTUtil::Initialize(wchar_t const*, bool)", exports.Initialize);
    Resolve(module, "VKTUtil::Destroy()", exports.Destroy);
    Resolve(module, "VKTUtil::wpPageInit(wchar_t const*)", exports.wpPageInit);
    Resolve(module, "VKTUtil::DownloadBegin(wchar_t const*, bool)", exports.DownloadBegin);
    Resolve(module, "VKTUtil::InstallBegin(wchar_t const*)", exports.InstallBegin);
    Resolve(module, "VKTUtil::AddFeature(wchar_t const*, wchar_t const*, int)", exports.AddFeature);
    Resolve(module, "VKTUtil::AddAttributeToSetup(wchar_t const*, wchar_t const*)",
            exports.AddAttributeToSetup);
    return exports;
}

}  // namespace

BenchEnvironment::BenchEnvironment(const std::wstring& root) : root_(root) {
    hadTmp_ = GetVariable(L"TMP", savedTmp_);
    hadTemp_ = GetVariable(L"TEMP", savedTemp_);
    hadAppData_ = GetVariable(kAppDataVariable, savedAppData_);
    std::vector<wchar_t> cwd(32768);
    savedCwd_.assign(cwd.data(), GetCurrentDirectoryW(static_cast<DWORD>(cwd.size()), cwd.data()));

    temp_ = root_ + L"\\temp\\";
    appData_ = root_ + L"\\appdata";
    work_ = root_ + L"\\work";
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);  // what an interrupted run left
    for (const auto& folder : {temp_, appData_, work_}) std::filesystem::create_directories(folder);

    SetEnvironmentVariableW(L"TMP", temp_.c_str());
    SetEnvironmentVariableW(L"TEMP", temp_.c_str());
    SetEnvironmentVariableW(kAppDataVariable, appData_.c_str());
    SetCurrentDirectoryW(work_.c_str());

    // Read by the library's static construction from the current directory.
    WriteBytes(work_ + L"\\kpxconfig.xml",
               "<kpxconfig><value1>BenchProduct</value1><value2>1.0</value2><value3>bench</value3>"
               "<value4>en_US</value4><value5>bench-run</value5></kpxconfig>");
    whitelist_ = work_ + L"\\whitelist.xml";
    WriteBytes(whitelist_, "<whitelist><event name=\"wp.page\"/></whitelist>");

    LoadTelemetry();
    current = this;
}

BenchEnvironment::~BenchEnvironment() {
    current = nullptr;
    library_.reset();
    SetCurrentDirectoryW(savedCwd_.c_str());
    RestoreVariable(L"TMP", hadTmp_, savedTmp_);
    RestoreVariable(L"TEMP", hadTemp_, savedTemp_);
    RestoreVariable(kAppDataVariable, hadAppData_, savedAppData_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

BenchEnvironment& BenchEnvironment::Current() {
    if (current == nullptr) throw std::logic_error("no benchmark environment");
    return *current;
}

std::wstring BenchEnvironment::LibraryPath() { return BinaryFolder() + L"\\VKTUtil.dll"; }

std::wstring BenchEnvironment::EmptyLibraryPath() { return BinaryFolder() + L"\\BenchEmpty.dll"; }

void BenchEnvironment::ReleaseTelemetry() {
    library_.reset();
    exports_ = TelemetryExports();
}

void BenchEnvironment::LoadTelemetry() {
    library_.reset(LoadLibraryW(LibraryPath().c_str()));
    if (!library_)
        throw std::runtime_error("LoadLibraryW(VKTUtil.dll) failed: " + std::to_string(GetLastError()));
    exports_ = ResolveExports(library_.get());
}

void BenchEnvironment::BetweenSamples() const { sdktest::ClearJournal(); }
