// vktreplay: replays a set-up run, written as a JSON scenario, through the real
// VKTUtil.dll and prints what reached the analytics SDK. See README.md here.
//
// Exit codes: 0 the run was made; 1 the scenario is unreadable or wrong (no
// call made); 2 bad command line; 3 the run could not start (a DLL or export
// missing, the run folder unusable; no call made); 4 a call raised an
// exception or crashed (later calls not made); 6 the page (--html) could not
// be written; 70 the tool itself failed (an exception escaped it). A crash of
// the tool keeps the system's code.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "CallRunner.h"
#include "ConsoleProgram.h"
#include "DllExports.h"
#include "EventReport.h"
#include "FunctionTable.h"
#include "LibraryLoader.h"
#include "ReadingCommand.h"
#include "ReplayPage.h"
#include "RunFolder.h"
#include "Scenario.h"
#include "SdkTestingHooks.h"
#include "TextConversion.h"
#include "ViewCommand.h"

namespace {

constexpr int kScenarioError = 1;
constexpr int kUsageError = 2;
constexpr int kStartError = 3;
constexpr int kCallFailed = 4;
// Distinct from every code above, so that a fault of the tool never reads as
// a verdict on the scenario.
constexpr int kInternalError = 70;

// The last line leads into kReadingUsage, which main prints straight after this text when
// ParseOptions gives no options.
const char kUsage[] =
    "usage: vktreplay [--json] [--out FOLDER] [--real-appdata] [--html FILE] SCENARIO.json\n"
    "       vktreplay --view EVENTS.jsonl|Setup_VKT.log --html FILE\n"
    "       vktreplay --summary FOLDER [--html FILE] [--csv FOLDER] [--progress]\n"
    "       vktreplay --list\n"
    "Replays the calls of SCENARIO.json through VKTUtil.dll (beside this program) and prints\n"
    "the events the SDK received, then the paths of the diagnostic log and the SDK's event file.\n"
    "  --json          print the events as JSON Lines on stdout (everything else goes to stderr)\n"
    "  --out FOLDER    run in FOLDER (empty, or made by an earlier run) instead of a fresh\n"
    "                  folder under the temporary folder\n"
    "  --real-appdata  go on when the application-data folder cannot be redirected into the run\n"
    "  --html FILE     also draw the run as one self-contained HTML page in FILE\n"
    "  --list          list the functions a scenario can call and check them against VKTUtil.dll\n"
    "The reading commands, as vktview.exe runs them (which needs neither the SDK nor the library):\n";

// Filled by ParseOptions and only read afterwards. An empty string means that the option was not
// given.
struct Options {
    bool json = false;
    bool list = false;
    bool realAppData = false;
    std::wstring out;
    std::wstring scenario;
    std::wstring html;  // full path
};

// Texts from the scenario may hold invalid UTF-8 (a parse error quotes the bad
// bytes): the round trip through UTF-16 turns those into U+FFFD.
void Say(std::FILE* out, const std::string& text) {
    // The text goes in as an argument and not as the format, so a % in a path or a scenario text
    // is printed as it stands.
    std::fprintf(out, "%s\n", Utf8FromWide(WideFromUtf8(text)).c_str());
}
// Reports a failure on stderr and gives the exit code to return.
int Fail(const std::string& text, int code) {
    Say(stderr, "vktreplay: " + text);
    return code;
}

// An empty text is how --help is asked for: main then prints the usage on stdout and returns 0,
// while any other text goes to stderr with kUsageError.
std::optional<Options> Refuse(std::string& why, const std::string& text) {
    why = text;
    return std::nullopt;
}

// One pass from left to right that stops at the first mistake. An option with a value takes the
// next argument by moving i on, so in "--out run s.json" the word run is never tested as a
// scenario. When an option is repeated, the last value stands.
std::optional<Options> ParseOptions(const std::vector<std::wstring>& args, std::string& why) {
    Options options;
    // Kept apart from options.scenario because an empty argument also counts as the scenario
    // given; it then fails when the file is read.
    bool haveScenario = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        if (arg == L"--json") {
            options.json = true;
        } else if (arg == L"--list") {
            options.list = true;
        } else if (arg == L"--real-appdata") {
            options.realAppData = true;
        } else if (arg == L"--out") {
            // The size is tested first, so args[i + 1] is not read past the end when --out is the
            // last argument.
            if (i + 1 == args.size() || args[i + 1].empty()) return Refuse(why, "--out needs a folder");
            options.out = args[++i];
        } else if (arg == L"--html") {
            if (i + 1 == args.size() || args[i + 1].empty()) return Refuse(why, "--html needs a file");
            options.html = FullPath(args[++i]);
        } else if (arg == L"--help" || arg == L"-h" || arg == L"/?") {
            return Refuse(why, "");
        } else if (arg.size() > 1 && arg[0] == L'-' && arg[1] == L'-') {
            return Refuse(why, "unknown option " + Utf8FromWide(arg));
        } else if (haveScenario) {
            return Refuse(why, "one scenario file at a time");
        } else {
            // Only -h and names with two leading dashes are treated as options, so "-x.json" or a
            // lone "-" arrives here as a scenario file.
            options.scenario = arg;
            haveScenario = true;
        }
    }
    // Checked after the loop, since --list may stand before or after the other arguments.
    if (!options.list && !haveScenario) return Refuse(why, "no scenario file given");
    if (options.list && !options.html.empty()) return Refuse(why, "--html goes with a scenario or --view");
    return options;
}

