// The lines of one run's file that were left out or read with a guess: the
// first ones named ("line 12: not a JSON object"), all of them counted.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct RunNotes {
    static constexpr std::size_t kNamed = 100;

    // Line 0 stands for the file as a whole.
    void LeftOut(std::size_t line, const std::string& why);
    void Guessed(std::size_t line, const std::string& what);

    std::vector<std::string> problems;  // the first ones
    std::size_t linesLeftOut = 0;
    std::vector<std::string> guesses;  // the first ones
    std::size_t linesGuessed = 0;
};
