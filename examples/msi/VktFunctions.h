// The exports of VKTUtil.dll that the report calls, found by name in a
// library loaded by full path. Their C++ names differ between the two ABIs
// the library is built in; both are tried, so the action works with either
// build. The types come from VKTUtil.h, so they cannot drift from the
// library's declarations.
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

    // Finds every function under the names of one ABI. False, with missing
    // naming the first function found under neither, when one is absent.
    bool Find(HMODULE library, std::wstring& missing);
};
