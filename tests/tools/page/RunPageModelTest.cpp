// What the page of a run is drawn from: event times, texts made safe for
// markup, lines of an event file, the meaning of the events on the time line
// and their places on the axis. The page itself is checked in a browser
// (page/page_check.py).
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "EventFile.h"
#include "EventTime.h"
#include "HtmlText.h"
#include "PageParts.h"
#include "RunPage.h"
#include "RunTimeline.h"
#include "TimeAxis.h"
#include "TimedEventMaker.h"

namespace {

using Attributes = std::map<std::string, std::string>;

// The time defaults to empty text, so the tests of how events pair up can leave it out: what they
// expect is written as positions in the list of events, counted from 0. The tests of the axis pass
// a time, because there the distance between events matters.
TimedEvent Event(const std::string& component, Attributes attributes, const std::string& time = "") {
    return MakeTimedEvent(component, std::move(attributes), time);
}

TimedEvent Page(const std::string& what, const std::string& name) {
    return Event("wp.page", {{"a.event.name", "e.page." + what}, {"a.page.name", name}});
}
TimedEvent Download(const std::string& what, const std::string& url) {
    return Event("wp.download", {{"a.event.name", "e.download." + what}, {"a.download.url", url}});
}
TimedEvent Install(const std::string& what, const std::string& product) {
    return Event("wp.product", {{"a.event.name", "e.install." + what}, {"a.product.name", product}});
}

TEST(RunPageModel, EventTimesAreReadOnlyInTheSdkForm) {
    const struct {
        const char* text;
        // Empty stands for a text that must be refused. A number could not serve as that mark,
        // because 0 is a valid result: it is the first row, the start of 1970.
        std::optional<long long> ms;
    } cases[] = {
        {"1970-01-01T00:00:00.000Z", 0},
        {"1970-01-01T00:00:01Z", 1000},
        {"2026-12-22T14:41:04.123Z", 1797950464123LL},
        {"2024-02-29T23:59:59.9999Z", 1709251199999LL},  // leap day; digits past the third ignored
        {"2026-12-22T14:41:04.5Z", 1797950464500LL},
        {"2025-02-29T00:00:00.000Z", std::nullopt},  // no leap day that year
        {"2026-13-01T00:00:00.000Z", std::nullopt},
        {"2026-12-22T24:00:00.000Z", std::nullopt},
        {"2026-12-22T14:41:04.123", std::nullopt},  // no Z
        {"2026-12-22T14:41:04.Z", std::nullopt},
        {"2026-12-22 14:41:04.123Z", std::nullopt},
        {"<b>noon</b>", std::nullopt},
        {"", std::nullopt},
    };
    // The digits after the point are read as a decimal fraction, not as a count: ".5" adds 500 ms,
    // while ".9999" is cut to 999 ms and does not round up into the next second. A point with no
    // digit after it is refused, though leaving out the point and the fraction together is
    // allowed.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UtcMilliseconds(c.text), c.ms);
    }
}

