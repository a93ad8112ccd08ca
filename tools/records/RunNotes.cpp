/*
 * Sorts notes into lines left out and lines guessed, keeping the first texts of each kind up to
 * one shared limit.
 */
#include "RunNotes.h"

namespace {

std::string Where(std::size_t line) {
    return line == 0 ? std::string() : "line " + std::to_string(line) + ": ";
}

}  // namespace

void RunNotes::Add(const LineNote& note) {
    if (note.leftOut) {
        LeftOut(note.line, note.what);
    } else {
        Guessed(note.line, note.what);
    }
}

void RunNotes::LeftOut(std::size_t line, const std::string& why) {
    // At a limit of 100, the 101st line adds to the count but no text.
    if (problems.size() < named) problems.push_back(Where(line) + why);
    ++linesLeftOut;
}

void RunNotes::Guessed(std::size_t line, const std::string& what) {
    if (guesses.size() < named) guesses.push_back(Where(line) + what);
    ++linesGuessed;
}
