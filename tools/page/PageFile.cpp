/*
 * Writes a whole text to a file through the Win32 API, replacing any earlier content;
 * WritePageFile adds a message when that fails.
 */
#include "PageFile.h"

#include <windows.h>

#include <algorithm>

#include "TextConversion.h"
#include "Win32Handle.h"

bool WriteTextFile(const std::wstring& path, const std::string& text) {
    // The sharing is what the C runtime's fopen gives.
    const UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    std::size_t written = 0;
    // WriteFile takes a 32-bit count, so a longer text goes out in chunks of at most 1 GiB. An
    // empty text skips the loop and leaves an empty file.
    while (written < text.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - written, 1u << 30));
        DWORD done = 0;
        // A write of zero bytes counts as failure, since the loop would otherwise make no
        // progress.
        if (!::WriteFile(file.get(), text.data() + written, chunk, &done, nullptr) || done == 0) return false;
        written += done;
    }
    return true;
}

bool WritePageFile(const std::wstring& path, const std::string& html, std::string& why) {
    if (WriteTextFile(path, html)) return true;
    why = "cannot write the page " + Utf8FromWide(path);
    return false;
}
