// Runs a program as a child process, the way a person runs it, and keeps what
// it printed.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    unsigned long exitCode = 0;
    std::string out;  // stdout, UTF-8
    std::string err;  // stderr, UTF-8
};

// Runs exe (a full path) with args and waits for it, at most 60 s (then it is
// ended and this throws). Output goes through files in captureFolder, so a
// long output cannot block the child on a full pipe. The child starts in
// workFolder, or in this process's current directory when it is empty.
ProgramRun RunProgram(const std::wstring& exe, const std::vector<std::wstring>& args,
                      const std::wstring& captureFolder, const std::wstring& workFolder = {});

// The folder of this test executable, with a trailing backslash: the build
// puts the DLLs, tools and test data beside it.
std::wstring BinaryFolder();
