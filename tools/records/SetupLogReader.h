// Reading the diagnostic log "Setup_VKT.log" that VKTUtil.dll writes beside
// any SDK, back into the events of its run: the same timed-event model the
// page draws from an event file. The log comes from customers' machines and
// may be truncated, cut mid-character, huge, binary or from another version:
// the reader streams it (memory grows with the products of the run and the
// longest line, never with the file), names every line it cannot read with
// its number and reads the rest.
//
// What the log does not hold stays out of the events: the session id, times
// finer than a second, the set-up phases, and the values the library sends
// but does not log (download modes and codes, error messages, alert numbers,
// configured properties, an accordion's open flag).
#pragma once

#include <istream>

#include "RunReceiver.h"

// How the lines of a log end. The library ends them with CR LF, and a text
// of a line may hold a lone LF of its own; a log passed through mail, a
// ticket system or git may have had every CR LF turned into LF, and then
// each LF ends a line (see LogLineEndsOf in RunFileFormat.h).
enum class LogLineEnds { CrLf, Lf };

// Streams the log from `in` (opened in binary, UTF-16LE) into `run`; the
// bytes are left 0 (the caller knows the file).
RunFileRead ReadSetupLog(std::istream& in, RunReceiver& run, LogLineEnds ends = LogLineEnds::CrLf);
