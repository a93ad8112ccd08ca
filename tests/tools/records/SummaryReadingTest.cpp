// How the summary reads its files: lines read block by block with a bound on
// their length, and event-file lines read by the fast reader exactly as the
// page of one run reads them (ReadEventFile), on the SDK's own lines and on
// seeded mutations of them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Dice.h"
#include "EventFile.h"
#include "LineReader.h"
#include "RunFileReader.h"

namespace {

std::vector<std::string> LinesOf(const std::string& bytes, std::size_t longest,
                                 std::vector<bool>* tooLong = nullptr) {
    std::istringstream in(bytes);
    LineReader reader(in, longest);
    std::vector<std::string> lines;
    FileLine line;
    while (reader.Next(line)) {
        EXPECT_EQ(line.number, lines.size() + 1);
        lines.emplace_back(line.text);
        if (tooLong) tooLong->push_back(line.tooLong);
    }
    EXPECT_EQ(reader.BytesRead(), bytes.size());
    return lines;
}

TEST(SummaryReading, LinesAreSplitAsTheEventFileReaderSplitsThem) {
    const std::string big(LineReader::kBlockBytes + 10, 'x');  // runs across a block
    const struct {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb\r\n\r\n", {"a", "b", ""}},
        {"\n\n", {"", ""}},
        {"a\rb\n", {"a\rb"}},  // only a carriage return before the line feed ends a line
        {"x\n" + big + "\ny", {"x", big, "y"}},
        {big + "\r\n", {big}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 20));
        EXPECT_EQ(LinesOf(c.bytes, LineReader::kLongestLine), c.lines);
    }
}

TEST(SummaryReading, ALineLongerThanTheBoundIsGivenWithoutItsText) {
    // Within one block, across blocks, and at the end of the file.
    const std::string longLine(3 * LineReader::kBlockBytes, 'z');
    std::vector<bool> tooLong;
    const auto lines =
        LinesOf("short\n" + std::string(40, 'a') + "\n" + longLine + "\nlast\n" + longLine, 32, &tooLong);
    EXPECT_EQ(lines, (std::vector<std::string>{"short", "", "", "last", ""}));
    EXPECT_EQ(tooLong, (std::vector<bool>{false, true, true, false, true}));
}

// --- the fast reader against ReadEventFile -----------------------------------

struct Read {
    std::vector<TimedEvent> events;
    std::vector<std::string> problems;
};

class Collect : public RunReceiver {
public:
    explicit Collect(Read& read) : read_(read) {}
    void Event(const TimedEvent& event) override { read_.events.push_back(event); }
    void Note(const LineNote& note) override {
        if (!note.leftOut) ADD_FAILURE() << note.what;
        read_.problems.push_back("line " + std::to_string(note.line) + ": " + note.what);
    }

private:
    Read& read_;
};

Read ReadForSummary(const std::string& bytes) {
    Read read;
    Collect collect(read);
    std::istringstream in(bytes);
    LineReader lines(in);
    ReadEventFileRun(lines, collect);
    return read;
}

void ExpectSameAsPageReader(const std::string& bytes) {
    const EventFileContents expected = ReadEventFile(bytes);
    const Read got = ReadForSummary(bytes);
    EXPECT_EQ(got.problems, expected.problems);
    ASSERT_EQ(got.events.size(), expected.events.size());
    for (std::size_t i = 0; i < got.events.size(); ++i) {
        const TrackedEvent& a = got.events[i].event;
        const TrackedEvent& b = expected.events[i].event;
        SCOPED_TRACE("event " + std::to_string(i + 1));
        EXPECT_EQ(got.events[i].time, expected.events[i].time);
        EXPECT_EQ(a.sequence, b.sequence);
        EXPECT_EQ(a.sessionId, b.sessionId);
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.scope, b.scope);
        EXPECT_EQ(a.hasComponent, b.hasComponent);
        EXPECT_EQ(a.component, b.component);
        EXPECT_EQ(a.eventName, b.eventName);
        EXPECT_EQ(a.attributes, b.attributes);
    }
}

