/*
 * Runs a thread that ends the process when no new case is entered within the limit. Enter raises
 * the generation under the mutex, and Watch waits for it to change.
 */
#include "Watchdog.h"

#include <windows.h>

#include <cstdio>

// The thread starts at once and uses the other members, so thread_ must stay declared last.
Watchdog::Watchdog(std::chrono::milliseconds limitPerCase)
    : limit_(limitPerCase), thread_([this] { Watch(); }) {}

Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void Watchdog::Enter(const std::string& caseName) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        current_ = caseName;
        ++generation_;
    }
    changed_.notify_all();
}

void Watchdog::Watch() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        const unsigned long watched = generation_;
        const bool moved =
            changed_.wait_for(lock, limit_, [&] { return stopping_ || generation_ != watched; });
        // Before the first Enter the name is empty, and a timeout just starts another wait.
        if (moved || current_.empty()) continue;
        std::fprintf(stderr, "Case did not finish within %lld ms: %s\n",
                     static_cast<long long>(limit_.count()), current_.c_str());
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), 1);
    }
}
