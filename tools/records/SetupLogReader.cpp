#include "SetupLogReader.h"

#include <optional>
#include <utility>

#include "LogStamp.h"
#include "SetupLogRun.h"

namespace {

// A line is kept up to this many code units; a longer one is named and left
// out, so one endless line of a binary file costs bounded memory.
constexpr std::size_t kMaxLineUnits = std::size_t{1} << 20;
constexpr std::size_t kChunkBytes = 64 * 1024;

// Turns the physical lines of the file into the lines the library wrote: a
// text may hold a line break, so a line without a stamp continues the one
// before it while that one has not ended with ";" yet. The break is joined
// back in as the file's line end.
class RecordJoiner {
public:
    RecordJoiner(SetupLogRun& run, RunReceiver& receiver, RunFileRead& totals, LogLineEnds ends)
        : run_(run),
          receiver_(receiver),
          totals_(totals),
          lineEnd_(ends == LogLineEnds::CrLf ? u"\r\n" : u"\n") {}

    void Line(std::size_t number, std::u16string text, bool overlong) {
        totals_.lines = number;
        if (std::optional<LogStamp> stamp = ReadLogStamp(text)) {
            Flush();
            pending_ = LogRecord{number, std::move(text), overlong, std::move(stamp)};
            return;
        }
        if (pending_ && (pending_->overlong || pending_->text.empty() || pending_->text.back() != u';')) {
            if (pending_->overlong || overlong || pending_->text.size() + 2 + text.size() > kMaxLineUnits) {
                pending_->overlong = true;
                pending_->text.clear();
            } else {
                pending_->text += lineEnd_;
                pending_->text += text;
            }
            return;
        }
        Flush();
        receiver_.Note({number, true, text.empty() ? "empty line" : "no time stamp"});
    }

    void Flush() {
        if (!pending_) return;
        if (run_.Read(*pending_)) ++totals_.linesRead;
        pending_.reset();
    }

private:
    SetupLogRun& run_;
    RunReceiver& receiver_;
    RunFileRead& totals_;
    const char16_t* lineEnd_;
    std::optional<LogRecord> pending_;
};

}  // namespace

RunFileRead ReadSetupLog(std::istream& in, RunReceiver& receiver, LogLineEnds ends) {
    RunFileRead totals;
    SetupLogRun run(receiver);
    RecordJoiner joiner(run, receiver, totals, ends);
    // With CR LF line ends a lone LF is part of a text.
    const bool lfEndsLine = ends == LogLineEnds::Lf;

    std::u16string line;
    bool overlong = false;
    char16_t previous = 0;
    std::size_t number = 0;
    int heldByte = -1;  // the first byte of a unit that a chunk split
    std::string chunk(kChunkBytes, '\0');
    while (in) {
        in.read(&chunk[0], static_cast<std::streamsize>(chunk.size()));
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        for (std::size_t i = 0; i < got; ++i) {
            const int byte = static_cast<unsigned char>(chunk[i]);
            if (heldByte < 0) {
                heldByte = byte;
                continue;
            }
            const char16_t unit = static_cast<char16_t>(heldByte | (byte << 8));
            heldByte = -1;
            if (unit == u'\n' && (lfEndsLine || previous == u'\r')) {
                if (!overlong && previous == u'\r') line.pop_back();
                joiner.Line(++number, std::move(line), overlong);
                line.clear();
                overlong = false;
                previous = 0;
                continue;
            }
            // Past the limit the line is only looked through for its end.
            if (line.size() < kMaxLineUnits) {
                line += unit;
            } else {
                overlong = true;
            }
            previous = unit;
        }
        if (got == 0) break;
    }
    if (!line.empty() || overlong) joiner.Line(++number, std::move(line), overlong);
    joiner.Flush();
    if (heldByte >= 0) {
        receiver.Note(
            {number, true, "the file ends in the middle of a character: its last byte is left out"});
    }
    totals.failed = in.bad();
    totals.holdsRun = totals.linesRead > 0;
    return totals;
}
