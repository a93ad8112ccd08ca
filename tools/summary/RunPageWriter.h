// Draws and writes the run pages of a summary on threads of their own, so
// that creating each page's file (the slow part under Wine, much of it in
// the kernel and the Wine server) overlaps with drawing the next pages and
// reading the next runs.
// Pages are finished in the order they were given. At most kPagesWaiting
// runs wait for the threads, and the caller takes finished pages back after
// each run it gives, so a few runs' events are held at once: memory stays
// flat however many runs. When no thread can be started, pages are drawn and
// written as they are given, by the caller.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "RunPage.h"
#include "TimedEvent.h"

class RunPageWriter {
public:
    static constexpr std::size_t kThreads = 2;
    static constexpr std::size_t kPagesWaiting = 3;

    struct Job {
        std::wstring file;  // in a folder that exists
        PageSource source{""};
        std::vector<TimedEvent> events;
    };
    struct Done {
        std::wstring file;
        bool written = false;
        std::vector<TimedEvent> events;  // given back with their memory, for the next runs
    };

    explicit RunPageWriter(std::size_t threads = kThreads);
    ~RunPageWriter();
    RunPageWriter(const RunPageWriter&) = delete;
    RunPageWriter& operator=(const RunPageWriter&) = delete;

    // Waits while kPagesWaiting pages wait for the threads.
    void Give(Job job);
    // The oldest page given and not yet taken, once it is finished: false
    // when none is finished (wait false) or none is left (wait true).
    bool Take(Done& done, bool wait);

private:
    void Work();
    static Done Draw(Job job, std::string& pageText);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<std::size_t, Job>> jobs_;  // by the number given
    std::map<std::size_t, Done> done_;              // by the number given
    std::size_t nextGiven_ = 0;
    std::size_t nextTaken_ = 0;
    std::size_t started_ = 0;  // threads running
    bool stopping_ = false;
    std::string callerPageText_;        // for pages drawn by the caller
    std::vector<std::thread> threads_;  // last: started once everything they use is made
};
