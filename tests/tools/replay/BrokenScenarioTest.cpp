// vktreplay.exe on broken scenarios: each is refused with a message that says
// where and what, exit code 1, and no call made. The run folder is made only
// after the whole scenario has been checked, so its absence shows that nothing
// was staged, loaded or called.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScratchEnvironment.h"
#include "ToolProcess.h"

namespace {

// One scenario file to replay and the fragments its refusal must contain. A case passes only when
// all of its fragments are found, in whatever order stderr gives them.
struct BrokenCase {
    const wchar_t* file;
    std::vector<std::string> messages;  // each must appear on stderr
};

// Several cases expect two messages, which shows that checking goes on past the first problem:
// unknown-function.json has to name both call 3 and call 4 in one run. Argument names are
// case-sensitive, so "pagename" is reported as unexpected and "pageName" as missing. The fragments
// quote line, column and call numbers, so even a change of spacing in a malformed file can alter
// what is expected here.
const BrokenCase kBrokenCases[] = {
    {L"malformed.json", {"malformed.json: malformed JSON: parse error at line 4, column 5"}},
    {L"empty.json", {"empty.json: malformed JSON: parse error at line 1, column 1"}},
    {L"invalid-utf8.json", {"invalid-utf8.json: malformed JSON:", "ill-formed UTF-8"}},
    {L"number-overflow.json",
     {"number-overflow.json: malformed JSON: number overflow parsing '1e999' at line 1, column 90"}},
    {L"not-a-scenario.json", {"a scenario is an object with \"calls\", or an array of calls"}},
    {L"no-calls.json", {"no \"calls\": the scenario needs an array of calls", "unexpected key \"call\""}},
    {L"calls-not-array.json", {"\"calls\" must be an array of calls"}},
    {L"unknown-function.json",
     {"call 3 (wpPageInt): unknown function \"wpPageInt\"",
      "call 4 (destroy): unknown function \"destroy\" (did you mean Destroy?)"}},
    {L"missing-argument.json",
     {"call 2 (DownloadError): missing argument \"code\" (its arguments: url, message, code, viaCdn)"}},
    {L"mistyped-flag.json",
     {"call 2 (wpButtonClicked): argument \"state\" must be true or false, not \"yes\""}},
    {L"int-out-of-range.json",
     {"call 2 (wpLeveledAlertRead): argument \"alertType\" must be an integer from -2147483648 to "
      "2147483647, "
      "not 2147483648"}},
    {L"fractional-int.json", {"call 1 (AddFeature): argument \"action\" must be an integer", "not 1.5"}},
    {L"negative-code.json",
     {"call 2 (DownloadError): argument \"code\" must be an integer from 0 to 4294967295, not -1"}},
    {L"unexpected-argument.json",
     {"call 1 (wpPageInit): unexpected argument \"pagename\" (its arguments: pageName)",
      "call 1 (wpPageInit): missing argument \"pageName\""}},
    {L"call-not-object.json", {"call 2: must be an object such as {\"call\": \"Destroy\"}, not \"Destroy\""}},
    {L"no-call-name.json", {"call 1: has no \"call\" naming the function"}},
    {L"overload-value-mistyped.json",
     {"call 1 (AddNRData): argument \"value\" must be a text, null or an integer, not true"}},
    {L"button-type-unknown.json",
     {"call 1 (wpButtonClicked): argument \"buttonType\" must be \"Push\", \"Check\", \"Radio\" or an int, "
      "not "
      "\"Toggle\""}},
    {L"config-mistyped.json",
     {"config: \"value2\" must be a text",
      "config: unexpected key \"value6\" (the keys are value1 ... value5)"}},
    {L"whitelist-token-without-whitelist.json",
     {"call 1 (Initialize): \"$whitelist\" needs a \"whitelist\" text at the top of the scenario"}},
    {L"nul-in-text.json", {"call 1 (wpPageInit): argument \"pageName\" holds a NUL character"}},
    {L"component-without-name.json", {"call 1 (SendComponentEvent): argument \"component\" has no \"name\""}},
};

// The scratch environment is created inside the loop, so a run folder left behind by one case
// cannot make the absence check of the next case fail.
TEST(ReplayBrokenScenario, IsRefusedWithWhereAndWhatBeforeAnyCall) {
    for (const BrokenCase& c : kBrokenCases) {
        SCOPED_TRACE(Utf8(c.file));
        ScratchEnvironment env;
        const std::wstring runFolder = env.Root() + L"\\run";
        const ProgramRun run =
            RunProgram(ReplayExe(), {L"--out", runFolder, CaseScenario(c.file)}, env.Root());
        // Exit code 1 stands for a scenario that cannot be used; mistakes on the command line give
        // 2, as the last test of this file expects.
        EXPECT_EQ(run.exitCode, 1u);
        for (const std::string& message : c.messages)
            EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("vktreplay: no call was made"), std::string::npos) << run.err;
        // The refusal goes to stderr alone, so a program reading stdout gets nothing at all.
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(FileExists(runFolder));
    }
}

// The search for 0xE9 covers all of stderr, not just the quoted text. In valid UTF-8 that byte
// also begins the characters U+9000 to U+9FFF, so the check relies on the messages and paths
// holding none of those.
TEST(ReplayBrokenScenario, MessagesAreValidUtf8EvenForInvalidInput) {
    ScratchEnvironment env;
    const ProgramRun run = RunProgram(ReplayExe(), {CaseScenario(L"invalid-utf8.json")}, env.Root());
    EXPECT_EQ(run.exitCode, 1u);
    // The parser quotes the bad byte 0xE9; it is shown as U+FFFD.
    EXPECT_EQ(run.err.find('\xE9'), std::string::npos);
    EXPECT_NE(run.err.find("Caf\xEF\xBF\xBD"), std::string::npos) << run.err;
}

// The cases with exit code 2 name files this test never creates, so the arguments have to be
// judged before a file is opened; otherwise the run would end with 1, as it does for missing.json.
TEST(ReplayBrokenScenario, CommandLineAndFileProblems) {
    ScratchEnvironment env;
    // The table is local because its last row needs the scratch root, which exists only once env
    // has been constructed.
    const struct {
        std::vector<std::wstring> args;
        unsigned long exitCode;
        std::string message;
    } cases[] = {
        {{}, 2, "no scenario file given"},
        {{L"--verbose", L"x.json"}, 2, "unknown option --verbose"},
        {{L"a.json", L"b.json"}, 2, "one scenario file at a time"},
        {{L"--out"}, 2, "--out needs a folder"},
        {{env.Root() + L"\\missing.json"},
         1,
         "cannot read the scenario " + Utf8(env.Root()) + "\\missing.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const ProgramRun run = RunProgram(ReplayExe(), c.args, env.Root());
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    const ProgramRun help = RunProgram(ReplayExe(), {L"--help"}, env.Root());
    EXPECT_EQ(help.exitCode, 0u);
    // rfind with start position 0 can match only at the very beginning, so this tests for a
    // prefix: nothing may be printed before the usage text.
    EXPECT_EQ(help.out.rfind("usage: vktreplay", 0), 0u) << help.out;
}

}  // namespace
