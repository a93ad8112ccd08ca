// --summary FOLDER [--html FILE] [--csv FOLDER]: the summary of FolderSummary.h
// as a command, messages on stderr after "PROGRAM: ", what was written on
// stdout. Gives Summarise's exit code.
#pragma once

#include <string>

int SummaryCommand(const std::wstring& folder, const std::wstring& page, const std::wstring& csvFolder,
                   const std::string& program);
