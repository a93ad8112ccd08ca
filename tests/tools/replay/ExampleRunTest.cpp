// vktreplay.exe on the two examples: the events the SDK received, in order,
// and the files the run left (diagnostic log, SDK event file, staged whitelist).
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "LogReader.h"
#include "ScratchEnvironment.h"
#include "SdkJournal.h"
#include "ToolProcess.h"

namespace {

using Json = nlohmann::json;
using Attributes = std::map<std::string, std::string>;

// Blank lines are skipped, so a trailing newline adds no event. Any other line that is not JSON
// makes parse throw, which fails the test instead of shortening the list.
std::vector<Json> ParseJsonLines(const std::string& text) {
    std::vector<Json> lines;
    for (const auto& line : SplitLines(text)) {
        if (!line.empty()) lines.push_back(Json::parse(line));
    }
    return lines;
}

// "scope component event", the event name only where there is one.
std::string Summary(const Json& event) {
    // For the second event of the full setup this gives "35 wp.page e.page.init"; with a null
    // event name it stops after the component, as in "35 wp.infolink".
    std::string text =
        std::to_string(event.at("scope").get<int>()) + " " + event.at("component").get<std::string>();
    if (!event.at("event").is_null()) text += " " + event.at("event").get<std::string>();
    return text;
}

// The conversion accepts string values only: an attribute sent as a JSON number would throw here,
// so comparing with Attributes also checks that values are text.
Attributes AttributesOf(const Json& event) { return event.at("attributes").get<Attributes>(); }

// Holds a scratch environment per test and leaves the run to the test itself, because the tests
// differ in scenario and output mode.
class ReplayExample : public ::testing::Test {
protected:
    ProgramRun Run(const std::vector<std::wstring>& args) {
        return RunProgram(ReplayExe(), args, env_.Root());
    }
    // Only the path is built here. The folder is made by the tool when the path is passed with
    // --out, and one test leaves that option out on purpose.
    std::wstring RunFolder() const { return env_.Root() + L"\\run"; }

