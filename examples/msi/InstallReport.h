// Reports one run of the package through VKTUtil.dll, from the one action
// that runs once the outcome is known. Windows Installer may unload an
// action's DLL between actions and runs deferred actions in another process,
// so a session of the library cannot span several actions: this one opens
// it, sends the outcome and closes it.
#pragma once

#include <windows.h>

#include <string>

#include "MsiSession.h"

enum class InstallOutcome { Success, Failure, Cancel };

// The value of "a.setup.result" for an outcome.
const wchar_t* OutcomeText(InstallOutcome outcome);

// Writes VKTUtil.dll, its neighbours and its files from the Binary table into
// a fresh private folder, loads the library from there, reports the outcome,
// unloads it and removes the folder. Every step that fails is written into
// the installer's log; nothing fails the installation and nothing throws.
void ReportInstallation(const MsiSession& session, InstallOutcome outcome) noexcept;

// The files carried in the Binary table, by row name and the file name the
// library needs (a row name cannot hold "-"). Rows marked optional are the
// GCC build's runtime DLLs, absent from an MSVC build's package.
struct CarriedFile {
    const wchar_t* binary;
    const wchar_t* file;
    bool required;
};
extern const CarriedFile kCarriedFiles[];
extern const std::size_t kCarriedFileCount;
