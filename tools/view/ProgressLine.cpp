#include "ProgressLine.h"

#include <windows.h>

#include <cstdio>
#include <utility>

namespace {

// A console's line changes at most four times a second; a line of its own
// (a pipe, a file) at most once a second, not to flood a log of the run.
constexpr unsigned long long kConsoleIntervalMs = 250;
constexpr unsigned long long kLineIntervalMs = 1000;
// A summary that ends sooner shows nothing on a console.
constexpr unsigned long long kConsoleDelayMs = 500;

}  // namespace

ProgressLine::ProgressLine(std::string program, bool onConsole)
    : program_(std::move(program)), onConsole_(onConsole), started_(GetTickCount64()) {}

ProgressLine::~ProgressLine() {
    if (shownLength_ > 0) std::fputs("\n", stderr);
}

bool ProgressLine::StandardErrorIsConsole() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void ProgressLine::Update(std::size_t read, std::size_t found) {
    const unsigned long long now = GetTickCount64();
    if (onConsole_) {
        if (now - started_ < kConsoleDelayMs || (shown_ != 0 && now - shown_ < kConsoleIntervalMs)) return;
    } else if (shown_ != 0 && now - shown_ < kLineIntervalMs) {
        return;
    }
    shown_ = now;
    Show(read, found);
}

void ProgressLine::Finish(std::size_t read, std::size_t found) {
    if (onConsole_ && shown_ == 0) return;
    Show(read, found);
    if (shownLength_ > 0) std::fputs("\n", stderr);
    shownLength_ = 0;
    std::fflush(stderr);
}

void ProgressLine::ClearForMessage() {
    if (shownLength_ == 0) return;
    std::fprintf(stderr, "\r%*s\r", static_cast<int>(shownLength_), "");
    shownLength_ = 0;
}

void ProgressLine::Show(std::size_t read, std::size_t found) {
    // Files may have appeared since they were counted.
    const std::string text = program_ + ": read " + std::to_string(read) + " of " +
                             std::to_string(found < read ? read : found) + " files";
    if (onConsole_) {
        // Padded over a longer line shown before.
        std::fprintf(stderr, "\r%s%*s", text.c_str(),
                     static_cast<int>(shownLength_ > text.size() ? shownLength_ - text.size() : 0), "");
        shownLength_ = text.size() > shownLength_ ? text.size() : shownLength_;
    } else {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    std::fflush(stderr);
}