    ScratchEnvironment env_;
};

// Compares the order of events through their summaries first, then looks at chosen events by
// index. Adding or removing a call in full-setup.json that sends an event shifts those indexes as
// well as the list.
TEST_F(ReplayExample, FullSetupReportsEveryEventInOrder) {
    const ProgramRun run = Run({L"--json", L"--out", RunFolder(), ExampleScenario(L"full-setup.json")});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    const std::vector<Json> events = ParseJsonLines(run.out);

    const std::vector<std::string> expected = {"37 wp.setup.initialization.begin",
                                               "35 wp.page e.page.init",
                                               "35 wp.infolink",
                                               "35 wp.button",
                                               "35 wp.page e.page.destroy",
                                               "37 wp.setup.initialization.end",
                                               "37 wp.setup.configuration.begin",
                                               "35 wp.page e.page.init",
                                               "35 wp.accordion.open",
                                               "35 wp.accordion.close",
                                               "35 wp.button",
                                               "35 wp.button",
                                               "35 wp.page e.page.destroy",
                                               "35 wp.page e.page.init",
                                               "35 wp.tab",
                                               "35 wp.button",
                                               "35 wp.button",
                                               "35 wp.leveled.alert.read",
                                               "35 wp.dependency.alert.read",
                                               "35 wp.tab",
                                               "35 wp.combobox",
                                               "35 wp.tab",
                                               "35 wp.editbox",
                                               "35 wp.button",
                                               "35 wp.systemrequirelink",
                                               "35 wp.button",
                                               "35 wp.page e.page.destroy",
                                               "37 wp.setup.configuration.end",
                                               "37 wp.setup.installation.begin",
                                               "35 wp.page e.page.init",
                                               "35 wp.download e.download.begin",
                                               "35 wp.download e.download.pause",
                                               "35 wp.download e.download.resume",
                                               "35 wp.download e.download.end",
                                               "35 wp.download e.download.begin",
                                               "35 wp.download e.download.error",
                                               "35 wp.download e.download.retry",
                                               "35 wp.download e.download.error",
                                               "36 wp.download e.download.fallback",
                                               "35 wp.download e.download.begin",
                                               "35 wp.download e.download.end",
                                               "36 wp.product e.install.begin",
                                               "36 wp.product e.install.end",
                                               "36 wp.product e.install.begin",
                                               "36 wp.product e.install.error",
                                               "36 wp.custom",
                                               "35 wp.warning",
                                               "35 wp.supportlink",
                                               "35 wp.install.reboot",
                                               "35 wp.page e.page.destroy",
                                               "37 wp.setup.installation.end",
                                               "37 wp.setup",
                                               "37 wp.product",
                                               "37 wp.product",
                                               "37 wp.solution.over.error"};
    std::vector<std::string> actual;
    for (const auto& event : events) actual.push_back(Summary(event));
    // Fatal because the code below uses fixed indexes up to 54, which are valid only when all 55
    // events are there.
    ASSERT_EQ(actual, expected);

    // One session, numbered as the SDK numbers its event file.
    const std::string session = events.front().at("session_id").get<std::string>();
    EXPECT_FALSE(session.empty());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].at("session_id"), session);
        // Sequence numbers start at 1 and have no gaps, so event i carries i + 1: the failed
        // download at index 35 has number 36.
        EXPECT_EQ(events[i].at("sequence"), static_cast<long long>(i + 1));
        EXPECT_EQ(events[i].at("type"), 9);
    }

    // The whole map is compared here, so an additional attribute fails the test too, whereas the
    // at() checks below look at one key and ignore the rest.
    EXPECT_EQ(AttributesOf(events[35]),
              (Attributes{{"a.event.name", "e.download.error"},
                          {"a.download.url",
                           "https://downloads.example.com/asset-browser/4.2.0/AssetBrowser_x86.kpx"},
                          {"a.download.errmsg", "The connection was reset"},
                          {"a.download.errcode", "12030"},
                          {"a.download.download.mode", "Akamai"}}));
    // The retry at index 36 is reported as failed, and the list agrees: a second e.download.error
    // follows it, and only then the fallback.
    EXPECT_EQ(AttributesOf(events[36]).at("a.download.retry.succeeded"), "failed");
    // This is the download begun after the fallback at index 38. Its mode differs from that of the
    // failed download at index 35, so the change of source has to show in the events.
    EXPECT_EQ(AttributesOf(events[39]).at("a.download.download.mode"), "Http");
    EXPECT_EQ(AttributesOf(events[44]).at("a.install.errmsg"),
              "Error 1603: a fatal error occurred during installation.");
    // The waypoints Destroy commits: setup, products in key order, solution over error.
    EXPECT_EQ(AttributesOf(events[51]), (Attributes{{"a.setup", "0"},
                                                    {"a.setup.mode", "interactive"},
                                                    {"a.setup.ui.language", "en-US"},
                                                    {"a.setup.result", "partial"},
                                                    {"a.setup.duration.seconds", "314"}}));
    // Key order puts "asset browser" ahead of "studio pro", so indexes 52 and 53 follow the names
    // and would swap if a renamed product sorted differently.
    EXPECT_EQ(AttributesOf(events[52]).at("a.product.name"), "asset browser");
    EXPECT_EQ(AttributesOf(events[52]).at("a.product.size.mb"), "412");
    EXPECT_EQ(AttributesOf(events[53]).at("a.product.name"), "studio pro");
    EXPECT_EQ(AttributesOf(events[53]).at("a.product.islanguagedownloaded"), "1");
    EXPECT_EQ(AttributesOf(events[54]), (Attributes{{"a.solution.error.code", "1603"},
                                                    {"a.solution.offered", "Retry the installation"},
                                                    {"a.solution.accepted", "0"}}));
}

