#include "RunReadAhead.h"

#include <exception>
#include <fstream>
#include <utility>

namespace {

// The run of one file, held: its events copied into recycled memory, up to
// a bound past which it keeps nothing more.
class HeldRun : public RunReceiver {
public:
    HeldRun(EventRecycler& recycler, RunFileResult& run)
        : recycler_(recycler), events_(run.events), notes_(run.notes) {}

    void Event(const TimedEvent& event) override {
        if (overflowed_) return;
        // The texts' bytes are counted too: a file may have grown since it
        // was listed.
        textBytes_ += TextBytes(event);
        if (events_.size() == RunReadAhead::kMostEventsHeld || textBytes_ > kMostTextBytes) {
            overflowed_ = true;
            return;
        }
        recycler_.CopyInto(events_, event);
    }
    void Note(const LineNote& note) override { notes_.Add(note); }

    bool Overflowed() const { return overflowed_; }

private:
    static constexpr unsigned long long kMostTextBytes = 2 * RunReadAhead::kLargestFileHeld;

    static std::size_t TextBytes(const TimedEvent& timed) {
        const TrackedEvent& event = timed.event;
        std::size_t bytes = timed.time.size() + event.sessionId.size() + event.component.size();
        for (const auto& [key, value] : event.attributes) bytes += key.size() + value.size();
        return bytes;
    }

    EventRecycler& recycler_;
    std::vector<TimedEvent>& events_;
    RunNotes& notes_;
    unsigned long long textBytes_ = 0;
    bool overflowed_ = false;
};

}  // namespace

RunReadAhead::RunReadAhead(std::size_t threads)
    : madeBeforeThreads_(MadeBeforeThreads()), work_(threads, kFilesWaiting) {}

// The C++ library of the MSVC-ABI build makes the locale every stream uses
// on first use, in a function's static that is not guarded (see the
// toolchain's flags): a stream made here, before any thread, makes it once.
int RunReadAhead::MadeBeforeThreads() {
    const std::ifstream stream;
    return stream.good() ? 1 : 0;
}

RunReadAhead::Done RunReadAhead::Reader::Do(Job job) {
    recycler_.GiveBack(job.spare);
    Done done;
    done.run.events = std::move(job.spare);  // empty, with its memory
    // A file that cannot be held (too many events, or no memory for them)
    // is left to the caller, who reads it as it reads a large file.
    try {
        HeldRun run(recycler_, done.run);
        done.run.outcome = files_.Read(job.file, run);
        done.leftToCaller = run.Overflowed();
    } catch (const std::exception&) {
        done.leftToCaller = true;
    }
    if (done.leftToCaller) {
        recycler_.GiveBack(done.run.events);
        done.run.notes = RunNotes();
    }
    return done;
}
