// A tracked event with the time the SDK stamped on it in its event file.
#pragma once

#include <string>

#include "TrackedEvent.h"

struct TimedEvent {
    TrackedEvent event;
    std::string time;  // UTC text as the SDK wrote it ("2026-12-22T14:41:04.123Z"); empty when unknown
};
