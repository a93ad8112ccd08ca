// For every export: a call replayed through the real DLL with logging on,
// logged, and read back from the diagnostic log gives the picture its event
// file gives, less what the log does not hold. The table names, per export,
// what that is; it is written from what the library sends and logs, not from
// the reader's vocabulary, so a reader that drifts from the library fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "EventFile.h"
#include "EventTime.h"
#include "FunctionTable.h"
#include "RunFileReader.h"
#include "ScratchEnvironment.h"
#include "ToolProcess.h"

namespace {

// What one export sends and what its log line keeps of it.
struct ExportInLog {
    const char* function;
    const char* component;                 // of the events it sends; null when it sends none of its own
    const char* eventName;                 // "" for none
    std::set<std::string> notLogged;       // attribute keys the log does not hold
    const char* componentInLog = nullptr;  // when the log cannot tell the component
    bool logged = true;                    // false: the log holds no trace of the event at all
};

const std::vector<ExportInLog>& Exports() {
    static const std::vector<ExportInLog> kExports = {
        {"Initialize", nullptr, "", {}},
        {"Destroy", nullptr, "", {}},
        {"OnCrash", nullptr, "", {}},
        {"GetSessionId", nullptr, "", {}},
        {"GetDeviceId", nullptr, "", {}},
        // Sent as the caller built it, never logged.
        {"SendComponentEvent", "wp.replay.probe", "", {}, nullptr, false},
        {"wpSetupPhase", "wp.setup.configuration.begin", "", {}, nullptr, false},
        {"wpSetupPhase", "", "", {}, nullptr, false},
        // Gathered on the waypoints Destroy sends.
        {"AddAttributeToSetup", "wp.setup", "", {}},
        {"AddSolutionOverErrorAttribute", "wp.solution.over.error", "", {}},
        {"AddConfiguredProperty",
         "wp.product",
         "",
         {"a.product.configured.name", "a.product.configured.value"}},
        {"AddContent", "wp.product", "", {"a.product.configured.name", "a.product.configured.value"}},
        {"AddFeature", "wp.product", "", {"a.product.configured.name", "a.product.configured.value"}},
        {"AddLang", "wp.product", "", {"a.product.configured.name", "a.product.configured.value"}},
        {"AddNRData", "wp.product", "", {"a.product.configured.name", "a.product.configured.value"}},
        {"AddCustom", "wp.custom", "", {}},
        {"wpPageInit", "wp.page", "e.page.init", {}},
        {"wpPageDestroy", "wp.page", "e.page.destroy", {}},
        {"wpButtonClicked", "wp.button", "", {}},
        {"wpComboBoxChanged", "wp.combobox", "", {}},
        {"wpEditBoxChanged", "wp.editbox", "", {}},
        {"wpInfoLinkClicked", "wp.infolink", "", {}},
        {"wpDocumentationLinkClicked", "wp.documentationlink", "", {}},
        {"wpSupportLinkClicked", "wp.supportlink", "", {}},
        {"wpRequirementLinkClicked", "wp.systemrequirelink", "", {}},
        {"wpTabClicked", "wp.tab", "", {}},
        {"wpAccordionClicked", "wp.accordion.open", "", {}, "wp.accordion"},
        {"wpAccordionClicked", "wp.accordion.close", "", {}, "wp.accordion"},
        {"wpLeveledAlertRead", "wp.leveled.alert.read", "", {"a.leveled.alert.type"}},
        {"wpDependencyAlertRead",
         "wp.dependency.alert.read",
         "",
         {"a.dependency.alert.message", "a.dependency.alert.decision"}},
        {"wpPromptForReboot", "wp.install.reboot", "", {}},
        {"wpWarning", "wp.warning", "", {}},
        {"wpDownloadSP", "wp.downloadsp", "", {}},
        {"DownloadBegin", "wp.download", "e.download.begin", {"a.download.download.mode"}},
        {"DownloadPause", "wp.download", "e.download.pause", {"a.download.download.mode"}},
        {"DownloadResume", "wp.download", "e.download.resume", {"a.download.download.mode"}},
        {"DownloadEnd", "wp.download", "e.download.end", {"a.download.download.mode"}},
        {"DownloadCancel", "wp.download", "e.download.cancel", {"a.download.download.mode"}},
        // Both log "DownloadError" with the URL and message only.
        {"DownloadError",
         "wp.download",
         "e.download.error",
         {"a.download.errcode", "a.download.eventid", "a.download.download.mode"}},
        {"DownloadFailEvent",
         "wp.download",
         "e.download.error",
         {"a.download.errcode", "a.download.eventid", "a.download.download.mode"}},
        {"DownloadFallback", "wp.download", "e.download.fallback", {}},
        {"DownloadRetry", "wp.download", "e.download.retry", {}},
        {"InstallBegin", "wp.product", "e.install.begin", {}},
        {"InstallEnd", "wp.product", "e.install.end", {}},
        {"InstallCancel", "wp.product", "e.install.cancel", {}},
        {"InstallError", "wp.product", "e.install.error", {"a.install.errmsg"}},
    };
    return kExports;
}

const ExportInLog* RowOf(const TrackedEvent& event) {
    for (const ExportInLog& row : Exports()) {
        if (row.component != nullptr && event.component == row.component && event.eventName == row.eventName)
            return &row;
    }
    return nullptr;
}

// An event as the test compares it.
struct Picture {
    std::string component;
    int scope = -1;
    std::map<std::string, std::string> attributes;
    std::string time;

