/*
 * Draws the page of one run file and holds the helpers for paths and logs that go with it.
 * ViewRunFile reads the file once, turns away what cannot be opened, decoded or is empty, and
 * passes the result on by its kind. The two viewers then say the notes, check that there is a run,
 * and write the page. The result is used up on the way: notes and events are moved into the page,
 * so anything still needed for a message is taken out beforehand.
 */
#include "ViewCommand.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <utility>

#include "RunFileFormat.h"
#include "RunTimeline.h"
#include "TextConversion.h"

namespace {

// Texts on stdout and stderr stay valid UTF-8 whatever the file held.
void Say(std::FILE* out, const std::string& text) {
    std::fprintf(out, "%s\n", Utf8FromWide(WideFromUtf8(text)).c_str());
}

// The first problems go to stderr as well; the page lists them all.
constexpr std::size_t kProblemsSaid = 100;

// The encoding when it is not the one the library or the SDK writes.
std::string EncodingNote(const RunFileFormat& format) {
    // Without mark bytes, a log in UTF-16LE or an event file in UTF-8 gets no note; a log in UTF-8
    // does, although the same encoding is the usual one for events.
    const bool own =
        format.encoding.markBytes == 0 &&
        format.encoding.encoding ==
            (format.kind == RunFileKind::DiagnosticLog ? TextEncoding::Utf16Le : TextEncoding::Utf8);
    return own ? std::string() : " (" + EncodingName(format.encoding) + ")";
}

// The notes on stderr: the first problems, how many more, the first guesses.
void SayNotes(const RunNotes& notes, const std::string& prefix) {
    for (std::size_t i = 0; i < notes.problems.size() && i < kProblemsSaid; ++i)
        Say(stderr, prefix + notes.problems[i] + " (left out)");
    // Counts from the number of lines left out, not from the length of the list: with 250 left
    // out, the message speaks of 150 more.
    if (notes.linesLeftOut > kProblemsSaid)
        Say(stderr,
            prefix + "and " + std::to_string(notes.linesLeftOut - kProblemsSaid) + " more lines left out");
    for (std::size_t i = 0; i < notes.guesses.size() && i < kProblemsSaid; ++i)
        Say(stderr, prefix + notes.guesses[i]);
}

// Moves the events out of the run, so a caller must take their count first. Gives 0 or
// kPageNotWritten, which the callers pass on as the exit code.
int WritePage(const std::wstring& page, RunFileResult& run, const PageSource& source,
              const std::string& program) {
    std::string why;
    if (!WritePageFile(page, RenderRunPage(BuildTimeline(std::move(run.events)), source), why)) {
        Say(stderr, program + ": " + why);
        return kPageNotWritten;
    }
    return 0;
}

int ViewSetupLog(const std::wstring& logFile, RunFileResult& log, const std::wstring& page,
                 const std::string& program) {
    const std::string shown = Utf8FromWide(logFile);
    if (log.outcome.read.failed) {
        Say(stderr, program + ": cannot read the diagnostic log " + shown + " to its end");
        return 1;
    }
    // Said before the test for a run, so that a log without one still shows which lines were left
    // out, and before LogPageSource moves the notes away.
    SayNotes(log.notes, program + ": " + shown + ": ");
    if (!log.outcome.read.holdsRun) {
        Say(stderr, program + ": " + shown + " holds no run; no page was written");
        return 1;
    }
    // Taken now, as WritePage leaves the events moved from.
    const std::size_t count = log.events.size();
    const PageSource source =
        LogPageSource(std::filesystem::path(logFile).filename().u8string() + " (diagnostic log)", log);
    if (const int code = WritePage(page, log, source, program)) return code;
    Say(stdout, "Read " + std::to_string(count) + " events from " +
                    std::to_string(log.outcome.read.linesRead) + " lines of the diagnostic log " + shown +
                    EncodingNote(log.outcome.format));
    Say(stdout, "Page: " + Utf8FromWide(page));
    return 0;
}

int ViewEventFile(const std::wstring& eventFile, RunFileResult& events, const std::wstring& page,
                  const std::string& program) {
    const std::string shown = Utf8FromWide(eventFile);
    if (events.outcome.read.failed) {
        Say(stderr, program + ": cannot read the event file " + shown + " to its end");
        return 1;
    }
    SayNotes(events.notes, program + ": " + shown + ": ");
    // Tested on the events read, not on the file's size: a file of blank lines, or one whose lines
    // were all left out, ends here too. With no line left out, only blank ones can have been
    // there, and the message says so.
    if (events.events.empty()) {
        Say(stderr, program + ": " + shown + " holds no event" +
                        (events.notes.linesLeftOut == 0 ? " (only blank lines)" : "") +
                        "; no page was written");
        return 1;
    }
    const std::size_t count = events.events.size();
    // Takes the list of problems but leaves the number linesLeftOut in place, which the next line
    // still needs.
    PageSource source(std::filesystem::path(eventFile).filename().u8string(),
                      std::move(events.notes.problems));
    source.problemCount = events.notes.linesLeftOut;
    if (const int code = WritePage(page, events, source, program)) return code;
    Say(stdout,
        "Read " + std::to_string(count) + " events from " + shown + EncodingNote(events.outcome.format));
    Say(stdout, "Page: " + Utf8FromWide(page));
    return 0;
}

}  // namespace

