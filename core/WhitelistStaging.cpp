#include "WhitelistStaging.h"

#include <windows.h>

#include <shlobj.h>

#include <string>

#include "CheckedFolderChain.h"
#include "FileReplacement.h"
#include "TelemetryState.h"
#include "WhitelistPath.h"

StagingOutcome StageWhitelistChecked(const wchar_t* sourcePath) {
    StagingOutcome outcome;
    if (sourcePath == nullptr) return outcome;
    const InstallerConfig& config = TelemetryState.config;
    // The values come from a file in the current directory: refuse any that
    // would place the copy, or create folders, outside the SDK's folder.
    if (!StagingValuesAreContained(config)) return outcome;

    wchar_t appData[MAX_PATH] = {};
    // Without the application-data folder the path would name the root of
    // the current drive instead.
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData)))
        return outcome;

    const std::wstring root = appData;
    const std::wstring folder = WhitelistStagingFolder(root, config);
    CheckedFolderChain chain;
    if (!chain.Open(root, PathLevels(folder, root.size()))) {
        outcome.refusal = chain.Refusal();
        outcome.refusedPath = chain.RefusedPath();
        return outcome;
    }

    const std::wstring& fileName = TelemetryState.whitelistFileName;
    const ReplacementResult copy = ReplaceWithCopy(sourcePath, chain.Path(), chain.Final(), fileName);
    outcome.staged = copy.replaced;
    outcome.refusal = copy.refusal;
    if (copy.refusal != PathRefusal::None) outcome.refusedPath = chain.Path() + L"\\" + fileName;
    return outcome;
}

bool StageWhitelist(const wchar_t* sourcePath) { return StageWhitelistChecked(sourcePath).staged; }
