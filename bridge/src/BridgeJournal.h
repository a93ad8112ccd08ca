// The bridge's record of its own calls and of the configuration objects it
// has handed out, read by tests through KPXBridgeTesting.h.
#pragma once

#include <string>

namespace bridge_journal {

// Appends one entry. Not guarded: the bridge is called from one thread at a
// time, and taking a lock under the loader lock is what it must avoid.
void Record(std::wstring entry);

void ConfigCreated();
void ConfigDeleted();

}  // namespace bridge_journal
