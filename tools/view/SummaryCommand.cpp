/*
 * Runs the folder summary as a command: it fills the options, lets Summarise do the work and
 * report through the say callback, then prints the counts and the places written to.
 */
#include "SummaryCommand.h"

#include <cstdio>

#include "FolderSummary.h"
#include "TextConversion.h"

namespace {

// Texts on stdout and stderr stay valid UTF-8 whatever the files held.
void Print(std::FILE* out, const std::string& text) {
    std::fprintf(out, "%s\n", Utf8FromWide(WideFromUtf8(text)).c_str());
}

}  // namespace

int SummaryCommand(const std::wstring& folder, const std::wstring& page, const std::wstring& csvFolder,
                   const std::string& program) {
    SummaryOptions options;
    options.page = page;
    options.csvFolder = csvFolder;
    // Holds program by reference, so the callback must not be used after this function returns.
    options.say = [&program](const std::string& text) { Print(stderr, program + ": " + text); };
    SummaryCounts counts;
    const int code = Summarise(folder, options, counts);
    // With code 1 no counts are printed. Any other failure still prints what was read, but stops
    // before the lines that name the output as written.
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
