// The summary of many runs, built one run and one event at a time: the
// set-up results, the pages, downloads by host, installs by product and the
// durations. Nothing of a run is kept once it has been counted, so memory
// depends on the number of distinct pages, hosts and products only.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "SummaryDownloads.h"
#include "SummaryDurations.h"
#include "SummaryPages.h"
#include "SummaryProducts.h"
#include "SummaryTimes.h"
#include "TextMatch.h"
#include "TimedEvent.h"

// The key on "wp.setup" that the installer gives its result in.
constexpr const char* kSetupResultKey = "a.setup.result";

// One run as the list of runs shows it.
struct RunFacts {
    std::size_t events = 0;
    std::string sessionId;  // of the first event
    enum class Result { Given, NotGiven, NoDestroy } resultKind = Result::NoDestroy;
    std::string result;  // the given one
    std::optional<long long> durationMs;
    std::string lastPage;
    std::size_t pagesReached = 0;
    std::size_t downloadsNotDone = 0;
    std::size_t installsFailed = 0;
};

struct ResultCounts {
    // By the value of kSetupResultKey, the known ones whatever their case
    // (GroupedSetupResult).
    std::map<std::string, std::size_t> given;
    std::size_t notGiven = 0;   // a "wp.setup" sent without it
    std::size_t noDestroy = 0;  // no "wp.setup" sent: the run ended before Destroy
};

class SummaryTally {
public:
    void BeginRun();
    void Add(const TimedEvent& timed);
    // Counts the run in and says what it showed.
    RunFacts EndRun();

    std::size_t Runs() const { return runs_; }
    const ResultCounts& Results() const { return results_; }
    const PageFunnel& Pages() const { return pages_; }
    const DownloadHosts& Hosts() const { return hosts_; }
    const ProductInstalls& Products() const { return products_; }
    const RunDurations& Durations() const { return durations_; }

private:
    void AddPhase(const std::string& phase, bool begin, std::optional<long long> ms);

    std::size_t runs_ = 0;
    ResultCounts results_;
    PageFunnel pages_;
    DownloadHosts hosts_;
    ProductInstalls products_;
    RunDurations durations_;

    // The run being read.
    RunFacts run_;
    EventTimeReader times_;
    std::optional<long long> firstMs_, latestMs_;
    std::map<std::string, std::optional<long long>, TextOrder> phaseBegins_;
};
