/*
 * Prepares the files the library needs, loads it and looks up its exports, then publishes the
 * finished object through a file-level pointer that Current() reads. The order matters: the files
 * must exist before the load, and the pointer is set last and cleared first. The library can also
 * be released and loaded again in the middle of a run, which replaces the whole set of export
 * pointers.
 */
#include "BenchEnvironment.h"

#include <stdexcept>
#include <vector>

#include "DllExports.h"

namespace {

BenchEnvironment* current = nullptr;

std::wstring BinaryFolder() {
    // 32768 characters hold the longest path Windows allows, so the name is not cut short.
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    const std::wstring full(path.data(), length);
    return full.substr(0, full.find_last_of(L"\\/"));
}

template <typename Function>
void Resolve(HMODULE module, const char* signature, Function& function) {
    function = ExportAs<Function>(module, signature);
    // Failing here names the missing signature, instead of leaving a null pointer for a benchmark
    // to call.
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

BenchEnvironment::BenchEnvironment(const std::wstring& root) : scratch_(root) {
    // Read by the library's static construction from the current directory.
    scratch_.WriteFile(scratch_.WorkFolder() + L"\\kpxconfig.xml",
                       "<kpxconfig><value1>BenchProduct</value1><value2>1.0</value2><value3>bench</value3>"
                       "<value4>en_US</value4><value5>bench-run</value5></kpxconfig>");
    whitelist_ = scratch_.WriteFile(scratch_.WorkFolder() + L"\\whitelist.xml",
                                    "<whitelist><event name=\"wp.page\"/></whitelist>");
    // Static construction runs inside LoadLibraryW, so the configuration file has to be on disk
    // before this call.
    LoadTelemetry();
    // Set last: if anything above throws, no destructor runs to clear the pointer, and Current()
    // must not hand out a half-built object.
    current = this;
}

BenchEnvironment::~BenchEnvironment() {
    current = nullptr;
    // Unloaded before the scratch folders go and the variables come back.
    library_.reset();
}

BenchEnvironment& BenchEnvironment::Current() {
    if (current == nullptr) throw std::logic_error("no benchmark environment");
    return *current;
}

std::wstring BenchEnvironment::LibraryPath() { return BinaryFolder() + L"\\VKTUtil.dll"; }

std::wstring BenchEnvironment::EmptyLibraryPath() { return BinaryFolder() + L"\\BenchEmpty.dll"; }

void BenchEnvironment::ReleaseTelemetry() {
    library_.reset();
    // The old pointers lead into the unloaded module, so they are nulled; no export may be called
    // until LoadTelemetry() has run again.
    exports_ = TelemetryExports();
}

void BenchEnvironment::LoadTelemetry() {
    library_.reset(LoadLibraryW(LibraryPath().c_str()));
    if (!library_)
        throw std::runtime_error("LoadLibraryW(VKTUtil.dll) failed: " + std::to_string(GetLastError()));
    // Looked up after every load, because the module may be mapped at another address than before.
    exports_ = ResolveExports(library_.get());
}
