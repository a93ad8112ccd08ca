// The texts of the whitelist's staging paths, and the check that the
// installer's values keep the staged file inside the SDK's folder.
#pragma once

#include <string>

#include "InstallerConfig.h"

// appData, "/Kestrova/VKTSDK/", then configValue1 to configValue4 joined by
// backslashes, with no separator after the last. Each byte of a value becomes
// the wide character of the same value (0 to 255); nothing is decoded.
std::wstring WhitelistStagingFolder(const std::wstring& appData, const InstallerConfig& config);

// folder, "/", fileName.
std::wstring WhitelistDestination(const std::wstring& folder, const std::wstring& fileName);

// False when a value, read as one or more levels below "Kestrova/VKTSDK/",
// could lead elsewhere: a ".." level (also with trailing dots or spaces, which
// the file system trims), a colon (a drive or a stream) or a control
// character. Separators inside a value only add levels and are allowed.
bool IsContainedStagingValue(const std::string& value);

// IsContainedStagingValue for the four values that shape the folder.
bool StagingValuesAreContained(const InstallerConfig& config);
