// What the page of a run is drawn from: event times, texts made safe for
// markup, lines of an event file, the meaning of the events on the time line
// and their places on the axis. The page itself is checked in a browser
// (page/page_check.py).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "EventFile.h"
#include "EventTime.h"
#include "HtmlText.h"
#include "RunTimeline.h"
#include "TimeAxis.h"
#include "TimedEventMaker.h"

namespace {

using Attributes = std::map<std::string, std::string>;

// The time defaults to empty, so events built by Page, Download and Install carry none, and the
// timeline test below rests on their order alone.
TimedEvent Event(const std::string& component, Attributes attributes, const std::string& time = "") {
    return MakeTimedEvent(component, std::move(attributes), time);
}

// The event name is put together from what: "init" gives e.page.init, which opens a page, and
// "destroy" gives e.page.destroy, which closes it. The name is what the page's lane is expected to
// show as its label.
TimedEvent Page(const std::string& what, const std::string& name) {
    return Event("wp.page", {{"a.event.name", "e.page." + what}, {"a.page.name", name}});
}
// The url ties events to a lane: two begins with the same url are expected as two bars of one
// lane, a begin with another url as a lane of its own.
TimedEvent Download(const std::string& what, const std::string& url) {
    return Event("wp.download", {{"a.event.name", "e.download." + what}, {"a.download.url", url}});
}
TimedEvent Install(const std::string& what, const std::string& product) {
    return Event("wp.product", {{"a.event.name", "e.install." + what}, {"a.product.name", product}});
}

// Digits past the third are cut off, not rounded: 23:59:59.9999 stays at ...199999, where rounding
// would give ...200000, the next day. A short fraction counts as a decimal, so .5 is 500 ms and
// not 5.
TEST(RunPageModel, EventTimesAreReadOnlyInTheSdkForm) {
    const struct {
        const char* text;
        // nullopt means the text was refused. It has to differ from 0, which is the valid result
        // for the first row, the epoch itself.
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UtcMilliseconds(c.text), c.ms);
    }
}

// An ampersand is escaped even where the text already looks escaped. Tab, line feed and carriage
// return pass; NUL, BEL and DEL become U+FFFD (EF BF BD in UTF-8). Bytes that are not valid UTF-8
// give one U+FFFD each, so the three bytes of a surrogate give three and a character cut after two
// bytes gives two.
TEST(RunPageModel, TextsAreEscapedAndMadeValid) {
    const struct {
        // A std::string and not a char pointer, since the row with a NUL inside is built with its
        // length and would otherwise end at "nul".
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HtmlEscaped(c.text), c.escaped);
    }
    // Long labels keep their start and end, and are cut between characters.
    EXPECT_EQ(Shortened("https://example.com/a/StudioPro.kpx", 12), "http\xE2\x80\xA6Pro.kpx");
    // The limit counts characters, the ellipsis included, not bytes: five two-byte characters cut
    // to 4 leave one, the ellipsis and two. In the line above, 12 is 4 + 1 + 7.
    EXPECT_EQ(Shortened("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 4),
              "\xC3\xA9\xE2\x80\xA6\xC3\xA9\xC3\xA9");
    // A text exactly as long as the limit is left whole; with a limit of 1 only the ellipsis has
    // room.
    EXPECT_EQ(Shortened("short", 5), "short");
    EXPECT_EQ(Shortened("short", 1), "\xE2\x80\xA6");
}

TEST(RunPageModel, AnEventFileIsReadLineByLineAndBadLinesAreNamed) {
    // Six lines: a good event behind a byte order mark and ended by CR LF, an empty line, text
    // that is not JSON, an object without "event", an event with a stray byte, and a line cut off
    // with no line end. The raw strings are broken off where real bytes are needed, because
    // escapes are not read inside them.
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
    // ASSERT, since the checks below index both events and would read past the end of a shorter
    // vector.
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
    // The scope is there but is a text, not a number, and reads as -1.
    EXPECT_EQ(second.event.scope, -1);
    EXPECT_EQ(second.event.attributes.at("a.tab.name"), "bad\xEF\xBF\xBDtab");
    EXPECT_EQ(contents.problems,
              (std::vector<std::string>{"line 3: not a JSON object", "line 4: no \"event\" object",
                                        "line 6: not a JSON object"}));
}

// The results name events by their index in this vector, so an event inserted in the middle shifts
// every later number in the expectations.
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
    const RunTimeline timeline = BuildTimeline(events);

    ASSERT_EQ(timeline.bands.size(), 1u);  // never ended: drawn to the end of the run
    EXPECT_EQ(timeline.bands[0].phase, "installation");
    EXPECT_EQ(timeline.bands[0].interval.begin, 2u);
    EXPECT_EQ(timeline.bands[0].interval.end, std::nullopt);
    EXPECT_EQ(timeline.bands[0].interval.drawnTo, std::nullopt);
    EXPECT_EQ(timeline.bands[0].interval.outcome, Outcome::Unfinished);

    // Bars are written flat, three entries to a bar, with one outcome for each bar: {8, none, 9,
    // 10, none, none} is one bar from 8 drawn to 9 and a second from 10 with neither end nor
    // drawnTo.
    struct Expected {
        LaneKind kind;
        std::string label;
        std::vector<std::optional<std::size_t>> bars;  // begin, end, drawnTo of each
        std::vector<Outcome> outcomes;
        std::vector<std::size_t> marks;
    };
    // Lanes are expected grouped by kind, not by first event: event 0 comes first, yet its
    // OutsidePages lane follows the three pages. An install's error ends its bar (13), while a
    // download's error leaves the end empty and is a mark (9).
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
    // The loop indexes timeline.lanes by the expected count, so a different size must stop the
    // test here.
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
    // Event 18 shares the component wp.product with the install events but has no a.event.name,
    // and is expected here, not in the "Studio Pro" lane.
    EXPECT_EQ(timeline.waypoints, (std::vector<std::size_t>{17, 18, 19}));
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
    // Counting the hour from the set-back 09:00:00 up to 10:00:10 would give 3610000 ms; only the
    // ten seconds past 10:00:00 count.
    EXPECT_EQ(axis.DurationMs(), 10000);
    EXPECT_EQ(axis.StartText(), "2026-12-22T10:00:00.000Z");
    EXPECT_DOUBLE_EQ(axis.X(0), 100);
    // Events 1 to 3 add no time, so each stands one minimum gap after the one before: event 3 at
    // 100 + 3 gaps. Event 4 is placed by its time, and those gaps are not added to its place.
    for (std::size_t i = 1; i < 4; ++i) EXPECT_DOUBLE_EQ(axis.X(i), 100 + i * TimeAxis::kMinimumGap);
    // Ten seconds later: placed by its time, the whole duration across.
    EXPECT_DOUBLE_EQ(axis.X(4), 100 + TimeAxis::kTimeWidth);
    const std::vector<TimeAxis::Tick> ticks = axis.Ticks();
    // front() and back() below are undefined on an empty vector.
    ASSERT_FALSE(ticks.empty());
    EXPECT_EQ(ticks.front().label, "+0 ms");
    EXPECT_EQ(ticks.back().label, "+10 s");
    EXPECT_DOUBLE_EQ(ticks.back().x, axis.X(4));
    // Strictly rising, so no two ticks share a place, although four of the events stand at +0 ms.
    for (std::size_t i = 1; i < ticks.size(); ++i) EXPECT_GT(ticks[i].x, ticks[i - 1].x);
}

}  // namespace
