#include "OrderedRunRead.h"

#include <utility>

static_assert(RunReadAhead::kMostEventsHeld <= OrderedRunRead::kEventsDrawn,
              "a run read ahead is drawn whole");

namespace {

// A file read here: its events to the counting and, up to the bound, copied
// into the result for its page; its notes to the counting.
class ReadHere : public RunReceiver {
public:
    ReadHere(RunReceiver& counting, EventRecycler* recycler, std::vector<TimedEvent>& kept)
        : counting_(counting), recycler_(recycler), kept_(kept) {}

    void Event(const TimedEvent& event) override {
        counting_.Event(event);
        if (recycler_ != nullptr && ++events_ <= OrderedRunRead::kEventsDrawn)
            recycler_->CopyInto(kept_, event);
    }
    void Note(const LineNote& note) override { counting_.Note(note); }

private:
    RunReceiver& counting_;
    EventRecycler* recycler_;
    std::vector<TimedEvent>& kept_;
    std::size_t events_ = 0;
};

}  // namespace

OrderedRunRead::OrderedRunRead(FolderWalk& walk, std::size_t threads, bool keepEvents)
    : walk_(walk), keepEvents_(keepEvents) {
    if (threads > 0) readAhead_ = std::make_unique<RunReadAhead>(threads);
}

bool OrderedRunRead::Next(FoundFile& file) {
    // Files given: those waiting for a thread and one with each thread.
    const std::size_t mostPending = readAhead_ ? RunReadAhead::kFilesWaiting + readAhead_->Threads() : 1;
    FoundFile found;
    while (!walked_ && pending_.size() < mostPending) {
        if (!walk_.Next(found)) {
            walked_ = true;
            break;
        }
        const bool small = readAhead_ && found.bytes <= RunReadAhead::kLargestFileHeld;
        if (small) readAhead_->Give({found.full, TakeSpareEvents()});
        pending_.push_back({std::move(found), small});
    }
    if (pending_.empty()) return false;
    current_ = std::move(pending_.front());
    pending_.pop_front();
    file = current_.file;
    return true;
}

void OrderedRunRead::Read(RunReceiver& counting, RunFileResult& result) {
    RunReadAhead::Done done;
    if (current_.readAhead && readAhead_->Take(done) && !done.leftToCaller) {
        result = std::move(done.run);
        for (const TimedEvent& event : result.events) counting.Event(event);
        if (!keepEvents_) GiveBack(result.events);
        return;
    }
    GiveBack(done.run.events);
    ReadHere reader(counting, keepEvents_ ? &recycler_ : nullptr, result.events);
    result.outcome = fileReader_.Read(current_.file.full, reader);
}

void OrderedRunRead::GiveBack(std::vector<TimedEvent>& events) {
    // As many as files can be in flight; the memory of any more is let go.
    constexpr std::size_t kMostSpareRuns = 16;
    if (events.capacity() != 0 && spareEvents_.size() < kMostSpareRuns)
        spareEvents_.push_back(std::move(events));
    events.clear();
}

// The memory of a run's events taken back, for the next file read ahead.
std::vector<TimedEvent> OrderedRunRead::TakeSpareEvents() {
    std::vector<TimedEvent> spare;
    if (spareEvents_.empty()) return spare;
    spare = std::move(spareEvents_.back());
    spareEvents_.pop_back();
    return spare;
}
