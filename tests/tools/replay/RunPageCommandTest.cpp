// vktreplay's page commands as a person runs them: --html after a replay and
// --view of an event file, with the problems of their command line and files.
// What the page shows is checked in a browser (page/page_check.py).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScratchEnvironment.h"
#include "ToolProcess.h"

namespace {

const char kOneEvent[] =
    R"({"session_id":"s","sequence":1,"time":"2026-12-22T14:41:04.123Z","event":{"type":9,"scope":35,)"
    R"("facets":{"component":{"name":"wp.tab","attributes":{"a.tab.name":"Products"}}}}})"
    "\n";

TEST(ReplayPage, ViewDrawsAnEventFileAndNamesTheLinesLeftOut) {
    ScratchEnvironment env;
    const std::wstring events = env.WriteFile(L"run.events.jsonl", std::string(kOneEvent) + "garbage\n");
    const std::wstring page = env.Root() + L"\\page.html";
    const ProgramRun run = RunProgram(ReplayExe(), {L"--view", events, L"--html", page}, env.Root());
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, "Read 1 events from " + Utf8(events) + "\nPage: " + Utf8(page) + "\n");
    EXPECT_EQ(run.err, "vktreplay: " + Utf8(events) + ": line 2: not a JSON object (left out)\n");
    const std::string html = ReadFileBytes(page);
    EXPECT_NE(html.find("data-kind=\"wp.tab\""), std::string::npos);
    EXPECT_NE(html.find("left out: line 2: not a JSON object"), std::string::npos);
}

// UTF-16LE, as the library writes its log.
std::string Utf16Le(const std::string& ascii) {
    std::string bytes;
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
}

TEST(ReplayPage, ViewTellsALogFromAnEventFileByContentNotName) {
    ScratchEnvironment env;
    // Each under the other's name.
    const std::wstring log = env.WriteFile(
        L"run.events.jsonl", Utf16Le("12/22/2026; 14:41:4; wpTabClicked;Products;\r\n12/22/2026; 14:41:5; "
                                     "nonsense\r\n"));
    const std::wstring events = env.WriteFile(L"Setup_VKT.log", kOneEvent);
    const std::wstring page = env.Root() + L"\\page.html";

    ProgramRun run = RunProgram(ReplayExe(), {L"--view", log, L"--html", page}, env.Root());
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, "Read 1 events from 1 lines of the diagnostic log " + Utf8(log) +
                           "\nPage: " + Utf8(page) + "\n");
    EXPECT_EQ(run.err,
              "vktreplay: " + Utf8(log) + ": line 2: cut short: it does not end with \";\" (left out)\n");
    std::string html = ReadFileBytes(page);
    EXPECT_NE(html.find("data-kind=\"wp.tab\""), std::string::npos);
    EXPECT_NE(html.find("left out: line 2: cut short"), std::string::npos);
    EXPECT_NE(html.find("Drawn from the diagnostic log"), std::string::npos);

    run = RunProgram(ReplayExe(), {L"--view", events, L"--html", page}, env.Root());
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out, "Read 1 events from " + Utf8(events) + "\nPage: " + Utf8(page) + "\n");
    html = ReadFileBytes(page);
    EXPECT_EQ(html.find("Drawn from the diagnostic log"), std::string::npos);
    EXPECT_NE(html.find("session s"), std::string::npos);

    // A log without one line of the library holds no run: named, no page.
    const std::wstring empty = env.WriteFile(L"Setup_VKT_2.log", Utf16Le("1/1/2026; 0:0:0; \r\nrubbish\r\n"));
    const std::wstring noPage = env.Root() + L"\\none.html";
    run = RunProgram(ReplayExe(), {L"--view", empty, L"--html", noPage}, env.Root());
    EXPECT_EQ(run.exitCode, 1u);
    EXPECT_NE(run.err.find(Utf8(empty) + " holds no run; no page was written"), std::string::npos) << run.err;
    EXPECT_FALSE(FileExists(noPage));
}

TEST(ReplayPage, ReplayWritesThePageBesideTheTable) {
    ScratchEnvironment env;
    // A relative page path is the caller's, although the run moves the
    // current directory into the run folder.
    const std::wstring scenario =
        env.WriteFile(L"s.json", R"([{"call": "Initialize", "whitelistPath": "none.xml", "enableLog": false},
                       {"call": "wpPageInit", "pageName": "Welcome"}, {"call": "Destroy"}])");
    const ProgramRun run = RunProgram(
        ReplayExe(), {L"--out", env.Root() + L"\\run", L"--html", L"page.html", scenario}, env.Root());
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    const std::wstring page = env.WorkFolder() + L"\\page.html";
    EXPECT_NE(run.out.find("Events tracked (2):"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nPage: " + Utf8(page) + "\n"), std::string::npos) << run.out;
    EXPECT_NE(ReadFileBytes(page).find("data-page=\"Welcome\""), std::string::npos);
}

TEST(ReplayPage, CommandLineAndFileProblems) {
    ScratchEnvironment env;
    const std::wstring events = env.WriteFile(L"run.events.jsonl", kOneEvent);
    const std::wstring garbage = env.WriteFile(L"garbage.jsonl", "not\nevents\n");
    // A file with no run writes no page and says why: empty, only a mark,
    // only blank lines, or in an encoding that is not read.
    const std::wstring empty = env.WriteFile(L"empty.log", "");
    const std::wstring markOnly = env.WriteFile(L"mark.log", "\xFF\xFE");
    const std::wstring blank = env.WriteFile(L"blank.jsonl", "\n \r\n\t\n");
    const std::wstring utf32 = env.WriteFile(L"utf32.log", std::string("\0\0\xFE\xFF\0\0\0003", 8));
    const std::wstring unwritable = env.Root() + L"\\no such folder\\page.html";
    const struct {
        std::vector<std::wstring> args;
        unsigned long exitCode;
        std::string message;
    } cases[] = {
        {{L"--html"}, 2, "--html needs a file"},
        {{L"--view", events}, 2, "--view needs --html FILE"},
        {{L"--view", events, L"--html", L"p.html", L"s.json"}, 2, "--view takes only --html"},
        {{L"--view", events, L"--html", L"p.html", L"--json"}, 2, "--view takes only --html"},
        {{L"--list", L"--html", L"p.html"}, 2, "--html goes with a scenario or --view"},
        {{L"--view", env.Root() + L"\\missing.jsonl", L"--html", L"p.html"},
         1,
         "cannot read " + Utf8(env.Root()) + "\\missing.jsonl: no such file"},
        {{L"--view", garbage, L"--html", L"p.html"}, 1, "holds no event; no page was written"},
        {{L"--view", empty, L"--html", L"p.html"},
         1,
         Utf8(empty) + " is empty: it holds no run; no page was written"},
        {{L"--view", markOnly, L"--html", L"p.html"}, 1, " is empty: it holds no run; no page was written"},
        {{L"--view", blank, L"--html", L"p.html"},
         1,
         "holds no event (only blank lines); no page was written"},
        {{L"--view", utf32, L"--html", L"p.html"},
         1,
         "cannot read " + Utf8(utf32) + ": it is UTF-32BE text (read are UTF-8, UTF-16LE and UTF-16BE"},
        {{L"--view", events, L"--html", unwritable}, 6, "cannot write the page " + Utf8(unwritable)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ProgramRun run = RunProgram(ReplayExe(), c.args, env.Root());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    EXPECT_FALSE(FileExists(env.WorkFolder() + L"\\p.html"));
}

}  // namespace
