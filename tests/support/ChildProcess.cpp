/*
 * Runs a program to its end and returns its exit code with what it wrote to standard output and
 * error. RunProgram quotes the arguments into one command line, gives the child inheritable files
 * as its standard streams, waits for it, and reads the two output files back once it has ended. A
 * file that cannot be opened, a program that does not start and a run that takes too long all end
 * in std::runtime_error.
 */
#include "ChildProcess.h"

#include <windows.h>

#include <stdexcept>

#include "ScratchEnvironment.h"

namespace {

// Quotes one argument so that CommandLineToArgvW gives it back unchanged.
std::wstring Quoted(const std::wstring& arg) {
    if (!arg.empty() && arg.find_first_of(L" \t\"") == std::wstring::npos) return arg;
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only in front of a quote. Two of them before a quote become
        // five, two pairs and one that escapes the quote, while those in C:\dir are copied as they
        // are.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    // The closing quote comes next, so trailing backslashes are doubled; otherwise the last one
    // would turn that quote into text.
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

HANDLE InheritableFile(const std::wstring& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE file = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                    disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + Utf8(path));
    return file;
}

}  // namespace

ProgramRun RunProgram(const std::wstring& exe, const std::vector<std::wstring>& args,
                      const std::wstring& captureFolder, const std::wstring& workFolder) {
    static unsigned counter = 0;
    const std::wstring stem = captureFolder + L"\\run-" + std::to_wstring(++counter);
    const std::wstring outPath = stem + L".out", errPath = stem + L".err";
    // A child that reads its input gets end of file at once instead of waiting.
    const HANDLE input = InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE output = InheritableFile(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE error = InheritableFile(errPath, GENERIC_WRITE, CREATE_ALWAYS);

    std::wstring commandLine = Quoted(exe);
    for (const auto& arg : args) commandLine += L" " + Quoted(arg);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = error;
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        workFolder.empty() ? nullptr : workFolder.c_str(), &startup, &process);
    // Read before the CloseHandle calls, which may replace the last error.
    const DWORD startError = GetLastError();
    CloseHandle(input);
    CloseHandle(output);
    CloseHandle(error);
    if (!started)
        throw std::runtime_error("cannot start " + Utf8(exe) + ": error " + std::to_string(startError));

    ProgramRun run;
    const DWORD waited = WaitForSingleObject(process.hProcess, 60000);
    if (waited != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 99);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Thrown only after both process handles are closed, so a timeout leaks neither.
    if (waited != WAIT_OBJECT_0) throw std::runtime_error(Utf8(exe) + " did not finish within 60 s");
    run.out = ReadFileBytes(outPath);
    run.err = ReadFileBytes(errPath);
    return run;
}

std::wstring BinaryFolder() {
    wchar_t path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring full(path, length);
    return full.substr(0, full.find_last_of(L"\\/") + 1);
}
