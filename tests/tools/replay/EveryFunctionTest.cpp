// One scenario that calls every exported function, replayed through the real
// DLL: each call reaches its export with the values the scenario gave.
#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "FunctionTable.h"
#include "LogReader.h"
#include "Scenario.h"
#include "ScratchEnvironment.h"
#include "ToolProcess.h"

namespace {

using Json = nlohmann::json;
using Attributes = std::map<std::string, std::string>;

// Replays every-function.json afresh for each test and keeps the outcome. With --json, stdout
// carries one event per line, which ends up in events_, while the readable report of calls and
// results goes to stderr and is searched through run_.err.
class EveryFunction : public ::testing::Test {
protected:
    void SetUp() override {
        run_ =
            RunProgram(ReplayExe(), {L"--json", L"--out", RunFolder(), CaseScenario(L"every-function.json")},
                       env_.Root());
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can rely on a
        // finished run and at least one event.
        ASSERT_EQ(run_.exitCode, 0u) << run_.err;
        for (const auto& line : SplitLines(run_.out)) events_.push_back(Json::parse(line));
        ASSERT_FALSE(events_.empty());
        // The first event belongs to the open session. A later one would not do: the events sent
        // after Destroy carry an empty id.
        session_ = events_.front().at("session_id").get<std::string>();
    }

    std::wstring RunFolder() const { return env_.Root() + L"\\run"; }

    // The events of one component name, in order.
    std::vector<Json> Named(const std::string& component) const {
        std::vector<Json> found;
        for (const auto& event : events_) {
            if (event.at("component") == component) found.push_back(event);
        }
        return found;
    }

    // The line "  #<position> <label> <result>" of the results.
    bool HasResult(int position, const std::string& label, const std::string& result) const {
        // Rebuilds the report's fixed columns: the label starts at column 8 and the result at
        // column 53. Position 3 gives "  #3", padded with four blanks before the label. resize
        // also cuts, so a label longer than 45 characters would lose its end here.
        std::string line = "  #" + std::to_string(position);
        line.resize(8, ' ');
        line += label;
        line.resize(53, ' ');
        // The closing newline makes the match exact at the end, so a result followed by further
        // text is not accepted.
        return run_.err.find(line + result + "\n") != std::string::npos;
    }

