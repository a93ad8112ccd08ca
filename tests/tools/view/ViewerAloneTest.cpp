// vktview.exe as a support desk uses it: alone in a folder with what a
// customer sent, and that log in every encoding people pass a log on in. The
// input is the real log and event file of the full example run, replayed
// through the library first.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScratchEnvironment.h"
#include "ToolProcess.h"

namespace {

// Replays the full example with logging on; gives the paths of its log and event file.
void ReplayFullSetup(const ScratchEnvironment& env, std::wstring& log, std::wstring& events) {
    const ProgramRun run = RunProgram(
        ReplayExe(), {L"--out", env.Root() + L"\\run", ExampleScenario(L"full-setup.json")}, env.Root());
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    log = Wide(ValueAfter(run.out, "Diagnostic log"));
    events = Wide(ValueAfter(run.out, "SDK event file"));
    ASSERT_TRUE(FileExists(log)) << run.out;
    ASSERT_TRUE(FileExists(events)) << run.out;
}

void Copy(const std::wstring& from, const std::wstring& to) {
    ASSERT_TRUE(CopyFileW(from.c_str(), to.c_str(), FALSE)) << Utf8(from) << " " << GetLastError();
}

// The folder holds only the program (and, for the GCC build, nothing else:
// it is linked statically) and the input; the program starts in it, so no
// DLL of the build folder can be found by any search.
TEST(ViewerAlone, ViewsAndSummarisesWithNothingButItsInputBesideIt) {
    ScratchEnvironment env;
    std::wstring log, events;
    ASSERT_NO_FATAL_FAILURE(ReplayFullSetup(env, log, events));
    const std::wstring desk = env.Root() + L"\\desk";
    ASSERT_TRUE(CreateDirectoryW(desk.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW((desk + L"\\runs").c_str(), nullptr));
    Copy(ViewExe(), desk + L"\\vktview.exe");
    Copy(log, desk + L"\\runs\\Setup_VKT.log");
    Copy(events, desk + L"\\runs\\run.events.jsonl");
    const std::wstring exe = desk + L"\\vktview.exe";

    ProgramRun run =
        RunProgram(exe, {L"--view", L"runs\\Setup_VKT.log", L"--html", L"log.html"}, env.Root(), desk);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_NE(run.out.find("events from"), std::string::npos) << run.out;
    EXPECT_NE(ReadFileBytes(desk + L"\\log.html").find("data-page=\"Welcome\""), std::string::npos);

    run = RunProgram(exe, {L"--summary", L"runs", L"--html", L"summary.html", L"--csv", L"tables"},
                     env.Root(), desk);
    EXPECT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_EQ(run.out.find("Read 2 runs from 2 files"), 0u) << run.out;
    EXPECT_NE(ReadFileBytes(desk + L"\\summary.html").find("data-page=\"Welcome\" data-reached=\"2\""),
              std::string::npos);
    EXPECT_TRUE(FileExists(desk + L"\\summary-runs\\0000\\run-2.html"));
    EXPECT_NE(ReadFileBytes(desk + L"\\tables\\runs.csv").find("\r\n2,run.events.jsonl,event file,"),
              std::string::npos);
}

std::string Utf16LeOf(const std::wstring& text) {
    std::string bytes;
    for (wchar_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>((unit >> 8) & 0xFF);
    }
    return bytes;
}

std::string Utf16BeOf(const std::wstring& text) {
    std::string bytes;
    for (wchar_t unit : text) {
        bytes += static_cast<char>((unit >> 8) & 0xFF);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

std::wstring WithLineFeedEnds(std::wstring text) {
    for (std::size_t at; (at = text.find(L"\r\n")) != std::wstring::npos;) text.erase(at, 1);
    return text;
}

// The log as the library wrote it, as Notepad saves it as "Unicode"
// (UTF-16LE with a byte-order mark), "UTF-16 BE" or UTF-8 with or without a
// mark, and with its CR LF turned into LF as mail, ticket systems and git
// pass it on: the same run, drawn as the same page, by --view and by
// --summary.
TEST(ViewerAlone, ALogInEveryEncodingGivesTheSamePage) {
    ScratchEnvironment env;
    std::wstring log, events;
    ASSERT_NO_FATAL_FAILURE(ReplayFullSetup(env, log, events));
    const std::string original = ReadFileBytes(log);
    ASSERT_EQ(original.size() % 2, 0u);
    std::wstring text;
    for (std::size_t i = 0; i < original.size(); i += 2) {
        text += static_cast<wchar_t>(static_cast<unsigned char>(original[i]) |
                                     (static_cast<unsigned char>(original[i + 1]) << 8));
    }
    ASSERT_EQ(Utf16LeOf(text), original);
    const struct {
        const wchar_t* name;
        std::string bytes;
        std::string said;  // what --view adds to its line on stdout
    } encodings[] = {
        {L"library", original, ""},
        {L"unicode", "\xFF\xFE" + original, " (UTF-16LE with byte-order mark)"},
        {L"utf8", Utf8(text), " (UTF-8)"},
        {L"utf8-mark", "\xEF\xBB\xBF" + Utf8(text), " (UTF-8 with byte-order mark)"},
        {L"utf16be", "\xFE\xFF" + Utf16BeOf(text), " (UTF-16BE with byte-order mark)"},
        {L"utf16be-unmarked", Utf16BeOf(text), " (UTF-16BE)"},
        {L"library-lf", Utf16LeOf(WithLineFeedEnds(text)), ""},
        {L"utf8-lf", Utf8(WithLineFeedEnds(text)), " (UTF-8)"},
        {L"utf16be-lf", "\xFE\xFF" + Utf16BeOf(WithLineFeedEnds(text)), " (UTF-16BE with byte-order mark)"},
    };
    std::string firstPage, firstRunPage, firstSummary;
    for (const auto& encoding : encodings) {
        SCOPED_TRACE(Utf8(encoding.name));
        const std::wstring folder = env.Root() + L"\\" + encoding.name;
        const std::wstring file =
            env.WriteFile(std::wstring(encoding.name) + L"\\runs\\Setup_VKT.log", encoding.bytes);
        ProgramRun run =
            RunProgram(ViewExe(), {L"--view", file, L"--html", folder + L"\\view.html"}, env.Root());
        EXPECT_EQ(run.exitCode, 0u) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find(" lines of the diagnostic log " + Utf8(file) + encoding.said + "\n"),
                  std::string::npos)
            << run.out;
        const std::string page = ReadFileBytes(folder + L"\\view.html");
        EXPECT_NE(page.find("data-page=\"Welcome\""), std::string::npos);

        run = RunProgram(ViewExe(), {L"--summary", folder + L"\\runs", L"--html", folder + L"\\summary.html"},
                         env.Root());
        EXPECT_EQ(run.exitCode, 0u) << run.err;
        EXPECT_EQ(run.out.find("Read 1 runs from 1 files"), 0u) << run.out;
        const std::string runPage = ReadFileBytes(folder + L"\\summary-runs\\0000\\run-1.html");
        std::string summary = ReadFileBytes(folder + L"\\summary.html");
        const std::string shownFolder = Utf8(folder);
        for (std::size_t at; (at = summary.find(shownFolder)) != std::string::npos;) {
            summary.replace(at, shownFolder.size(), "FOLDER");
        }
        if (firstPage.empty()) {
            firstPage = page;
            firstRunPage = runPage;
            firstSummary = summary;
            ASSERT_NE(runPage.find("data-page=\"Welcome\""), std::string::npos);
        } else {
            EXPECT_EQ(page, firstPage);
            EXPECT_EQ(runPage, firstRunPage);
            EXPECT_EQ(summary, firstSummary);
        }
    }
}

}  // namespace
