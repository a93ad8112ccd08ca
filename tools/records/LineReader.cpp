/*
 * Cuts a stream into lines without holding more than it must. Next() searches the current block
 * for a line end and gives a view straight into the block when the whole line lies there; a line
 * that crosses blocks is gathered in carried_ first. Once a line is over the limit, its text is
 * dropped and the rest is skipped up to its end.
 */
#include "LineReader.h"

#include <cstring>

LineReader::LineReader(std::istream& in, std::size_t longestLine)
    : in_(in), longestLine_(longestLine), ownBlock_(kBlockBytes), block_(ownBlock_) {}

LineReader::LineReader(std::istream& in, std::vector<char>& block, std::size_t longestLine)
    : in_(in), longestLine_(longestLine), block_(block) {
    block_.resize(kBlockBytes);
}

// Overwrites the block, so it may be called only when all its bytes are used up.
bool LineReader::Fill() {
    if (atEnd_) return false;
    in_.read(block_.data(), static_cast<std::streamsize>(block_.size()));
    const std::streamsize got = in_.gcount();
    if (in_.bad()) failed_ = true;
    if (got <= 0 || in_.bad()) {
        atEnd_ = true;
        return false;
    }
    // A short last read still delivers its bytes; the flag stops the next call from reading again.
    if (in_.eof()) atEnd_ = true;
    at_ = 0;
    end_ = static_cast<std::size_t>(got);
    bytesRead_ += static_cast<unsigned long long>(got);
    return true;
}

std::string_view LineReader::Ahead() {
    if (at_ == end_) Fill();
    return std::string_view(block_.data() + at_, end_ - at_);
}

void LineReader::Give(FileLine& line, std::string_view text) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    line.text = skipping_ ? std::string_view() : text;
    line.tooLong = skipping_;
    // Lines that are too long are counted too, which keeps later numbers right.
    line.number = ++number_;
    skipping_ = false;
}

bool LineReader::Next(FileLine& line) {
    // The line given last may be a view of carried_, so clearing has to wait until this call.
    if (clearCarried_) {
        carried_.clear();
        clearCarried_ = false;
    }
    for (;;) {
        if (at_ == end_ && !Fill()) {
            // The last line, without a line end.
            if (carried_.empty() && !skipping_) return false;
            Give(line, carried_);
            clearCarried_ = true;
            return true;
        }
        const char* start = block_.data() + at_;
        const auto* found = static_cast<const char*>(std::memchr(start, '\n', end_ - at_));
        if (found == nullptr) {
            if (!skipping_) {
                // With 64 KiB blocks, a line of 100,000 bytes at the start of the file leaves
                // 65,536 bytes here, and the next block adds the other 34,464.
                carried_.append(start, end_ - at_);
                if (carried_.size() > longestLine_) {
                    skipping_ = true;
                    carried_.clear();
                }
            }
            at_ = end_;
            continue;
        }
        const std::size_t length = static_cast<std::size_t>(found - start);
        at_ += length + 1;
        if (skipping_) {
            Give(line, {});
        } else if (carried_.empty()) {
            // Reached when the limit is smaller than a block and the whole line lies in one.
            if (length > longestLine_) skipping_ = true;
            Give(line, std::string_view(start, length));
        } else {
            carried_.append(start, length);
            if (carried_.size() > longestLine_) skipping_ = true;
            Give(line, carried_);
            clearCarried_ = true;
        }
        return true;
    }
}
