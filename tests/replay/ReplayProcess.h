// Runs vktreplay.exe as a child process, the way a person runs it, and keeps
// what it printed.
#pragma once

#include <string>
#include <vector>

struct ReplayRun {
    unsigned long exitCode = 0;
    std::string out;  // stdout, UTF-8
    std::string err;  // stderr, UTF-8
};

// Runs exe (a full path) with args and waits for it. Output goes through files
// in captureFolder, so a long output cannot block the child on a full pipe.
ReplayRun RunProgram(const std::wstring& exe, const std::vector<std::wstring>& args,
                     const std::wstring& captureFolder);

// The folder of this test executable, where the build puts vktreplay.exe,
// the DLLs and the scenarios (replay-data\examples, replay-data\cases).
std::wstring BinaryFolder();
std::wstring ReplayExe();
std::wstring ExampleScenario(const std::wstring& name);
std::wstring CaseScenario(const std::wstring& name);

// Lines of text, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);
// The text after "label: " on the first line that starts with it; empty if none.
std::string ValueAfter(const std::string& text, const std::string& label);
