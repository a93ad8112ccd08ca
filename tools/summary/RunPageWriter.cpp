#include "RunPageWriter.h"

#include <exception>
#include <system_error>
#include <utility>

#include "PageFile.h"
#include "RunTimeline.h"

namespace {

// The memory of a page's text is kept for the next page up to this size.
constexpr std::size_t kLargestPageKept = 1 << 20;

}  // namespace

RunPageWriter::RunPageWriter(std::size_t threads) {
    // One thread at a time, each running before the next starts: the C++
    // library of the MSVC-ABI build keeps a thread's data in a function's
    // static, made unguarded on first use (see the toolchain's flags), so
    // two threads starting at once could both make it.
    for (std::size_t i = 0; i < threads; ++i) {
        try {
            threads_.emplace_back([this] { Work(); });
        } catch (const std::system_error&) {
            break;  // the threads made so far do the work
        }
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return started_ == i + 1; });
    }
}

RunPageWriter::~RunPageWriter() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

void RunPageWriter::Give(Job job) {
    if (threads_.empty()) {
        done_.emplace(nextGiven_++, Draw(std::move(job), callerPageText_));
        return;
    }
    std::unique_lock<std::mutex> lock(mutex_);
    // Waits on the thread, never on the caller, who takes pages only
    // between the runs it gives.
    changed_.wait(lock, [this] { return jobs_.size() < kPagesWaiting; });
    jobs_.emplace_back(nextGiven_++, std::move(job));
    lock.unlock();
    changed_.notify_all();
}

bool RunPageWriter::Take(Done& done, bool wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    const auto next = [this] { return done_.find(nextTaken_); };
    if (wait) changed_.wait(lock, [&] { return next() != done_.end() || nextTaken_ == nextGiven_; });
    const auto found = next();
    if (found == done_.end()) return false;
    done = std::move(found->second);
    done_.erase(found);
    ++nextTaken_;
    lock.unlock();
    changed_.notify_all();
    return true;
}

void RunPageWriter::Work() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        ++started_;
    }
    changed_.notify_all();
    std::string pageText;  // the thread's page, its memory kept from page to page
    for (;;) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        const std::size_t number = jobs_.front().first;
        Job job = std::move(jobs_.front().second);
        jobs_.pop_front();
        lock.unlock();

        Done done = Draw(std::move(job), pageText);

        lock.lock();
        done_.emplace(number, std::move(done));
        lock.unlock();
        changed_.notify_all();
    }
}

RunPageWriter::Done RunPageWriter::Draw(Job job, std::string& pageText) {
    Done done;
    done.file = job.file;
    // A page that cannot be drawn (no memory for a huge run) is a page not
    // written, never the end of the program, as an exception leaving a
    // thread would be.
    try {
        RunTimeline timeline = BuildTimeline(std::move(job.events));
        RenderRunPage(timeline, job.source, pageText);
        done.written = WriteTextFile(job.file, pageText);
        done.events = std::move(timeline.events);
    } catch (const std::exception&) {
        done.written = false;
    }
    if (pageText.capacity() > kLargestPageKept) std::string().swap(pageText);
    return done;
}
