// What a file a run left is, told by what its first lines hold, not by its
// name: an SDK event file (JSON objects) or the library's diagnostic log
// (lines that start with a time stamp), in any encoding of TextEncoding.h.
#pragma once

#include <istream>
#include <memory>
#include <string_view>

#include "SetupLogReader.h"
#include "TextEncoding.h"

enum class RunFileKind { EventFile, DiagnosticLog };

struct RunFileFormat {
    DetectedEncoding encoding;
    RunFileKind kind = RunFileKind::EventFile;
    bool empty = false;          // no byte, or only a byte-order mark
    bool headHoldsCrLf = false;  // a CR LF in the file's encoding among the head's bytes
};

// How many bytes of a file's start ReadRunFileFormat wants to see.
constexpr std::size_t kRunFileHeadBytes = 4096;

// From the file's first bytes (up to kRunFileHeadBytes; fewer when the file
// is shorter). The first line that is not blank decides: "{" starts an event,
// a time stamp a log line. Failing both, a later line of the head may show a
// stamp; else a UTF-16 file is taken for a log, a UTF-8 one for an event file,
// and their readers name the lines they cannot read.
RunFileFormat ReadRunFileFormat(std::string_view head);

// The text of a file as the reader of its kind reads it: UTF-16LE without a
// mark for the log reader, UTF-8 for the event-file reader (which passes over
// a UTF-8 mark itself). Seeks `file` past the mark and recodes when needed.
class RunFileText {
public:
    RunFileText(std::istream& file, const RunFileFormat& format);
    std::istream& Stream() { return recoded_ ? *recoded_ : file_; }
    bool Recoded() const { return recoded_ != nullptr; }
    // How a log's lines end, told from the file (LogLineEndsOf).
    LogLineEnds LineEnds() const { return lineEnds_; }

private:
    std::istream& file_;
    std::unique_ptr<RecodedStream> recoded_;
    LogLineEnds lineEnds_ = LogLineEnds::CrLf;
};

// CR LF, unless the file holds none at all: then its lines end with LF. The
// head tells in the common case; otherwise the file is looked through from
// its start, and left where it stood. An event file's reader takes either.
LogLineEnds LogLineEndsOf(std::istream& file, const RunFileFormat& format);