    ScratchEnvironment env_;
    ProgramRun run_;
    std::vector<Json> events_;
    std::string session_;
};

TEST_F(EveryFunction, TheScenarioCallsEveryEntryOfTheTable) {
    std::vector<std::string> problems;
    const auto scenario = ReadScenario(ReadFileBytes(CaseScenario(L"every-function.json")), problems);
    ASSERT_TRUE(scenario.has_value());
    // Being a set, it counts a signature once however often the scenario calls it, so the check
    // below asks only whether each table entry is called.
    std::set<std::string> called;
    for (const auto& call : scenario->calls) called.insert(call.function->signature);
    for (const auto& function : ExportedFunctions())
        EXPECT_EQ(called.count(function.signature), 1u) << function.label;
    EXPECT_NE(run_.err.find("Replayed 53 of 53 calls"), std::string::npos) << run_.err;
}

TEST_F(EveryFunction, ResultsAreShownAsTheFunctionsGaveThem) {
    EXPECT_TRUE(HasResult(1, "GetSessionId", "\"\"")) << run_.err;
    EXPECT_TRUE(HasResult(3, "GetSessionId", "\"" + session_ + "\"")) << run_.err;
    EXPECT_TRUE(HasResult(52, "GetSessionId", "\"\"")) << run_.err;
    const std::string deviceId = ReadFileBytes(RunFolder() + L"\\appdata\\Kestrova\\VKTSDK\\device.id");
    // Without this check an empty file would agree with a call that returned "", and the
    // comparison below would prove nothing.
    EXPECT_FALSE(deviceId.empty());
    EXPECT_TRUE(HasResult(4, "GetDeviceId", "\"" + deviceId + "\"")) << run_.err;
    // The bridge read the values as written, markup and all.
    EXPECT_NE(
        run_.err.find("Initialize(\"EveryCall\", \"1.0\", \"Beta\", \"fr-FR\", \"Grüße & <more>\", \"\")"),
        std::string::npos)
        << run_.err;
}

TEST_F(EveryFunction, EachCallReachesTheLibraryWithItsValues) {
    const std::vector<Json> probe = Named("wp.replay.probe");
    ASSERT_EQ(probe.size(), 1u);
    EXPECT_EQ(probe[0].at("scope"), 36);
    EXPECT_EQ(probe[0].at("session_id"), session_);  // the first argument is not what the library sends under
    EXPECT_EQ(probe[0].at("attributes").get<Attributes>(), (Attributes{{"a.probe", "1"}}));

    const std::vector<Json> unnamedPhase = Named("");
    ASSERT_EQ(unnamedPhase.size(), 1u);
    EXPECT_EQ(unnamedPhase[0].at("scope"), 37);
    EXPECT_EQ(Named("wp.setup.configuration.begin").size(), 1u);

    const std::vector<Json> buttons = Named("wp.button");
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].at("attributes").at("a.button.type"), "Check");
    EXPECT_EQ(buttons[1].at("attributes").at("a.button.type"), "");

    EXPECT_EQ(Named("wp.page").at(0).at("attributes").at("a.page.name"), "Überblick");
    // The library formats the code with "%d": all 32 bits set read as -1.
    bool errorCode = false;
    for (const auto& download : Named("wp.download")) {
        errorCode = errorCode || download.at("attributes").value("a.download.errcode", "") == "-1";
    }
    EXPECT_TRUE(errorCode);

    // Both overloads of each pair, as gathered on the waypoints Destroy sends.
    const Attributes setup = Named("wp.setup").at(0).at("attributes").get<Attributes>();
    // The leading zero shows that the text overload was taken: passed as an integer, "042" would
    // have come back as "42".
    EXPECT_EQ(setup.at("a.setup.text"), "042");
    EXPECT_EQ(setup.at("a.setup.int"), "-2147483648");
    const Attributes solution = Named("wp.solution.over.error").at(0).at("attributes").get<Attributes>();
    EXPECT_EQ(solution, (Attributes{{"a.solution.text", "Retry"}, {"a.solution.int", "7"}}));
    std::map<std::string, Attributes> products;
    for (const auto& product : Named("wp.product")) {
        // wp.product is also the component of the install events, which have an event name; the
        // null test leaves only the waypoints. The session test drops their repeats after Destroy,
        // which would otherwise overwrite the entries of the same name.
        if (product.at("event").is_null() && product.at("session_id") == session_) {
            const Attributes attributes = product.at("attributes").get<Attributes>();
            products[attributes.at("a.product.name")] = attributes;
        }
    }
    ASSERT_EQ(products.size(), 2u);
    EXPECT_EQ(products["studio pro"].at("a.product.text"), "042");
    EXPECT_EQ(products["studio pro"].at("a.product.featureaction"), "-7");
    EXPECT_EQ(products["studio pro"].at("a.product.configured.value"), "C:\\Studio");
    EXPECT_EQ(products["asset browser"].at("a.product.int"), "42");
    EXPECT_EQ(products["asset browser"].at("a.product.configured.value"), "1");
}

TEST_F(EveryFunction, NullTextsArriveAsNullPointers) {
    // A null piece ends the log line; an empty text adds an empty field.
    const std::vector<std::wstring> log = LogLines(RunFolder() + L"\\temp");
    const auto nullUrl = std::find(log.begin(), log.end(), LogLine({L"DownloadBegin"}));
    // Both assertions must be fatal, since the line after the match is dereferenced next.
    ASSERT_NE(nullUrl, log.end());
    ASSERT_NE(nullUrl + 1, log.end());
    EXPECT_EQ(*(nullUrl + 1), LogLine({L"DownloadBegin", L""}));
}

TEST_F(EveryFunction, CallsAfterDestroyGoUnderTheEmptySessionId) {
    // OnCrash after Destroy sends the three kinds of waypoints again, under "".
    std::vector<std::string> after;
    for (const auto& event : events_) {
        if (event.at("session_id") == "") after.push_back(event.at("component").get<std::string>());
    }
    // Comparing the whole list fixes the order and the number too: one setup, two products, one
    // solution, and nothing else under the empty id.
    EXPECT_EQ(after,
              (std::vector<std::string>{"wp.setup", "wp.product", "wp.product", "wp.solution.over.error"}));
    EXPECT_NE(run_.err.find("SDK event file: " + Utf8(RunFolder()) +
                            "\\appdata\\Kestrova\\VKTSDK\\Events\\no-session.events.jsonl"),
              std::string::npos)
        << run_.err;
}

}  // namespace
