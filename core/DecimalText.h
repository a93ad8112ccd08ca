// Decimal text of an integer: a minus sign when negative, then the digits.
#pragma once

#include <string>

std::wstring DecimalTextW(int value);
std::string DecimalText(int value);
