// Who may use the action's private folder. It is made below %TEMP%, which the
// user's unelevated processes can write; the folder's own security
// descriptor, cut from what %TEMP% would pass on, keeps them from adding a
// file between the check of the folder and the load of the library from it.
#pragma once

#include <windows.h>

#include "Win32Handle.h"

enum class FolderWriters {
    // An elevated action: the user's own SID would let the same user's
    // unelevated processes in, so only these two groups.
    AdministratorsAndSystem,
    // An unelevated action: the user who made it, alone.
    Creator,
};

// AdministratorsAndSystem when this process runs elevated, else Creator.
FolderWriters WritersOfThisProcess();

// A protected descriptor (no inherited entries) that grants the writers full
// control of the folder and of everything made in it, and nobody else
// anything.
class FolderSecurity {
public:
    explicit FolderSecurity(FolderWriters writers);
    FolderSecurity(const FolderSecurity&) = delete;
    FolderSecurity& operator=(const FolderSecurity&) = delete;

    // Null when the descriptor could not be made (GetLastError says why).
    SECURITY_ATTRIBUTES* Attributes() { return descriptor_ ? &attributes_ : nullptr; }

private:
    UniqueLocalMemory descriptor_;
    SECURITY_ATTRIBUTES attributes_{};
};
