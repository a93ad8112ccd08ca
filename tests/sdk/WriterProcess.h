// The event writer child (tests/sdk/child/EventWriter.cpp) as a process the
// test can watch and kill: its reports go to a file, one number per line.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class WriterProcess {
public:
    // arguments: the writer's command line after its name, e.g. L"held --count 50".
    WriterProcess(const std::wstring& arguments, const std::wstring& reportPath);
    // Kills the child if it still runs.
    ~WriterProcess();
    WriterProcess(const WriterProcess&) = delete;
    WriterProcess& operator=(const WriterProcess&) = delete;

    bool started() const { return started_; }
    HANDLE process() const { return process_.hProcess; }
    // True once the child has ended (by itself or killed).
    bool Ended() const;
    // Kills the child and waits until it has stopped: its handle signalled
    // and, under Wine, its Unix process gone too. Wine signals a killed
    // process's handle once it has marked it ended, while the write the
    // child was making can still land. False when it did not stop in time.
    bool Kill();
    // Waits for the child to end by itself; its exit code, or ~0 on a timeout.
    DWORD WaitForExit(DWORD limitMs);
    // At least how many reports the child has written: each is at most 7 bytes.
    std::size_t ReportsAtLeast() const;

private:
    std::wstring reportPath_;
    bool started_ = false;
    PROCESS_INFORMATION process_{};
};

std::wstring WriterExe();

// The numbers a child reported: one per line, each after its TrackEvent returned.
std::vector<long> ReportedNumbers(const std::wstring& reportPath);

// Polls condition every millisecond until it holds; false after limitMs.
bool WaitUntil(const std::function<bool()>& condition, DWORD limitMs = 10000);