TEST(RunPageModel, TextsAreEscapedAndMadeValid) {
    const struct {
        // A std::string and not a char pointer, because one row holds a NUL inside the text. It is
        // built with its length, 5, so that the byte and the "x" after it are part of the input; a
        // plain literal would end at the NUL.
        std::string text;
        std::string escaped;
    } cases[] = {
        {"<script>&\"'</script>", "&lt;script&gt;&amp;&quot;&#39;&lt;/script&gt;"},
        {"&amp;", "&amp;amp;"},
        {"tab\tline\ncr\r", "tab\tline\ncr\r"},
        {std::string("nul\0x", 5), "nul\xEF\xBF\xBDx"},
        {"bell\x07 del\x7F", "bell\xEF\xBF\xBD del\xEF\xBF\xBD"},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"high \xF4\x90\x80\x80", "high \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    // Bytes that are not valid UTF-8 are replaced one by one, not sequence by sequence: the three
    // bytes of the encoded surrogate become three U+FFFD, and the two bytes of the cut character
    // become two. Tab, line feed and carriage return pass unchanged, while the other control
    // characters tried here, NUL, bell and DEL, are replaced. An entity already in the text is
    // escaped again, so that the page shows it as it was written.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HtmlEscaped(c.text), c.escaped);
    }
    // Long labels keep their start and end, and are cut between characters.
    EXPECT_EQ(Shortened("https://example.com/a/StudioPro.kpx", 12), "http\xE2\x80\xA6Pro.kpx");
    // The limit counts characters, not bytes, and includes the ellipsis. Here five characters of
    // two bytes each are cut to 4: one from the start, the ellipsis and two from the end. In the
    // URL above, a limit of 12 is spent as 4 + 1 + 7.
    EXPECT_EQ(Shortened("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 4),
              "\xC3\xA9\xE2\x80\xA6\xC3\xA9\xC3\xA9");
    // A text exactly as long as the limit is left whole; the ellipsis appears once something has
    // to go.
    EXPECT_EQ(Shortened("short", 5), "short");
    // With a limit of 1 the ellipsis takes all the room there is, and nothing of the text remains.
    EXPECT_EQ(Shortened("short", 1), "\xE2\x80\xA6");
}

TEST(RunPageModel, AnEventFileIsReadLineByLineAndBadLinesAreNamed) {
    // Six lines, each with its own ending or flaw: a byte order mark before a good event that ends
    // in CR LF, an empty line, a line that is not JSON, an object without an event, an event with
    // a stray byte, and a last line cut off with no line end. The stray byte stands in an ordinary
    // literal between the raw ones, because a raw literal would keep the escape as four plain
    // characters.
    const std::string bytes =
        "\xEF\xBB\xBF"
        R"({"session_id":"s","sequence":1,"time":"2026-12-22T14:41:04.123Z","event":{"type":9,"scope":35,)"
        R"("facets":{"component":{"name":"wp.page","attributes":{"a.event.name":"e.page.init","a.page.name":"W"}}}}})"
        "\r\n"
        "\n"
        "not json\n"
        R"({"session_id":"s","sequence":2})"
        "\n"
        R"({"event":{"scope":"x","facets":{"component":{"name":"wp.tab","attributes":{"a.tab.name":")"
        "bad\xFFtab"
        R"("}}}}})"
        "\n"
        R"({"session_id":"s","sequence":4,"ti)";
    const EventFileContents contents = ReadEventFile(bytes);
    // This must stop the test when it fails, since the lines below index both events. The problems
    // are printed with it, as they tell which line was dropped and why.
    ASSERT_EQ(contents.events.size(), 2u) << ::testing::PrintToString(contents.problems);
    const TrackedEvent& first = contents.events[0].event;
    EXPECT_EQ(first.sessionId, "s");
    EXPECT_EQ(first.sequence, 1);
    EXPECT_EQ(contents.events[0].time, "2026-12-22T14:41:04.123Z");
    EXPECT_EQ(first.type, 9);
    EXPECT_EQ(first.scope, 35);
    EXPECT_EQ(first.component, "wp.page");
    EXPECT_EQ(first.eventName, "e.page.init");
    // Missing parts stay empty; a stray byte costs one character, not the event.
    const TimedEvent& second = contents.events[1];
    EXPECT_EQ(second.event.sessionId, "");
    EXPECT_EQ(second.event.sequence, 2);  // its place among the events read
    EXPECT_EQ(second.time, "");
    // The scope in the file is the text "x" and not a number. It is read as -1, and the rest of
    // the event is kept.
    EXPECT_EQ(second.event.scope, -1);
    EXPECT_EQ(second.event.attributes.at("a.tab.name"), "bad\xEF\xBF\xBDtab");
    EXPECT_EQ(contents.problems,
              (std::vector<std::string>{"line 3: not a JSON object", "line 4: no \"event\" object",
                                        "line 6: not a JSON object"}));
}

