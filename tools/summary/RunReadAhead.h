// Reads the summary's next run files on threads of their own while the
// caller counts the runs before them: opening and reading a file (under Wine
// much of it in the kernel and the Wine server) and parsing its lines
// overlap, file with file and with the counting.
// A file read ahead is held whole until the caller takes it, so only small
// ones are: one of more than kMostEventsHeld events comes back unread, for
// the caller to stream as it streams files larger than kLargestFileHeld,
// which it never gives. Files come back in the order given, at most
// kFilesWaiting wait for the threads, and the caller takes one back before
// giving more: a few files are held at once, however many runs.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "EventRecycler.h"
#include "OrderedWork.h"
#include "RunFileReader.h"
#include "TimedEvent.h"

class RunReadAhead {
public:
    static constexpr std::size_t kFilesWaiting = 6;
    static constexpr unsigned long long kLargestFileHeld = 1 << 20;
    static constexpr std::size_t kMostEventsHeld = 5000;

    struct Job {
        std::wstring file;
        // The memory of a run taken back before, for this one's events.
        std::vector<TimedEvent> spare;
    };
    struct Done {
        bool leftToCaller = false;  // not read: the caller streams it itself
        RunFileResult run;
    };

    explicit RunReadAhead(std::size_t threads);

    // Waits while kFilesWaiting files wait for the threads.
    void Give(Job job) { work_.Give(std::move(job)); }
    // The oldest file given and not yet taken; waits until it is read.
    // False when none is left.
    bool Take(Done& done) { return work_.Take(done, true); }
    std::size_t Threads() const { return work_.Threads(); }

private:
    // Reads one file at a time, the memory of its events kept from file to
    // file.
    class Reader {
    public:
        using Job = RunReadAhead::Job;
        using Done = RunReadAhead::Done;
        Done Do(Job job);

    private:
        RunFileReader files_;
        // Runs come back to whichever thread reads next, so each thread's
        // spare memory wanders; a lower bound keeps the sum of them small.
        EventRecycler recycler_{1024};
    };

    static int MadeBeforeThreads();

    int madeBeforeThreads_;
    OrderedWork<Reader> work_;
};
