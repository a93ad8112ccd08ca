/*
 * Keeps one entry per page name and a separate list of their order, both updated through Meet,
 * which Init and Destroy call. A run has to be framed by BeginRun and EndRun: the first clears the
 * run's own state, the second counts its last page and forgets unclosed openings.
 */
#include "SummaryPages.h"

#include <iterator>

namespace {

const std::string kNoPage;

}  // namespace

void PageFunnel::BeginRun() {
    ++run_;
    previous_.reset();
    lastOpened_.reset();
    reachedInRun_ = 0;
}

std::size_t PageFunnel::Meet(const std::string& name) {
    const auto found = byName_.find(name);
    std::size_t index = 0;
    if (found != byName_.end()) {
        index = found->second;
    } else {
        index = entries_.size();
        byName_.emplace(name, index);
        // A run meeting A then C, and a later one meeting A then B, give A, B, C. A new page that
        // comes first in its run goes to the front.
        const auto place = previous_ ? std::next(entries_[*previous_].place) : order_.begin();
        entries_.push_back({});
        entries_.back().row.name = name;
        entries_.back().place = order_.insert(place, index);
    }
    Entry& entry = entries_[index];
    if (entry.lastRun != run_) {
        entry.lastRun = run_;
        ++entry.row.runsReached;
        ++reachedInRun_;
    }
    previous_ = index;
    return index;
}

void PageFunnel::Init(const std::string& name, std::optional<long long> ms) {
    const std::size_t index = Meet(name);
    Entry& entry = entries_[index];
    ++entry.row.visits;
    if (entry.open.empty()) openInRun_.push_back(index);
    entry.open.push_back(ms);
    lastOpened_ = index;
}

// Closes the latest opening of that name, as the page of one run does; a
// destroy without its init is a page that was open before the events began.
void PageFunnel::Destroy(const std::string& name, std::optional<long long> ms) {
    // Meet counts the page as reached even when there is no opening to close; visits stay as they
    // are.
    Entry& entry = entries_[Meet(name)];
    if (entry.open.empty()) return;
    const std::optional<long long> since = entry.open.back();
    entry.open.pop_back();
    if (since && ms) {
        ++entry.row.timedVisits;
        // An end before its begin adds zero, but the visit still counts as timed.
        entry.row.totalMs += *ms > *since ? *ms - *since : 0;
    }
}

void PageFunnel::EndRun() {
    // Set by Init alone, so a destroy does not change the run's last page.
    if (lastOpened_) ++entries_[*lastOpened_].row.lastPageOf;
    for (std::size_t index : openInRun_) entries_[index].open.clear();
    openInRun_.clear();
}

std::vector<const PageRow*> PageFunnel::Rows() const {
    std::vector<const PageRow*> rows;
    for (std::size_t index : order_) rows.push_back(&entries_[index].row);
    return rows;
}

const std::string& PageFunnel::LastPageOfRun() const {
    return lastOpened_ ? entries_[*lastOpened_].row.name : kNoPage;
}