// Falls back to the path as given whenever the system cannot resolve it, so a caller gets no sign
// of failure.
std::wstring FullPath(const std::wstring& path) {
    // With no buffer, the call gives the size needed including the closing null; the second call
    // gives the length without it. For a full path of 8 characters that is 9, then 8, and the
    // resize drops the spare one.
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    // A length not below the size means the buffer was too small after all, as when the current
    // directory changed between the calls.
    if (length == 0 || length >= size) return path;
    full.resize(length);
    return full;
}

// Tries the open again to learn the reason, so the answer describes the file as it is now, not as
// it was at the failed open.
std::string WhyNotOpened(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // Asked first, because opening a folder with CreateFileW in this way fails with access denied,
    // which would mislead.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return "it is a folder";
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The error code is read straight after the open, before another call can replace it.
    const DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
            return "no such file";
        case ERROR_ACCESS_DENIED:
            return "access is denied";
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return "another program holds it open";
        // The file opens this time, so the system has no reason left to give.
        case ERROR_SUCCESS:
            return "it could not be read";
        default:
            return "Windows error " + std::to_string(error);
    }
}

// Fills log even when it gives false, so a caller can still look at the outcome. An empty file is
// not tested for here; only the format's kind decides.
bool ReadLogFile(const std::wstring& path, RunFileResult& log) {
    log = ReadRunFile(path, RunNotes::kNamedOnAPage);
    const RunFileOutcome& outcome = log.outcome;
    return outcome.opened && outcome.format.kind == RunFileKind::DiagnosticLog &&
           outcome.format.encoding.unreadable.empty() && !outcome.read.failed;
}

// Moves only the two lists of notes. The counts, the events and the outcome stay in log, and
// ViewSetupLog uses them after this call.
PageSource LogPageSource(const std::string& description, RunFileResult& log) {
    PageSource source(description, std::move(log.notes.problems));
    source.problemCount = log.notes.linesLeftOut;
    source.guesses = std::move(log.notes.guesses);
    source.guessCount = log.notes.linesGuessed;
    source.sessionsKnown = false;
    source.caveat =
        "Drawn from the diagnostic log: times to the second, and only what the log holds. It names no "
        "session and no set-up phase, and leaves out values the library sends but does not log (download "
        "modes and codes, error messages, alert numbers, configured properties, whether an accordion "
        "opened).";
    return source;
}

int ViewRunFile(const std::wstring& path, const std::wstring& page, const std::string& program) {
    const std::string shown = Utf8FromWide(path);
    RunFileResult run = ReadRunFile(path, RunNotes::kNamedOnAPage);
    // A reference into run, which stays good because the viewers move only its notes and events.
    const RunFileFormat& format = run.outcome.format;
    // The order matters for the message: a file must have been opened before its encoding means
    // anything, and its encoding must be readable before its content is judged.
    if (!run.outcome.opened) {
        Say(stderr, program + ": cannot read " + shown + ": " + WhyNotOpened(path));
        return 1;
    }
    if (!format.encoding.unreadable.empty()) {
        Say(stderr, program + ": cannot read " + shown + ": it is " + format.encoding.unreadable +
                        "; no page was written");
        return 1;
    }
    if (format.empty) {
        Say(stderr, program + ": " + shown + " is empty: it holds no run; no page was written");
        return 1;
    }
    // Every kind other than a diagnostic log is handled as an event file, and one without events
    // is turned away there.
    return format.kind == RunFileKind::DiagnosticLog ? ViewSetupLog(path, run, page, program)
                                                     : ViewEventFile(path, run, page, program);
}
