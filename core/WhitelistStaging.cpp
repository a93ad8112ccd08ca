#include "WhitelistStaging.h"

#include <windows.h>

#include <shlobj.h>

#include <string>

#include "TelemetryState.h"
#include "WhitelistPath.h"

bool StageWhitelist(const wchar_t* sourcePath) {
    if (sourcePath == nullptr) return false;
    const InstallerConfig& config = TelemetryState.config;
    // The values come from a file in the current directory: refuse any that
    // would place the copy, or create folders, outside the SDK's folder.
    if (!StagingValuesAreContained(config)) return false;

    wchar_t appData[MAX_PATH] = {};
    // Without the application-data folder the path would name the root of
    // the current drive instead.
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData))) return false;

    const std::wstring folder = WhitelistStagingFolder(appData, config);
    // Its result is not needed: the copy below fails when the folder is missing.
    SHCreateDirectoryExW(nullptr, WithBackslashes(folder).c_str(), nullptr);

    const std::wstring destination = WhitelistDestination(folder, TelemetryState.whitelistFileName);
    return CopyFileW(sourcePath, destination.c_str(), FALSE) != FALSE;
}
