// The progress of a summary on standard error, "PROGRAM: read 1200 of 3000
// files": files counted of the files found under the folder. On a console it
// is one line rewritten in place, a few times a second at most, and shown only
// once the summary has run for a moment (a quick one prints nothing); asked
// for elsewhere (--progress into a pipe or a file), it is a line of its own
// about once a second, and the last count always. Nothing of it goes to
// standard output or into the pages and tables.
#pragma once

#include <cstddef>
#include <string>

class ProgressLine {
public:
    // onConsole: rewrite one line in place (StandardErrorIsConsole).
    ProgressLine(std::string program, bool onConsole);
    // Ends a line left open on the console.
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    static bool StandardErrorIsConsole();

    // The count so far; shown when the last showing is long enough ago.
    void Update(std::size_t read, std::size_t found);
    // The last count, shown as such where progress was shown or asked for.
    void Finish(std::size_t read, std::size_t found);
    // Before another message on standard error: the console's line is cleared,
    // and comes back at the next update.
    void ClearForMessage();

private:
    void Show(std::size_t read, std::size_t found);

    std::string program_;
    bool onConsole_;
    unsigned long long started_;
    unsigned long long shown_ = 0;  // when last shown; 0: never
    std::size_t shownLength_ = 0;   // of the console's open line; 0: none open
};
