// The report actions as a DLL built without ReportActions.def exports them:
// __stdcall C functions marked for export, which GCC names "ReportSuccess@4"
// and MSVC "_ReportSuccess@4". The package built with it shows what msiexec
// does with such a DLL.
#include <windows.h>

#include <msi.h>

#include "InstallReport.h"
#include "MsiSession.h"

extern "C" __declspec(dllexport) UINT __stdcall ReportSuccess(MSIHANDLE install) {
    ReportInstallation(MsiSession(install), InstallOutcome::Success);
    return ERROR_SUCCESS;
}

extern "C" __declspec(dllexport) UINT __stdcall ReportFailure(MSIHANDLE install) {
    ReportInstallation(MsiSession(install), InstallOutcome::Failure);
    return ERROR_SUCCESS;
}

extern "C" __declspec(dllexport) UINT __stdcall ReportCancel(MSIHANDLE install) {
    ReportInstallation(MsiSession(install), InstallOutcome::Cancel);
    return ERROR_SUCCESS;
}