TEST(RunPageModel, EveryEventHasOnePlaceOnTheTimeline) {
    const std::string cdn = "https://cdn.example/a.kpx";
    std::vector<TimedEvent> events = {
        Event("wp.tab", {{"a.tab.name", "before any page"}}),     // 0
        Page("destroy", "Opened before the file began"),          // 1
        Event("wp.setup.installation.begin", {}),                 // 2
        Page("init", "Outer"),                                    // 3
        Page("init", "Inner"),                                    // 4
        Event("wp.button", {{"a.button.caption", "Next"}}),       // 5
        Page("destroy", "Inner"),                                 // 6
        Event("wp.warning", {{"a.warning.message", "!"}}),        // 7
        Download("begin", cdn),                                   // 8
        Download("error", cdn),                                   // 9
        Download("begin", cdn),                                   // 10
        Download("pause", cdn),                                   // 11
        Download("begin", "https://never.example/b.kpx"),         // 12
        Install("error", "No Begin"),                             // 13
        Install("begin", "Studio Pro"),                           // 14
        Install("cancel", "Studio Pro"),                          // 15
        Event("wp.custom", {{"a.custom.name", "x"}}),             // 16
        Event("wp.setup", {{"a.setup.result", "failed"}}),        // 17
        Event("wp.product", {{"a.product.name", "studio pro"}}),  // 18
        Event("wp.solution.over.error", {}),                      // 19
    };
    // The numbers beside the events above are their positions in this list, and the expectations
    // below refer to events by them. Adding or removing an event shifts each number after it.
    const RunTimeline timeline = BuildTimeline(events);

    ASSERT_EQ(timeline.bands.size(), 1u);  // never ended: drawn to the end of the run
    EXPECT_EQ(timeline.bands[0].phase, "installation");
    EXPECT_EQ(timeline.bands[0].interval.begin, 2u);
    EXPECT_EQ(timeline.bands[0].interval.end, std::nullopt);
    EXPECT_EQ(timeline.bands[0].interval.drawnTo, std::nullopt);
    EXPECT_EQ(timeline.bands[0].interval.outcome, Outcome::Unfinished);

    // One expected lane. The bars are flattened to three entries each so that they compare as one
    // plain list: {8, none, 9, 10, none, none} is a bar begun at 8, never ended and drawn to 9,
    // followed by one begun at 10 that runs on. The outcomes list has one entry for each three of
    // these.
    struct Expected {
        LaneKind kind;
        std::string label;
        std::vector<std::optional<std::size_t>> bars;  // begin, end, drawnTo of each
        std::vector<Outcome> outcomes;
        std::vector<std::size_t> marks;
    };
    // The order of lanes is part of what is checked: pages, then events outside pages, downloads,
    // installs and the rest. Pages, downloads and installs stand in the order in which their names
    // first appear among the events.
    const std::vector<Expected> expected = {
        {LaneKind::Page,
         "Opened before the file began",
         {std::nullopt, 1, std::nullopt},
         {Outcome::Done},
         {}},
        // Outer never closes; the warning after Inner closed is Outer's.
        {LaneKind::Page, "Outer", {3, std::nullopt, std::nullopt}, {Outcome::Unfinished}, {7}},
        {LaneKind::Page, "Inner", {4, 6, std::nullopt}, {Outcome::Done}, {5}},
        {LaneKind::OutsidePages, "", {}, {}, {0}},
        // The first attempt failed at its error when the second began; the
        // second was still running when the events stopped.
        {LaneKind::Download,
         cdn,
         {8, std::nullopt, 9, 10, std::nullopt, std::nullopt},
         {Outcome::Failed, Outcome::Unfinished},
         {9, 11}},
        {LaneKind::Download,
         "https://never.example/b.kpx",
         {12, std::nullopt, std::nullopt},
         {Outcome::Unfinished},
         {}},
        {LaneKind::Install, "No Begin", {std::nullopt, 13, std::nullopt}, {Outcome::Failed}, {}},
        {LaneKind::Install, "Studio Pro", {14, 15, std::nullopt}, {Outcome::Cancelled}, {}},
        {LaneKind::Other, "", {}, {}, {16}},
    };
    // A wrong number of lanes has to end the test here, because the loop uses the same index for
    // both lists.
    ASSERT_EQ(timeline.lanes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("lane " + std::to_string(i) + " " + expected[i].label);
        const Lane& lane = timeline.lanes[i];
        EXPECT_EQ(lane.kind, expected[i].kind);
        EXPECT_EQ(lane.label, expected[i].label);
        std::vector<std::optional<std::size_t>> bars;
        std::vector<Outcome> outcomes;
        for (const Interval& bar : lane.bars) {
            bars.insert(bars.end(), {bar.begin, bar.end, bar.drawnTo});
            outcomes.push_back(bar.outcome);
        }
        EXPECT_EQ(bars, expected[i].bars);
        EXPECT_EQ(outcomes, expected[i].outcomes);
        EXPECT_EQ(lane.marks, expected[i].marks);
    }
    // Event 18 is a wp.product event, but it has no e.install name, so it becomes a waypoint and
    // neither opens a lane nor joins "Studio Pro". Event 2 shows the other side: its component
    // also starts with wp.setup, yet it begins a phase and so belongs to a band.
    EXPECT_EQ(timeline.waypoints, (std::vector<std::size_t>{17, 18, 19}));
}

