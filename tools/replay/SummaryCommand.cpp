#include "SummaryCommand.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <fstream>
#include <vector>

#include "RunPage.h"
#include "RunPageCommand.h"
#include "RunTimeline.h"
#include "SummaryPage.h"
#include "SummaryRunList.h"
#include "SummaryRunSource.h"
#include "SummaryTally.h"
#include "TextConversion.h"
#include "Win32Handle.h"

namespace {

// The page of one run holds at most this many events (a huge file is still
// counted whole); and names at most this many of its lines left out.
constexpr std::size_t kEventsDrawn = 20000;
constexpr std::size_t kLinesNamedPerRun = 100;

std::wstring Lowered(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

// Every file under a folder, depth first, each folder's entries in the order
// of their names (the system gives them in any order). Folders that are
// links are not entered, so a link to a parent cannot make the walk endless;
// the skipped paths (the summary's own outputs) are passed over.
class FolderWalk {
public:
    FolderWalk(const std::wstring& root, std::vector<std::wstring> skipped) : skipped_(std::move(skipped)) {
        pending_.push_back({root, L""});
    }

    // The next file: its full path and its path under the root.
    bool Next(std::wstring& full, std::wstring& relative) {
        while (files_.empty()) {
            if (pending_.empty()) return false;
            const Folder folder = pending_.back();
            pending_.pop_back();
            List(folder);
        }
        full = files_.back().full;
        relative = files_.back().relative;
        files_.pop_back();
        return true;
    }

private:
    struct Folder {
        std::wstring full, relative;
    };

    void List(const Folder& folder) {
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW((folder.full + L"\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return;
        std::vector<std::pair<std::wstring, bool>> entries;  // name, is a folder
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            const bool isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            if (isFolder && (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) continue;
            entries.push_back({name, isFolder});
        } while (FindNextFileW(search, &found));
        FindClose(search);
        std::sort(entries.begin(), entries.end());
        // Both stacks are taken from the back: push in reverse name order.
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
            Folder item{folder.full + L"\\" + entry->first,
                        folder.relative.empty() ? entry->first : folder.relative + L"\\" + entry->first};
            if (IsSkipped(item.full)) continue;
            (entry->second ? pending_ : files_).push_back(std::move(item));
        }
    }

    // Lower-casing costs a call per character: only a path of a skipped
    // one's length can be one.
    bool IsSkipped(const std::wstring& path) const {
        for (const std::wstring& skipped : skipped_) {
            if (path.size() == skipped.size() && Lowered(path) == skipped) return true;
        }
        return false;
    }

    std::vector<std::wstring> skipped_;  // lower-cased full paths
    std::vector<Folder> pending_;        // folders still to list
    std::vector<Folder> files_;          // of the folder listed last
};

// A relative URL of a path's bytes: everything but the unreserved
// characters percent-encoded.
std::string UrlPath(const std::string& utf8) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url;
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            url += c;
        } else {
            url += '%';
            url += kHex[byte >> 4];
            url += kHex[byte & 15];
        }
    }
    return url;
}

// One write straight to the file, without a stream's buffer and locale: a
// tenth to a fifth of a millisecond less for each run's page under Wine. The
// sharing is what the C runtime's fopen gives.
bool WriteText(const std::wstring& path, const std::string& text) {
    const UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    std::size_t written = 0;
    while (written < text.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - written, 1u << 30));
        DWORD done = 0;
        if (!::WriteFile(file.get(), text.data() + written, chunk, &done, nullptr) || done == 0) return false;
        written += done;
    }
    return true;
}

// One file's run as it is read: counted by the tally, kept for its own page.
class RunBeingRead : public RunReceiver {
public:
    RunBeingRead(SummaryTally& tally, bool keepEvents) : tally_(tally), keepEvents_(keepEvents) {
        tally_.BeginRun();
    }

    void Event(const TimedEvent& event) override {
        tally_.Add(event);
        ++events_;
        if (keepEvents_ && events_ <= kEventsDrawn) events.push_back(event);
    }
    void LineLeftOut(std::size_t line, const std::string& why) override {
        if (problems.size() < kLinesNamedPerRun) problems.push_back(Where(line) + why);
        ++linesLeftOut;
    }
    void LineGuessed(std::size_t line, const std::string& what) override {
        if (guesses.size() < kLinesNamedPerRun) guesses.push_back(Where(line) + what);
        ++linesGuessed;
    }

