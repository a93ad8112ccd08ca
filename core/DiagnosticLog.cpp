#include "DiagnosticLog.h"

#include <windows.h>
// shlwapi.h needs the types of windows.h.
#include <shlwapi.h>

#include <string>

#include "PlainPath.h"
#include "TelemetryState.h"
#include "Win32Handle.h"

namespace {

// The temporary-folder query and the stamp both use buffers of this size.
constexpr DWORD kBufferChars = 260;
constexpr const wchar_t* kLogFileName = L"Setup_VKT.log";
constexpr wchar_t kLineEnd[] = L"\r\n";

bool LogIsOpen() { return TelemetryState.loggingEnabled && TelemetryState.logFile != INVALID_HANDLE_VALUE; }

}  // namespace

void OpenSetupLog() {
    if (!TelemetryState.loggingEnabled) return;

    wchar_t folder[kBufferChars] = {};
    const DWORD length = GetTempPathW(kBufferChars, folder);
    // A result of the buffer size or more is the length the folder would need;
    // the buffer then holds no folder, and appending to it would put the log
    // in the current directory instead. Such a folder gets no log.
    if (length == 0 || length >= kBufferChars) return;

    // The folder is resolved and held first, so that the log is made in the
    // folder it resolved to and nowhere else. It is followed where it leads:
    // a temporary folder moved behind a link (to a second disk, or with a
    // profile moved by a junction) is its owner's choice, and the owner can
    // write in its target anyway.
    std::wstring folderFinal;
    PathRefusal refusal = PathRefusal::None;
    const UniqueFile heldFolder = OpenOwnersFolder(FullPath(folder), folderFinal, refusal);
    if (!heldFolder) return;
    wchar_t path[kBufferChars] = {};
    if (folderFinal.size() >= kBufferChars) return;
    lstrcpynW(path, folderFinal.c_str(), kBufferChars);
    if (!PathAppendW(path, kLogFileName)) return;

    // No sharing: the log belongs to this run until CloseSetupLog. The name is
    // opened without truncating and without following a reparse point, and
    // the handle is checked before anything is written: a link planted in the
    // temporary folder must not let this run empty or fill the file it names.
    // Any failure leaves INVALID_HANDLE_VALUE, which keeps every line unwritten.
    UniqueFile log(CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!log || CheckPlainFile(log.get(), path) != PathRefusal::None) return;
    if (SetFilePointer(log.get(), 0, nullptr, FILE_BEGIN) != 0 || !SetEndOfFile(log.get())) return;
    TelemetryState.logFile = log.release();
}

void LogMessage(const wchar_t* const* pieces, std::size_t count) {
    if (!LogIsOpen()) return;

    const HANDLE file = TelemetryState.logFile;
    if (SetFilePointer(file, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER) return;

    // Universal time, so that logs of machines in different zones compare.
    SYSTEMTIME now;
    GetSystemTime(&now);

    // The line has no length limit, so it is assembled on the heap.
    std::wstring line = LogStamp(now);
    for (std::size_t index = 0; pieces != nullptr && index < count && pieces[index] != nullptr; ++index) {
        line += pieces[index];
        line += L';';
    }

    // Results are not looked at: a failed or short write loses (part of) the
    // line, and the line end is written regardless.
    DWORD written = 0;
    WriteFile(file, line.c_str(), static_cast<DWORD>(lstrlenW(line.c_str())) * sizeof(wchar_t), &written,
              nullptr);
    WriteFile(file, kLineEnd, static_cast<DWORD>(lstrlenW(kLineEnd)) * sizeof(wchar_t), &written, nullptr);
}

std::wstring LogStamp(const SYSTEMTIME& time) {
    wchar_t stamp[kBufferChars] = {};
    wsprintfW(stamp, L"%d/%d/%d; %d:%d:%d; ", time.wMonth, time.wDay, time.wYear, time.wHour, time.wMinute,
              time.wSecond);
    return stamp;
}

void CloseSetupLog() {
    if (TelemetryState.logFile == INVALID_HANDLE_VALUE) return;
    CloseHandle(TelemetryState.logFile);
    TelemetryState.logFile = INVALID_HANDLE_VALUE;
}