// The phase is part of the component name and not an attribute: Phase("installation", "begin")
// gives wp.setup.installation.begin with no attributes at all.
TimedEvent Phase(const std::string& phase, const std::string& what) {
    return Event("wp.setup." + phase + "." + what, {});
}
// A click names no page. The timeline has to place it by the pages open at that moment, which is
// what the cases below use it to show.
TimedEvent Click() { return Event("wp.button", {{"a.button.caption", "Next"}}); }

// An interval as "begin-end outcome": "start" for a begin before the events,
// "(n)" for an open interval drawn to event n, "run end" for one drawn on.
std::string IntervalText(const Interval& interval) {
    // Reads the index without a check, so each use below first asks whether the optional holds
    // one.
    const auto at = [](const std::optional<std::size_t>& index) { return std::to_string(*index); };
    std::string text = (interval.begin ? at(interval.begin) : "start") + "-";
    text += interval.end ? at(interval.end) : interval.drawnTo ? "(" + at(interval.drawnTo) + ")" : "run end";
    // Indexed by the number of the enum value, so these words must stand in the order of Outcome's
    // values. If that order changed, this would still compile and give the wrong word. An interval
    // begun at 0, without an end, drawn to 1 and unfinished reads "0-(1) unfinished".
    const char* const kOutcomes[] = {"done", "failed", "cancelled", "unfinished"};
    return text + " " + kOutcomes[static_cast<int>(interval.outcome)];
}

// The timeline as lines of text: each band, then each lane with its bars
// and marks.
std::vector<std::string> TimelineText(const RunTimeline& timeline) {
    std::vector<std::string> lines;
    for (const Band& band : timeline.bands)
        lines.push_back("phase " + band.phase + ": " + IntervalText(band.interval));
    // These must follow the order of LaneKind's values, as the outcome words follow theirs. The
    // kinds that are followed by a name end in a space; the two whose lanes have an empty label do
    // not, so that the colon comes straight after them.
    const char* const kKinds[] = {"page ", "outside pages", "download ", "install ", "other"};
    for (const Lane& lane : timeline.lanes) {
        std::string line = kKinds[static_cast<int>(lane.kind)] + lane.label + ":";
        for (std::size_t i = 0; i < lane.bars.size(); ++i)
            line += (i ? ", " : " ") + IntervalText(lane.bars[i]);
        // A lane may have bars, marks or both. With bars a line reads "page A: 1-3 done | marks
        // 2", and without them "outside pages: | marks 2".
        if (!lane.marks.empty()) line += " | marks";
        for (std::size_t mark : lane.marks) line += " " + std::to_string(mark);
        lines.push_back(line);
    }
    return lines;
}

