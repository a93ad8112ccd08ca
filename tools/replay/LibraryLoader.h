// Loads VKTUtil.dll from the tool's own folder with LoadLibraryW, as an
// installer does, and names the missing file when the load fails.
#pragma once

#include <string>
#include <vector>

#include "Win32Handle.h"

// The folder of vktreplay.exe, with a trailing backslash.
std::wstring ToolFolder();

// Loads fileName from the tool's folder. On failure the module is empty and
// why names the file that is missing (the library itself or a DLL it imports)
// or gives the system's reason.
UniqueModule LoadFromToolFolder(const std::wstring& fileName, std::wstring& why);

// The DLL names in the import table of a PE file; empty when it cannot be read.
std::vector<std::string> ImportedLibraries(const std::wstring& path);
