#include "RunTimeline.h"

#include <iterator>
#include <map>
#include <string_view>

#include "PhaseWaypoint.h"
#include "TextMatch.h"

namespace {

std::string AttributeOf(const TrackedEvent& event, std::string_view key) {
    const std::string* value = FindAttribute(event, key);
    return value != nullptr ? *value : std::string();
}

bool IsInstallEvent(const TrackedEvent& event) {
    return Is(event.component, "wp.product") && StartsWith(event.eventName, "e.install.");
}

bool IsDestroyWaypoint(const TrackedEvent& event) {
    return Is(event.component, "wp.setup") || Is(event.component, "wp.solution.over.error") ||
           (Is(event.component, "wp.product") && !IsInstallEvent(event));
}

// The lanes of one kind keyed by their label (a URL or a product name), with
// the attempt that is open in each.
class AttemptLanes {
public:
    explicit AttemptLanes(LaneKind kind) : kind_(kind) {}

    Lane& LaneFor(const std::string& label) {
        const auto found = byLabel_.find(label);
        if (found != byLabel_.end()) return lanes_[found->second].lane;
        byLabel_[label] = lanes_.size();
        lanes_.push_back({});
        lanes_.back().lane.kind = kind_;
        lanes_.back().lane.label = label;
        return lanes_.back().lane;
    }

    void Begin(const std::string& label, std::size_t event) {
        Close(label);
        Entry& entry = EntryFor(label);
        entry.lane.bars.push_back({event, std::nullopt, std::nullopt, Outcome::Unfinished});
        entry.open = true;
        entry.hadError = false;
        entry.last = event;
    }

    // An end, cancel or install error: closes the open attempt, or stands
    // for one whose begin is not among the events.
    void Finish(const std::string& label, std::size_t event, Outcome outcome) {
        Entry& entry = EntryFor(label);
        if (!entry.open) entry.lane.bars.push_back({std::nullopt, std::nullopt, std::nullopt, outcome});
        entry.lane.bars.back().end = event;
        entry.lane.bars.back().outcome = outcome;
        entry.open = false;
    }

    void Mark(const std::string& label, std::size_t event, bool isError) {
        Entry& entry = EntryFor(label);
        entry.lane.marks.push_back(event);
        if (!entry.open) return;
        entry.last = event;
        entry.hadError = entry.hadError || isError;
    }

    // An attempt still open when another begins, or at the end of the run:
    // after an error it failed where its last event was; otherwise it was
    // unfinished (and runs on to the end of the events when the run ends).
    void Close(const std::string& label, bool atRunEnd = false) {
        Entry& entry = EntryFor(label);
        if (!entry.open) return;
        Interval& bar = entry.lane.bars.back();
        bar.outcome = entry.hadError ? Outcome::Failed : Outcome::Unfinished;
        if (entry.hadError || !atRunEnd) bar.drawnTo = entry.last;
        entry.open = false;
    }

    std::vector<Lane> TakeLanes() {
        std::vector<Lane> lanes;
        for (Entry& entry : lanes_) {
            Close(entry.lane.label, true);
            lanes.push_back(std::move(entry.lane));
        }
        return lanes;
    }

private:
    struct Entry {
        Lane lane;
        bool open = false;
        bool hadError = false;
        std::size_t last = 0;
    };
    Entry& EntryFor(const std::string& label) {
        LaneFor(label);
        return lanes_[byLabel_.at(label)];
    }

    LaneKind kind_;
    std::vector<Entry> lanes_;
    std::map<std::string, std::size_t> byLabel_;
};

class TimelineBuilder {
public:
    explicit TimelineBuilder(RunTimeline& timeline) : timeline_(timeline) {}

    void Add(std::size_t index) {
        const TrackedEvent& event = timeline_.events[index].event;
        std::string phase;
        bool begin = false;
        if (ReadPhaseWaypoint(event.component, phase, begin)) {
            AddPhase(phase, begin, index);
        } else if (Is(event.component, "wp.page") && Is(event.eventName, "e.page.init")) {
            pages_.push_back({LaneKind::Page, AttributeOf(event, "a.page.name"), {}, {}});
            pages_.back().bars.push_back({index, std::nullopt, std::nullopt, Outcome::Unfinished});
            openPages_.push_back(pages_.size() - 1);
        } else if (Is(event.component, "wp.page") && Is(event.eventName, "e.page.destroy")) {
            ClosePage(AttributeOf(event, "a.page.name"), index);
        } else if (IsInterfaceEvent(event)) {
            Lane& lane = openPages_.empty() ? outside_ : pages_[openPages_.back()];
            lane.marks.push_back(index);
        } else if (Is(event.component, "wp.download")) {
            AddDownload(event, index);
        } else if (IsInstallEvent(event)) {
            AddInstall(event, index);
        } else if (IsDestroyWaypoint(event)) {
            timeline_.waypoints.push_back(index);
        } else {
            other_.marks.push_back(index);
        }
    }