TEST_F(ReplayExample, FullSetupLeavesItsFilesInTheRunFolderOnly) {
    const ProgramRun run = Run({L"--json", L"--out", RunFolder(), ExampleScenario(L"full-setup.json")});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    const std::vector<Json> events = ParseJsonLines(run.out);
    // The number is that of the expected list in the previous test; both have to change together
    // when the scenario sends more or fewer events.
    ASSERT_EQ(events.size(), 55u);

    // The paths printed at the end are those of the run's own files.
    const std::wstring log = Wide(ValueAfter(run.err, "Diagnostic log"));
    // Taken from the printed report and not built here, so the file read below is the one a user
    // would be pointed to.
    const std::wstring eventFile = Wide(ValueAfter(run.err, "SDK event file"));
    EXPECT_EQ(log, RunFolder() + L"\\temp\\Setup_VKT.log");
    const std::wstring eventsFolder = RunFolder() + L"\\appdata\\Kestrova\\VKTSDK\\Events\\";
    EXPECT_EQ(eventFile,
              eventsFolder + Wide(events.front().at("session_id").get<std::string>()) + L".events.jsonl");

    // The event file is a second record of the same events. The two are matched by position, so it
    // must hold as many lines as stdout, in the same order.
    const std::vector<Json> lines = ReadJsonLines(eventFile);
    ASSERT_EQ(lines.size(), events.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].at("sequence"), events[i].at("sequence"));
        // In the file the attributes lie deeper, under event, facets and component, while the tool
        // prints them at the top level of each event.
        EXPECT_EQ(lines[i].at("event").at("facets").at("component").at("attributes"),
                  events[i].at("attributes"));
    }

    const std::vector<std::wstring> logLines = LogLines(RunFolder() + L"\\temp");
    // Guards the fixed index 3 below, along with front() and back().
    ASSERT_GT(logLines.size(), 4u);
    EXPECT_EQ(logLines.front(), LogLine({L"Start: Initialize VKT"}));
    EXPECT_EQ(logLines[3], LogLine({L"End: VKT Initialization Succeeded"}));
    // The last log line belongs to the last waypoint Destroy commits, in agreement with
    // wp.solution.over.error closing the list of events.
    EXPECT_EQ(logLines.back(), LogLine({L"CommitSolutionOverErrorWaypoint"}));

    // kpxconfig.xml reached the library through the bridge: the whitelist was
    // staged under the four values, with the scenario's text.
    const std::string scenarioText = ReadFileBytes(ExampleScenario(L"full-setup.json"));
    // The expected whitelist is read from the scenario itself, so editing its text there needs no
    // change here.
    const Json scenario = Json::parse(scenarioText);
    EXPECT_EQ(
        ReadFileBytes(RunFolder() + L"\\appdata\\Kestrova\\VKTSDK\\ExampleSuiteSetup\\4.2.0\\Stable\\en-US\\"
                                    L"whitelist.xml"),
        scenario.at("whitelist").get<std::string>());
    // Nothing reached the profile the tool was started with.
    EXPECT_FALSE(FileExists(env_.AppDataFolder() + L"\\Kestrova"));
    // TempFolder() is used as a path that already ends in a separator, unlike AppDataFolder() and
    // Root(), after which a backslash is added.
    EXPECT_FALSE(FileExists(env_.TempFolder() + L"Setup_VKT.log"));
}

// Covers the default mode: without --json the report, the event table and the results all go to
// stdout, and stderr stays empty.
TEST_F(ReplayExample, TextOutputHasOneRowPerEventAndTheResults) {
    // No --out: a fresh folder under the temporary folder (the scratch one here).
    const ProgramRun run = Run({ExampleScenario(L"full-setup.json")});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string& out = run.out;
    EXPECT_NE(out.find("Replayed 70 of 70 calls from "), std::string::npos) << out;
    EXPECT_NE(
        out.find("Initialize(\"ExampleSuiteSetup\", \"4.2.0\", \"Stable\", \"en-US\", \"build 4.2.0.1187\", "
                 "\"\")"),
        std::string::npos)
        << out;
    EXPECT_NE(out.find("Events tracked (55):"), std::string::npos);
    // The newlines at both ends tie the pattern to one entire row, while the blanks between
    // columns may vary in number. The first column is the sequence number, so row 2 is the event
    // at index 1 of the full list.
    EXPECT_TRUE(std::regex_search(
        out, std::regex("\n +2 +35 +wp\\.page +e\\.page\\.init +a\\.page\\.name=\"Welcome\"\n")))
        << out;
    // Two attributes in one row are separated by two blanks and come in key order,
    // a.download.fallback before a.download.url. The dots are escaped because a bare dot would
    // match any character.
    EXPECT_TRUE(std::regex_search(
        out, std::regex("\n +39 +36 +wp\\.download +e\\.download\\.fallback +a\\.download\\.fallback=\"1\"  "
                        "a\\.download\\.url=\"https://mirror\\.example\\.com/asset-browser/4\\.2\\.0/"
                        "AssetBrowser_x86\\.kpx\"\n")))
        << out;
    // Windows paths are shown as they are, with single backslashes.
    EXPECT_NE(out.find("a.editbox.value=\"C:\\Program Files\\Example\\Studio Pro\""), std::string::npos);
    // Rows without attributes carry no trailing blanks.
    EXPECT_TRUE(std::regex_search(out, std::regex("\n +25 +35 +wp\\.systemrequirelink +-\n"))) << out;

    // GetSessionId's result is the session the events went under.
    std::smatch session;
    // The class and the count describe a UUID in lower-case text form, 32 hex digits and 4
    // hyphens. The match refers into out instead of copying from it, so out must stay alive and
    // unchanged while session is used.
    ASSERT_TRUE(std::regex_search(out, session, std::regex("\n  session ([0-9a-f-]{36})\n"))) << out;
    // Here the columns are exact: "#69" is padded to column 8 of the row and the 12-character name
    // to column 53, which makes 33 blanks before the result.
    EXPECT_NE(out.find("#69   GetSessionId                                 \"" + session[1].str() + "\""),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("the other 18 calls with a bool result returned true"), std::string::npos) << out;

    // Just the start of the folder name is known in advance; what follows "vktreplay-" is left
    // open, so the paths are checked by prefix and then for existence.
    const std::string root = Utf8(env_.TempFolder()) + "vktreplay-";
    EXPECT_EQ(ValueAfter(out, "Diagnostic log").rfind(root, 0), 0u) << out;
    EXPECT_TRUE(FileExists(Wide(ValueAfter(out, "Diagnostic log"))));
    EXPECT_TRUE(FileExists(Wide(ValueAfter(out, "SDK event file"))));
}