    std::size_t EventCount() const { return events_; }

    std::vector<TimedEvent> events;
    std::vector<std::string> problems;  // the first ones
    std::size_t linesLeftOut = 0;
    std::vector<std::string> guesses;  // the first ones
    std::size_t linesGuessed = 0;

private:
    // Line 0 stands for the file as a whole.
    static std::string Where(std::size_t line) {
        return line == 0 ? std::string() : "line " + std::to_string(line) + ": ";
    }

    SummaryTally& tally_;
    bool keepEvents_;
    std::size_t events_ = 0;
};

class Summary {
public:
    Summary(const std::wstring& folder, const std::wstring& page, const SummaryOptions& options,
            SummaryCounts& counts)
        : folder_(folder),
          page_(page),
          options_(options),
          counts_(counts),
          runsFolder_(page_.parent_path() / (page_.stem().wstring() + L"-runs")),
          runs_(std::filesystem::path(page.c_str()).concat(L".part")) {
        source_.folder = Utf8FromWide(folder);
    }

    int Run() {
        const DWORD attributes = GetFileAttributesW(folder_.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            Say("cannot read the folder " + Utf8FromWide(folder_));
            return 1;
        }
        if (!runs_.Ok()) {
            Say("cannot write the page " + Utf8FromWide(page_.wstring()));
            return kPageNotWritten;
        }
        FolderWalk walk(folder_, {Lowered(page_.wstring()), Lowered(runsFolder_.wstring()),
                                  Lowered(page_.wstring() + L".part")});
        std::wstring full, relative;
        while (walk.Next(full, relative)) ReadFile(full, relative);
        counts_.runs = tally_.Runs();
        if (tally_.Runs() == 0) {
            Say("no run found under " + Utf8FromWide(folder_) + "; no page was written");
            return 1;
        }
        std::ofstream out(page_, std::ios::binary | std::ios::trunc);
        if (!out || !WriteSummaryPage(out, tally_, source_, runs_) || (out.close(), !out)) {
            Say("cannot write the page " + Utf8FromWide(page_.wstring()));
            return kPageNotWritten;
        }
        return pagesFailed_ ? kPageNotWritten : 0;
    }

    const std::filesystem::path& RunsFolder() const { return runsFolder_; }

private:
    void Say(const std::string& text) const {
        if (options_.say) options_.say(text);
    }

    void Skip(const std::string& shown, const std::string& relative, const std::string& why) {
        ++counts_.skipped;
        ++source_.skippedCount;
        if (source_.skipped.size() < kSummaryProblemsNamed) source_.skipped.push_back(relative + ": " + why);
        Say(shown + " holds no run (" + why + "); skipped");
    }

    void ReadFile(const std::wstring& full, const std::wstring& relativeWide) {
        const std::string shown = Utf8FromWide(full);
        const std::string relative = Utf8FromWide(relativeWide);
        ++counts_.files;
        ++source_.files;
        std::ifstream in(std::filesystem::path(full), std::ios::binary);
        if (!in) return Skip(shown, relative, "it cannot be read");
        LineReader lines(in);
        const bool isLog = KindOfRunFile(lines) == RunFileKind::DiagnosticLog;
        RunBeingRead run(tally_, options_.runPages);
        const RunFileRead read = isLog ? ReadSetupLogRun(in, run) : ReadEventFileRun(lines, run);
        counts_.bytes += read.bytes;
        if (!read.holdsRun) {
            if (read.lines == 0) return Skip(shown, relative, "empty");
            return Skip(shown, relative,
                        "none of its " + std::to_string(read.lines) +
                            (isLog ? " lines is a line of the library" : " lines is an event"));
        }
        if (read.failed) run.LineLeftOut(read.lines + 1, "the file could not be read on");
        for (const std::string& problem : run.problems) Say(shown + ": " + problem + " (left out)");
        if (run.linesLeftOut > run.problems.size()) {
            Say(shown + ": and " + std::to_string(run.linesLeftOut - run.problems.size()) +
                " more lines left out");
        }
        for (const std::string& guess : run.guesses) Say(shown + ": " + guess);
        for (const std::string& problem : run.problems) {
            if (source_.linesLeftOut.size() < kSummaryProblemsNamed)
                source_.linesLeftOut.push_back(relative + ": " + problem);
        }
        counts_.linesLeftOut += run.linesLeftOut;
        source_.linesLeftOutCount += run.linesLeftOut;

        RunListRow row;
        row.number = tally_.Runs() + 1;
        row.file = relative;
        row.kind = isLog ? "diagnostic log" : "event file";
        row.linesLeftOut = run.linesLeftOut;
        const std::size_t events = run.EventCount();
        row.facts = tally_.EndRun();
        if (options_.runPages) row.pageHref = WriteRunPage(row.number, relative, isLog, events, run);
        runs_.Add(row);
    }