// Lines as the SDK writes them (members in sorted order, compact), and the
// shapes another writer could give.
const char* const kLines[] = {
    R"({"event":{"facets":{"component":{"attributes":{"a.event.name":"e.page.init","a.page.name":"Welcome"},"name":"wp.page","type":"waypoint"}},"scope":35,"type":9},"sequence":2,"session_id":"ffb44671-0673","time":"2026-12-25T02:22:55.156Z"})",
    R"({"event":{"facets":{"component":{"attributes":{},"name":"wp.setup.initialization.begin","type":"waypoint"}},"scope":37,"type":9},"sequence":1,"session_id":"s","time":"2026-12-25T02:22:55.155Z"})",
    R"({"event":{"facets":{"component":{"attributes":{"a.product.contentpath":"C:\\Program Files\\Studio \"Pro\"\/x\tq\n","a.product.name":"studio pro"},"name":"wp.product","type":"waypoint"}},"scope":37,"type":9},"sequence":40,"session_id":"s","time":"2026-12-25T02:22:55.201Z"})",
    R"({"event":{"facets":{"component":{"attributes":{"a.page.name":"Willkommen \u00e4 \ud83d\ude00","a.event.name":"e.page.init"},"name":"wp.page"}},"scope":35,"type":9},"sequence":3,"session_id":"s"})",
    R"({"event":{"facets":{"component":{"attributes":{"a.page.name":"Übersicht ✓","a.event.name":"e.page.init"},"name":"wp.page"}},"scope":35,"type":9},"sequence":3,"session_id":"s","time":"x"})",
    R"(  { "time" : "2026-12-25T02:22:55Z" , "event" : { "type" : 9 , "scope" : -36 , "facets" : { "component" : { "name" : "wp.tab" , "attributes" : { "a.tab.name" : "Products" } } } } }  )",
    R"({"event":{"type":9,"scope":35,"facets":{"component":{"name":"wp.button","attributes":{"a.button.state":1,"a.x":null,"a.y":[1,2],"a.z":{"k":"v"}}}}},"sequence":1})",
    R"({"context":{"k":[1,{"a":true}]},"event":{"facets":{"component":{"name":"wp.tab","attributes":{"a.tab.name":"A","a.tab.name":"B"}}}},"sequence":9,"session_id":"s"})",
    R"({"event":{"facets":{"component":{"name":7}}},"sequence":1.5,"session_id":5,"time":null})",
    R"({"event":{"facets":{"component":{"name":"wp.tab"}},"type":12345678901,"scope":1e2},"sequence":18446744073709551615})",
    R"({"event":{},"event":{"type":3},"sequence":-4})",
    R"({"event":{"facets":{"other":{}}}})",
    R"({"event":{"facets":{"component":{"name":"wp.tab","name":"wp.page"}}}})",
    R"({"sequence":1})",
    R"({"event":"text"})",
    R"([{"event":{}}])",
    R"({"event":{}} trailing)",
    R"({"event":{"type":09}})",
    // Two literals, so that the byte \xff ends before "byte"; the parentheses
    // tell clang the concatenation is meant.
    ("{\"event\":{\"facets\":{\"component\":{\"name\":\"wp.tab\",\"attributes\":{\"a.tab.name\":\"bad \xff "
     "byte\"}}}}}"),
    "{\"event\":{\"facets\":{\"component\":{\"name\":\"raw\x01control\"}}}}",
    "\t \t",
    "",
    "not json at all",
};

TEST(SummaryReading, EventLinesReadAsThePageOfOneRunReadsThem) {
    std::string file;
    for (const char* line : kLines) {
        SCOPED_TRACE(line);
        ExpectSameAsPageReader(line);
        file += std::string(line) + "\n";
    }
    // Together, numbered by line, with events that lack a sequence numbered
    // by their place among the file's events; a byte-order mark at the start.
    ExpectSameAsPageReader("\xEF\xBB\xBF" + file);
}

// Seeded mutations of the lines: cuts, dropped and replaced bytes, and
// inserted escapes and structure, each line alone and a hundred in a file.
TEST(SummaryReading, MutatedLinesReadAsThePageOfOneRunReadsThem) {
    const std::string kInserts[] = {"\\",
                                    "\\u0041",
                                    "\\ud800",
                                    "\"",
                                    "{",
                                    "}",
                                    ",",
                                    ":",
                                    "[]",
                                    "-",
                                    "0",
                                    "1e5",
                                    ".5",
                                    "null",
                                    "\xc3",
                                    "\xe2\x82",
                                    "\x80",
                                    {"\0", 1},
                                    "\r",
                                    " ",
                                    "\\n",
                                    "true",
                                    "\"a.event.name\":\"e.page.init\","};
    Dice dice(20261225);
    std::string batch;
    for (int round = 0; round < 3000; ++round) {
        std::string line = dice.Pick(kLines);
        for (std::size_t edits = 1 + dice.Below(3); edits > 0 && !line.empty(); --edits) {
            const std::size_t at = dice.Below(line.size());
            switch (dice.Below(4)) {
                case 0:
                    line.resize(at);
                    break;
                case 1:
                    line.erase(at, 1 + dice.Below(4));
                    break;
                case 2:
                    line.insert(at, dice.Pick(kInserts));
                    break;
                default:
                    line[at] = static_cast<char>(dice.Below(256));
            }
        }
        SCOPED_TRACE(line);
        ExpectSameAsPageReader(line);
        if (HasFailure()) return;
        // And line after line in one file, through one reader that refills
        // the same event.
        batch += line + "\n";
        if (round % 100 == 99) {
            ExpectSameAsPageReader(batch);
            batch.clear();
        }
    }
}

}  // namespace
