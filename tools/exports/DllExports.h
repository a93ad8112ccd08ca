// Finds exported functions of a loaded DLL by their demangled C++ signature,
// as an installer that loads VKTUtil.dll with LoadLibraryW would call them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Demangled names of every exported function of the module.
std::vector<std::string> ExportedSignatures(HMODULE module);

// The export whose demangled name is exactly signature, e.g.
// "VKTUtil::Destroy()"; null when absent.
FARPROC FindExport(HMODULE module, const std::string& signature);

template <typename Function>
Function ExportAs(HMODULE module, const std::string& signature) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(FindExport(module, signature)));
}
