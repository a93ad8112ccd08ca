#include "WriterProcess.h"

#include <sstream>

#include "ChildProcess.h"
#include "ScratchEnvironment.h"

namespace {
constexpr DWORD kKillWaitMs = 10000;
}

std::wstring WriterExe() { return BinaryFolder() + L"sdk_event_writer.exe"; }

WriterProcess::WriterProcess(const std::wstring& arguments, const std::wstring& reportPath)
    : reportPath_(reportPath) {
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
    std::wstring commandLine = L"\"" + exe + L"\" " + arguments;
    started_ = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                              &startup, &process_) != FALSE;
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
    TerminateProcess(process_.hProcess, 1);
    return WaitForSingleObject(process_.hProcess, kKillWaitMs) == WAIT_OBJECT_0;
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
    return data.nFileSizeLow / 7;
}

std::vector<long> ReportedNumbers(const std::wstring& reportPath) {
    std::vector<long> numbers;
    std::istringstream in(ReadFileBytes(reportPath));
    for (std::string line; std::getline(in, line);) numbers.push_back(std::stol(line));
    return numbers;
}

bool WaitUntil(const std::function<bool()>& condition, DWORD limitMs) {
    const ULONGLONG deadline = GetTickCount64() + limitMs;
    while (!condition()) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(1);
    }
    return true;
}