// Checks the tool's table against the exports of the built library in both
// directions, so that a new export cannot go unnoticed.
int ListFunctions() {
    std::wstring why;
    UniqueModule module = LoadFromToolFolder(L"VKTUtil.dll", why);
    if (!module) return Fail(Utf8FromWide(why), kStartError);
    bool complete = true;
    for (const auto& function : ExportedFunctions()) {
        std::string parameters;
        for (const auto& parameter : function.parameters) {
            // Puts the separator before every name but the first: two parameters a and b give "a,
            // b", and none leaves the text empty, shown below as "(no arguments)".
            parameters += (parameters.empty() ? "" : ", ") + parameter.name;
        }
        const bool found = FindExport(module.get(), function.signature) != nullptr;
        // The loop goes on after a missing function, so one run of --list shows them all.
        complete = complete && found;
        std::printf("  %-7s %-44s %s\n", found ? "ok" : "MISSING", function.label.c_str(),
                    parameters.empty() ? "(no arguments)" : parameters.c_str());
    }
    // The other direction: each export is looked for in the table by its full signature, not by
    // the label shown to the user.
    for (const std::string& exported : ExportedSignatures(module.get())) {
        const bool known = std::any_of(ExportedFunctions().begin(), ExportedFunctions().end(),
                                       [&](const ExportedFunction& f) { return f.signature == exported; });
        if (!known) {
            std::printf("  NOT REPLAYABLE  %s\n", exported.c_str());
            complete = false;
        }
    }
    // A mismatch in either direction gives the code that a replay gives for a missing export.
    return complete ? 0 : kStartError;
}

// Binary mode keeps the bytes as they are on disk, without line-end conversion. An empty file
// counts as read, and it is left to ReadScenario to judge it.
bool ReadBytes(const std::wstring& path, std::string& bytes) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// True for a folder as well as for a file.
bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The attribute functions return true in a normal run: only the other
// results are listed one by one.
void PrintResults(std::FILE* out, const std::vector<CallResult>& results) {
    // With the results true, false, true this lists the false one and then says "the other 2
    // calls"; with three times true it says "all 3 calls". The listed pointers point into results,
    // which must not change meanwhile.
    std::size_t trueCount = 0;
    std::vector<const CallResult*> listed;
    for (const auto& result : results) {
        // A call without a result is neither listed nor counted, so the total can be lower than
        // the number of calls made.
        if (!result.outcome.hasResult) continue;
        if (result.outcome.result == "true") {
            ++trueCount;
        } else {
            listed.push_back(&result);
        }
    }
    if (trueCount == 0 && listed.empty()) return;
    Say(out, "Results:");
    for (const CallResult* result : listed) {
        std::fprintf(out, "  #%-4zu %-44s %s\n", result->call->position,
                     result->call->function->label.c_str(), result->outcome.result.c_str());
    }
    if (trueCount > 0) {
        Say(out, "  " + std::string(listed.empty() ? "all " : "the other ") + std::to_string(trueCount) +
                     " calls with a bool result returned true");
    }
    Say(out, "");
}

