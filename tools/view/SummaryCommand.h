// --summary FOLDER [--html FILE] [--csv FOLDER] [--progress]: the summary of
// FolderSummary.h as a command, messages on stderr after "PROGRAM: ", what
// was written on stdout. Progress goes to stderr when it is a console, or
// when asked for (ProgressLine.h). Gives Summarise's exit code.
#pragma once

#include <string>

int SummaryCommand(const std::wstring& folder, const std::wstring& page, const std::wstring& csvFolder,
                   bool askedForProgress, const std::string& program);
