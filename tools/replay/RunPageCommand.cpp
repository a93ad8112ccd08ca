/*
 * Makes the HTML page of a run, either straight after a replay or from a file given later.
 * WriteReplayPage works from the SDK's record and WriteLogReplayPage from the diagnostic log;
 * ViewRunFile looks at the start of a file and passes it to the log or the event-file reader.
 * These routes meet in BuildTimeline, RenderRunPage and WritePage. The View functions report on
 * stdout and stderr and return 0, 1 for input that gives no page, or kPageNotWritten; the Write
 * functions return false with why set.
 */
#include "RunPageCommand.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <utility>

#include "EventFile.h"
#include "RunPage.h"
#include "RunTimeline.h"
#include "SdkTestingHooks.h"
#include "SetupLogReader.h"
#include "TextConversion.h"

namespace {

bool ReadWholeFile(const std::wstring& path, std::string& bytes) {
    // Binary mode keeps the bytes as they are; text mode on Windows would change line ends and
    // stop at a Ctrl-Z.
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Reaching the end of the file is normal, so only bad() counts as a failure. An empty file
    // succeeds with empty bytes.
    return !in.bad();
}

bool WritePage(const std::wstring& path, const std::string& html, std::string& why) {
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    if (out) out.write(html.data(), static_cast<std::streamsize>(html.size()));
    // Closing here flushes the last buffered bytes while an error can still be seen; the
    // destructor would drop it. A failure may leave a partial page behind, since the old one was
    // truncated on opening.
    if (out) out.close();
    if (!out) {
        why = "cannot write the page " + Utf8FromWide(path);
        return false;
    }
    return true;
}

// Texts on stdout and stderr stay valid UTF-8 whatever the file held.
void Say(std::FILE* out, const std::string& text) {
    std::fprintf(out, "%s\n", Utf8FromWide(WideFromUtf8(text)).c_str());
}

}  // namespace

std::wstring FullPath(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    // On success the length excludes the terminating null and is below size. A larger value means
    // the buffer no longer suffices, and the path is then returned as it was given.
    if (length == 0 || length >= size) return path;
    full.resize(length);
    return full;
}

bool WriteReplayPage(const SdkRecord& record, const std::string& description, const std::wstring& page,
                     std::string& why) {
    // The journal has the order and the events; the event files add the time
    // of each, by session and sequence number.
    const Kestrova::VKTDesktopSDK::Testing::Hooks* hooks = SdkTestingHooks();
    // The key needs both parts because a sequence number alone does not identify an event across
    // sessions. If a file repeats a pair, the later time wins.
    std::map<std::pair<std::string, long long>, std::string> times;
    for (const std::string& id : record.sessionIds) {
        std::string bytes;
        // Times are optional: without hooks or a readable file, the session's events still reach
        // the page, with an empty time.
        if (hooks == nullptr || !ReadWholeFile(hooks->eventFilePath(id), bytes)) continue;
        for (const TimedEvent& timed : ReadEventFile(bytes).events) {
            times[{id, timed.event.sequence}] = timed.time;
        }
    }
    std::vector<TimedEvent> events;
    for (const TrackedEvent& event : record.events) {
        const auto time = times.find({event.sessionId, event.sequence});
        // The order stays that of the record and is not sorted by time, so an event without a time
        // keeps its place.
        events.push_back({event, time == times.end() ? std::string() : time->second});
    }
    return WritePage(page, RenderRunPage(BuildTimeline(std::move(events)), {description, {}}), why);
}

