// Where the tools' tests find the programs (vktreplay.exe, vktview.exe) and
// the scenarios, and helpers over what a program printed.
#pragma once

#include <string>
#include <vector>

#include "ChildProcess.h"

// Beside this test executable (see BinaryFolder): the programs, the DLLs and
// the scenarios (replay-data\examples, replay-data\cases).
std::wstring ReplayExe();
std::wstring ViewExe();
std::wstring ExampleScenario(const std::wstring& name);
std::wstring CaseScenario(const std::wstring& name);

// Lines of text, without their line ends.
std::vector<std::string> SplitLines(const std::string& text);
// The text after "label: " on the first line that starts with it; empty if none.
std::string ValueAfter(const std::string& text, const std::string& label);