// Every kind of span the timeline pairs up, closed out of order, begun again
// after a pause, an error, an end or a cancel, never closed, or closed
// without a begin among the events. Events are numbered from 0.
TEST(RunPageModel, SpansPairUpByKindAndName) {
    const std::string u = "https://u.example/a.kpx";
    const std::string v = "https://v.example/b.kpx";
    // An error means different things by kind. For an install it closes the bar as failed. For a
    // download it is a mark, and the attempt stays open: an end after it still makes the bar "1-4
    // done". If no end or new begin follows, the bar stops at the download's last event, as in
    // "0-(2) failed" for begin, error and retry. A download without an error that is never closed
    // runs on to the end of the run instead.
    const struct {
        const char* what;
        std::vector<TimedEvent> events;
        std::vector<std::string> timeline;
    } cases[] = {
        {"an outer page destroyed first: the click after it is the inner page's",
         {Page("init", "A"), Page("init", "B"), Page("destroy", "A"), Click(), Page("destroy", "B")},
         {"page A: 0-2 done", "page B: 1-4 done | marks 3"}},
        {"a page opened inside one of its name: a destroy closes the inner one",
         {Page("init", "A"), Page("init", "A"), Click(), Page("destroy", "A"), Click(), Page("destroy", "A")},
         {"page A: 0-5 done | marks 4", "page A: 1-3 done | marks 2"}},
        {"a page opened again after it closed, and a click between",
         {Page("init", "A"), Page("destroy", "A"), Click(), Page("init", "A"), Click()},
         {"page A: 0-1 done", "page A: 3-run end unfinished | marks 4", "outside pages: | marks 2"}},
        {"a page destroyed that was open before the events, inside an open one",
         {Page("init", "A"), Page("destroy", "B"), Click(), Page("destroy", "A")},
         {"page A: 0-3 done | marks 2", "page B: start-1 done"}},
        {"phases ended out of order",
         {Phase("initialization", "begin"), Phase("configuration", "begin"), Phase("initialization", "end"),
          Phase("configuration", "end")},
         {"phase initialization: 0-2 done", "phase configuration: 1-3 done"}},
        {"a phase begun again before its end stops where it began",
         {Phase("installation", "begin"), Click(), Phase("installation", "begin"),
          Phase("installation", "end"), Phase("installation", "begin")},
         {"phase installation: 0-(0) unfinished", "phase installation: 2-3 done",
          "phase installation: 4-run end unfinished", "outside pages: | marks 1"}},
        {"a phase ended without its begin, and one begun after its end",
         {Phase("configuration", "end"), Phase("configuration", "begin"), Phase("installation", "begin"),
          Phase("configuration", "end"), Phase("installation", "end")},
         {"phase configuration: start-0 done", "phase configuration: 1-3 done",
          "phase installation: 2-4 done"}},
        {"a download begun again after a pause: the first attempt stops at its pause",
         {Download("begin", u), Download("pause", u), Download("begin", u), Download("end", u)},
         {"download " + u + ": 0-(1) unfinished, 2-3 done | marks 1"}},
        {"a download begun again after its end and after its cancel",
         {Download("begin", u), Download("end", u), Download("begin", u), Download("cancel", u),
          Download("begin", u), Download("resume", u)},
         {"download " + u + ": 0-1 done, 2-3 cancelled, 4-run end unfinished | marks 5"}},
        {"downloads ended out of order, one through an error",
         {Download("begin", u), Download("begin", v), Download("end", u), Download("error", v),
          Download("end", v)},
         {"download " + u + ": 0-2 done", "download " + v + ": 1-4 done | marks 3"}},
        {"a download that failed and was never begun again stops at its last event",
         {Download("begin", u), Download("error", u), Download("retry", u), Click(), Download("error", v)},
         {"outside pages: | marks 3", "download " + u + ": 0-(2) failed | marks 1 2",
          "download " + v + ": | marks 4"}},
        {"downloads ended and cancelled without a begin among the events, one twice",
         {Download("end", u), Download("cancel", v), Download("pause", v), Download("end", u)},
         {"download " + u + ": start-0 done, start-3 done",
          "download " + v + ": start-1 cancelled | marks 2"}},
        {"installs ended out of order",
         {Install("begin", "P"), Install("begin", "Q"), Install("end", "P"), Install("error", "Q")},
         {"install P: 0-2 done", "install Q: 1-3 failed"}},
        {"an install begun again while open, after its end, its error and its cancel",
         {Install("begin", "P"), Install("begin", "P"), Install("end", "P"), Install("begin", "P"),
          Install("error", "P"), Install("begin", "P"), Install("cancel", "P"), Install("begin", "P")},
         {"install P: 0-(0) unfinished, 1-2 done, 3-4 failed, 5-6 cancelled, 7-run end unfinished"}},
        {"installs ended, failed and cancelled without a begin among the events",
         {Install("end", "P"), Install("error", "Q"), Install("cancel", "R")},
         {"install P: start-0 done", "install Q: start-1 failed", "install R: start-2 cancelled"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole timeline is compared, not just the span a case is about, so an extra lane, a
        // mark on the wrong page or a changed order fails the case too.
        EXPECT_EQ(TimelineText(BuildTimeline(c.events)), c.timeline);
    }
}

// Where a bar is drawn: from its begin, or the axis's start when it began
// before the events; to its end, to where it stopped, or on to the axis's end.
TEST(RunPageModel, BarsAreDrawnFromTheirBeginToWhereTheyStopped) {
    const std::string u = "https://u.example/a.kpx";
    // Events 0 to 3 are two attempts at one download, the first broken off at its pause. Event 4
    // begins P, which never closes, and event 5 ends Q, which has no begin. That gives one bar for
    // each way a side can be drawn.
    const RunTimeline timeline =
        BuildTimeline({Download("begin", u), Download("pause", u), Download("begin", u), Download("end", u),
                       Install("begin", "P"), Install("end", "Q")});
    const page::PageCanvas canvas(timeline);
    const TimeAxis& axis = canvas.Axis();
    ASSERT_EQ(timeline.lanes.size(), 3u);
    const std::vector<Interval>& attempts = timeline.lanes[0].bars;
    ASSERT_EQ(attempts.size(), 2u);
    EXPECT_DOUBLE_EQ(canvas.Left(attempts[0]), axis.X(0));
    EXPECT_DOUBLE_EQ(canvas.Right(attempts[0]), axis.X(1));  // stopped at its pause
    EXPECT_DOUBLE_EQ(canvas.Left(attempts[1]), axis.X(2));
    EXPECT_DOUBLE_EQ(canvas.Right(attempts[1]), axis.X(3));
    EXPECT_DOUBLE_EQ(canvas.Right(timeline.lanes[1].bars.at(0)), axis.End());   // still running
    EXPECT_DOUBLE_EQ(canvas.Left(timeline.lanes[2].bars.at(0)), axis.Start());  // begun before the events
    // The axis reaches past the first and the last event on both sides. Without that room, a bar
    // begun before the events would look the same as one begun at event 0, and a bar still running
    // the same as one closed at the last event.
    EXPECT_LT(axis.Start(), axis.X(0));
    EXPECT_GT(axis.End(), axis.X(5));
}

// Every text from the events and from the file's reading, each with all of
// the characters markup gives a meaning to, in every place the page writes
// it: element text, attribute values and SVG titles. Each text begins with a
// tag of its own, so a place that writes it unescaped shows as the tag
// followed by a raw quote.
TEST(RunPageModel, EveryTextIsEscapedWhereverThePageWritesIt) {
    // The double quote comes first because the checks at the end look for a tag directly followed
    // by a raw quote. The line feed is there because titles are written over several lines, and it
    // has to come through unchanged.
    const std::string nasty = "\"'<>&\nx";
    const auto text = [&](const std::string& tag) { return tag + nasty; };
    const auto shown = [&](const std::string& tag) { return HtmlEscaped(text(tag)); };
    // What a component name can break out of an attribute with.
    const std::string breakout = "wp.\"><style>body{display:none}</style><g class=\"x";
    // The events are chosen for the words that the places below expect. The phase never ends, so
    // its title says "unfinished"; the page is opened and destroyed, so its title says "done". The
    // unknown component and the button fall inside the page and become marks, and the last event
    // is a waypoint, which puts its attribute into the table.
    std::vector<TimedEvent> events = {
        Event("wp.setup." + text("Phase") + ".begin", {}),
        Page("init", text("PageName")),
        Event(breakout, {{text("MarkKey"), text("MarkValue")}}, text("Time")),
        Event("wp.button", {{"a.button.caption", text("Caption")}}),
        Download("begin", text("Url")),
        Event("wp.download", {{"a.event.name", "e.download.error"},
                              {"a.download.url", text("Url")},
                              {"a.download.errmsg", text("ErrorText")}}),
        Install("begin", text("Product")),
        Page("destroy", text("PageName")),
        Event("wp.setup", {{text("WaypointKey"), text("WaypointValue")}}),
    };
    // One event with a session is enough for the header to show it; the other events keep theirs
    // as the helper made it.
    events[0].event.sessionId = text("Session");
    PageSource source(text("Description"), {text("Problem")});
    source.guesses = {text("Guess")};
    source.caveat = text("Caveat");
    const std::string html = RenderRunPage(BuildTimeline(events), source);

    // Each expected text includes some of the markup around it. The page name alone is written in
    // four places, so finding the bare name would not tell which of them is right.
    const struct {
        const char* place;
        std::string written;
    } places[] = {
        {"component name in a mark's data-kind", "data-kind=\"" + HtmlEscaped(breakout) + "\""},
        {"component name in a mark's title", "\n" + HtmlEscaped(breakout) + "\n"},
        {"attribute key and value in a mark's title", shown("MarkKey") + " = " + shown("MarkValue")},
        {"event time in a mark's title", " at " + shown("Time") + "\n"},
        {"interface text in a mark's title", "a.button.caption = " + shown("Caption") + "</title>"},
        {"phase in a band's data-phase", "data-phase=\"" + shown("Phase") + "\""},
        {"phase in a band's title", "<title>" + shown("Phase") + " phase (unfinished)"},
        {"phase as a band's text", "\">" + shown("Phase") + "</text>"},
        {"page name in a span's data-page", "data-page=\"" + shown("PageName") + "\""},
        {"page name in a lane's title", "<title>page " + shown("PageName") + "</title>"},
        {"page name as a lane's text", "</title>page " + shown("PageName") + "</text>"},
        {"page name in a span's title", "<title>page " + shown("PageName") + " (done)"},
        {"URL in a lane's title", "<title>download " + shown("Url") + "</title>"},
        {"URL as a lane's text", "</title>download " + shown("Url") + "</text>"},
        {"error text in a mark's title", "a.download.errmsg = " + shown("ErrorText") + "\n"},
        {"product in a lane's title", "<title>install " + shown("Product") + "</title>"},
        {"product as a lane's text", "</title>install " + shown("Product") + "</text>"},
        {"waypoint key and value in its table",
         "<th>" + shown("WaypointKey") + "</th><td>" + shown("WaypointValue") + "</td>"},
        {"session in the header", " &middot; session " + shown("Session") + " &middot;"},
        {"description as the page's title", "<title>Set-up run: " + shown("Description") + "</title>"},
        {"description in the header", "<p class=\"summary\">" + shown("Description") + " &middot;"},
        {"a line left out", "<li>left out: " + shown("Problem") + "</li>"},
        {"a line read with a guess", "<li>read with a guess: " + shown("Guess") + "</li>"},
        {"the caveat", "<p class=\"hint\">" + shown("Caveat") + "</p>"},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.place);
        EXPECT_NE(html.find(p.written), std::string::npos);
    }
    // The first search finds a text written raw. The second finds one whose double quote was
    // dropped while the single quote after it was left as it is. An escaped text matches neither,
    // because its tag is followed by an ampersand.
    for (const char* tag :
         {"Phase", "PageName", "MarkKey", "MarkValue", "Time", "Caption", "Url", "ErrorText", "Product",
          "WaypointKey", "WaypointValue", "Session", "Description", "Problem", "Guess", "Caveat"}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(html.find(tag + std::string("\"")), std::string::npos);
        EXPECT_EQ(html.find(tag + std::string("'")), std::string::npos);
    }
    // Written raw, the component name would close the attribute and the element it stands in and
    // start a style sheet that hides the page.
    EXPECT_EQ(html.find("\"><style>"), std::string::npos);
    // The page's own style sheet is its only one.
    EXPECT_EQ(html.find("<style"), html.rfind("<style"));
}

TEST(RunPageModel, EventsOfTheSameTimeAreSpreadInTheirOrder) {
    const std::vector<TimedEvent> events = {
        Event("wp.tab", {}, "2026-12-22T10:00:00.000Z"),
        Event("wp.tab", {}, "2026-12-22T10:00:00.000Z"),
        Event("wp.tab", {}, "not a time"),                // takes the time before it
        Event("wp.tab", {}, "2026-12-22T09:00:00.000Z"),  // a clock set back counts as no time passed
        Event("wp.tab", {}, "2026-12-22T10:00:10.000Z"),
    };
    const TimeAxis axis(events, 100);
    // The third event has no readable time and the fourth is an hour early, and neither moves the
    // clock. The last event is therefore 10,000 ms after the first; counted from the early one it
    // would be 3,610,000 ms.
    EXPECT_EQ(axis.DurationMs(), 10000);
    EXPECT_EQ(axis.StartText(), "2026-12-22T10:00:00.000Z");
    EXPECT_DOUBLE_EQ(axis.X(0), 100);
    for (std::size_t i = 1; i < 4; ++i) EXPECT_DOUBLE_EQ(axis.X(i), 100 + i * TimeAxis::kMinimumGap);
    // Ten seconds later: placed by its time, the whole duration across.
    EXPECT_DOUBLE_EQ(axis.X(4), 100 + TimeAxis::kTimeWidth);
    const std::vector<TimeAxis::Tick> ticks = axis.Ticks();
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front().label, "+0 ms");
    EXPECT_EQ(ticks.back().label, "+10 s");
    EXPECT_DOUBLE_EQ(ticks.back().x, axis.X(4));
    for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_GT(ticks[i].x, ticks[i - 1].x);
}

