// A tracked event with the time the SDK stamped on it in its event file.
#pragma once

#include <cstddef>
#include <string>

#include "TrackedEvent.h"

struct TimedEvent {
    TrackedEvent event;
    std::string time;  // UTC text as the SDK wrote it ("2026-12-22T14:41:04.123Z"); empty when unknown
    // The line of its file it was read from (from 1; for the waypoints a log's
    // Destroy sends, the line of their commit); 0 when not read from a file.
    std::size_t line = 0;
};
