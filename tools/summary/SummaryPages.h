// Which pages the runs reached, in the order the runs met them, and on which
// page each run's last page was. Memory grows with the number of distinct
// page names, not with the number of runs.
#pragma once

#include <cstddef>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "TextMatch.h"

struct PageRow {
    std::string name;
    std::size_t runsReached = 0;  // a run that opens a page twice counts once
    std::size_t lastPageOf = 0;   // runs whose last page opened was this one
    std::size_t visits = 0;       // every opening
    std::size_t timedVisits = 0;  // openings closed by a destroy, both with a time
    long long totalMs = 0;        // over the timed visits
};

class PageFunnel {
public:
    void BeginRun();
    void Init(const std::string& name, std::optional<long long> ms);
    void Destroy(const std::string& name, std::optional<long long> ms);
    void EndRun();

    // The pages in the order the runs met them: a page no run had met yet goes
    // right after the page its run met before it.
    std::vector<const PageRow*> Rows() const;
    // The last page opened in the run being read; empty when none.
    const std::string& LastPageOfRun() const;
    std::size_t PagesReachedInRun() const { return reachedInRun_; }

private:
    struct Entry {
        PageRow row;
        std::list<std::size_t>::iterator place;      // in order_
        std::size_t lastRun = 0;                     // the run that last reached it
        std::vector<std::optional<long long>> open;  // this run's openings not yet closed
    };
    std::size_t Meet(const std::string& name);

    std::vector<Entry> entries_;
    std::map<std::string, std::size_t, TextOrder> byName_;
    std::list<std::size_t> order_;  // indices into entries_
    std::size_t run_ = 0;
    std::optional<std::size_t> previous_;  // the page this run met last
    std::optional<std::size_t> lastOpened_;
    std::vector<std::size_t> openInRun_;  // entries with openings to forget at the run's end
    std::size_t reachedInRun_ = 0;
};
