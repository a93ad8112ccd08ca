// A \u escape of a lone surrogate, as writers of UTF-16 text give one, costs
// one character (U+FFFD), never the event, in the summary's line reader and
// in the reader of the page of one run alike: pairs and escaped backslashes
// are read as they are.
#include <gtest/gtest.h>

#include <string>

#include "EventFile.h"
#include "EventLineReader.h"

namespace {

TEST(EventLineSurrogates, ALoneSurrogateEscapeBecomesOneReplacementCharacter) {
    const std::string kReplacement = "\xEF\xBF\xBD";
    const struct {
        const char* escaped;  // as it stands inside the JSON string
        std::string read;
    } cases[] = {
        {R"(\ud800)", kReplacement},
        {R"(\uDBFF end)", kReplacement + " end"},
        {R"(\udc00)", kReplacement},
        {R"(a\ud800\ud800b)", "a" + kReplacement + kReplacement + "b"},
        {R"(\ud83d\u0041)", kReplacement + "A"},
        {R"(\ude00\ud83d)", kReplacement + kReplacement},
        {R"(\ud83d\ude00)", "\xF0\x9F\x98\x80"},
        {R"(\ud83d\uDE00\ud800)", "\xF0\x9F\x98\x80" + kReplacement},
        {R"(\\ud800)", "\\ud800"},
        {R"(\\\ud800)", "\\" + kReplacement},
        {R"(\"\ud800\")", "\"" + kReplacement + "\""},
        {R"(\u00e9\ud8)", ""},  // a cut escape: not JSON, the line is refused
    };
    EventLineReader reader;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escaped);
        const std::string line =
            std::string(R"({"event":{"facets":{"component":{"attributes":{"a.page.name":")") + c.escaped +
            R"("},"name":"wp.page","type":"waypoint"}},"scope":35,"type":9},"sequence":1,"session_id":"s"})";
        TimedEvent event;
        std::string problem;
        const EventLine read = reader.Read(line, 1, event, problem);
        const EventFileContents file = ReadEventFile(line + "\n");
        if (c.read.empty()) {
            EXPECT_EQ(read, EventLine::NotEvent);
            EXPECT_EQ(file.events.size(), 0u);
            continue;
        }
        EXPECT_EQ(read, EventLine::Event) << problem;
        EXPECT_EQ(event.event.attributes["a.page.name"], c.read);
        EXPECT_EQ(event.event.component, "wp.page");
        ASSERT_EQ(file.events.size(), 1u) << (file.problems.empty() ? "" : file.problems[0]);
        EXPECT_EQ(file.events[0].event.attributes.at("a.page.name"), c.read);
    }
}

}  // namespace
