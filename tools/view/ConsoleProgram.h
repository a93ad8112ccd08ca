// The start every console program of the tools shares.
#pragma once

#include <string>
#include <vector>

// Sets the output to UTF-8 with plain line feeds, on a console as in a pipe,
// and returns the program's arguments after its name.
std::vector<std::wstring> StartConsoleProgram();
