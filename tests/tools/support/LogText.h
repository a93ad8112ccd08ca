// A diagnostic log as the library writes it, for tests that read one: each
// text a line stamped "3/7/2024; 9:5:3; ", in UTF-16LE without a byte-order
// mark, lines ended by CR LF.
#pragma once

#include <string>
#include <vector>

inline std::string LogOf(const std::vector<std::string>& texts) {
    std::string bytes;
    for (const std::string& text : texts) {
        for (char c : "3/7/2024; 9:5:3; " + text + "\r\n") {
            bytes += c;
            bytes += '\0';
        }
    }
    return bytes;
}
