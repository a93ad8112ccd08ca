/*
 * Repeats the bare work of recording an event so that it can be timed. Each functor opens its
 * files and takes its data in the constructor, so a call pays only for building the text and
 * writing it. The second functor hands each event to the first and then writes that event's log
 * lines itself. Writes advance the open handle's file pointer, and truncating winds it back
 * between samples.
 */
#include "Baseline.h"

#include <stdexcept>
#include <string>
#include <utility>

SerialiseAndAppend::SerialiseAndAppend(const std::wstring& path, std::vector<nlohmann::json> events)
    : file_(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr)),
      events_(std::move(events)) {
    if (!file_) throw std::runtime_error("cannot open the baseline's file");
}

void SerialiseAndAppend::operator()() const {
    for (const nlohmann::json& event : events_) {
        std::string line = event.dump();
        line += '\n';
        DWORD written = 0;
        // Without an OVERLAPPED structure the write lands at the handle's file pointer and moves
        // it on, so successive events append with no seek. WriteFile then also requires the
        // address of written, though its value is not read.
        WriteFile(file_.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
}

// The index must be below EventCount(), as operator[] does not check it.
void SerialiseAndAppend::Append(std::size_t index) const {
    std::string line = events_[index].dump();
    line += '\n';
    DWORD written = 0;
    WriteFile(file_.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

void SerialiseAndAppend::Truncate() const {
    // SetEndOfFile cuts at the current pointer, so the seek has to come first; it also makes the
    // next write start at offset 0.
    SetFilePointer(file_.get(), 0, nullptr, FILE_BEGIN);
    SetEndOfFile(file_.get());
}

SerialiseAppendAndLog::SerialiseAppendAndLog(const std::wstring& eventPath, const std::wstring& logPath,
                                             std::vector<nlohmann::json> events,
                                             std::vector<std::vector<std::wstring>> logLines)
    : events_(eventPath, std::move(events)),
      log_(CreateFileW(logPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr)),
      logLines_(std::move(logLines)) {
    if (!log_) throw std::runtime_error("cannot open the baseline's log");
    // The call operator uses one index for both lists, so an event that logs nothing still needs
    // an empty list. The count comes from the member because the parameter has been moved from by
    // now.
    if (logLines_.size() != events_.EventCount()) throw std::logic_error("one list of log lines per event");
}

void SerialiseAppendAndLog::operator()() const {
    // The events one by one, each followed by its call's log lines, as a run
    // with logging on makes them.
    for (std::size_t index = 0; index < logLines_.size(); ++index) {
        events_.Append(index);
        for (const std::wstring& pieces : logLines_[index]) {
            if (SetFilePointer(log_.get(), 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER) continue;
            SYSTEMTIME now;
            GetSystemTime(&now);
            wchar_t stamp[260] = {};
            // %d adds no leading zeros: hour 4, minute 5, second 6 gives "4:5:6; ".
            wsprintfW(stamp, L"%d/%d/%d; %d:%d:%d; ", now.wMonth, now.wDay, now.wYear, now.wHour, now.wMinute,
                      now.wSecond);
            std::wstring line = stamp;
            line += pieces;
            DWORD written = 0;
            // WriteFile counts bytes and lstrlenW characters, hence the factor.
            WriteFile(log_.get(), line.c_str(), static_cast<DWORD>(lstrlenW(line.c_str())) * sizeof(wchar_t),
                      &written, nullptr);
            WriteFile(log_.get(), L"\r\n", 2 * sizeof(wchar_t), &written, nullptr);
        }
    }
}

void SerialiseAppendAndLog::Truncate() const {
    events_.Truncate();
    SetFilePointer(log_.get(), 0, nullptr, FILE_BEGIN);
    SetEndOfFile(log_.get());
}
