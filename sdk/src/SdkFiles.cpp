/*
 * Works out where the SDK's files live and what they are called, and adds whole records to them.
 * Paths come from the shell's application-data folder, and a failed query travels up as an empty
 * string that callers test for. An append first gets the file's lock, then a link-checked handle,
 * and holds that handle only for the one record. The timestamp and GUID texts are plain ASCII that
 * other code puts into lines, ids and file names.
 */
#include "SdkFiles.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>

#include "FileHandle.h"
#include "LineWriter.h"
#include "LinkCheck.h"

namespace vktsdk {
std::wstring SdkFolder() {
    wchar_t appData[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData))) return {};
    return std::wstring(appData) + L"\\Kestrova\\VKTSDK";
}

std::wstring EventsFolderPath() {
    const std::wstring sdk = SdkFolder();
    return sdk.empty() ? std::wstring() : sdk + L"\\Events";
}

std::wstring EventsFolder() {
    const std::wstring folder = EventsFolderPath();
    if (!folder.empty()) CheckedFolder(folder, true);
    return folder;
}

// Works byte by byte, so a UTF-8 character of two bytes gives two underscores. A dot is replaced
// too: "a.b/c" gives "a_b_c.events.jsonl", and different ids can share one file name.
std::wstring EventFileName(const std::string& sessionId) {
    if (sessionId.empty()) return L"no-session.events.jsonl";
    std::wstring name;
    for (char c : sessionId) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '{' || c == '}';
        name += plain ? static_cast<wchar_t>(c) : L'_';
    }
    return name + L".events.jsonl";
}

bool AppendToFile(const std::wstring& folder, const std::wstring& name, const std::string& bytes) {
    AppendLock* const lock = AppendLockFor(folder, name);
    if (lock == nullptr) return false;
    const FileHandle file = OpenPlainFile(folder, name, FILE_WRITE_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE);
    LONGLONG unknownEnd = -1;  // a handle of its own for each record
    return file.valid() && AppendLineLocked(file.get(), *lock, bytes, unknownEnd);
}

void AppendUtcTimestamp(std::string& out) {
    SYSTEMTIME now;
    GetSystemTime(&now);
    // By hand rather than with snprintf, which costs more than the rest of
    // an event's line: "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ".
    const auto number = [&out](unsigned value, std::size_t width) {
        // A WORD has at most five digits, so eight places are enough.
        char digits[8];
        std::size_t count = 0;
        // Digits come out lowest first and are copied backwards below. The body runs once even for
        // 0, so 7 at width 3 gives one digit, two zeros of padding, then "007".
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        for (std::size_t pad = count; pad < width; ++pad) out += '0';
        while (count != 0) out += digits[--count];
    };
    number(now.wYear, 4);
    out += '-';
    number(now.wMonth, 2);
    out += '-';
    number(now.wDay, 2);
    out += 'T';
    number(now.wHour, 2);
    out += ':';
    number(now.wMinute, 2);
    out += ':';
    number(now.wSecond, 2);
    out += '.';
    number(now.wMilliseconds, 3);
    out += 'Z';
}

std::string UtcTimestamp() {
    std::string text;
    AppendUtcTimestamp(text);
    return text;
}

std::string NewGuidText() {
    GUID guid = {};
    CoCreateGuid(&guid);
    // The text takes 36 characters and a terminator.
    char text[40];
    std::snprintf(text, sizeof text, "%08lx-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                  static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

}  // namespace vktsdk