// Without the SDK's record the events come from the run's diagnostic log.
void PrintEventsFromLog(const Options& options, const RunFolder& run) {
    // With --json, stdout carries nothing but the event lines, so that another program can read
    // it; all other text moves to stderr.
    std::FILE* info = options.json ? stderr : stdout;
    Say(info,
        "The SDK's own record is not available: the VktSDKWrapper.dll in use has no testing hooks "
        "(the maker's SDK has none). The events below are read from the diagnostic log.");
    RunFileResult contents;
    // A log that was not written is reported but does not change the exit code: nothing is
    // returned to PrintReport.
    if (!ReadLogFile(run.LogPath(), contents)) {
        Say(info, "No event can be shown: the diagnostic log was not written (logging was off).");
        Say(info, "");
        return;
    }
    for (const std::string& problem : contents.notes.problems)
        Say(stderr, "vktreplay: diagnostic log: " + problem);
    std::vector<TrackedEvent> events;
    // The events are moved out of contents, which must not be used for them after this; the
    // printing functions take events without the log's wrapper.
    for (TimedEvent& timed : contents.events) events.push_back(std::move(timed.event));
    if (options.json) {
        PrintEventJsonLines(stdout, events);
    } else {
        Say(info, "Events in the diagnostic log (" + std::to_string(events.size()) + "):");
        if (!events.empty()) PrintEventTable(info, events, false);
        Say(info, "");
    }
}

// Also called when a call failed, so it shows what was recorded up to that point.
void PrintReport(const Options& options, const RunFolder& run, const RunOutcome& outcome) {
    std::FILE* info = options.json ? stderr : stdout;
    const std::optional<SdkRecord> found = ReadSdkRecord();
    const SdkRecord record = found.value_or(SdkRecord{});

    PrintResults(info, outcome.results);
    if (!record.sessionCalls.empty()) {
        Say(info, "SDK session calls:");
        PrintSessionCalls(info, record.sessionCalls);
        Say(info, "");
    }
    if (!found) {
        PrintEventsFromLog(options, run);
    } else if (options.json) {
        PrintEventJsonLines(stdout, record.events);
    } else {
        Say(info, "Events tracked (" + std::to_string(record.events.size()) + "):");
        if (!record.events.empty()) PrintEventTable(info, record.events);
        Say(info, "");
    }
    const std::wstring log = run.LogPath();
    Say(info,
        "Diagnostic log: " + Utf8FromWide(log) + (Exists(log) ? "" : " (not written: logging was off)"));
    if (!found) Say(info, "SDK event file: not known (the SDK keeps no record the tool can read)");
    if (found && record.sessionIds.empty()) Say(info, "SDK event file: none (no event was tracked)");
    // Ids come only from a found record, so this loop does not run when the SDK gave none.
    for (const std::string& id : record.sessionIds) {
        Say(info, "SDK event file: " + Utf8FromWide(SdkTestingHooks()->eventFilePath(id)));
    }
    Say(info, "Run folder: " + Utf8FromWide(run.Root()));
}

