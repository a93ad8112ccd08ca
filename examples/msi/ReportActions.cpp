// The custom actions of the example package, C functions that msiexec finds
// by their plain names (ReportActions.def gives them those names in both
// ABIs; without it a __stdcall function is exported as "Name@4", msiexec's
// GetProcAddress("Name") fails, and Wine logs the action as ended with
// success all the same).
#include <windows.h>

#include <msi.h>
#include <msiquery.h>

#include "InstallReport.h"
#include "MsiSession.h"

// Each reporting action returns success whatever happened: a report that
// cannot be sent must not fail or roll back the installation.
extern "C" UINT __stdcall ReportSuccess(MSIHANDLE install) {
    ReportInstallation(MsiSession(install), InstallOutcome::Success);
    return ERROR_SUCCESS;
}

extern "C" UINT __stdcall ReportFailure(MSIHANDLE install) {
    ReportInstallation(MsiSession(install), InstallOutcome::Failure);
    return ERROR_SUCCESS;
}

extern "C" UINT __stdcall ReportCancel(MSIHANDLE install) {
    ReportInstallation(MsiSession(install), InstallOutcome::Cancel);
    return ERROR_SUCCESS;
}

// Deferred actions that end the installation on purpose, so that the failure
// and the cancel paths can be run: the package schedules them only when the
// property VKTUTIL_EXAMPLE_FAIL or VKTUTIL_EXAMPLE_CANCEL is "1".
extern "C" UINT __stdcall FailOnPurpose(MSIHANDLE install) {
    MsiSession(install).Info(L"FailOnPurpose: failing the installation as VKTUTIL_EXAMPLE_FAIL asks");
    return ERROR_INSTALL_FAILURE;
}

extern "C" UINT __stdcall CancelOnPurpose(MSIHANDLE install) {
    MsiSession(install).Info(L"CancelOnPurpose: cancelling the installation as VKTUTIL_EXAMPLE_CANCEL asks");
    return ERROR_INSTALL_USEREXIT;
}
