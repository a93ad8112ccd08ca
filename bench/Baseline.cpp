#include "Baseline.h"

#include <stdexcept>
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
        WriteFile(file_.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    }
}

void SerialiseAndAppend::Truncate() const {
    SetFilePointer(file_.get(), 0, nullptr, FILE_BEGIN);
    SetEndOfFile(file_.get());
}
