/*
 * Reads properties and Binary table streams through the installer handle and writes lines to its
 * log. Results are copied into the caller's strings, so they outlive the handles they came from.
 * Handles opened here close on every return path; install_ is only borrowed.
 */
#include "MsiSession.h"

#include <vector>

std::wstring MsiSession::Property(const wchar_t* name) const {
    DWORD length = 0;
    wchar_t empty[1] = {};
    // A buffer too small for the value gives ERROR_MORE_DATA and the length
    // without the terminating null.
    UINT result = MsiGetPropertyW(install_, name, empty, &length);
    if (result != ERROR_MORE_DATA) return {};
    std::vector<wchar_t> buffer(length + 1);
    // The size passed in counts the terminating null, the length passed back does not: for "abc",
    // 3 comes back, 4 goes in and 3 comes back again.
    length = static_cast<DWORD>(buffer.size());
    result = MsiGetPropertyW(install_, name, buffer.data(), &length);
    return result == ERROR_SUCCESS ? std::wstring(buffer.data(), length) : std::wstring();
}

void MsiSession::Info(const std::wstring& text) const {
    UniqueMsiHandle record(MsiCreateRecord(0));
    if (!record) return;
    // Field 0 is the record's format text: brackets in it would be read as
    // field references, so the line goes into field 0 escaped.
    std::wstring escaped;
    for (wchar_t c : text) {
        // For example, "a[1]" becomes "a[\[]1[\]]", which is formatted back to "a[1]".
        if (c == L'[' || c == L']') {
            escaped += L"[\\";
            escaped += c;
            escaped += L']';
        } else {
            escaped += c;
        }
    }
    MsiRecordSetStringW(record.get(), 0, escaped.c_str());
    MsiProcessMessage(install_, INSTALLMESSAGE_INFO, record.get());
}

bool MsiSession::ReadBinary(const std::wstring& name, std::string& bytes) const {
    bytes.clear();
    UniqueMsiHandle database(MsiGetActiveDatabase(install_));
    if (!database) return false;
    MSIHANDLE viewHandle = 0;
    if (MsiDatabaseOpenViewW(database.get(), L"SELECT `Data` FROM `Binary` WHERE `Name` = ?", &viewHandle) !=
        ERROR_SUCCESS)
        return false;
    UniqueMsiHandle view(viewHandle);
    UniqueMsiHandle query(MsiCreateRecord(1));
    if (!query || MsiRecordSetStringW(query.get(), 1, name.c_str()) != ERROR_SUCCESS) return false;
    if (MsiViewExecute(view.get(), query.get()) != ERROR_SUCCESS) return false;
    MSIHANDLE rowHandle = 0;
    if (MsiViewFetch(view.get(), &rowHandle) != ERROR_SUCCESS) return false;
    UniqueMsiHandle row(rowHandle);
    for (;;) {
        char chunk[64 * 1024];
        // Each call overwrites read with the count delivered, so it is set to the full chunk size
        // again. A failure midway returns false with the earlier chunks still in bytes.
        DWORD read = sizeof chunk;
        if (MsiRecordReadStream(row.get(), 1, chunk, &read) != ERROR_SUCCESS) return false;
        if (read == 0) break;
        bytes.append(chunk, read);
    }
    MsiViewClose(view.get());
    return true;
}
