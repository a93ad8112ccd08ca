// What a run's file is, by its first bytes, in each encoding people pass a
// file on in; how a log's lines end; and the recoding that lets each reader
// take the others.
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>

#include "RunFileFormat.h"
#include "TextEncoding.h"

namespace {

// Shifting and masking put the low byte first whatever the byte order of the machine running the
// test, so U+4E00 gives 00 4E. Units are written as they come: a surrogate pair is two units, and
// an unpaired surrogate passes through unmended, which the recoding cases below rely on. No mark
// is added.
std::string Utf16Le(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// The same units with the high byte first, so U+4E00 gives 4E 00.
std::string Utf16Be(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

// The marks are kept apart from the two helpers so that a case can give the same text with a mark
// or without one.
const std::string kUtf16Mark = "\xFF\xFE";
const std::string kUtf16BeMark = "\xFE\xFF";
const std::string kUtf8Mark = "\xEF\xBB\xBF";

// Text of neither kind is told by its encoding: "hello" in UTF-8 counts as an event file, in
// UTF-16 as a diagnostic log.
TEST(RunFileFormat, TellsTheKindByWhatTheLinesHoldInEveryEncoding) {
    const std::string logText = "3/7/2024; 9:5:3; Destroy;\r\n";
    const std::string eventText = "{\"session_id\":\"s\",\"sequence\":1}\n";
    // The same characters as logText, so that the log cases built from the two differ in encoding
    // and mark, not in what they say.
    const std::u16string logUnits = u"3/7/2024; 9:5:3; Destroy;\r\n";
    const struct {
        const char* what;
        // A std::string rather than a char pointer, because ASCII text in UTF-16 has a zero byte
        // in every unit and the length must be kept.
        std::string head;
        RunFileKind kind;
        TextEncoding encoding;
        // Length of the mark at the start of the head: 2 for UTF-16, 3 for UTF-8. It is 0 where
        // the encoding has to be told from the text itself.
        std::size_t markBytes;
    } cases[] = {
        {"a log as the library writes it", Utf16Le(logUnits), RunFileKind::DiagnosticLog,
         TextEncoding::Utf16Le, 0},
        {"a log saved as Unicode", kUtf16Mark + Utf16Le(logUnits), RunFileKind::DiagnosticLog,
         TextEncoding::Utf16Le, 2},
        {"a log saved as UTF-8", logText, RunFileKind::DiagnosticLog, TextEncoding::Utf8, 0},
        {"a log saved as UTF-8 with a mark", kUtf8Mark + logText, RunFileKind::DiagnosticLog,
         TextEncoding::Utf8, 3},
        {"the stamp alone", Utf16Le(u"12/31/2026; 23:59:59; "), RunFileKind::DiagnosticLog,
         TextEncoding::Utf16Le, 0},
        {"a log after blank lines and a line of another writer", "\r\n  \r\nnotes\r\n" + logText,
         RunFileKind::DiagnosticLog, TextEncoding::Utf8, 0},
        {"an event file", eventText, RunFileKind::EventFile, TextEncoding::Utf8, 0},
        {"an event file with a mark", kUtf8Mark + eventText, RunFileKind::EventFile, TextEncoding::Utf8, 3},
        {"an event file saved as Unicode", kUtf16Mark + Utf16Le(u"{\"event\":{}}\r\n"),
         RunFileKind::EventFile, TextEncoding::Utf16Le, 2},
        {"text of neither kind in UTF-8", "hello\nworld\n", RunFileKind::EventFile, TextEncoding::Utf8, 0},
        {"text of neither kind in UTF-16", Utf16Le(u"hello\r\n"), RunFileKind::DiagnosticLog,
         TextEncoding::Utf16Le, 0},
        {"a stamp without its blanks", Utf16Le(u"3/7/2024 9:5:3 Destroy;"), RunFileKind::DiagnosticLog,
         TextEncoding::Utf16Le, 0},
        {"a log in another script", Utf16Le(u"3/7/2024; 9:5:3; wpPageInit;\u4E00\u4E01\u4E02;\r\n"),
         RunFileKind::DiagnosticLog, TextEncoding::Utf16Le, 0},
        {"a log saved as UTF-16 BE", kUtf16BeMark + Utf16Be(logUnits), RunFileKind::DiagnosticLog,
         TextEncoding::Utf16Be, 2},
        {"a log in UTF-16BE without a mark", Utf16Be(logUnits), RunFileKind::DiagnosticLog,
         TextEncoding::Utf16Be, 0},
        {"an event file in UTF-16BE", kUtf16BeMark + Utf16Be(u"{\"event\":{}}\r\n"), RunFileKind::EventFile,
         TextEncoding::Utf16Be, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunFileFormat format = ReadRunFileFormat(c.head);
        EXPECT_EQ(format.kind, c.kind);
        EXPECT_EQ(format.encoding.encoding, c.encoding);
        EXPECT_EQ(format.encoding.markBytes, c.markBytes);
        EXPECT_EQ(format.encoding.unreadable, "");
        EXPECT_FALSE(format.empty);
    }
}

TEST(RunFileFormat, NamesWhatItCannotReadAndWhatIsEmpty) {
    const struct {
        const char* what;
        // The UTF-32 heads hold zero bytes, so they are built with their lengths, 8 and 4. Without
        // them the first would stop after FF FE and be the UTF-16 mark alone, and the second would
        // be empty.
        std::string head;
        std::string unreadable;  // the start of the reason
        bool empty;
    } cases[] = {
        {"nothing", "", "", true},
        {"a UTF-8 mark alone", kUtf8Mark, "", true},
        {"a UTF-16 mark alone", kUtf16Mark, "", true},
        {"a UTF-16BE mark alone", kUtf16BeMark, "", true},
        {"UTF-32LE",
         std::string("\xFF\xFE\0\0"
                     "3\0\0\0",
                     8),
         "UTF-32LE text", false},
        {"UTF-32BE", std::string("\0\0\xFE\xFF", 4), "UTF-32BE text", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RunFileFormat format = ReadRunFileFormat(c.head);
        // Only the start of the reason is compared, so its further wording may change. With no
        // reason expected this compares two empty strings and passes whatever was returned; the
        // next check covers that case.
        EXPECT_EQ(format.encoding.unreadable.substr(0, c.unreadable.size()), c.unreadable);
        EXPECT_EQ(format.encoding.unreadable.empty(), c.unreadable.empty()) << format.encoding.unreadable;
        // A file that cannot be read is not an empty one: both UTF-32 cases expect false here,
        // even the one that is a mark and nothing more.
        EXPECT_EQ(format.empty, c.empty);
    }
}

// How a log's lines end, told from the whole file: CR LF in the file's own
// encoding anywhere in it, in the head or far past it, or else LF.
TEST(RunFileFormat, TellsALogsLineEndsFromTheFile) {
    const std::u16string crLf = u"3/7/2024; 9:5:3; Start: Initialize VKT;\r\n3/7/2024; 9:5:3; Destroy;\r\n";
    const std::u16string lf = u"3/7/2024; 9:5:3; Start: Initialize VKT;\n3/7/2024; 9:5:3; Destroy;\n";
    // A first line longer than the head, with the first CR LF after it.
    const std::u16string longFirst =
        u"3/7/2024; 9:5:3; wpWarning;" + std::u16string(5000, u'x') + u";\r\n3/7/2024; 9:5:3; Destroy;";
    // The bytes "\r\0\n\0" across three units (U+0D41 U+0A00 U+4100 in
    // UTF-16LE are "41 0D 00 0A 00 41"), which no line end is.
    const std::u16string shifted = u"3/7/2024; 9:5:3; wpWarning;\u0D41\u0A00\u4100;\n";
    const struct {
        const char* what;
        std::string bytes;
        LogLineEnds ends;
    } cases[] = {
        {"as the library writes it", Utf16Le(crLf), LogLineEnds::CrLf},
        {"CR LF turned into LF", Utf16Le(lf), LogLineEnds::Lf},
        {"LF, saved as Unicode", kUtf16Mark + Utf16Le(lf), LogLineEnds::Lf},
        {"LF, saved as UTF-16 BE", kUtf16BeMark + Utf16Be(lf), LogLineEnds::Lf},
        {"CR LF, saved as UTF-16 BE", kUtf16BeMark + Utf16Be(crLf), LogLineEnds::CrLf},
        {"LF, in UTF-8", "3/7/2024; 9:5:3; Start: Initialize VKT;\n3/7/2024; 9:5:3; Destroy;\n",
         LogLineEnds::Lf},
        {"CR LF, in UTF-8", "3/7/2024; 9:5:3; Start: Initialize VKT;\r\n", LogLineEnds::CrLf},
        {"the first CR LF past the head", Utf16Le(longFirst), LogLineEnds::CrLf},
        {"CR LF bytes across three units", Utf16Le(shifted), LogLineEnds::Lf},
        {"one line without a line end", Utf16Le(u"3/7/2024; 9:5:3; Destroy;"), LogLineEnds::Lf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Just the head is passed, as substr stops at the end of a shorter text. A CR LF beyond it
        // can be found only through the stream given to LogLineEndsOf.
        const RunFileFormat format =
            ReadRunFileFormat(std::string_view(c.bytes).substr(0, kRunFileHeadBytes));
        ASSERT_EQ(format.kind, RunFileKind::DiagnosticLog);
        std::istringstream file(c.bytes);
        // Neither the start nor the end, so a function that rewinds and stays there, or stops
        // where it finished reading, fails the check of the position.
        file.seekg(7);
        EXPECT_EQ(LogLineEndsOf(file, format), c.ends);
        // tellg gives -1 on a stream whose end or fail state is set, so this also checks that a
        // search running to the end of the file leaves the stream usable.
        EXPECT_EQ(file.tellg(), std::streampos(7)) << "the file is left where it stood";
    }
}

// Stream buffer iterators take every byte as it is, where formatted reading would skip blanks and
// line ends. The source is declared first, so it outlives the stream reading from it.
std::string Recoded(const std::string& bytes, TextEncoding from, TextEncoding to) {
    std::istringstream in(bytes);
    RecodedStream out(in, from, to);
    return std::string(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
}

// UTF-8 goes to UTF-16LE and either UTF-16 goes to UTF-8. From one UTF-16 to the other takes the
// form with both encodings.
std::string Recoded(const std::string& bytes, TextEncoding from) {
    return Recoded(bytes, from, from == TextEncoding::Utf8 ? TextEncoding::Utf16Le : TextEncoding::Utf8);
}

// Long enough that characters of every length fall across the 64 KiB blocks
// the recoding reads: a text of one-, two-, three- and four-byte characters.
TEST(RunFileFormat, RecodesAcrossBlocksAndMendsWhatTheEncodingCannotHold) {
    std::u16string units;
    std::string utf8;
    for (int i = 0; i < 30000; ++i) {
        // Five units, or 10 bytes, just as the UTF-8 form has 10 bytes, so each text is 300,000
        // bytes and spans more than four blocks. The third block ends at byte 196,608, which is 8
        // bytes into a group: between the two surrogates in UTF-16, and halfway through the
        // four-byte character in UTF-8.
        units += u"a\u00E9\u4E00\U0001F600";
        utf8 += "a\xC3\xA9\xE4\xB8\x80\xF0\x9F\x98\x80";
    }
    EXPECT_EQ(Recoded(utf8, TextEncoding::Utf8), Utf16Le(units));
    EXPECT_EQ(Recoded(Utf16Le(units), TextEncoding::Utf16Le), utf8);
    EXPECT_EQ(Recoded(Utf16Be(units), TextEncoding::Utf16Be), utf8);
    EXPECT_EQ(Recoded(Utf16Be(units), TextEncoding::Utf16Be, TextEncoding::Utf16Le), Utf16Le(units));

    // A byte that starts no sequence, a sequence cut by the end, an unpaired
    // surrogate and a last odd byte each become one U+FFFD.
    EXPECT_EQ(Recoded("a\xFF"
                      "b\xE4\xB8",
                      TextEncoding::Utf8),
              Utf16Le(u"a\uFFFDb\uFFFD\uFFFD"));
    // The high surrogate is followed by "b", which must not be swallowed as its other half. The
    // byte "c" is half a unit, so it does not come out as a letter.
    EXPECT_EQ(Recoded(Utf16Le(std::u16string(u"a") + char16_t(0xD800) + u"b") + "c", TextEncoding::Utf16Le),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    // Here it is a low surrogate with no high one before it, in the other byte order.
    EXPECT_EQ(Recoded(Utf16Be(std::u16string(u"a") + char16_t(0xDC00) + u"b") + "c", TextEncoding::Utf16Be),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    // Between two UTF-16 encodings the odd byte still becomes a whole unit: 5 bytes go in and 6
    // come out.
    EXPECT_EQ(Recoded(Utf16Be(u"ab") + "c", TextEncoding::Utf16Be, TextEncoding::Utf16Le),
              Utf16Le(u"ab\uFFFD"));
    // Nothing in gives nothing out, not even a mark.
    EXPECT_EQ(Recoded("", TextEncoding::Utf8), "");
}

}  // namespace
