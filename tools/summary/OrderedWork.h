// Jobs done on threads of their own and taken back in the order they were
// given, however the threads finish them. Each thread has a Worker of its
// own (which keeps its memory from job to job); a Worker has the types Job
// and Done and `Done Do(Job job)`, which must not throw. At most mostWaiting
// jobs wait for a thread, so what is held stays bounded. When no thread can
// be started, each job is done as it is given, by the caller's own Worker.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

template <typename Worker>
class OrderedWork {
public:
    using Job = typename Worker::Job;
    using Done = typename Worker::Done;

    OrderedWork(std::size_t threads, std::size_t mostWaiting) : mostWaiting_(mostWaiting) {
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
            callerWake_.wait(lock, [&] { return started_ == i + 1; });
        }
    }

    ~OrderedWork() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        jobWaiting_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    std::size_t Threads() const { return threads_.size(); }

    // Waits while mostWaiting jobs wait for the threads.
    void Give(Job job) {
        if (threads_.empty()) {
            done_.emplace(nextGiven_++, callersWorker_.Do(std::move(job)));
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        // Waits on a thread, never on the caller, who takes jobs back only
        // between the jobs it gives.
        callerWake_.wait(lock, [this] { return jobs_.size() < mostWaiting_; });
        jobs_.emplace_back(nextGiven_++, std::move(job));
        lock.unlock();
        jobWaiting_.notify_one();
    }

    // The oldest job given and not yet taken, once it is done: false when
    // it is not done yet (wait false) or none is left (wait true).
    bool Take(Done& done, bool wait) {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto next = [this] { return done_.find(nextTaken_); };
        if (wait) callerWake_.wait(lock, [&] { return next() != done_.end() || nextTaken_ == nextGiven_; });
        const auto found = next();
        if (found == done_.end()) return false;
        done = std::move(found->second);
        done_.erase(found);
        ++nextTaken_;
        return true;
    }

private:
    void Work() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++started_;
        }
        callerWake_.notify_one();
        Worker worker;
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex_);
            jobWaiting_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            const std::size_t number = jobs_.front().first;
            Job job = std::move(jobs_.front().second);
            jobs_.pop_front();
            lock.unlock();
            callerWake_.notify_one();  // room for the next job

            Done done = worker.Do(std::move(job));

            lock.lock();
            done_.emplace(number, std::move(done));
            lock.unlock();
            callerWake_.notify_one();
        }
    }

    const std::size_t mostWaiting_;
    std::mutex mutex_;
    // Each wakes only whom it concerns: a job given wakes one thread; a job
    // taken up or done wakes the caller, the only one who waits for those.
    std::condition_variable jobWaiting_;
    std::condition_variable callerWake_;
    std::deque<std::pair<std::size_t, Job>> jobs_;  // by the number given
    std::map<std::size_t, Done> done_;              // by the number given
    std::size_t nextGiven_ = 0;                     // the caller's only
    std::size_t nextTaken_ = 0;                     // changed by the caller only
    std::size_t started_ = 0;                       // threads running
    bool stopping_ = false;
    Worker callersWorker_;              // for jobs done by the caller
    std::vector<std::thread> threads_;  // last: started once everything they use is made
};
