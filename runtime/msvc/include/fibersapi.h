// The Windows SDK declares the fiber-local storage functions in a header of
// their own; Wine's headers have them in <winbase.h>.
#pragma once
#include <windows.h>