// crash.json has no e.install.end: the install begun at index 3 is still open when the three
// waypoints follow at indexes 4 to 6.
TEST_F(ReplayExample, CrashReportsTheCrashThenCommitsLikeDestroy) {
    const ProgramRun run = Run({L"--json", L"--out", RunFolder(), ExampleScenario(L"crash.json")});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    const std::vector<Json> events = ParseJsonLines(run.out);
    ASSERT_EQ(events.size(), 7u);
    const std::string session = events.front().at("session_id").get<std::string>();
    EXPECT_EQ(Summary(events[3]), "36 wp.product e.install.begin");
    EXPECT_EQ(Summary(events[4]), "37 wp.setup");
    EXPECT_EQ(Summary(events[5]), "37 wp.product");
    EXPECT_EQ(Summary(events[6]), "37 wp.solution.over.error");

    // The SDK saw the crash under the open session, then the end of it.
    const auto crash = run.err.find("OnCrash(\"" + session + "\", \"0\", \"0\", \"0\", \"\")");
    const auto end = run.err.find("UnInitialize(\"" + session + "\")");
    ASSERT_NE(crash, std::string::npos) << run.err;
    // Both searches must have succeeded before the positions are compared: npos is the largest
    // value of its type, so a missing UnInitialize would otherwise pass as coming after the crash.
    ASSERT_NE(end, std::string::npos) << run.err;
    EXPECT_LT(crash, end);
    bool crashRecorded = false;
    for (const auto& record :
         ReadJsonLines(RunFolder() + L"\\appdata\\Kestrova\\VKTSDK\\Events\\sessions.jsonl")) {
        // Once a match is found the flag stays set. session_id is read only from records of kind
        // "crash", so a record of another kind without that key does not throw.
        crashRecorded =
            crashRecorded || (record.at("record") == "crash" && record.at("session_id") == session);
    }
    EXPECT_TRUE(crashRecorded);

    const std::vector<std::wstring> log = LogLines(RunFolder() + L"\\temp");
    // Needed before log.end() - 5, which would be undefined for a shorter log.
    ASSERT_GE(log.size(), 5u);
    // Only the tail is compared, since the lines before it depend on the calls made earlier. A
    // "Destroy" line directly after "OnCrash" shows that the crash goes through the same closing
    // steps, with the commits in the same order as the waypoints above.
    EXPECT_EQ(std::vector<std::wstring>(log.end() - 5, log.end()),
              (std::vector<std::wstring>{LogLine({L"OnCrash"}), LogLine({L"Destroy"}),
                                         LogLine({L"CommitSetupWaypoint"}), LogLine({L"CommitProducts()"}),
                                         LogLine({L"CommitSolutionOverErrorWaypoint"})}));
}

}  // namespace
