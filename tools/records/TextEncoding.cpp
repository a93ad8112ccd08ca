/*
 * Finds out a file's encoding from its first bytes and recodes a stream between UTF-8 and UTF-16
 * while it is being read. DetectEncoding goes by the byte-order mark, or else by where zero bytes
 * fall. RecodingBuffer works block by block: underflow appends source bytes to pending_, Recode
 * turns the complete sequences into out_, and the reader consumes out_ before the next block is
 * fetched. A sequence cut by the end of a block stays in pending_ until its remaining bytes come
 * or the source ends.
 */
#include "TextEncoding.h"

#include "Utf8Text.h"

namespace {

constexpr std::size_t kBlockBytes = 64 * 1024;
// How much of the head the zero-byte count looks at.
constexpr std::size_t kSniffBytes = 1024;

bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr stops at the end of a text shorter than the prefix, which then compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// Writes the low byte first, and a surrogate pair from 0x10000 up. U+1F600 leaves 0xF600 after the
// subtraction: its upper bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00, so the
// bytes are 3D D8 00 DE.
void AppendUtf16Le(std::string& out, char32_t point) {
    const auto unit = [&](char32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    if (point < 0x10000) {
        unit(point);
    } else {
        unit(0xD800 + ((point - 0x10000) >> 10));
        unit(0xDC00 + ((point - 0x10000) & 0x3FF));
    }
}

// A UTF-16 code unit of either byte order.
char32_t UnitAt(const std::string& bytes, std::size_t at, bool bigEndian) {
    // Reads two bytes, so callers check that at + 1 is still inside.
    const auto low = static_cast<unsigned char>(bytes[at + (bigEndian ? 1 : 0)]);
    const auto high = static_cast<unsigned char>(bytes[at + (bigEndian ? 0 : 1)]);
    return low | (static_cast<char32_t>(high) << 8);
}

}  // namespace

DetectedEncoding DetectEncoding(std::string_view head) {
    // Begins as UTF-8 without a mark, which is what remains when no test below applies. The
    // four-byte marks are given with their length because they contain zeros, at which a plain
    // literal would end.
    DetectedEncoding detected;
    // UTF-32LE's mark starts as UTF-16LE's: it is looked for first.
    if (StartsWith(head, std::string_view("\xFF\xFE\0\0", 4))) {
        detected.unreadable = "UTF-32LE text";
    } else if (StartsWith(head, std::string_view("\0\0\xFE\xFF", 4))) {
        detected.unreadable = "UTF-32BE text";
    } else if (StartsWith(head, "\xFF\xFE")) {
        detected = {TextEncoding::Utf16Le, 2, {}};
    } else if (StartsWith(head, "\xFE\xFF")) {
        detected = {TextEncoding::Utf16Be, 2, {}};
    } else if (StartsWith(head, "\xEF\xBB\xBF")) {
        detected = {TextEncoding::Utf8, 3, {}};
    } else {
        const std::string_view sniffed = head.substr(0, kSniffBytes);
        // "2026" in UTF-16LE is 32 00 30 00 32 00 36 00: four odd zeros and no even ones. One side
        // must have at least four times the other's: 40 odd against 10 even is still UTF-16LE, 40
        // against 11 stays UTF-8.
        std::size_t evenZeros = 0, oddZeros = 0;
        for (std::size_t i = sniffed.find('\0'); i != std::string_view::npos; i = sniffed.find('\0', i + 1)) {
            ++(i % 2 == 0 ? evenZeros : oddZeros);
        }
        // Mostly ASCII in UTF-16: zero high bytes; text of other scripts
        // puts a few zeros in even places too. Zeros spread over both are
        // binary data, left to the readers to name line by line.
        if (oddZeros > 0 && oddZeros >= 4 * evenZeros) {
            detected.encoding = TextEncoding::Utf16Le;
        } else if (evenZeros > 0 && evenZeros >= 4 * oddZeros) {
            detected.encoding = TextEncoding::Utf16Be;
        }
    }
    if (!detected.unreadable.empty()) {
        // In this case encoding still holds its default, so unreadable has to be looked at first,
        // as EncodingName does.
        detected.unreadable += " (read are UTF-8, UTF-16LE and UTF-16BE, with or without a byte-order mark)";
    }
    return detected;
}

std::string EncodingName(const DetectedEncoding& detected) {
    if (!detected.unreadable.empty()) return detected.unreadable;
    const char* name = detected.encoding == TextEncoding::Utf8      ? "UTF-8"
                       : detected.encoding == TextEncoding::Utf16Le ? "UTF-16LE"
                                                                    : "UTF-16BE";
    return std::string(name) + (detected.markBytes > 0 ? " with byte-order mark" : "");
}

// The source is held by reference and must outlive the buffer. Reading starts where it stands, so
// a byte-order mark that was not passed over is recoded like any other character.
RecodingBuffer::RecodingBuffer(std::istream& source, TextEncoding from, TextEncoding to)
    : source_(source), from_(from), to_(to), block_(kBlockBytes) {}

RecodingBuffer::int_type RecodingBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // The get area points into out_, which may change only here, once everything in it has been
    // consumed.
    out_.clear();
    // A block of sequences cut at both ends can recode to nothing: read on.
    while (out_.empty() && !atEnd_) {
        source_.read(block_.data(), static_cast<std::streamsize>(block_.size()));
        const std::streamsize got = source_.gcount();
        // The end is noted before Recode runs, so that the last call knows no more bytes follow
        // and leaves nothing in pending_. Bytes that came with a short last read are still
        // recoded.
        if (got <= 0 || source_.bad()) atEnd_ = true;
        if (got > 0) pending_.append(block_.data(), static_cast<std::size_t>(got));
        if (source_.eof()) atEnd_ = true;
        Recode(atEnd_);
    }
    if (out_.empty()) return traits_type::eof();
    setg(&out_[0], &out_[0], &out_[0] + out_.size());
    return traits_type::to_int_type(*gptr());
}

