// Shared steps of the console entry points.
#pragma once

// Sets the cookie, the application type and the arguments (wide or narrow),
// then constructs the static objects; false when that failed.
bool VktStartConsoleProgram(bool wideArguments);