// Everything that can stop the run comes before RunCalls, in the order scenario, folder, library,
// exports, so each early return here can truly say that no call was made.
int Replay(const Options& options) {
    const std::string shownPath = Utf8FromWide(options.scenario);
    std::string bytes;
    if (!ReadBytes(options.scenario, bytes))
        return Fail("cannot read the scenario " + shownPath, kScenarioError);
    std::vector<std::string> problems;
    std::optional<Scenario> scenario = ReadScenario(bytes, problems);
    if (!scenario) {
        // All the problems found are printed, not just the first, so the scenario can be mended in
        // one go.
        for (const std::string& problem : problems) Say(stderr, "vktreplay: " + shownPath + ": " + problem);
        return Fail("no call was made", kScenarioError);
    }

    // Declared before library and so destroyed after it: the folder object outlives the loaded
    // DLL, and its paths are still needed for the report and the page.
    RunFolder run(options.out);
    std::wstring why;
    // Comes before the library is loaded, so that code the DLL runs on loading already meets the
    // prepared environment.
    if (!run.Prepare(scenario->config, scenario->whitelist, options.realAppData, why)) {
        return Fail(Utf8FromWide(why) + "; no call was made", kStartError);
    }
    for (PlannedCall& call : scenario->calls) {
        for (ArgValue& arg : call.args) {
            // The path of the staged whitelist belongs to this run's folder and cannot be written
            // in the scenario, so it is filled in here, before any call reads its arguments.
            if (arg.stagedWhitelist) arg.text = run.WhitelistPath();
        }
    }

    UniqueModule library = LoadFromToolFolder(L"VKTUtil.dll", why);
    if (!library) return Fail(Utf8FromWide(why) + "; no call was made", kStartError);
    std::vector<FARPROC> addresses;
    std::string missing;
    // The addresses are made for the calls as they stand now. Do not add, remove or reorder calls
    // between here and RunCalls, which takes both lists.
    if (!ResolveExports(library.get(), scenario->calls, addresses, missing)) {
        return Fail(missing + "; no call was made", kStartError);
    }

    // The report is made from the SDK's journal, which records only when
    // asked; an SDK without one leaves the diagnostic log to tell the run.
    if (const auto* hooks = SdkTestingHooks()) {
        // Must be done before RunCalls. Clearing drops whatever the journal already held, so the
        // report covers the calls of this scenario alone.
        hooks->setJournalRecording(true);
        hooks->clearJournal();
    }
    const RunOutcome outcome = RunCalls(scenario->calls, addresses);
    std::FILE* info = options.json ? stderr : stdout;
    // The two numbers differ when a call failed and the ones after it were not made.
    Say(info, "Replayed " + std::to_string(outcome.results.size()) + " of " +
                  std::to_string(scenario->calls.size()) + " calls from " + shownPath);
    Say(info, "");
    PrintReport(options, run, outcome);
    if (!options.html.empty()) {
        std::string pageWhy;
        // Read again because PrintReport keeps its copy to itself. As in the report, the
        // diagnostic log takes the place of a missing record.
        const std::optional<SdkRecord> record = ReadSdkRecord();
        if (record ? !WriteReplayPage(*record, shownPath, options.html, pageWhy)
                   : !WriteLogReplayPage(run.LogPath(), shownPath, options.html, pageWhy)) {
            Fail(pageWhy, kPageNotWritten);
            // A failed call outranks a failed page: both messages are printed, but the exit code
            // is then kCallFailed from the test below, and kPageNotWritten only when the calls
            // went through.
            if (!outcome.failed) return kPageNotWritten;
        } else {
            Say(info, "Page: " + Utf8FromWide(options.html));
        }
    }
    if (outcome.failed) return Fail(outcome.failure + "; the calls after it were not made", kCallFailed);
    return 0;
}

}  // namespace

int main() {
    const std::vector<std::wstring> args = StartConsoleProgram();

    std::string why;
    const bool reading = IsReadingCommand(args);
    // A reading command has its own arguments, which ParseOptions would refuse. The default
    // Options only gets it past the test below and is not looked at again.
    const std::optional<Options> options =
        reading ? std::optional<Options>(Options{}) : ParseOptions(args, why);
    if (!options) {
        if (!why.empty()) Say(stderr, "vktreplay: " + why);
        std::fputs(kUsage, why.empty() ? stdout : stderr);
        std::fputs(kReadingUsage, why.empty() ? stdout : stderr);
        return why.empty() ? 0 : kUsageError;
    }
    try {
        if (reading) {
            const int code = RunReadingCommand(args, "vktreplay");
            // This works only while RunReadingCommand uses the same number for a bad command line
            // as kUsageError; its other codes are passed on unchanged.
            if (code == kUsageError) std::fputs(kUsage, stderr);
            return code;
        }
        return options->list ? ListFunctions() : Replay(*options);
    } catch (const std::exception& error) {
        return Fail(std::string("internal error: ") + error.what(), kInternalError);
    } catch (...) {
        return Fail("internal error: an unknown exception", kInternalError);
    }
}
