/*
 * Converts an int through the standard library, so even INT_MIN needs no special case.
 */
#include "DecimalText.h"

std::wstring DecimalTextW(int value) { return std::to_wstring(value); }

std::string DecimalText(int value) { return std::to_string(value); }
