// The benchmark's world: scratch temporary, application-data and working
// folders, so that nothing is written into the real profile; a configuration
// file and a whitelist; and VKTUtil.dll loaded with LoadLibraryW and called
// through its exports, as an installer does.
#pragma once

#include <windows.h>

#include <string>

#include "ScratchEnvironment.h"
#include "Win32Handle.h"

// The exports the benchmarks call, found by their demangled signatures.
struct TelemetryExports {
    bool (*Initialize)(const wchar_t*, bool) = nullptr;
    void (*Destroy)() = nullptr;
    void (*wpPageInit)(const wchar_t*) = nullptr;
    void (*DownloadBegin)(const wchar_t*, bool) = nullptr;
    void (*InstallBegin)(const wchar_t*) = nullptr;
    bool (*AddFeature)(const wchar_t*, const wchar_t*, int) = nullptr;
    bool (*AddAttributeToSetup)(const wchar_t*, const wchar_t*) = nullptr;
};

class BenchEnvironment {
public:
    // Makes the scratch folders below root, points TMP, TEMP, the
    // application-data folder and the current directory at them, and loads
    // the library. Throws std::runtime_error when any of it fails.
    explicit BenchEnvironment(const std::wstring& root);
    // Unloads the library, removes the scratch folders and restores the
    // variables and the current directory.
    ~BenchEnvironment();
    BenchEnvironment(const BenchEnvironment&) = delete;
    BenchEnvironment& operator=(const BenchEnvironment&) = delete;

    // The one environment of the run, for the benchmarks.
    static BenchEnvironment& Current();

    const TelemetryExports& Exports() const { return exports_; }
    const std::wstring& Whitelist() const { return whitelist_; }
    const std::wstring& TempFolder() const { return scratch_.TempFolder(); }
    static std::wstring LibraryPath();       // VKTUtil.dll beside the executable
    static std::wstring EmptyLibraryPath();  // BenchEmpty.dll beside the executable

    // Unloads and reloads the library, for timing LoadLibraryW itself: while
    // this process holds it, a load only counts a reference.
    void ReleaseTelemetry();
    void LoadTelemetry();

private:
    ScratchEnvironment scratch_;  // destroyed last: restores the process's folders
    std::wstring whitelist_;
    UniqueModule library_;
    TelemetryExports exports_;
};
