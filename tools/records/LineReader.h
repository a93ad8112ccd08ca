// The lines of one file, read block by block: memory stays at one block and
// one line however large the file is, and a line longer than the limit (a
// binary file without line ends, say) is passed over in blocks and given as
// too long, without its text.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

struct FileLine {
    std::string_view text;   // without its line end; valid until the next Next()
    std::size_t number = 0;  // from 1
    bool tooLong = false;    // longer than the reader's limit; text is then empty
};

class LineReader {
public:
    static constexpr std::size_t kBlockBytes = 64 * 1024;
    static constexpr std::size_t kLongestLine = 1024 * 1024;

    // Lines end at "\n", with a "\r" before it dropped; the last line needs no
    // line end.
    explicit LineReader(std::istream& in, std::size_t longestLine = kLongestLine);
    // Reads into `block`, which the caller keeps from file to file so that a
    // reader of many files allocates its block once.
    LineReader(std::istream& in, std::vector<char>& block, std::size_t longestLine = kLongestLine);
    // Not copied: a copy would read into the block of the one it was copied from.
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line, or false at the end of the file (or when it cannot be read on).
    bool Next(FileLine& line);
    // The bytes not yet given as lines, as far as the first block holds them,
    // read if need be: a look at the start of the file costs no read of its own.
    std::string_view Ahead();

    unsigned long long BytesRead() const { return bytesRead_; }
    std::size_t Number() const { return number_; }  // of the last line given
    // True when reading stopped on an error rather than at the end.
    bool Failed() const { return failed_; }

private:
    bool Fill();
    void Give(FileLine& line, std::string_view text);

    std::istream& in_;
    std::size_t longestLine_;
    std::vector<char> ownBlock_;  // unless the caller gives one
    std::vector<char>& block_;
    std::size_t at_ = 0, end_ = 0;
    std::string carried_;  // the start of a line that runs past the block
    bool clearCarried_ = false;
    bool skipping_ = false;  // inside a line found too long
    bool atEnd_ = false;
    bool failed_ = false;
    std::size_t number_ = 0;
    unsigned long long bytesRead_ = 0;
};
