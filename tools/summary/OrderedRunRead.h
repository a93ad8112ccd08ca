// The summary's first stage: the files of a folder, each read in the walk's
// order. Small files are read ahead on threads (RunReadAhead) while the runs
// before them are counted; a large one, or one with too many events to hold,
// is streamed here. Either way its events reach the caller's receiver in file
// order, and its result (outcome, notes and, for a run page, the first
// kEventsDrawn events) is filled the same way.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "EventRecycler.h"
#include "FolderWalk.h"
#include "RunFileReader.h"
#include "RunReadAhead.h"

class OrderedRunRead {
public:
    // The page of one run holds at most this many events (a huge file is
    // still counted whole).
    static constexpr std::size_t kEventsDrawn = 20000;

    // threads: read ahead on this many (0: every file read here, in turn).
    // keepEvents: the results keep the events, for the runs' pages.
    OrderedRunRead(FolderWalk& walk, std::size_t threads, bool keepEvents);

    // The next file in the walk's order; false when none is left.
    bool Next(FoundFile& file);
    // Reads the file Next gave: its events to `counting` in file order (a
    // file read ahead is replayed), its notes to `counting` as well when it
    // is read here (one read ahead brings them in result.notes), its outcome
    // and kept events into `result`.
    void Read(RunReceiver& counting, RunFileResult& result);
    // The memory of a run's events, for the next files read ahead; events is
    // left empty.
    void GiveBack(std::vector<TimedEvent>& events);

private:
    std::vector<TimedEvent> TakeSpareEvents();

    struct Pending {
        FoundFile file;
        bool readAhead;
    };

    FolderWalk& walk_;
    bool keepEvents_;
    bool walked_ = false;
    std::unique_ptr<RunReadAhead> readAhead_;
    std::deque<Pending> pending_;
    Pending current_;
    // The events kept for the run pages of files read here, their memory
    // reused from run to run.
    EventRecycler recycler_;
    RunFileReader fileReader_;  // for the files read here
    // The memory of runs' events taken back, for the next files read ahead.
    std::vector<std::vector<TimedEvent>> spareEvents_;
};
