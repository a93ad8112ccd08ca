// The exports of VKTUtil.dll that the report calls, found by name in a
// library loaded by full path. The names are those of the library built
// beside the action (VktExportNames.h, read from its export table by the
// build), so the action goes with the VKTUtil.dll of its own ABI. The types
// come from VKTUtil.h, so they cannot drift from the library's declarations;
// each member is named as the export it binds.
#pragma once

#include <windows.h>

#include <string>

#include "VKTUtil.h"

struct VktFunctions {
    decltype(&VKTUtil::Initialize) Initialize = nullptr;
    decltype(&VKTUtil::Destroy) Destroy = nullptr;
    decltype(static_cast<bool (*)(const wchar_t*, const wchar_t*)>(
        &VKTUtil::AddAttributeToSetup)) AddAttributeToSetup = nullptr;
    decltype(static_cast<bool (*)(const wchar_t*, int)>(
        &VKTUtil::AddSolutionOverErrorAttribute)) AddSolutionOverErrorAttributeInt = nullptr;
    decltype(&VKTUtil::InstallBegin) InstallBegin = nullptr;
    decltype(&VKTUtil::InstallEnd) InstallEnd = nullptr;
    decltype(&VKTUtil::InstallError) InstallError = nullptr;
    decltype(&VKTUtil::InstallCancel) InstallCancel = nullptr;

    // Finds every function by its exported name. False, with missing naming
    // the first function the library lacks, when one is absent.
    bool Find(HMODULE library, std::wstring& missing);
};