namespace {

// What the page of a log says beside its events; takes the notes out of contents.
PageSource LogPageSource(const std::string& description, SetupLogContents& contents) {
    // Moves problems and guesses out of contents, so a caller that also prints them must do so
    // first. The counts are plain numbers and remain usable, as do the events.
    PageSource source(description, std::move(contents.problems));
    source.problemCount = contents.problemCount;
    source.guesses = std::move(contents.guesses);
    source.guessCount = contents.guessCount;
    source.sessionsKnown = false;
    source.caveat =
        "Drawn from the diagnostic log: times to the second, and only what the log holds. It names no "
        "session and no set-up phase, and leaves out values the library sends but does not log (download "
        "modes and codes, error messages, alert numbers, configured properties, whether an accordion "
        "opened).";
    return source;
}

// The first problems go to stderr as well; the page lists them all.
constexpr std::size_t kProblemsSaid = 100;

bool StartsAsSetupLog(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::string head(64, '\0');
    in.read(&head[0], static_cast<std::streamsize>(head.size()));
    // A file shorter than 64 bytes sets the stream's fail state, yet gcount still tells how many
    // bytes arrived; the rest of the buffer is cut off so that its nulls are not examined.
    head.resize(static_cast<std::size_t>(in.gcount()));
    return LooksLikeSetupLog(head);
}

int ViewSetupLog(const std::wstring& logFile, const std::wstring& page) {
    const std::string shown = Utf8FromWide(logFile);
    SetupLogContents contents;
    if (!ReadLogFile(logFile, contents)) {
        Say(stderr, "vktreplay: cannot read the diagnostic log " + shown);
        return 1;
    }
    for (std::size_t i = 0; i < contents.problems.size() && i < kProblemsSaid; ++i) {
        Say(stderr, "vktreplay: " + shown + ": " + contents.problems[i] + " (left out)");
    }
    // Uses the reader's count, not the size of the list: a count of 130 gives "and 30 more lines
    // left out".
    if (contents.problemCount > kProblemsSaid) {
        Say(stderr, "vktreplay: " + shown + ": and " + std::to_string(contents.problemCount - kProblemsSaid) +
                        " more lines left out");
    }
    for (std::size_t i = 0; i < contents.guesses.size() && i < kProblemsSaid; ++i) {
        Say(stderr, "vktreplay: " + shown + ": " + contents.guesses[i]);
    }
    if (!contents.totals.HoldsRun()) {
        Say(stderr, "vktreplay: " + shown + " holds no run; no page was written");
        return 1;
    }
    // Taken now because the events are moved into BuildTimeline below, before the count is
    // printed.
    const std::size_t count = contents.events.size();
    const PageSource source =
        LogPageSource(std::filesystem::path(logFile).filename().u8string() + " (diagnostic log)", contents);
    std::string why;
    if (!WritePage(page, RenderRunPage(BuildTimeline(std::move(contents.events)), source), why)) {
        Say(stderr, "vktreplay: " + why);
        return kPageNotWritten;
    }
    Say(stdout, "Read " + std::to_string(count) + " events from " +
                    std::to_string(contents.totals.linesRead) + " lines of the diagnostic log " + shown);
    Say(stdout, "Page: " + Utf8FromWide(page));
    return 0;
}

}  // namespace

bool ReadLogFile(const std::wstring& path, SetupLogContents& contents) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    if (!in) return false;
    // Parses from the open stream and replaces the former contents. The assignment happens before
    // the read error is checked, so contents must not be used after a false result.
    contents = ReadSetupLogFile(in);
    return !in.bad();
}

bool WriteLogReplayPage(const std::wstring& log, const std::string& description, const std::wstring& page,
                        std::string& why) {
    SetupLogContents contents;
    if (!ReadLogFile(log, contents)) {
        why = "the SDK keeps no record and no diagnostic log was written, so no page was drawn";
        return false;
    }
    // Must come before the events are moved, as a separate statement: it changes contents, and the
    // order in which arguments of one call are evaluated is not fixed.
    const PageSource source = LogPageSource(description + " (from its diagnostic log)", contents);
    return WritePage(page, RenderRunPage(BuildTimeline(std::move(contents.events)), source), why);
}

int ViewRunFile(const std::wstring& file, const std::wstring& page) {
    return StartsAsSetupLog(file) ? ViewSetupLog(file, page) : ViewEventFile(file, page);
}

int ViewEventFile(const std::wstring& eventFile, const std::wstring& page) {
    const std::string shown = Utf8FromWide(eventFile);
    std::string bytes;
    if (!ReadWholeFile(eventFile, bytes)) {
        Say(stderr, "vktreplay: cannot read the event file " + shown);
        return 1;
    }
    EventFileContents contents = ReadEventFile(bytes);
    for (const std::string& problem : contents.problems) {
        Say(stderr, "vktreplay: " + shown + ": " + problem + " (left out)");
    }
    // Refuses only when lines were left out and nothing remained. A file with neither events nor
    // problems still gets a page, which says that no event was tracked.
    if (contents.events.empty() && !contents.problems.empty()) {
        Say(stderr, "vktreplay: " + shown + " holds no event; no page was written");
        return 1;
    }
    const std::size_t count = contents.events.size();
    const std::string html =
        RenderRunPage(BuildTimeline(std::move(contents.events)),
                      {std::filesystem::path(eventFile).filename().u8string(), contents.problems});
    std::string why;
    if (!WritePage(page, html, why)) {
        Say(stderr, "vktreplay: " + why);
        return kPageNotWritten;
    }
    Say(stdout, "Read " + std::to_string(count) + " events from " + shown);
    Say(stdout, "Page: " + Utf8FromWide(page));
    return 0;
}
