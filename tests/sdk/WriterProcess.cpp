/*
 * Starts the event writer with its standard output and error going to a report file, and lets a
 * test watch it, kill it or wait for it. The constructor opens the report and creates the process;
 * the process handle has a meaning only when started() is true. Progress is judged from the size
 * of the report, and the numbers in it are read back separately. Kill finds the child's Unix side
 * through the report while the child still runs, terminates it, then waits until both its handle
 * and that descriptor show it has stopped.
 */
#include "WriterProcess.h"

#include <algorithm>
#include <cwchar>
#include <sstream>
#include <vector>

#include "ChildProcess.h"
#include "ScratchEnvironment.h"

namespace {

constexpr DWORD kKillWaitMs = 10000;

// Compares file identity, the volume and both halves of the file index, because the two handles
// come from different paths that name the same file. A handle that cannot be queried counts as a
// different file.
bool SameFile(HANDLE left, HANDLE right) {
    BY_HANDLE_FILE_INFORMATION a = {}, b = {};
    return GetFileInformationByHandle(left, &a) && GetFileInformationByHandle(right, &b) &&
           a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

// Asks for attributes only and shares read, write and delete, so a look at the file does not clash
// with the child's open write handle.
HANDLE OpenToLook(const std::wstring& path) {
    return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Under Wine, Z:\proc\<id>\fd\1 of the Unix process that writes to the
// report as its standard output: that is the child itself, started with the
// report as its only standard output. Empty when there is none (not Wine).
std::wstring UnixStdoutOfWriter(const std::wstring& reportPath) {
    const HANDLE report = OpenToLook(reportPath);
    if (report == INVALID_HANDLE_VALUE) return {};
    // Newest first: the child is most likely among the last ids handed out.
    std::vector<unsigned long> ids;
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(L"Z:\\proc\\*", &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = entry.cFileName;
            if (!name.empty() && name.find_first_not_of(L"0123456789") == std::wstring::npos)
                ids.push_back(std::wcstoul(name.c_str(), nullptr, 10));
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    // Sorting through reverse iterators puts the largest id first.
    std::sort(ids.rbegin(), ids.rend());
    std::wstring found;
    for (std::size_t index = 0; index < ids.size() && found.empty(); ++index) {
        const std::wstring stdoutPath = L"Z:\\proc\\" + std::to_wstring(ids[index]) + L"\\fd\\1";
        const HANDLE stdoutFile = OpenToLook(stdoutPath);
        if (stdoutFile == INVALID_HANDLE_VALUE) continue;
        if (SameFile(stdoutFile, report)) found = stdoutPath;
        CloseHandle(stdoutFile);
    }
    CloseHandle(report);
    return found;
}

}  // namespace

std::wstring WriterExe() { return BinaryFolder() + L"sdk_event_writer.exe"; }

WriterProcess::WriterProcess(const std::wstring& arguments, const std::wstring& reportPath)
    : reportPath_(reportPath) {
    // The handle must be inheritable, and CreateProcessW must be told to pass handles on, or the
    // child would have no report to write to.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE report = CreateFileW(reportPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (report == INVALID_HANDLE_VALUE) return;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = report;
    startup.hStdError = report;
    startup.hStdInput = INVALID_HANDLE_VALUE;
    const std::wstring exe = WriterExe();
    // CreateProcessW may write into the command line, so it needs a buffer of its own that can be
    // changed.
    std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
    started_ = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                              &startup, &process_) != FALSE;
    // The child holds its own inherited copy; this one is closed whether or not the start
    // succeeded.
    CloseHandle(report);
}

WriterProcess::~WriterProcess() {
    if (!started_) return;
    Kill();
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

bool WriterProcess::Ended() const { return WaitForSingleObject(process_.hProcess, 0) == WAIT_OBJECT_0; }

bool WriterProcess::Kill() {
    if (Ended()) return true;
    // This has to come before the kill: once the child is gone, its descriptor no longer leads to
    // the report and there is nothing left to match.
    const std::wstring unixStdout = UnixStdoutOfWriter(reportPath_);
    TerminateProcess(process_.hProcess, 1);
    if (WaitForSingleObject(process_.hProcess, kKillWaitMs) != WAIT_OBJECT_0) return false;
    if (unixStdout.empty()) return true;
    // Gone, or a zombie, whose descriptors are closed: either way it writes no more.
    return WaitUntil(
        [&] {
            const HANDLE file = OpenToLook(unixStdout);
            if (file == INVALID_HANDLE_VALUE) return true;
            CloseHandle(file);
            return false;
        },
        kKillWaitMs);
}

DWORD WriterProcess::WaitForExit(DWORD limitMs) {
    if (WaitForSingleObject(process_.hProcess, limitMs) != WAIT_OBJECT_0) return ~DWORD{0};
    DWORD code = 0;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

std::size_t WriterProcess::ReportsAtLeast() const {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(reportPath_.c_str(), GetFileExInfoStandard, &data)) return 0;
    // Dividing by the long line length keeps the result low: the reports 1 to 9 take 18 bytes and
    // give 2.
    return data.nFileSizeLow / 7;
}

std::vector<long> ReportedNumbers(const std::wstring& reportPath) {
    std::vector<long> numbers;
    std::istringstream in(ReadFileBytes(reportPath));
    for (std::string line; std::getline(in, line);) numbers.push_back(std::stol(line));
    return numbers;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD limitMs) {
    // The condition is tried before the clock is read, so one that already holds succeeds even
    // with a limit of 0.
    const ULONGLONG deadline = GetTickCount64() + limitMs;
    while (!condition()) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(1);
    }
    return true;
}
