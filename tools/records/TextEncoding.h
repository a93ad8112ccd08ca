// The encodings a run's file arrives in. The library writes its log in
// UTF-16LE without a byte-order mark and the SDK its event files in UTF-8; a
// file passed on by people may have been saved again as UTF-16LE with a mark
// (an editor's "Unicode"), as UTF-16BE (an editor's "Unicode big endian") or
// as UTF-8, with or without a mark. Readers take each file in the encoding
// they were written for: RecodingBuffer gives them the others as that.
#pragma once

#include <cstddef>
#include <istream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

enum class TextEncoding { Utf8, Utf16Le, Utf16Be };

struct DetectedEncoding {
    TextEncoding encoding = TextEncoding::Utf8;
    std::size_t markBytes = 0;  // of the byte-order mark, passed over by readers
    // Why the file is in none of the encodings read ("UTF-16BE text", ...);
    // empty when it is in one.
    std::string unreadable;
};

// From the first bytes of a file (a few hundred suffice). Without a mark,
// UTF-16LE shows as zero bytes in odd places (the high bytes of the ASCII
// the lines start with), UTF-16BE as zero bytes in even places; text
// without zero bytes is taken as UTF-8.
DetectedEncoding DetectEncoding(std::string_view head);

// "UTF-8", "UTF-16LE", "UTF-16BE", each maybe followed by " with byte-order mark".
std::string EncodingName(const DetectedEncoding& detected);

// Reads a stream from where it stands in one encoding and gives its text in
// another: UTF-8 or UTF-16BE to UTF-16LE for the log reader, UTF-16LE or
// UTF-16BE to UTF-8 for the event-file reader. What the source encoding
// cannot hold (a byte that starts no UTF-8 sequence, an unpaired surrogate,
// a last odd byte) becomes U+FFFD, so nothing is dropped silently and a line
// count stays that of the file.
class RecodingBuffer : public std::streambuf {
public:
    // to: UTF-16LE or UTF-8, other than from.
    RecodingBuffer(std::istream& source, TextEncoding from, TextEncoding to);

protected:
    int_type underflow() override;

private:
    void Recode(bool atEnd);
    void RecodeUtf8ToUtf16Le(bool atEnd);
    void RecodeUtf16ToUtf8(bool atEnd);
    void SwapToUtf16Le(bool atEnd);

    std::istream& source_;
    TextEncoding from_;
    TextEncoding to_;
    std::vector<char> block_;
    std::string pending_;  // source bytes read but not yet recoded (a sequence cut by the block)
    std::string out_;
    bool atEnd_ = false;
};

// A stream over RecodingBuffer.
class RecodedStream : public std::istream {
public:
    RecodedStream(std::istream& source, TextEncoding from, TextEncoding to)
        : std::istream(nullptr), buffer_(source, from, to) {
        rdbuf(&buffer_);
    }

private:
    RecodingBuffer buffer_;
};
