/*
 * Sorts the events of one run at a time into counts that outlive the run. BeginRun must come
 * first, then Add for each event in the order they were logged, then EndRun, which folds the run
 * into the totals and hands out its facts. Add picks the counter by component, some also by event
 * name, and treats any component it does not name as a possible phase waypoint. Page and phase
 * times rest on the one clock kept in latestMs_.
 */
#include "SummaryTally.h"

#include <algorithm>
#include <utility>

#include "PhaseWaypoint.h"
#include "SetupResult.h"
#include "TextMatch.h"

namespace {

const std::string kNone;

// A missing attribute reads as the empty kNone, which lives as long as the program, so returning a
// reference to it is sound.
const std::string& AttributeOf(const TrackedEvent& event, std::string_view key) {
    const std::string* value = FindAttribute(event, key);
    return value != nullptr ? *value : kNone;
}

}  // namespace

void SummaryTally::BeginRun() {
    run_ = RunFacts();
    firstMs_.reset();
    latestMs_.reset();
    phaseBegins_.clear();
    pages_.BeginRun();
    hosts_.BeginRun();
    products_.BeginRun();
}

void SummaryTally::Add(const TimedEvent& timed) {
    const TrackedEvent& event = timed.event;
    if (run_.events++ == 0) run_.sessionId = event.sessionId;
    // An event without a readable time takes the time of the one before it;
    // a clock set back counts as standing still, as on the page of a run.
    if (const auto ms = times_.Milliseconds(timed.time)) {
        if (!firstMs_) firstMs_ = *ms;
        // Set together with firstMs_, so EndRun may read both once it has tested firstMs_. Times
        // of 1000, 4000 and 3000 leave 4000 here.
        latestMs_ = std::max(*ms, latestMs_.value_or(*ms));
    }
    // Empty until the run's first readable time, so the counters below must take an event without
    // one.
    const std::optional<long long> ms = latestMs_;
    if (Is(event.component, "wp.page") && Is(event.eventName, "e.page.init")) {
        pages_.Init(AttributeOf(event, "a.page.name"), ms);
    } else if (Is(event.component, "wp.page") && Is(event.eventName, "e.page.destroy")) {
        pages_.Destroy(AttributeOf(event, "a.page.name"), ms);
    } else if (Is(event.component, "wp.download")) {
        hosts_.Add(event.eventName, AttributeOf(event, "a.download.url"));
    } else if (Is(event.component, "wp.product") && StartsWith(event.eventName, "e.install.")) {
        products_.Install(event.eventName, AttributeOf(event, "a.product.name"));
    } else if (Is(event.component, "wp.solution.over.error")) {
        products_.Solution(event.attributes);
    } else if (Is(event.component, "wp.setup")) {
        if (const std::string* result = FindAttribute(event, kSetupResultKey)) {
            run_.resultKind = RunFacts::Result::Given;
            run_.result = *result;
        } else if (run_.resultKind == RunFacts::Result::NoDestroy) {
            // Only NoDestroy gives way here: a result already given is kept when a later
            // "wp.setup" comes without one.
            run_.resultKind = RunFacts::Result::NotGiven;
        }
    } else {
        std::string phase;
        bool begin = false;
        if (ReadPhaseWaypoint(event.component, phase, begin)) AddPhase(phase, begin, ms);
    }
}

// A phase lasts from its begin to the end after it.
void SummaryTally::AddPhase(const std::string& phase, bool begin, std::optional<long long> ms) {
    if (begin) {
        // A second begin of the same phase restarts it; the earlier begin is forgotten.
        phaseBegins_[phase] = ms;
        return;
    }
    const auto began = phaseBegins_.find(phase);
    if (began == phaseBegins_.end()) return;
    // A begin at 2000 and an end at 5500 add 3500. If either has no time, nothing is added, but
    // the begin is still used up.
    if (began->second && ms) durations_.AddPhase(phase, *ms - *began->second);
    phaseBegins_.erase(began);
}

RunFacts SummaryTally::EndRun() {
    ++runs_;
    switch (run_.resultKind) {
        case RunFacts::Result::Given:
            ++results_.given[GroupedSetupResult(run_.result)];
            break;
        case RunFacts::Result::NotGiven:
            ++results_.notGiven;
            break;
        case RunFacts::Result::NoDestroy:
            ++results_.noDestroy;
            break;
    }
    if (firstMs_) {
        run_.durationMs = *latestMs_ - *firstMs_;
        durations_.AddRun(*run_.durationMs);
    }
    // Asked for while the run is still open in the three counters, before their EndRun.
    run_.lastPage = pages_.LastPageOfRun();
    run_.pagesReached = pages_.PagesReachedInRun();
    run_.downloadsNotDone = hosts_.NotDoneInRun();
    run_.installsFailed = products_.FailedInRun();
    pages_.EndRun();
    hosts_.EndRun();
    products_.EndRun();
    return std::move(run_);  // BeginRun starts the next afresh
}