    // The page of one run through the page of --view; gives its address
    // relative to the summary, or nothing when it could not be written.
    std::string WriteRunPage(std::size_t number, const std::string& relative, bool isLog, std::size_t events,
                             RunBeingRead& run) {
        // Made once: asking the file system again for every run costs a
        // look-up of the folder each time.
        if (!runsFolderMade_) {
            std::error_code ignored;
            std::filesystem::create_directory(runsFolder_, ignored);
            runsFolderMade_ = true;
        }
        const std::string name = "run-" + std::to_string(number) + ".html";
        std::string description = relative + (isLog ? " (diagnostic log)" : "");
        if (events > run.events.size()) {
            description += " (the first " + std::to_string(run.events.size()) + " of " +
                           std::to_string(events) + " events)";
        }
        PageSource source(description, std::move(run.problems));
        source.problemCount = run.linesLeftOut;
        source.guesses = std::move(run.guesses);
        source.guessCount = run.linesGuessed;
        if (isLog) {
            source.sessionsKnown = false;
            source.caveat =
                "Drawn from the diagnostic log: times to the second, and only what the log holds (no "
                "session, "
                "no set-up phase, none of the values the library sends but does not log).";
        }
        const std::string html = RenderRunPage(BuildTimeline(std::move(run.events)), source);
        const std::wstring path = runsFolderText_ + WideFromUtf8(name);
        if (!WriteText(path, html)) {
            Say("cannot write the page " + Utf8FromWide(path));
            pagesFailed_ = true;
            return {};
        }
        return UrlPath(runsFolder_.filename().u8string()) + "/" + name;
    }

    std::wstring folder_;
    std::filesystem::path page_;
    const SummaryOptions& options_;
    SummaryCounts& counts_;
    std::filesystem::path runsFolder_;
    std::wstring runsFolderText_ = (runsFolder_ / L"").wstring();  // with its separator, for page paths
    bool runsFolderMade_ = false;
    SummaryTally tally_;
    SummarySource source_;
    RunList runs_;
    bool pagesFailed_ = false;
};

// Texts on stdout and stderr stay valid UTF-8 whatever the files held.
void Print(std::FILE* out, const std::string& text) {
    std::fprintf(out, "%s\n", Utf8FromWide(WideFromUtf8(text)).c_str());
}

}  // namespace

int Summarise(const std::wstring& folder, const std::wstring& page, const SummaryOptions& options,
              SummaryCounts& counts) {
    counts = SummaryCounts();
    return Summary(folder, page, options, counts).Run();
}

int SummaryCommand(const std::wstring& folder, const std::wstring& page) {
    SummaryOptions options;
    options.say = [](const std::string& text) { Print(stderr, "vktreplay: " + text); };
    SummaryCounts counts;
    const int code = Summarise(folder, page, options, counts);
    if (code == 1) return code;
    Print(stdout, "Read " + std::to_string(counts.runs) + " runs from " + std::to_string(counts.files) +
                      " files under " + Utf8FromWide(folder) + " (" + std::to_string(counts.skipped) +
                      " files with no run, " + std::to_string(counts.linesLeftOut) + " lines left out)");
    if (code == 0) {
        Print(stdout, "Page: " + Utf8FromWide(page));
        const std::filesystem::path path(page);
        Print(stdout, "Pages of the runs: " +
                          Utf8FromWide((path.parent_path() / (path.stem().wstring() + L"-runs")).wstring()));
    }
    return code;
}