    bool operator==(const Picture& other) const {
        return component == other.component && scope == other.scope && attributes == other.attributes;
    }
};

std::ostream& operator<<(std::ostream& out, const Picture& picture) {
    out << picture.component << " scope " << picture.scope << " at " << picture.time << " {";
    for (const auto& [key, value] : picture.attributes) out << " " << key << "=\"" << value << "\"";
    return out << " }";
}

class LogReadBack : public ::testing::Test {
protected:
    void SetUp() override {
        const ProgramRun run = RunProgram(
            ReplayExe(), {L"--out", RunFolder(), CaseScenario(L"every-function.json")}, env_.Root());
        ASSERT_EQ(run.exitCode, 0u) << run.err;
        contents_ = ReadRunFile(RunFolder() + L"\\temp\\Setup_VKT.log", RunNotes::kNamedOnAPage);
        ASSERT_TRUE(contents_.outcome.opened);
        ASSERT_EQ(contents_.outcome.format.kind, RunFileKind::DiagnosticLog);
        for (const auto& entry : std::filesystem::directory_iterator(
                 std::filesystem::path(RunFolder() + L"\\appdata\\Kestrova\\VKTSDK\\Events"))) {
            // The session's own file; the calls after Destroy go to no-session.
            const std::wstring name = entry.path().filename().wstring();
            if (name == L"no-session.events.jsonl" || name.find(L".events.jsonl") == std::wstring::npos)
                continue;
            ASSERT_TRUE(sessionEvents_.empty()) << "more than one session";
            sessionEvents_ = ReadEventFile(ReadFileBytes(entry.path().wstring())).events;
        }
        ASSERT_FALSE(sessionEvents_.empty());
    }

    std::wstring RunFolder() const { return env_.Root() + L"\\run"; }

    ScratchEnvironment env_;
    RunFileResult contents_;
    std::vector<TimedEvent> sessionEvents_;
};

TEST_F(LogReadBack, EveryExportHasItsRowAndTheScenarioCallsIt) {
    for (const ExportedFunction& function : ExportedFunctions()) {
        bool found = false;
        for (const ExportInLog& row : Exports()) found = found || function.name == row.function;
        EXPECT_TRUE(found) << function.label << " has no row: say what its log line keeps";
    }
    // Every event of the session belongs to a row.
    for (const TimedEvent& timed : sessionEvents_) {
        EXPECT_NE(RowOf(timed.event), nullptr) << timed.event.component << " " << timed.event.eventName;
    }
}

TEST_F(LogReadBack, TheLogGivesTheEventFilesPictureLessWhatItDoesNotHold) {
    EXPECT_EQ(contents_.notes.problems, std::vector<std::string>{});
    EXPECT_EQ(contents_.notes.guesses, std::vector<std::string>{});

    std::vector<Picture> expected;
    for (const TimedEvent& timed : sessionEvents_) {
        const ExportInLog* row = RowOf(timed.event);
        if (row == nullptr || !row->logged) continue;
        Picture picture{row->componentInLog ? row->componentInLog : timed.event.component, timed.event.scope,
                        timed.event.attributes, timed.time};
        for (const std::string& key : row->notLogged) picture.attributes.erase(key);
        expected.push_back(picture);
    }
    std::vector<Picture> read;
    for (const TimedEvent& timed : contents_.events) {
        read.push_back({timed.event.component, timed.event.scope, timed.event.attributes, timed.time});
        EXPECT_EQ(timed.event.sessionId, "");
        EXPECT_EQ(timed.event.type, 9);
    }
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE("event " + std::to_string(i + 1) + " read from the log");
        EXPECT_EQ(read[i], expected[i]);
        EXPECT_EQ(read[i].attributes.count("a.event.name") ? read[i].attributes.at("a.event.name") : "",
                  contents_.events[i].event.eventName);
        // The log's stamp is the second of its line, written just before the
        // event is sent (or just after, for the commits of Destroy).
        const std::optional<long long> logged = UtcMilliseconds(read[i].time);
        const std::optional<long long> sent = UtcMilliseconds(expected[i].time);
        ASSERT_TRUE(logged && sent) << read[i].time << " " << expected[i].time;
        EXPECT_EQ(*logged % 1000, 0);
        const long long gap = *logged - *sent / 1000 * 1000;
        EXPECT_LE(gap < 0 ? -gap : gap, 1000);
    }
}

}  // namespace
