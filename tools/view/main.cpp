// vktview: draws the page of a run's event file or diagnostic log, and the
// summary of a folder of runs, as a page and as tables. It reads files only:
// it needs neither the SDK nor the library, so a support desk runs it with
// nothing beside it but what its build needs (for the MSVC-ABI build, Windows
// and the Visual C++ redistributable; the GCC-ABI build is linked statically).
//
// Exit codes: 0 written; 1 the input cannot be read or holds no run (no page
// written); 2 bad command line; 6 a page or a table could not be written; 70
// the tool itself failed (an exception escaped it).
#include <windows.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "ConsoleProgram.h"
#include "ReadingCommand.h"

namespace {

constexpr int kInternalError = 70;

const char kUsage[] =
    "usage: vktview --view EVENTS.jsonl|Setup_VKT.log --html PAGE\n"
    "       vktview --summary DIR [--html PAGE] [--csv FOLDER] [--progress]\n";

}  // namespace

int main() {
    const std::vector<std::wstring> args = StartConsoleProgram();
    if (args.empty() || args[0] == L"--help" || args[0] == L"-h" || args[0] == L"/?") {
        std::fputs(kUsage, args.empty() ? stderr : stdout);
        std::fputs(kReadingUsage, args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    try {
        const int code = RunReadingCommand(args, "vktview");
        if (code == 2) std::fputs(kUsage, stderr);
        return code;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vktview: internal error: %s\n", error.what());
    } catch (...) {
        std::fputs("vktview: internal error: an unknown exception\n", stderr);
    }
    return kInternalError;
}
