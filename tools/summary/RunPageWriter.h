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

#include <cstddef>
#include <string>
#include <vector>

#include "OrderedWork.h"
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

    explicit RunPageWriter(std::size_t threads = kThreads) : work_(threads, kPagesWaiting) {}

    // Waits while kPagesWaiting pages wait for the threads.
    void Give(Job job) { work_.Give(std::move(job)); }
    // The oldest page given and not yet taken, once it is finished: false
    // when none is finished (wait false) or none is left (wait true).
    bool Take(Done& done, bool wait) { return work_.Take(done, wait); }

private:
    // Draws and writes one page at a time, its page text's memory kept from
    // page to page.
    class Drawer {
    public:
        using Job = RunPageWriter::Job;
        using Done = RunPageWriter::Done;
        Done Do(Job job);

    private:
        std::string pageText_;
    };

    OrderedWork<Drawer> work_;
};
