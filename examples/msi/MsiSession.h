// The installer session a custom action runs in, as the few calls the report
// needs: properties, lines for the installer's log, and the streams of the
// package's Binary table.
#pragma once

#include <windows.h>

#include <msi.h>
#include <msiquery.h>

#include <string>

#include "Win32Handle.h"

namespace msi_handle_detail {
inline MSIHANDLE NoMsiHandle() { return 0; }
inline void CloseMsiHandle(MSIHANDLE handle) { ::MsiCloseHandle(handle); }
}  // namespace msi_handle_detail

// A record, view or database handle of the Windows Installer: invalid at 0.
using UniqueMsiHandle =
    UniqueHandle<MSIHANDLE, msi_handle_detail::NoMsiHandle, msi_handle_detail::CloseMsiHandle>;

class MsiSession {
public:
    // install is the handle msiexec passed to the action; it stays msiexec's.
    explicit MsiSession(MSIHANDLE install) : install_(install) {}

    // The property's value; empty when it is not set or cannot be read.
    std::wstring Property(const wchar_t* name) const;

    // One line in the installer's log (INSTALLMESSAGE_INFO): shown in a
    // verbose log, never to the user, and it cannot cancel the installation.
    void Info(const std::wstring& text) const;

    // The bytes of the Binary table's stream called name. False when the row
    // is missing or the stream cannot be read.
    bool ReadBinary(const std::wstring& name, std::string& bytes) const;

private:
    MSIHANDLE install_;
};
