// The scenario reader under fuzzing: a corpus generated from a fixed seed and
// the files that once crashed vktreplay.exe. In process, every case must end
// in a scenario or in problems that say where; run through the tool, a sample
// must end in exit 0 or in exit 1 with those messages, never in a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "Scenario.h"
#include "ScenarioCorpus.h"
#include "ScratchEnvironment.h"
#include "ToolProcess.h"
#include "Watchdog.h"

namespace {

constexpr std::uint32_t kSeed = 20261222;
constexpr std::size_t kCorpusSize = 2000;

bool HasPlace(const std::string& problem) {
    static const std::regex kPlace("line [0-9]+, column [0-9]+");
    return std::regex_search(problem, kPlace);
}

// Problems about the file as JSON must say where; the others name their call,
// key or the top level themselves.
void ExpectWellFormedProblems(const ScenarioCase& c, const std::vector<std::string>& problems) {
    for (const std::string& problem : problems) {
        EXPECT_FALSE(problem.empty()) << c.name;
        // No line feed, escape or other control character from the file.
        const bool control = std::any_of(problem.begin(), problem.end(),
                                         [](char b) { return static_cast<unsigned char>(b) < 0x20; });
        EXPECT_FALSE(control) << c.name << ": " << problem;
        const bool aboutJson =
            problem.rfind("malformed JSON", 0) == 0 || problem.rfind("JSON nested", 0) == 0;
        EXPECT_TRUE(!aboutJson || HasPlace(problem)) << c.name << ": " << problem;
    }
}

void ExpectOneProblem(const ScenarioCase& c, const std::vector<std::string>& problems,
                      const std::string& start, const std::string& inside = "") {
    ASSERT_EQ(problems.size(), 1u) << c.name;
    EXPECT_EQ(problems[0].rfind(start, 0), 0u) << c.name << ": " << problems[0];
    EXPECT_NE(problems[0].find(inside), std::string::npos) << c.name << ": " << problems[0];
    EXPECT_TRUE(HasPlace(problems[0])) << c.name << ": " << problems[0];
}

// The start of a message up to its first non-ASCII byte: the tool shows
// invalid UTF-8 that a message quotes as U+FFFD.
std::string AsciiStart(const std::string& message) {
    std::size_t length = 0;
    while (length < message.size() && length < 60 && static_cast<unsigned char>(message[length]) < 0x80)
        ++length;
    return message.substr(0, length);
}

// Reads one case in process; true when the reader accepted it.
bool CheckReading(const ScenarioCase& c, std::vector<std::string>& problems) {
    problems.clear();
    std::optional<Scenario> scenario;
    try {
        scenario = ReadScenario(c.bytes, problems);
    } catch (const std::exception& error) {
        ADD_FAILURE() << c.name << ": the reader threw " << error.what();
        return false;
    }
    EXPECT_NE(scenario.has_value(), !problems.empty())
        << c.name << ": a result and problems together, or neither";
    ExpectWellFormedProblems(c, problems);
    switch (c.verdict) {
        case ScenarioVerdict::Accepted:
            EXPECT_TRUE(scenario.has_value()) << c.name << ": " << (problems.empty() ? "" : problems[0]);
            break;
        case ScenarioVerdict::BadJson:
            ExpectOneProblem(c, problems, "malformed JSON: ");
            break;
        case ScenarioVerdict::TooDeep:
            ExpectOneProblem(c, problems, "JSON nested deeper than 100 levels at ");
            break;
        case ScenarioVerdict::Overflow:
            ExpectOneProblem(c, problems, "malformed JSON: ", "number overflow");
            break;
        case ScenarioVerdict::Either:
            break;
    }
    return scenario.has_value();
}

TEST(ScenarioFuzz, HostileScenariosAreReadOrRefusedWithThePlace) {
    std::vector<std::string> problems;
    for (const ScenarioCase& c : HostileScenarios()) CheckReading(c, problems);
}

TEST(ScenarioFuzz, MutatedScenariosAreReadOrRefusedWithThePlace) {
    const std::vector<ScenarioCase> corpus = ScenarioCorpus(kSeed, kCorpusSize);
    std::vector<std::string> problems;
    std::size_t accepted = 0;
    int casesSinceFailure = 0;
    for (const ScenarioCase& c : corpus) {
        accepted += CheckReading(c, problems);
        if (::testing::Test::HasFailure() && ++casesSinceFailure > 20) break;  // enough to go on
    }
    // Both outcomes must occur, or the verdicts prove little.
    EXPECT_GT(accepted, kCorpusSize / 10);
    EXPECT_LT(accepted, kCorpusSize * 9 / 10);
}

// The tool itself on the hostile files and a sample of the corpus: exit 0
// with the run made, or exit 1 with the reader's messages and no call made.
TEST(ScenarioFuzz, TheToolEndsInARunOrAPlacedRefusal) {
    ScratchEnvironment env;
    std::vector<ScenarioCase> cases = HostileScenarios();
    const std::vector<ScenarioCase> corpus = ScenarioCorpus(kSeed, kCorpusSize);
    for (std::size_t i = 0; i < corpus.size(); i += 50) cases.push_back(corpus[i]);

    Watchdog watchdog(std::chrono::seconds(70));  // RunProgram gives up after 60 s
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ScenarioCase& c = cases[i];
        std::vector<std::string> problems;
        const bool accepted = CheckReading(c, problems);
        const std::wstring file =
            env.WriteFile(env.Root() + L"\\case-" + std::to_wstring(i) + L".json", c.bytes);
        const std::wstring runFolder = env.Root() + L"\\run-" + std::to_wstring(i);
        watchdog.Enter(c.name);
        const ProgramRun run = RunProgram(ReplayExe(), {L"--out", runFolder, file}, env.Root());
        if (accepted) {
            EXPECT_EQ(run.exitCode, 0u) << c.name << ": " << run.err;
            EXPECT_NE(run.out.find("Replayed "), std::string::npos) << c.name;
            continue;
        }
        EXPECT_EQ(run.exitCode, 1u) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(Utf8(file) + ": " + AsciiStart(problems.front())), std::string::npos)
            << c.name << ": " << run.err;
        EXPECT_NE(run.err.find("vktreplay: no call was made"), std::string::npos)
            << c.name << ": " << run.err;
        EXPECT_FALSE(FileExists(runFolder)) << c.name;
        if (HasFailure()) break;
    }
}

}  // namespace
