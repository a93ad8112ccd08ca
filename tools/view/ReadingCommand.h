// The commands that read what runs left, shared by vktview.exe and
// vktreplay.exe: --view FILE --html FILE, and --summary FOLDER with --html
// FILE, --csv FOLDER or both. They need neither the SDK nor the library.
#pragma once

#include <string>
#include <vector>

extern const char kReadingUsage[];

// Whether the arguments (without the program's name) ask for one of them.
bool IsReadingCommand(const std::vector<std::wstring>& args);

// Runs the command the arguments ask for, messages after "PROGRAM: ". Gives
// the command's exit code, or 2 for a command line it does not take.
int RunReadingCommand(const std::vector<std::wstring>& args, const std::string& program);
