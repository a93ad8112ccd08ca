// What the summary counts over runs: results, the pages in the order the runs
// met them, downloads by host, installs and solution-over-error waypoints by
// product, and durations; then the page drawn from it, with hostile texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "EventTime.h"
#include "ScratchEnvironment.h"
#include "SummaryPage.h"
#include "SummaryTally.h"
#include "SummaryTimes.h"
#include "TimedEventMaker.h"

namespace {

using Attributes = std::map<std::string, std::string>;

// Events at whole seconds after the start of a day.
TimedEvent At(int second, const std::string& component, Attributes attributes = {}) {
    // A negative second leaves the buffer empty, so the event carries no time; the duration test
    // passes -1 for that. Otherwise the second is split, 3599 giving 10:59:59, and callers stay
    // below 3600, where the minute would become 60.
    char time[32] = "";
    if (second >= 0)
        std::snprintf(time, sizeof time, "2026-12-22T10:%02d:%02d.000Z", second / 60, second % 60);
    return MakeTimedEvent(component, std::move(attributes), time);
}
TimedEvent Page(int second, const std::string& what, const std::string& name) {
    return At(second, "wp.page", {{"a.event.name", "e.page." + what}, {"a.page.name", name}});
}
TimedEvent Download(int second, const std::string& what, const std::string& url) {
    return At(second, "wp.download", {{"a.event.name", "e.download." + what}, {"a.download.url", url}});
}
TimedEvent Install(int second, const std::string& what, const std::string& product) {
    return At(second, "wp.product", {{"a.event.name", "e.install." + what}, {"a.product.name", product}});
}
// The bare wp.setup event settles how a run's result is counted: as given if it carries
// a.setup.result, as not given if it does not, and under noDestroy if the run has no such event.
TimedEvent SetupWaypoint(int second, Attributes attributes) {
    return At(second, "wp.setup", std::move(attributes));
}
TimedEvent Solution(int second, Attributes attributes) {
    return At(second, "wp.solution.over.error", std::move(attributes));
}

// Plays each run as BeginRun, Add for its events in the order listed, then EndRun, which returns
// that run's facts. The facts keep the index of their run, so facts[3] belongs to the fourth, and
// a run with no events still gets an entry. The totals stay in the tally for the caller.
std::vector<RunFacts> Tally(SummaryTally& tally, const std::vector<std::vector<TimedEvent>>& runs) {
    std::vector<RunFacts> facts;
    for (const auto& run : runs) {
        tally.BeginRun();
        for (const TimedEvent& event : run) tally.Add(event);
        facts.push_back(tally.EndRun());
    }
    return facts;
}

// The capitals check that hosts are grouped in lower case; the mirror's URL adds a user, a port
// and a query, of which only the port stays with the host.
const std::string kCdn = "https://CDN.example.com/a.kpx";
const std::string kMirror = "http://user@mirror.example.com:8080/a.kpx?x=1";
const std::string kRestarted = "https://restarted.example/a.kpx";
const std::string kOther = "https://other.example/b.kpx";

// The expected order grows run by run: the first gives Welcome, License, Progress; the second puts
// Options between License and Progress; the third meets Intro with no page before it, so Intro
// goes to the front. The empty fourth run changes no row.
TEST(SummaryTally, PagesInTheOrderTheRunsMetThem) {
    SummaryTally tally;
    const auto facts = Tally(
        tally, {
                   {Page(0, "init", "Welcome"), Page(5, "destroy", "Welcome"), Page(5, "init", "License"),
                    Page(9, "destroy", "License"), Page(9, "init", "Progress")},
                   // Options is new: it goes after License, the page met before it.
                   {Page(0, "init", "Welcome"), Page(1, "destroy", "Welcome"), Page(1, "init", "License"),
                    Page(2, "init", "Options"), Page(2, "init", "Options"), Page(3, "destroy", "Options")},
                   // A destroy without its init: the page was open before the events.
                   {Page(0, "destroy", "Intro"), Page(0, "init", "Welcome")},
                   {},
               });
    std::vector<std::string> names;
    std::vector<std::size_t> reached, last, visits;
    for (const PageRow* row : tally.Pages().Rows()) {
        names.push_back(row->name);
        reached.push_back(row->runsReached);
        last.push_back(row->lastPageOf);
        visits.push_back(row->visits);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Intro", "Welcome", "License", "Options", "Progress"}));
    EXPECT_EQ(reached, (std::vector<std::size_t>{1, 3, 2, 1, 1}));  // a page twice in a run counts once
    // The last page is the one opened last, not the one closed last: the first run closes License
    // and then opens Progress. The sum is 3 for four runs, as the empty run has no last page.
    EXPECT_EQ(last, (std::vector<std::size_t>{0, 1, 0, 1, 1}));
    // Visits count openings: Intro was only closed, so it has 0 although one run reached it, and
    // Options has 2 from its single run.
    EXPECT_EQ(visits, (std::vector<std::size_t>{0, 3, 2, 2, 1}));
    // Time on a page: Welcome 5 s and 1 s; the second Options opening closed at once.
    const auto rows = tally.Pages().Rows();
    // Welcome was opened three times but timed twice: the third run ends with it open, and an
    // opening without a close adds no time.
    EXPECT_EQ(rows[1]->timedVisits, 2u);
    EXPECT_EQ(rows[1]->totalMs, 6000);
    EXPECT_EQ(rows[3]->timedVisits, 1u);
    EXPECT_EQ(rows[3]->totalMs, 1000);
    EXPECT_EQ(facts[1].lastPage, "Options");
    EXPECT_EQ(facts[1].pagesReached, 3u);
    EXPECT_EQ(facts[3].lastPage, "");
}

// A destroy closes the opening of its own name, as on the page of one run,
// however the pages were nested.
TEST(SummaryTally, PagesClosedOutOfOrderAreTimedByName) {
    SummaryTally tally;
    const auto facts = Tally(tally, {{Page(0, "init", "Outer"), Page(1, "init", "Inner"),
                                      Page(4, "destroy", "Outer"), Page(9, "destroy", "Inner")}});
    std::vector<std::pair<std::string, long long>> times;
    for (const PageRow* row : tally.Pages().Rows()) times.push_back({row->name, row->totalMs});
    // Outer lasts from 0 to 4 s and Inner from 1 to 9 s. Closing whichever page was opened last
    // would instead give Inner 3 s and Outer 9 s.
    EXPECT_EQ(times, (std::vector<std::pair<std::string, long long>>{{"Outer", 4000}, {"Inner", 8000}}));
    EXPECT_EQ(facts[0].lastPage, "Inner");
}

// An attempt starts at a begin, or at an end or cancel that finds none open. Pause and resume, or
// error and retry, carry the same attempt on, whereas a new begin after a pause starts another.
TEST(SummaryTally, DownloadsByHost) {
    SummaryTally tally;
    const auto facts = Tally(
        tally,
        {
            {Download(0, "begin", kCdn), Download(1, "pause", kCdn), Download(2, "resume", kCdn),
             Download(3, "end", kCdn)},
            {Download(0, "begin", kCdn), Download(1, "error", kCdn), Download(1, "retry", kCdn),
             Download(2, "error", kCdn), Download(3, "fallback", kMirror), Download(3, "begin", kMirror),
             Download(4, "end", kMirror)},
            // Begun and never ended (the run stops); an end whose begin came before the events.
            {Download(0, "begin", kCdn), Download(0, "end", kMirror), Download(1, "cancel", kMirror)},
            // Begun again after a pause, while another host's download began and ended.
            {Download(0, "begin", kRestarted), Download(1, "pause", kRestarted), Download(1, "begin", kOther),
             Download(2, "begin", kRestarted), Download(3, "end", kOther), Download(4, "end", kRestarted)},
        });
    // The rows do not follow the order the runs met the hosts: kRestarted is begun before kOther,
    // yet its row comes after. The size is asserted because the lines below take rows by fixed
    // position.
    const auto hosts = tally.Hosts().Rows();
    ASSERT_EQ(hosts.size(), 4u);
    const HostRow& cdn = *hosts[0];
    const HostRow& mirror = *hosts[1];
    const HostRow& other = *hosts[2];
    const HostRow& restarted = *hosts[3];
    // Two begins make two attempts for kRestarted, and its one end closes only the later; kOther's
    // download in between keeps its own single attempt.
    EXPECT_EQ((std::vector<std::size_t>{restarted.attempts, restarted.done, restarted.pauses, other.attempts,
                                        other.done}),
              (std::vector<std::size_t>{2, 1, 1, 1, 1}));
    EXPECT_EQ(facts[3].downloadsNotDone, 1u);  // the attempt paused and begun again
    EXPECT_EQ(cdn.host, "cdn.example.com");
    EXPECT_EQ(mirror.host, "mirror.example.com:8080");
    // One begin in each of the first three runs gives 3 attempts, of which only the first run's is
    // ended. The fallback is counted for the mirror, whose URL that event carries, so it is 0
    // here.
    EXPECT_EQ((std::vector<std::size_t>{cdn.runs, cdn.attempts, cdn.done, cdn.cancelled, cdn.errors,
                                        cdn.retries, cdn.pauses, cdn.fallbacks}),
              (std::vector<std::size_t>{3, 3, 1, 0, 2, 1, 1, 0}));
    // The second run's begin and end make one attempt; in the third run the end and the cancel
    // each find nothing open and add one more, giving 3 attempts, 2 done and 1 cancelled.
    EXPECT_EQ((std::vector<std::size_t>{mirror.runs, mirror.attempts, mirror.done, mirror.cancelled,
                                        mirror.fallbacks}),
              (std::vector<std::size_t>{2, 3, 2, 1, 1}));
    EXPECT_EQ(facts[0].downloadsNotDone, 0u);
    EXPECT_EQ(facts[1].downloadsNotDone, 1u);
    EXPECT_EQ(facts[2].downloadsNotDone, 2u);
}

// An attempt still open when its run ends stays in that run: an end in a
// later run is an attempt of its own, begun before that run's events.
TEST(SummaryTally, ADownloadLeftOpenIsNotCarriedIntoTheNextRun) {
    SummaryTally tally;
    const auto facts = Tally(tally, {{Download(0, "begin", kCdn)},
                                     {Download(0, "end", kCdn)},
                                     {Download(0, "cancel", kCdn), Download(1, "begin", kCdn)}});
    ASSERT_EQ(facts.size(), 3u);
    EXPECT_EQ(facts[0].downloadsNotDone, 1u);
    EXPECT_EQ(facts[1].downloadsNotDone, 0u);
    // The cancel is an attempt of its own that is not done, and the begin after it leaves another
    // open.
    EXPECT_EQ(facts[2].downloadsNotDone, 2u);
    const HostRow& cdn = *tally.Hosts().Rows().at(0);
    // The runs add one, one and two attempts, which makes 4. Had the first begin stayed open, the
    // second run's end would have closed it and the count would be 3.
    EXPECT_EQ((std::vector<std::size_t>{cdn.runs, cdn.attempts, cdn.done, cdn.cancelled}),
              (std::vector<std::size_t>{3, 4, 1, 1}));
}

// The host ends at the first "/" or "?" after an optional scheme; anything up to "@" is dropped,
// letters are lowered, and a port is kept even when it is the usual 443 of https.
TEST(SummaryTally, HostsOfUrls) {
    const struct {
        const char* url;
        const char* host;
    } cases[] = {
        {"https://Downloads.Example.COM/x/y", "downloads.example.com"},
        {"https://a.example.com:443?x", "a.example.com:443"},
        {"ftp://u:p@h.example/x", "h.example"},
        {"downloads.example.com/setup.exe", "downloads.example.com"},
        {"https:///path", "(no host)"},
        {"", "(no host)"},
    };
    for (const auto& c : cases) EXPECT_EQ(HostOfUrl(c.url), c.host) << c.url;
}

// A waypoint names no product, so it counts for the install that failed last before it in its run.
// The fourth run has only a cancel, which is not a failure, so its waypoint goes to the separate
// row that WithoutFailedInstall returns.
TEST(SummaryTally, InstallsAndSolutionsByProduct) {
    SummaryTally tally;
    Tally(tally, {
                     {Install(0, "begin", "Studio"), Install(1, "end", "Studio"),
                      Install(1, "begin", "Browser"), Install(2, "error", "Browser"),
                      Solution(3, {{"a.solution.error.code", "1603"},
                                   {"a.solution.offered", "Retry"},
                                   {"a.solution.accepted", "1"}})},
                     {Install(0, "begin", "Browser"), Install(1, "error", "Browser"),
                      Install(1, "begin", "Studio"), Install(2, "error", "Studio"),
                      // The waypoint counts for Studio, whose install failed last.
                      Solution(3, {{"a.solution.error.code", "1618"}, {"a.solution.offered", "0"}})},
                     {Install(0, "begin", "Browser"), Install(1, "error", "Browser"),
                      Solution(2, {{"a.solution.error.code", "1603"}, {"a.solution.accepted", "no"}})},
                     {Install(0, "cancel", "Studio"), Solution(1, {{"a.solution.offered", "Reboot"}})},
                 });
    const auto products = tally.Products().Rows();
    ASSERT_EQ(products.size(), 2u);
    const ProductRow& browser = *products[0];
    const ProductRow& studio = *products[1];
    // Browser's waypoints come from the first and third runs. Only the first carries an offered
    // solution, and accepted counts its "1" but not the other's "no".
    EXPECT_EQ((std::vector<std::size_t>{browser.begun, browser.ended, browser.failed, browser.solutions,
                                        browser.offered, browser.accepted}),
              (std::vector<std::size_t>{3, 0, 3, 2, 1, 1}));
    EXPECT_EQ(browser.errorCodes, (std::map<std::string, std::size_t>{{"1603", 2}}));
    // Studio's cancel in the fourth run has no begin and, unlike a download's, does not add one,
    // so begun stays at 2. An offered value of "0" counts as nothing offered.
    EXPECT_EQ((std::vector<std::size_t>{studio.begun, studio.ended, studio.failed, studio.cancelled,
                                        studio.solutions, studio.offered, studio.accepted}),
              (std::vector<std::size_t>{2, 1, 1, 1, 1, 0, 0}));
    EXPECT_EQ(studio.errorCodes, (std::map<std::string, std::size_t>{{"1618", 1}}));
    const ProductRow& none = tally.Products().WithoutFailedInstall();
    EXPECT_EQ(none.solutions, 1u);
    EXPECT_EQ(none.offered, 1u);
    // A waypoint without an error code is still counted, under "(none)", so the codes add up to
    // the solutions.
    EXPECT_EQ(none.errorCodes, (std::map<std::string, std::size_t>{{"(none)", 1}}));
}

// The three values the library's integrations send are one result whatever
// their case; any other value is its own, as written.
TEST(SummaryTally, KnownResultsAreGroupedWhateverTheirCase) {
    SummaryTally tally;
    std::vector<std::vector<TimedEvent>> runs;
    // Each value is a run of its own, so facts[1] belongs to "Success". Here "successful" shows
    // that only the whole word is matched, and the empty text that a result present but empty
    // still counts as given.
    for (const char* result : {"success", "Success", "SUCCESS", "failed", "Failed", "cancelled", "CANCELLED",
                               "partial", "Partial", "successful", "", "sUcCeSs"})
        runs.push_back({SetupWaypoint(0, {{"a.setup.result", result}})});
    const auto facts = Tally(tally, runs);
    EXPECT_EQ(tally.Results().given, (std::map<std::string, std::size_t>{{"", 1},
                                                                         {"Partial", 1},
                                                                         {"cancelled", 2},
                                                                         {"failed", 2},
                                                                         {"partial", 1},
                                                                         {"success", 4},
                                                                         {"successful", 1}}));
    // Each run still shows its own text.
    EXPECT_EQ(facts[1].result, "Success");
}

TEST(SummaryTally, ResultsAndDurations) {
    SummaryTally tally;
    const auto facts = Tally(
        tally, {
                   {At(0, "wp.setup.installation.begin"), At(40, "wp.setup.installation.end"),
                    SetupWaypoint(50, {{"a.setup.result", "success"}})},
                   {At(10, "wp.setup.installation.begin"), At(-1, "wp.tab"), At(5, "wp.tab"),
                    At(30, "wp.setup.installation.end"), SetupWaypoint(70, {{"a.setup.result", "success"}})},
                   {SetupWaypoint(0, {{"a.setup.mode", "silent"}})},
                   {At(0, "wp.tab"), At(3599, "wp.tab")},
                   {At(-1, "wp.tab")},
               });
    const ResultCounts& results = tally.Results();
    EXPECT_EQ(results.given, (std::map<std::string, std::size_t>{{"success", 2}}));
    EXPECT_EQ(results.notGiven, 1u);
    EXPECT_EQ(results.noDestroy, 2u);
    EXPECT_EQ(facts[3].resultKind, RunFacts::Result::NoDestroy);
    // A clock set back counts as standing still: the second run lasts 60 s.
    EXPECT_EQ(facts[1].durationMs, 60000);
    // The fifth run's only event has no time, so it has no duration at all, unlike the third run,
    // whose single timed event gives 0. Hence a count of 4 for five runs.
    EXPECT_FALSE(facts[4].durationMs.has_value());
    const DurationRow& runs = tally.Durations().Runs();
    EXPECT_EQ(runs.count, 4u);
    EXPECT_EQ(runs.shortestMs, 0);
    EXPECT_EQ(runs.longestMs, 3599000);
    EXPECT_EQ(runs.MeanMs(), (50000 + 60000 + 0 + 3599000) / 4);
    // < 10 s, < 1 min twice (50 s), < 2 min (60 s), < 1 h.
    const auto& bands = tally.Durations().Bands();
    EXPECT_EQ(bands[0], 1u);
    EXPECT_EQ(bands[2], 1u);
    // A run of exactly 60 s falls one band above the run of 50 s, so a band leaves out its own
    // upper limit.
    EXPECT_EQ(bands[3], 1u);
    EXPECT_EQ(bands[8], 1u);
    // The phase name is what stands between "wp.setup." and ".begin" or ".end"; the bare wp.setup
    // and the wp.tab events add no phase.
    ASSERT_EQ(tally.Durations().Phases().size(), 1u);
    EXPECT_EQ(tally.Durations().Phases()[0].first, "installation");
    EXPECT_EQ(tally.Durations().Phases()[0].second.totalMs, 40000 + 20000);
}

// A phase lasts from its begin to the end of its own name, whatever phases
// began in between; a phase begun again is timed from its last begin.
TEST(SummaryTally, PhasesAreTimedByName) {
    SummaryTally tally;
    Tally(tally, {{At(0, "wp.setup.initialization.begin"), At(10, "wp.setup.configuration.begin"),
                   At(20, "wp.setup.initialization.end"), At(50, "wp.setup.configuration.end"),
                   At(60, "wp.setup.installation.begin"), At(70, "wp.setup.installation.begin"),
                   At(75, "wp.setup.installation.end"), At(80, "wp.setup.installation.end")}});
    std::vector<std::pair<std::string, long long>> phases;
    for (const auto& [phase, row] : tally.Durations().Phases()) phases.push_back({phase, row.totalMs});
    // The first two phases overlap, 0 to 20 s and 10 to 50 s. For installation the end at 75 is
    // measured from the begin at 70, giving 5 s and not 15, and the further end at 80 finds
    // nothing open and adds nothing.
    EXPECT_EQ(phases, (std::vector<std::pair<std::string, long long>>{
                          {"initialization", 20000}, {"configuration", 40000}, {"installation", 5000}}));
}

// Read in this order by one reader, so that most share the minute read
// before: each must give what UtcMilliseconds gives.
TEST(SummaryTally, EventTimesReadAsThePageReadsThem) {
    // Malformed texts stand among well-formed ones of the same minute, 14:41, so a remembered
    // minute must neither let a wrong second or ending through nor be spoiled by one. 2025 has no
    // 29 February; that day comes twice in a row, so the second reading must agree as well.
    const char* const kTimes[] = {
        "2026-12-22T14:41:04.123Z",
        "2026-12-22T14:41:05.1Z",
        "2026-12-22T14:41:59.99999Z",
        "2026-12-22T14:41:07Z",
        "2026-12-22T14:41:60.000Z",
        "2026-12-22T14:41:7.000Z",
        "2026-12-22T14:41:07.Z",
        "2026-12-22T14:41:07.000",
        "2026-12-22T14:41:07.000Zx",
        "2026-12-22T14:41-07.000Z",
        "2026-12-22T14:41:0a.000Z",
        "2026-12-22T14:42:00.000Z",
        "2024-02-29T23:59:59.999Z",
        "2025-02-29T23:59:59.999Z",
        "2025-02-29T23:59:58.000Z",
        "2026-12-22T14:41",
        "",
        "2026-12-22T14:41:04.123Z",
    };
    // One reader serves the whole list; a new one for each text would have no earlier minute to
    // draw on.
    EventTimeReader reader;
    for (const char* time : kTimes) EXPECT_EQ(reader.Milliseconds(time), UtcMilliseconds(time)) << time;
}

// The page names the values the library's integrations send, and shows a
// known value once whatever the case it came in, any other as written.
TEST(SummaryPage, ResultsSayTheKnownValuesAndGroupThem) {
    SummaryTally tally;
    Tally(tally, {{SetupWaypoint(0, {{"a.setup.result", "Success"}})},
                  {SetupWaypoint(0, {{"a.setup.result", "SUCCESS"}})},
                  {SetupWaypoint(0, {{"a.setup.result", "Partial"}})}});
    ScratchEnvironment env;
    // Declared after env and so destroyed before it, since the list's file lies in env's folder.
    // No run is added, as only the table of results is looked at.
    RunList runs(std::filesystem::path(env.Root()) / "list.part");
    ASSERT_TRUE(runs.Ok());
    std::ostringstream out;
    ASSERT_TRUE(WriteSummaryPage(out, tally, SummarySource(), runs));
    const std::string html = out.str();
    EXPECT_NE(html.find("The library's own integrations send success, failed, cancelled"), std::string::npos);
    EXPECT_NE(html.find("<tr class=\"result\" data-result=\"success\" data-runs=\"2\">"), std::string::npos);
    EXPECT_NE(html.find("<tr class=\"result\" data-result=\"Partial\" data-runs=\"1\">"), std::string::npos);
    EXPECT_EQ(html.find("data-result=\"Success\""), std::string::npos);
}

TEST(SummaryPage, EveryTextFromTheFilesIsEscaped) {
    // Holds the characters HTML gives a meaning, both angle brackets, both quotes and the
    // ampersand. It is all lower case, so lowering the host changes nothing in it.
    const std::string hostile = "<script>alert(1)</script>\"'&";
    SummaryTally tally;
    // One run carries the text as page, host, product, error code, phase and result. The install
    // error comes before the waypoint so that the code lands in this product's row.
    Tally(tally, {{Page(0, "init", hostile), Download(1, "begin", "https://" + hostile + "/x"),
                   Install(2, "error", hostile), Solution(3, {{"a.solution.error.code", hostile}}),
                   At(3, "wp.setup." + hostile + ".begin"), At(4, "wp.setup." + hostile + ".end"),
                   SetupWaypoint(4, {{"a.setup.result", hostile}})}});
    ScratchEnvironment env;
    RunList runs(std::filesystem::path(env.Root()) / "list.part");
    ASSERT_TRUE(runs.Ok());
    // The row is filled by hand, not by EndRun, so that the file name, the link and the kind,
    // which come from no event here, carry the text too.
    RunListRow row;
    row.number = 1;
    row.file = hostile;
    row.pageHref = "x-runs/" + hostile;
    row.kind = hostile;
    row.facts.resultKind = RunFacts::Result::Given;
    row.facts.result = hostile;
    row.facts.lastPage = hostile;
    runs.Add(row);
    SummarySource source;
    source.folder = hostile;
    source.skipped = {hostile};
    // The counts are kept apart from the lists, so each is set to match its single entry.
    source.counts.skipped = 1;
    source.linesLeftOut = {hostile};
    source.counts.linesLeftOut = 1;
    std::ostringstream out;
    ASSERT_TRUE(WriteSummaryPage(out, tally, source, runs));
    const std::string html = out.str();
    // No opening script tag may stand anywhere, so the page must not have a script of its own
    // either.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find(hostile), std::string::npos);
    // Each place the text goes to holds it escaped.
    const std::string shown = "&lt;script&gt;alert(1)&lt;/script&gt;&quot;&#39;&amp;";
    const std::string host = "&lt;script&gt;alert(1)&lt;";  // up to the URL's first "/"
    // Each entry includes the markup around the text, so a text missing from one table cannot be
    // hidden by the same text in another.
    const std::string places[] = {
        "<title>Set-up runs: " + shown + "</title>",
        "<p class=\"summary\">" + shown + " &middot;",
        "<tr class=\"result\" data-result=\"" + shown + "\" data-runs=\"1\"><td>" + shown + "</td>",
        "<tr class=\"page\" data-page=\"" + shown + "\"",
        "<tr class=\"host\" data-host=\"" + host + "\"",
        "\"><td>" + host + "</td>",
        "<tr class=\"product\" data-product=\"" + shown + "\"",
        "<td class=\"codes\">" + shown + "</td>",
        "<tr class=\"duration\" data-what=\"" + shown + " phase\" data-count=\"1\"><td>" + shown +
            " phase</td>",
        "<ul class=\"problems skipped\">\n<li>" + shown + "</li>",
        "<ul class=\"problems left-out\">\n<li>" + shown + "</li>",
        "data-result=\"" + shown + "\"><td class=\"n\">1</td><td class=\"file\"><a href=\"x-runs/" + shown +
            "\">" + shown + "</a></td><td>" + shown + "</td>",
        "data-last=\"1\"><td>" + shown + "</td>",
        "<td class=\"n\">-</td><td>" + shown + "</td>",  // the run's last page
    };
    for (const std::string& place : places) EXPECT_NE(html.find(place), std::string::npos) << place;
    EXPECT_NE(html.find("data-run=\"1\""), std::string::npos);  // the row came back from the spool
}

}  // namespace