// A quick run read from a log: every line carries the same second. Its
// events spread across the whole axis in their order, the one tick marks the
// start, and the picture is wide enough for every label right of the axis.
TEST(RunPageModel, ARunOfOneInstantFillsTheAxisAndClipsNoLabel) {
    // Two events leave nearly the whole axis between them, while 200 may need more than its width
    // just to keep the minimum gap. That is why the end of the axis and the gaps are checked with
    // "at least" and not with equality.
    for (const std::size_t count : {2u, 30u, 200u}) {
        SCOPED_TRACE(count);
        std::vector<TimedEvent> events(count - 1, Event("wp.tab", {}, "2026-12-22T10:00:00Z"));
        // The waypoint is added last, so it stands furthest right, where a label is most likely to
        // run out of the picture.
        events.push_back(Event("wp.setup", {{"a.setup.result", "success"}}, "2026-12-22T10:00:00Z"));
        const RunTimeline timeline = BuildTimeline(std::move(events));
        const page::PageCanvas canvas(timeline);
        const TimeAxis& axis = canvas.Axis();
        EXPECT_DOUBLE_EQ(axis.X(0), page::kFirstEventX);
        EXPECT_GE(axis.X(count - 1), page::kFirstEventX + TimeAxis::kTimeWidth);
        for (std::size_t i = 1; i < count; ++i) EXPECT_GE(axis.X(i) - axis.X(i - 1), TimeAxis::kMinimumGap);
        const std::vector<TimeAxis::Tick> ticks = axis.Ticks();
        // The run has no duration, so there is no second time to mark.
        ASSERT_EQ(ticks.size(), 1u);
        EXPECT_EQ(ticks[0].label, "+0 ms");
        EXPECT_DOUBLE_EQ(ticks[0].x, page::kFirstEventX);
        ASSERT_EQ(timeline.waypoints.size(), 1u);
        // Room for seven characters, the length of "Destroy", is asked for to the right of the
        // last event.
        EXPECT_GE(canvas.Width(), axis.X(timeline.waypoints[0]) + page::kAxisLabelOffset +
                                      std::strlen("Destroy") * page::kAxisCharacterWidth);
    }
}

