/*
 * Builds the staging paths from the installer's values and judges whether those values may serve
 * as folder levels. It works on text alone and touches no file. The path builders check nothing
 * themselves, so StageWhitelistChecked calls StagingValuesAreContained first and builds the folder
 * only when that passes.
 */
#include "WhitelistPath.h"

#include <algorithm>
#include <string_view>

namespace {

void AppendWidened(std::wstring& text, const std::string& bytes) {
    // Without the unsigned step a signed char would be sign-extended: byte 0xE9 would become
    // 0xFFE9 instead of 0x00E9.
    for (char byte : bytes) text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(byte)));
}

bool IsSeparator(char byte) { return byte == '/' || byte == '\\'; }

// "..", and "..." or ".. " too: Windows trims trailing dots and spaces from a
// path's last level, so such a level can end up naming the parent.
bool IsParentLevel(std::string_view level) {
    // "..x" is an ordinary name and passes, since something other than dots and spaces follows.
    return level.size() >= 2 && level[0] == '.' && level[1] == '.' &&
           level.find_first_not_of(". ", 2) == std::string_view::npos;
}

}  // namespace

std::wstring WhitelistStagingFolder(const std::wstring& appData, const InstallerConfig& config) {
    std::wstring folder = appData + L"/Kestrova/VKTSDK/";
    AppendWidened(folder, config.configValue1);
    folder += L'\\';
    AppendWidened(folder, config.configValue2);
    folder += L'\\';
    AppendWidened(folder, config.configValue3);
    folder += L'\\';
    AppendWidened(folder, config.configValue4);
    return folder;
}

std::wstring WhitelistDestination(const std::wstring& folder, const std::wstring& fileName) {
    return folder + L"/" + fileName;
}

bool IsContainedStagingValue(const std::string& value) {
    for (char byte : value) {
        // As a signed char, a byte above 0x7F would be negative and wrongly fall below 0x20.
        const unsigned char code = static_cast<unsigned char>(byte);
        if (code < 0x20 || code == 0x7F || code == ':') return false;
    }
    const std::string_view text(value);
    size_t start = 0;
    for (;;) {
        const auto separator = std::find_if(text.begin() + start, text.end(), IsSeparator);
        const size_t end = static_cast<size_t>(separator - text.begin());
        if (IsParentLevel(text.substr(start, end - start))) return false;
        // Tested after the level check so that the last level is judged too: "a\.." is refused at
        // its second level.
        if (separator == text.end()) return true;
        start = end + 1;
    }
}

bool StagingValuesAreContained(const InstallerConfig& config) {
    return IsContainedStagingValue(config.configValue1) && IsContainedStagingValue(config.configValue2) &&
           IsContainedStagingValue(config.configValue3) && IsContainedStagingValue(config.configValue4);
}
