#include "SetupResult.h"

#include <cstring>

namespace {

// ASCII letters only: a byte of any other character compares as itself.
bool SameIgnoringCase(const std::string& text, const char* word) {
    if (text.size() != std::strlen(word)) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != word[i]) return false;
    }
    return true;
}

}  // namespace

std::string GroupedSetupResult(const std::string& result) {
    for (const char* known : kKnownSetupResults) {
        if (SameIgnoringCase(result, known)) return known;
    }
    return result;
}
