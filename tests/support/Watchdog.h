// Bounds each case of a long test run in time. A case that hangs would
// otherwise hold the whole test until CTest's timeout, without saying which
// case it was: the watchdog names it and ends the process.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class Watchdog {
public:
    explicit Watchdog(std::chrono::milliseconds limitPerCase);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Starts the clock for the next case.
    void Enter(const std::string& caseName);

private:
    void Watch();

    const std::chrono::milliseconds limit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string current_;
    unsigned long generation_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};
