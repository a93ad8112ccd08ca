// The lines of one run's file that were left out or read with a guess: the
// first ones named ("line 12: not a JSON object"), all of them counted. The
// one keeper of a file's notes, for --view and --summary alike.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "RunReceiver.h"

struct RunNotes {
    // The page of one run (--view) names up to kNamedOnAPage of each; a
    // summary, which writes a page for every run, kNamedInASummary.
    static constexpr std::size_t kNamedOnAPage = 1000;
    static constexpr std::size_t kNamedInASummary = 100;

    explicit RunNotes(std::size_t named = kNamedInASummary) : named(named) {}

    void Add(const LineNote& note);
    // Line 0 stands for the file as a whole.
    void LeftOut(std::size_t line, const std::string& why);
    void Guessed(std::size_t line, const std::string& what);

    std::size_t named;
    std::vector<std::string> problems;  // the first ones
    std::size_t linesLeftOut = 0;
    std::vector<std::string> guesses;  // the first ones
    std::size_t linesGuessed = 0;
};