    void Finish() {
        for (Lane& page : pages_) timeline_.lanes.push_back(std::move(page));
        if (!outside_.marks.empty()) timeline_.lanes.push_back(std::move(outside_));
        for (Lane& lane : downloads_.TakeLanes()) timeline_.lanes.push_back(std::move(lane));
        for (Lane& lane : installs_.TakeLanes()) timeline_.lanes.push_back(std::move(lane));
        if (!other_.marks.empty()) timeline_.lanes.push_back(std::move(other_));
    }

private:
    // An end closes the open band of its phase, whatever other phases began
    // since. A begin while its phase is open restarts it, as a download's
    // begin restarts a download: the band left open stops at its begin
    // instead of running on under the new one to the end of the run.
    void AddPhase(const std::string& phase, bool begin, std::size_t index) {
        Band* open = nullptr;
        for (auto band = timeline_.bands.rbegin(); band != timeline_.bands.rend() && !open; ++band) {
            if (band->phase == phase && band->interval.begin && !band->interval.end &&
                !band->interval.drawnTo)
                open = &*band;
        }
        if (begin) {
            if (open) open->interval.drawnTo = open->interval.begin;
            timeline_.bands.push_back({phase, {index, std::nullopt, std::nullopt, Outcome::Unfinished}});
        } else if (open) {
            open->interval.end = index;
            open->interval.outcome = Outcome::Done;
        } else {
            timeline_.bands.push_back({phase, {std::nullopt, index, std::nullopt, Outcome::Done}});
        }
    }

    // Closes the latest open page of that name; a destroy without its init
    // is a page that was open before the events began.
    void ClosePage(const std::string& name, std::size_t index) {
        for (auto open = openPages_.rbegin(); open != openPages_.rend(); ++open) {
            Lane& page = pages_[*open];
            if (page.label != name) continue;
            page.bars.back().end = index;
            page.bars.back().outcome = Outcome::Done;
            openPages_.erase(std::next(open).base());
            return;
        }
        pages_.push_back({LaneKind::Page, name, {{std::nullopt, index, std::nullopt, Outcome::Done}}, {}});
    }

    void AddDownload(const TrackedEvent& event, std::size_t index) {
        const std::string url = AttributeOf(event, "a.download.url");
        if (Is(event.eventName, "e.download.begin")) {
            downloads_.Begin(url, index);
        } else if (Is(event.eventName, "e.download.end")) {
            downloads_.Finish(url, index, Outcome::Done);
        } else if (Is(event.eventName, "e.download.cancel")) {
            downloads_.Finish(url, index, Outcome::Cancelled);
        } else {
            downloads_.Mark(url, index, Is(event.eventName, "e.download.error"));
        }
    }

    void AddInstall(const TrackedEvent& event, std::size_t index) {
        const std::string product = AttributeOf(event, "a.product.name");
        if (Is(event.eventName, "e.install.begin")) {
            installs_.Begin(product, index);
        } else if (Is(event.eventName, "e.install.end")) {
            installs_.Finish(product, index, Outcome::Done);
        } else if (Is(event.eventName, "e.install.error")) {
            installs_.Finish(product, index, Outcome::Failed);
        } else if (Is(event.eventName, "e.install.cancel")) {
            installs_.Finish(product, index, Outcome::Cancelled);
        } else {
            installs_.Mark(product, index, false);
        }
    }

    RunTimeline& timeline_;
    std::vector<Lane> pages_;
    std::vector<std::size_t> openPages_;  // indices into pages_, oldest first
    Lane outside_{LaneKind::OutsidePages, "", {}, {}};
    Lane other_{LaneKind::Other, "", {}, {}};
    AttemptLanes downloads_{LaneKind::Download};
    AttemptLanes installs_{LaneKind::Install};
};

}  // namespace

bool IsInterfaceEvent(const TrackedEvent& event) {
    static constexpr std::string_view kInterfaceComponents[] = {
        "wp.page",
        "wp.button",
        "wp.combobox",
        "wp.editbox",
        "wp.infolink",
        "wp.documentationlink",
        "wp.supportlink",
        "wp.systemrequirelink",
        "wp.tab",
        "wp.accordion.open",
        "wp.accordion.close",
        "wp.accordion",  // from a diagnostic log, which does not say open or close
        "wp.leveled.alert.read",
        "wp.dependency.alert.read",
        "wp.install.reboot",
        "wp.warning",
        "wp.downloadsp"};
    for (const std::string_view component : kInterfaceComponents) {
        if (Is(event.component, component)) return true;
    }
    return false;
}

RunTimeline BuildTimeline(std::vector<TimedEvent> events) {
    RunTimeline timeline;
    timeline.events = std::move(events);
    TimelineBuilder builder(timeline);
    for (std::size_t i = 0; i < timeline.events.size(); ++i) builder.Add(i);
    builder.Finish();
    return timeline;
}
