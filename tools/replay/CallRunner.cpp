/*
 * Makes the planned calls of a scenario against the loaded library. ResolveExports looks up every
 * address first, so a missing export is reported before any call is made. RunCalls then invokes
 * them in order and stops at the first C++ exception, keeping the results so far. A crash that
 * reaches the unhandled-exception filter ends the process instead.
 */
#include "CallRunner.h"

#include <cstdio>
#include <exception>

#include "DllExports.h"

namespace {

// What the crash filter reports; set before each call. A filter runs in a
// damaged process, so it only formats into a fixed buffer and writes it.
char crashContext[512] = "";

LONG WINAPI ReportCrash(EXCEPTION_POINTERS* info) {
    char message[768];
    const int length =
        std::snprintf(message, sizeof message,
                      "vktreplay: %s crashed with exception 0x%08lX; the calls after it were not "
                      "made\n",
                      crashContext, info ? info->ExceptionRecord->ExceptionCode : 0UL);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), message, length > 0 ? static_cast<DWORD>(length) : 0, &written,
              nullptr);
    // Ends the process at once with exit code 4, without running destructors or exit handlers.
    TerminateProcess(GetCurrentProcess(), 4);
    return EXCEPTION_EXECUTE_HANDLER;
}

std::string Where(const PlannedCall& call) {
    return "call " + std::to_string(call.position) + " (" + call.function->label + ")";
}

}  // namespace

// On success addresses[i] belongs to calls[i]; on failure it holds only those found before the
// missing one.
bool ResolveExports(HMODULE module, const std::vector<PlannedCall>& calls, std::vector<FARPROC>& addresses,
                    std::string& why) {
    addresses.clear();
    for (const PlannedCall& call : calls) {
        const FARPROC address = FindExport(module, call.function->signature);
        if (address == nullptr) {
            why = Where(call) + ": VKTUtil.dll does not export " + call.function->signature;
            return false;
        }
        addresses.push_back(address);
    }
    return true;
}

// Expects the addresses ResolveExports filled for the same calls. Each result is given a pointer
// to its call, so calls must outlive the outcome.
RunOutcome RunCalls(const std::vector<PlannedCall>& calls, const std::vector<FARPROC>& addresses) {
    RunOutcome run;
    const LPTOP_LEVEL_EXCEPTION_FILTER previous = SetUnhandledExceptionFilter(ReportCrash);
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const PlannedCall& call = calls[i];
        // Written before the call, since the filter can only report what is already there.
        std::snprintf(crashContext, sizeof crashContext, "%s", Where(call).c_str());
        try {
            run.results.push_back({&call, call.function->invoke(addresses[i], call.args)});
        } catch (const std::exception& error) {
            run.failed = true;
            run.failure = Where(call) + " raised an exception: " + error.what();
            break;
        } catch (...) {
            run.failed = true;
            run.failure = Where(call) + " raised an exception that is not a std::exception";
            break;
        }
    }
    SetUnhandledExceptionFilter(previous);
    return run;
}