// The last tick may fall on the last event: its label still fits.
TEST(RunPageModel, TheLastTicksLabelFitsInThePicture) {
    const RunTimeline timeline = BuildTimeline(
        {Event("wp.tab", {}, "2026-12-22T10:00:00.000Z"), Event("wp.tab", {}, "2026-12-22T10:00:10.000Z")});
    const page::PageCanvas canvas(timeline);
    // Kept as a copy, so that it does not depend on how long the list it is taken from lives.
    const TimeAxis::Tick last = canvas.Axis().Ticks().back();
    EXPECT_EQ(last.label, "+10 s");
    EXPECT_DOUBLE_EQ(last.x, canvas.Axis().X(1));
    // "+10 s" has five characters, so the picture must reach at least the label offset and five
    // character widths beyond the last event.
    EXPECT_GE(canvas.Width(),
              last.x + page::kAxisLabelOffset + last.label.size() * page::kAxisCharacterWidth);
}

// A time between two events is drawn between them, also where spreading has
// pushed the earlier one right: twenty events at once, then two more, so
// that the time scale alone would carry the ticks after the crowd past the
// event that came after their time.
TEST(RunPageModel, TicksStayBetweenTheEventsAroundTheirTime) {
    std::vector<TimedEvent> events(20, Event("wp.tab", {}, "2026-12-22T10:00:00.000Z"));
    events.push_back(Event("wp.tab", {}, "2026-12-22T10:00:00.500Z"));
    events.push_back(Event("wp.tab", {}, "2026-12-22T10:00:01.000Z"));
    // These repeat the times given to the events above, in milliseconds from the first one, and
    // must be changed together with them.
    const long long times[] = {0, 500, 1000};  // of the events 0-19, 20 and 21
    const TimeAxis axis(events, 100);
    const std::vector<TimeAxis::Tick> ticks = axis.Ticks();
    // Ticks at the two ends alone would prove nothing about the times between the events, so a
    // minimum number is asked for before the loop.
    ASSERT_GE(ticks.size(), 4u);
    for (const TimeAxis::Tick& tick : ticks) {
        SCOPED_TRACE(tick.label);
        // "+400 ms" or "+1 s"
        const bool inMs = tick.label.substr(tick.label.size() - 3) == " ms";
        // The time is read back from the label, without its plus sign; stoll stops at the space
        // before the unit. "+400 ms" gives 400, and "+1 s" gives 1, which is turned into 1000.
        const long long ms =
            inMs ? std::stoll(tick.label.substr(1)) : std::stoll(tick.label.substr(1)) * 1000;
        // The last event at or before the tick's time. 400 ms gives 19, the last of the crowd; 500
        // ms gives 20, since a tick at an event's own time counts as after it; 1000 ms gives 21.
        const std::size_t before = ms < times[1] ? 19 : ms < times[2] ? 20 : 21;
        EXPECT_GE(tick.x, axis.X(before));
        // Event 21 is the last one, so a tick at or after its time has no later event to stay in
        // front of.
        if (before < 21) {
            EXPECT_LE(tick.x, axis.X(before + 1));
        }
    }
}

}  // namespace
