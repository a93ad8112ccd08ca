/*
 * The counts go on after the lists stop at kNamed: 250 lines left out keep 100 texts and a count
 * of 250.
 */
#include "RunNotes.h"

namespace {

std::string Where(std::size_t line) {
    return line == 0 ? std::string() : "line " + std::to_string(line) + ": ";
}

}  // namespace

void RunNotes::LeftOut(std::size_t line, const std::string& why) {
    if (problems.size() < kNamed) problems.push_back(Where(line) + why);
    ++linesLeftOut;
}

void RunNotes::Guessed(std::size_t line, const std::string& what) {
    if (guesses.size() < kNamed) guesses.push_back(Where(line) + what);
    ++linesGuessed;
}
