// The diagnostic-log reader in process, on small logs made byte by byte:
// how texts holding ";" are read, what is left out and named, and how the
// waypoints Destroy sends are gathered. The whole vocabulary is checked
// against the real library by LogReadBackTest.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "LogText.h"
#include "SetupLogReader.h"

namespace {

using Attributes = std::map<std::string, std::string>;

constexpr char16_t kStamp[] = u"3/7/2024; 9:5:3; ";

// UTF-16LE bytes of the text, as the library writes them.
std::string Bytes(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Lines of texts after the stamp, each ended with CR LF.
std::string Log(const std::vector<std::u16string>& lines) {
    std::u16string text;
    for (const auto& line : lines) text += kStamp + line + u"\r\n";
    return Bytes(text);
}

RunFileResult Read(const std::string& bytes) { return ReadLogText(bytes); }

TEST(SetupLogReader, TextsHoldingSemicolonsAreReadAsTheFixedPiecesAllow) {
    const struct {
        const char* name;
        std::u16string line;
        std::string component;
        Attributes attributes;
        bool guessed;
    } cases[] = {
        // The type and state are words: the caption takes what is left.
        {"anchored by words",
         u"wpButtonClicked;Save; and quit;Push;Checked;",
         "wp.button",
         {{"a.button.caption", "Save; and quit"}, {"a.button.type", "Push"}, {"a.button.state", "1"}},
         false},
        {"an empty text among them",
         u"wpButtonClicked;;Radio;Unchecked;",
         "wp.button",
         {{"a.button.caption", ""}, {"a.button.type", "Radio"}, {"a.button.state", "0"}},
         false},
        // Two free texts share the extra field: the later one takes it.
        {"two free texts",
         u"wpComboBoxChanged;Language;Deutsch;Schweiz;",
         "wp.combobox",
         {{"a.combobox.name", "Language"}, {"a.combobox.new.value", "Deutsch;Schweiz"}},
         true},
        {"the mode and outcome anchor the end",
         u"DownloadRetry;https://x/a;b;2;Http;succeed;",
         "wp.download",
         {{"a.event.name", "e.download.retry"},
          {"a.download.url", "https://x/a"},
          {"a.download.retry.times", "b;2"},
          {"a.download.download.mode", "Http"},
          {"a.download.retry.succeeded", "succeed"}},
         true},
        {"one free text takes every field",
         u"wpWarning;disk; low; really;",
         "wp.warning",
         {{"a.warning.message", "disk; low; really"}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunFileResult contents = Read(Log({c.line}));
        ASSERT_EQ(contents.events.size(), 1u);
        EXPECT_EQ(contents.events[0].event.component, c.component);
        EXPECT_EQ(contents.events[0].event.attributes, c.attributes);
        EXPECT_EQ(contents.notes.problems, std::vector<std::string>{});
        EXPECT_EQ(contents.notes.guesses.size(), c.guessed ? 1u : 0u);
        if (c.guessed) {
            EXPECT_EQ(contents.notes.guesses[0].rfind("line 1: ambiguous ", 0), 0u)
                << contents.notes.guesses[0];
        }
    }
}

TEST(SetupLogReader, LinesThatCannotBeReadAreNamedAndTheRestIsRead) {
    const std::string tail = Log({u"wpTabClicked;Products;"});
    const struct {
        const char* name;
        std::string bytes;
        std::string problem;  // of line 1
    } cases[] = {
        {"no stamp", Bytes(u"garbage;\r\n") + tail, "line 1: no time stamp"},
        {"an empty line", Bytes(u"\r\n") + tail, "line 1: empty line"},
        {"another version's text", Log({u"wpNewThing;a;"}) + tail, "line 1: unknown text \"wpNewThing\""},
        {"more texts than the call logs", Log({u"wpDownloadSP;extra;"}) + tail,
         "line 1: does not read as the texts wpDownloadSP logs"},
        {"a word that is not one", Log({u"wpButtonClicked;Save;Bogus;Checked;"}) + tail,
         "line 1: does not read as the texts wpButtonClicked logs"},
        // A null text ends a line, but the number after it is never null.
        {"ended where no text is", Log({u"AddFeature;P;Core;"}) + tail,
         "line 1: does not read as the texts AddFeature logs"},
        // A failed write leaves the line cut; the next stamp starts a new one.
        {"cut short", Bytes(std::u16string(kStamp) + u"wpTabClicked;Prod\r\n") + tail,
         "line 1: cut short: it does not end with \";\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RunFileResult contents = Read(c.bytes);
        ASSERT_EQ(contents.notes.problems.size(), 1u);
        EXPECT_EQ(contents.notes.problems[0].rfind(c.problem, 0), 0u) << contents.notes.problems[0];
        ASSERT_EQ(contents.events.size(), 1u);
        EXPECT_EQ(contents.events[0].event.attributes, (Attributes{{"a.tab.name", "Products"}}));
        EXPECT_EQ(contents.events[0].time, "2024-03-07T09:05:03Z");
        EXPECT_EQ(contents.outcome.read.lines, 2u);
        EXPECT_EQ(contents.outcome.read.linesRead, 1u);
    }
}

TEST(SetupLogReader, TruncatedAndOddFilesStillGiveTheirRun) {
    // A text with a line break in it continues on the next line.
    RunFileResult contents = Read(Log({u"wpWarning;two\r\nlines;", u"wpDownloadSP;"}));
    ASSERT_EQ(contents.events.size(), 2u);
    EXPECT_EQ(contents.events[0].event.attributes.at("a.warning.message"), "two\r\nlines");
    EXPECT_TRUE(contents.notes.problems.empty()) << contents.notes.problems[0];

    // Cut in the middle of a character: the half unit is named.
    contents = Read(Log({u"wpDownloadSP;"}) + Bytes(kStamp).substr(0, 7));
    EXPECT_EQ(contents.events.size(), 1u);
    ASSERT_EQ(contents.notes.problems.size(), 2u);
    EXPECT_EQ(contents.notes.problems[1],
              "line 2: the file ends in the middle of a character: its last byte is left out");

    // A stamp out of range keeps the line, drawn without a time of its own.
    contents = Read(Log({u"wpDownloadSP;"}) + Bytes(u"2/30/2024; 9:5:3; wpSupportLinkClicked;\r\n"));
    ASSERT_EQ(contents.events.size(), 2u);
    EXPECT_EQ(contents.events[1].time, "");
    ASSERT_EQ(contents.notes.guesses.size(), 1u);
    EXPECT_EQ(contents.notes.guesses[0], "line 2: time stamp out of range: drawn at the time before it");

    // An unpaired surrogate becomes U+FFFD; the text stays valid UTF-8.
    contents = Read(Log({std::u16string(u"wpTabClicked;A") + char16_t(0xD800) + u"B;"}));
    ASSERT_EQ(contents.events.size(), 1u);
    EXPECT_EQ(contents.events[0].event.attributes.at("a.tab.name"),
              "A\xEF\xBF\xBD"
              "B");

    // A line longer than the reader keeps is named; the next is read.
    contents =
        Read(Log({u"wpWarning;" + std::u16string(std::size_t{1} << 21, u'x') + u";", u"wpDownloadSP;"}));
    ASSERT_EQ(contents.events.size(), 1u);
    EXPECT_EQ(contents.events[0].event.component, "wp.downloadsp");
    EXPECT_EQ(contents.notes.problems,
              (std::vector<std::string>{"line 1: longer than the reader takes; left out"}));
}

// The library ends its lines with CR LF only: a line feed alone is a
// character of a text, so a text cannot end its line early and pass what
// follows off as a line of its own.
TEST(SetupLogReader, ALoneLineFeedIsPartOfTheText) {
    const struct {
        const char* what;
        std::u16string text;
        std::string message;
    } cases[] = {
        {"two lines", u"first\nsecond", "first\nsecond"},
        {"a stamp and a page after it", std::u16string(u"first\n") + kStamp + u"wpPageInit;Injected",
         "first\n3/7/2024; 9:5:3; wpPageInit;Injected"},
        {"a carriage return alone", u"a\rb", "a\rb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunFileResult contents = Read(Log({u"wpWarning;" + c.text + u";", u"wpDownloadSP;"}));
        ASSERT_EQ(contents.events.size(), 2u);
        EXPECT_EQ(contents.events[0].event.component, "wp.warning");
        EXPECT_EQ(contents.events[0].event.attributes.at("a.warning.message"), c.message);
        EXPECT_EQ(contents.events[1].event.component, "wp.downloadsp");
        EXPECT_EQ(contents.outcome.read.lines, 2u);
        EXPECT_TRUE(contents.notes.problems.empty()) << contents.notes.problems[0];
    }
}

// A log whose CR LF were all turned into LF (by mail, a ticket system or
// git) is read with LF line ends: every LF ends a line, and a line without a
// stamp still continues a text that has not ended with ";".
TEST(SetupLogReader, WithLineFeedEndsEachLineFeedEndsALine) {
    std::u16string text;
    for (const std::u16string line : {u"Start: Initialize VKT;", u"wpPageInit;Welcome;", u"wpWarning;first"})
        text += kStamp + line + u"\n";
    text += u"second;\n";
    text += kStamp + std::u16string(u"wpDownloadSP;");  // the last line needs no line end
    const RunFileResult contents = ReadLogText(Bytes(text), LogLineEnds::Lf);
    EXPECT_TRUE(contents.notes.problems.empty()) << contents.notes.problems[0];
    EXPECT_EQ(contents.outcome.read.lines, 5u);
    EXPECT_EQ(contents.outcome.read.linesRead, 4u);
    ASSERT_EQ(contents.events.size(), 3u);
    EXPECT_EQ(contents.events[0].event.attributes.at("a.page.name"), "Welcome");
    EXPECT_EQ(contents.events[1].event.attributes.at("a.warning.message"), "first\nsecond");
    EXPECT_EQ(contents.events[2].event.component, "wp.downloadsp");

    // The same bytes read with the library's CR LF ends are one line.
    EXPECT_EQ(ReadLogText(Bytes(text), LogLineEnds::CrLf).outcome.read.lines, 1u);
}

TEST(SetupLogReader, AFileWithoutALineOfTheLibraryHoldsNoRun) {
    for (const std::string& bytes :
         {std::string(), std::string("{\"session_id\":\"s\"}\n"), std::string("\x00\xFF\x13\x37\r\n\x01", 8),
          Bytes(u"hello\r\nworld\r\n")}) {
        const RunFileResult contents = Read(bytes);
        EXPECT_FALSE(contents.outcome.read.holdsRun);
        EXPECT_TRUE(contents.events.empty());
    }
    // Lines the library wrote without an event still make a run.
    EXPECT_TRUE(Read(Log({u"Start: Initialize VKT;"})).outcome.read.holdsRun);
}

TEST(SetupLogReader, DestroySendsTheGatheredWaypointsAtItsCommitLines) {
    const RunFileResult contents = Read(Log({
        u"Start: Initialize VKT;",
        u"SETUP;a.setup;0;",
        u"WayPoint created;",
        u"SETUP;a.setup.note;a;b;",
        u"AddFeature;Zeta;Core;-7;",
        u"AddContent;ALPHA;Docs;C:\\Docs;",
        u"PRODUCTNRDATA;zeta;a.product.size;42;",
        u"AddLang;Alpha;",  // a null language ends the line
        u"wp.solution.over.error;a.solution.offered;Retry;",
        u"Destroy;",
        u"CommitSetupWaypoint;",
        u"CommitProducts();",
        u"CommitSolutionOverErrorWaypoint;",
    }));
    ASSERT_EQ(contents.events.size(), 4u);
    const auto& events = contents.events;
    EXPECT_EQ(events[0].event.component, "wp.setup");
    EXPECT_EQ(events[0].event.attributes, (Attributes{{"a.setup", "0"}, {"a.setup.note", "a;b"}}));
    // In the order of their folded names, as the library's table holds them.
    EXPECT_EQ(events[1].event.component, "wp.product");
    EXPECT_EQ(events[1].event.attributes, (Attributes{{"a.product.name", "alpha"},
                                                      {"a.product.contentname", "Docs"},
                                                      {"a.product.contentpath", "C:\\Docs"},
                                                      {"a.product.language", ""}}));
    EXPECT_EQ(events[2].event.attributes, (Attributes{{"a.product.name", "zeta"},
                                                      {"a.product.featurename", "Core"},
                                                      {"a.product.featureaction", "-7"},
                                                      {"a.product.size", "42"}}));
    EXPECT_EQ(events[3].event.component, "wp.solution.over.error");
    EXPECT_EQ(events[3].event.attributes, (Attributes{{"a.solution.offered", "Retry"}}));
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].event.scope, 37);
        EXPECT_EQ(events[i].event.sequence, static_cast<long long>(i + 1));
    }
    EXPECT_EQ(contents.notes.guesses.size(), 1u);  // the setup note
    EXPECT_TRUE(contents.notes.problems.empty()) << contents.notes.problems[0];
}

}  // namespace
