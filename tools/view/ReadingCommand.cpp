/*
 * Turns the command line into a call of the summary or the view command. IsReadingCommand only
 * looks for a command's name; RunReadingCommand then has Parse check the whole line, and nothing
 * is read or written before that has passed. Parse reports a refusal through its text, which
 * RunReadingCommand prints before giving the usage error code.
 */
#include "ReadingCommand.h"

#include <cstdio>
#include <optional>

#include "SummaryCommand.h"
#include "TextConversion.h"
#include "ViewCommand.h"

const char kReadingUsage[] =
    "  --view FILE --html PAGE     draw the page of an SDK event file or a diagnostic log (any\n"
    "                              run's, in UTF-8 or UTF-16LE); which one it is is read from its\n"
    "                              content\n"
    "  --summary DIR --html PAGE   draw one page over every run found under DIR (event files,\n"
    "                              diagnostic logs), with each run's own page beside it in the\n"
    "                              folder PAGE-runs\n"
    "  --summary DIR --csv FOLDER  write the runs, their events and the summary's tables as CSV\n"
    "                              files into FOLDER (with --html as well, both)\n"
    "  --summary ... --progress    show the files read on stderr as it runs, also when stderr is\n"
    "                              not a console (on a console it is shown anyway)\n";

namespace {

// The main of vktview prints its usage after the message when it gets this code.
constexpr int kUsageError = 2;

// An empty path means the option was not given, which holds because Parse refuses an empty value.
struct ReadingOptions {
    std::wstring view, summary, html, csv;  // full paths
    bool progress = false;
};

// The text in why doubles as the failure flag, so it must come in empty. An option given twice
// keeps its last value.
std::optional<ReadingOptions> Parse(const std::vector<std::wstring>& args, std::string& why) {
    ReadingOptions options;
    // Remembered instead of refused on the spot, so that the message can say what the chosen
    // command takes.
    bool other = false;  // an argument neither command takes
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        if (arg == L"--progress") {
            options.progress = true;
            continue;
        }
        std::wstring* value = arg == L"--view"      ? &options.view
                              : arg == L"--summary" ? &options.summary
                              : arg == L"--html"    ? &options.html
                              : arg == L"--csv"     ? &options.csv
                                                    : nullptr;
        if (value == nullptr) {
            other = true;
            continue;
        }
        // The next argument is the value whatever it looks like: in "--html --csv out" the page is
        // named "--csv", and "out" counts as an unknown argument.
        if (i + 1 == args.size() || args[i + 1].empty()) {
            why = Utf8FromWide(arg) +
                  (arg == L"--summary" || arg == L"--csv" ? " needs a folder" : " needs a file");
            return std::nullopt;
        }
        *value = FullPath(args[++i]);
    }
    // The summary is looked at first, so a line with both commands is refused as a wrong
    // --summary.
    if (!options.summary.empty()) {
        if (options.html.empty() && options.csv.empty()) {
            why = "--summary needs --html FILE or --csv FOLDER";
        } else if (other || !options.view.empty()) {
            why = "--summary takes only --html, --csv and --progress";
        }
    } else if (!options.view.empty()) {
        if (options.html.empty()) {
            why = "--view needs --html FILE";
        } else if (other || !options.csv.empty() || options.progress) {
            why = "--view takes only --html";
        }
    } else {
        why = "no command given";
    }
    if (!why.empty()) return std::nullopt;
    return options;
}

}  // namespace

// Looser than Parse on purpose of its callers' choice alone: a faulty line that names a command
// still counts as one, and RunReadingCommand then explains what is wrong with it.
bool IsReadingCommand(const std::vector<std::wstring>& args) {
    for (const std::wstring& arg : args) {
        if (arg == L"--view" || arg == L"--summary") return true;
    }
    return false;
}

int RunReadingCommand(const std::vector<std::wstring>& args, const std::string& program) {
    std::string why;
    const std::optional<ReadingOptions> options = Parse(args, why);
    if (!options) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), why.c_str());
        return kUsageError;
    }
    // Parse lets through exactly one of the two commands, so without a summary the view is set.
    if (!options->summary.empty())
        return SummaryCommand(options->summary, options->html, options->csv, options->progress, program);
    return ViewRunFile(options->view, options->html, program);
}
