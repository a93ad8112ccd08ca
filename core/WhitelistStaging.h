// Copies the installer's whitelist into the SDK's folder under the roaming
// application-data folder.
#pragma once

#include <string>

#include "PlainPath.h"

struct StagingOutcome {
    bool staged = false;
    // Set when a folder of the path, or the new copy, was not plain: a link,
    // a junction, a hard link or a file where a folder belongs.
    PathRefusal refusal = PathRefusal::None;
    std::wstring refusedPath;
};

// Copies sourcePath to
// "<application data>/Kestrova/VKTSDK/<v1>\<v2>\<v3>\<v4>/whitelist.xml".
// Every folder level is made by this call or checked to be a plain folder
// where its path says, and the copy replaces the old one by a rename, so
// nothing is written through a link planted in the user's folders.
StagingOutcome StageWhitelistChecked(const wchar_t* sourcePath);

// True when the copy was made.
bool StageWhitelist(const wchar_t* sourcePath);
