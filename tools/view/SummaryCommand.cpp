/*
 * Runs a folder's summary and reports on it: messages and progress on stderr, what was written on
 * stdout. Summarise does the work and calls back into two lambdas, which share the one progress
 * line, so that a message first clears it.
 */
#include "SummaryCommand.h"

#include <cstdio>
#include <optional>

#include "FolderSummary.h"
#include "ProgressLine.h"
#include "TextConversion.h"

namespace {

// Texts on stdout and stderr stay valid UTF-8 whatever the files held.
void Print(std::FILE* out, const std::string& text) {
    std::fprintf(out, "%s\n", Utf8FromWide(WideFromUtf8(text)).c_str());
}

}  // namespace

int SummaryCommand(const std::wstring& folder, const std::wstring& page, const std::wstring& csvFolder,
                   bool askedForProgress, const std::string& program) {
    SummaryOptions options;
    options.page = page;
    options.csvFolder = csvFolder;
    const bool onConsole = ProgressLine::StandardErrorIsConsole();
    // Stays empty when no progress is wanted. The lambdas hold it by reference, so it must outlive
    // the call of Summarise.
    std::optional<ProgressLine> progress;
    if (onConsole || askedForProgress) progress.emplace(program, onConsole);
    options.say = [&](const std::string& text) {
        if (progress) progress->ClearForMessage();
        Print(stderr, program + ": " + text);
    };
    std::size_t filesFound = 0;
    if (progress) {
        options.progress = [&](std::size_t read, std::size_t found) {
            filesFound = found;
            progress->Update(read, found);
        };
    }
    SummaryCounts counts;
    const int code = Summarise(folder, options, counts);
    if (progress) {
        // If progress was never called back, filesFound is still 0; the line then shows the files
        // read as the total, such as 3 of 3.
        if (counts.files > 0) progress->Finish(counts.files, filesFound);
        // Ends a line still open on the console before the results are printed.
        progress.reset();
    }
    // Code 1 prints no counts at all; any other failure still prints the counts, but names no page
    // or table as written.
    if (code == 1) return code;
    Print(stdout, "Read " + std::to_string(counts.runs) + " runs from " + std::to_string(counts.files) +
                      " files under " + Utf8FromWide(folder) + " (" + std::to_string(counts.skipped) +
                      " files with no run, " + std::to_string(counts.linesLeftOut) + " lines left out)");
    if (code != 0) return code;
    if (!page.empty()) {
        Print(stdout, "Page: " + Utf8FromWide(page));
        Print(stdout, "Pages of the runs: " + Utf8FromWide(RunPagesFolder(page)));
    }
    if (!csvFolder.empty()) {
        Print(stdout, "Tables: " + Utf8FromWide(csvFolder) + " (" + std::to_string(counts.runs) + " runs, " +
                          std::to_string(counts.events) + " events)");
    }
    return code;
}
