/*
 * Builds the paths of the programs and scenarios by appending straight to BinaryFolder(), which
 * must therefore end in a separator, and picks lines and labelled values out of a program's
 * output.
 */
#include "ToolProcess.h"

#include <sstream>

std::wstring ReplayExe() { return BinaryFolder() + L"vktreplay.exe"; }
std::wstring ViewExe() { return BinaryFolder() + L"vktview.exe"; }
std::wstring ExampleScenario(const std::wstring& name) {
    return BinaryFolder() + L"replay-data\\examples\\" + name;
}
std::wstring CaseScenario(const std::wstring& name) {
    return BinaryFolder() + L"replay-data\\cases\\" + name;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline stops at LF only, so the CR of a Windows line end is taken off here; a CR
        // elsewhere in the line stays.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string ValueAfter(const std::string& text, const std::string& label) {
    const std::string prefix = label + ": ";
    for (const auto& line : SplitLines(text)) {
        if (line.compare(0, prefix.size(), prefix) == 0) return line.substr(prefix.size());
    }
    return {};
}
