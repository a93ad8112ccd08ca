#include "ViewCommand.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "EventFile.h"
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

// An open file with what its first bytes say it is.
struct OpenRunFile {
    std::ifstream in;
    RunFileFormat format;
};

bool Open(const std::wstring& path, OpenRunFile& file) {
    file.in.open(std::filesystem::path(path), std::ios::binary);
    if (!file.in) return false;
    std::string head(kRunFileHeadBytes, '\0');
    file.in.read(&head[0], static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(file.in.gcount()));
    if (file.in.bad()) return false;
    file.format = ReadRunFileFormat(head);
    return true;
}

// The encoding when it is not the one the library or the SDK writes.
std::string EncodingNote(const RunFileFormat& format) {
    const bool own =
        format.encoding.markBytes == 0 &&
        format.encoding.encoding ==
            (format.kind == RunFileKind::DiagnosticLog ? TextEncoding::Utf16Le : TextEncoding::Utf8);
    return own ? std::string() : " (" + EncodingName(format.encoding) + ")";
}

int ViewSetupLog(const std::wstring& logFile, OpenRunFile& file, const std::wstring& page,
                 const std::string& program) {
    const std::string shown = Utf8FromWide(logFile);
    RunFileText text(file.in, file.format);
    SetupLogContents contents = ReadSetupLogFile(text.Stream(), text.LineEnds());
    if (file.in.bad()) {
        Say(stderr, program + ": cannot read the diagnostic log " + shown + " to its end");
        return 1;
    }
    for (std::size_t i = 0; i < contents.problems.size() && i < kProblemsSaid; ++i) {
        Say(stderr, program + ": " + shown + ": " + contents.problems[i] + " (left out)");
    }
    if (contents.problemCount > kProblemsSaid) {
        Say(stderr, program + ": " + shown + ": and " +
                        std::to_string(contents.problemCount - kProblemsSaid) + " more lines left out");
    }
    for (std::size_t i = 0; i < contents.guesses.size() && i < kProblemsSaid; ++i) {
        Say(stderr, program + ": " + shown + ": " + contents.guesses[i]);
    }
    if (!contents.totals.HoldsRun()) {
        Say(stderr, program + ": " + shown + " holds no run; no page was written");
        return 1;
    }
    const std::size_t count = contents.events.size();
    const PageSource source =
        LogPageSource(std::filesystem::path(logFile).filename().u8string() + " (diagnostic log)", contents);
    std::string why;
    if (!WritePageFile(page, RenderRunPage(BuildTimeline(std::move(contents.events)), source), why)) {
        Say(stderr, program + ": " + why);
        return kPageNotWritten;
    }
    Say(stdout, "Read " + std::to_string(count) + " events from " +
                    std::to_string(contents.totals.linesRead) + " lines of the diagnostic log " + shown +
                    EncodingNote(file.format));
    Say(stdout, "Page: " + Utf8FromWide(page));
    return 0;
}

int ViewEventFile(const std::wstring& eventFile, OpenRunFile& file, const std::wstring& page,
                  const std::string& program) {
    const std::string shown = Utf8FromWide(eventFile);
    RunFileText text(file.in, file.format);
    const std::string bytes{std::istreambuf_iterator<char>(text.Stream()), std::istreambuf_iterator<char>()};
    if (file.in.bad()) {
        Say(stderr, program + ": cannot read the event file " + shown + " to its end");
        return 1;
    }
    EventFileContents contents = ReadEventFile(bytes);
    for (const std::string& problem : contents.problems) {
        Say(stderr, program + ": " + shown + ": " + problem + " (left out)");
    }
    if (contents.events.empty()) {
        Say(stderr, program + ": " + shown + " holds no event" +
                        (contents.problems.empty() ? " (only blank lines)" : "") + "; no page was written");
        return 1;
    }
    const std::size_t count = contents.events.size();
    const std::string html =
        RenderRunPage(BuildTimeline(std::move(contents.events)),
                      {std::filesystem::path(eventFile).filename().u8string(), contents.problems});
    std::string why;
    if (!WritePageFile(page, html, why)) {
        Say(stderr, program + ": " + why);
        return kPageNotWritten;
    }
    Say(stdout, "Read " + std::to_string(count) + " events from " + shown + EncodingNote(file.format));
    Say(stdout, "Page: " + Utf8FromWide(page));
    return 0;
}

}  // namespace

std::wstring FullPath(const std::wstring& path) {
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return path;
    full.resize(length);
    return full;
}

std::string WhyNotOpened(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return "it is a folder";
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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
        case ERROR_SUCCESS:
            return "it could not be read";
        default:
            return "Windows error " + std::to_string(error);
    }
}

bool ReadLogFile(const std::wstring& path, SetupLogContents& contents) {
    OpenRunFile file;
    if (!Open(path, file) || file.format.kind != RunFileKind::DiagnosticLog ||
        !file.format.encoding.unreadable.empty())
        return false;
    RunFileText text(file.in, file.format);
    contents = ReadSetupLogFile(text.Stream(), text.LineEnds());
    return !file.in.bad();
}

PageSource LogPageSource(const std::string& description, SetupLogContents& contents) {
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

int ViewRunFile(const std::wstring& path, const std::wstring& page, const std::string& program) {
    const std::string shown = Utf8FromWide(path);
    OpenRunFile file;
    if (!Open(path, file)) {
        Say(stderr, program + ": cannot read " + shown + ": " + WhyNotOpened(path));
        return 1;
    }
    if (!file.format.encoding.unreadable.empty()) {
        Say(stderr, program + ": cannot read " + shown + ": it is " + file.format.encoding.unreadable +
                        "; no page was written");
        return 1;
    }
    if (file.format.empty) {
        Say(stderr, program + ": " + shown + " is empty: it holds no run; no page was written");
        return 1;
    }
    return file.format.kind == RunFileKind::DiagnosticLog ? ViewSetupLog(path, file, page, program)
                                                          : ViewEventFile(path, file, page, program);
}
