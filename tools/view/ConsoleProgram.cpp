/*
 * Prepares the output streams and splits the command line as Windows does, in wide characters; if
 * the split fails, the list of arguments is empty.
 */
#include "ConsoleProgram.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>

std::vector<std::wstring> StartConsoleProgram() {
    SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);

    int count = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &count);
    if (argv == nullptr) return {};
    // Copied before LocalFree releases the block that holds the strings.
    const std::vector<std::wstring> args(argv + (count > 0 ? 1 : 0), argv + count);
    LocalFree(argv);
    return args;
}