// The last branch swaps bytes without looking at from_, so it relies on the constructor's rule
// that the two encodings differ.
void RecodingBuffer::Recode(bool atEnd) {
    if (from_ == TextEncoding::Utf8) {
        RecodeUtf8ToUtf16Le(atEnd);
    } else if (to_ == TextEncoding::Utf8) {
        RecodeUtf16ToUtf8(atEnd);
    } else {
        SwapToUtf16Le(atEnd);
    }
}

void RecodingBuffer::RecodeUtf8ToUtf16Le(bool atEnd) {
    std::size_t at = 0;
    while (at < pending_.size()) {
        bool cut = false;
        const std::size_t length = Utf8SequenceLength(pending_.data() + at, pending_.size() - at, &cut);
        // The rest of the sequence may come with the next block: E2 82 at the end of one waits for
        // the AC that completes U+20AC.
        if (cut && !atEnd) break;
        if (length == 0) {
            AppendUtf16Le(out_, 0xFFFD);
            // Passes over one byte only, so that valid text right after a bad byte is still found.
            ++at;
            continue;
        }
        const auto byte = [&](std::size_t i) {
            return static_cast<char32_t>(static_cast<unsigned char>(pending_[at + i]));
        };
        // Puts together the payload bits without checking them again; Utf8SequenceLength has to
        // have accepted the bytes. E2 82 AC gives 0x2000 + 0x80 + 0x2C = 0x20AC.
        char32_t point = 0;
        switch (length) {
            case 1:
                point = byte(0);
                break;
            case 2:
                point = ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
                break;
            case 3:
                point = ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
                break;
            default:
                point = ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
                        (byte(3) & 0x3F);
        }
        AppendUtf16Le(out_, point);
        at += length;
    }
    pending_.erase(0, at);
}

void RecodingBuffer::RecodeUtf16ToUtf8(bool atEnd) {
    const bool bigEndian = from_ == TextEncoding::Utf16Be;
    std::size_t at = 0;
    while (at + 1 < pending_.size()) {
        const char32_t unit = UnitAt(pending_, at, bigEndian);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (at + 3 >= pending_.size() && !atEnd) break;  // its low half may be in the next block
            if (at + 3 < pending_.size()) {
                const char32_t low = UnitAt(pending_, at + 2, bigEndian);
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                    AppendUtf8(out_, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                    at += 4;
                    continue;
                }
            }
            // Only the high half is replaced and passed over; the unit after it is read on its
            // own, so a line feed there is kept.
            AppendUtf8(out_, 0xFFFD);
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            AppendUtf8(out_, 0xFFFD);
        } else {
            AppendUtf8(out_, unit);
        }
        at += 2;
    }
    if (atEnd && at < pending_.size()) {
        AppendUtf8(out_, 0xFFFD);  // a last odd byte
        at = pending_.size();
    }
    // Keeps what the next block must complete: an odd byte, or a high surrogate with at most one
    // byte after it.
    pending_.erase(0, at);
}

// UTF-16BE to UTF-16LE: each unit's two bytes swapped. Surrogates pass as
// they are: the log reader takes unpaired ones itself.
void RecodingBuffer::SwapToUtf16Le(bool atEnd) {
    std::size_t at = 0;
    // Takes whole units only, 00 41 becoming 41 00; an odd byte waits for its partner in the next
    // block.
    for (; at + 1 < pending_.size(); at += 2) {
        out_ += pending_[at + 1];
        out_ += pending_[at];
    }
    if (atEnd && at < pending_.size()) {
        AppendUtf16Le(out_, 0xFFFD);  // a last odd byte
        at = pending_.size();
    }
    pending_.erase(0, at);
}
