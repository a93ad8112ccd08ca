/*
 * Keeps the call journal and the live-object count as file-local state, written through
 * bridge_journal and read through KpxTesting.
 */
#include "BridgeJournal.h"

#include <utility>
#include <vector>

#include "KPXBridgeTesting.h"

namespace {

std::vector<std::wstring> journal;
long liveConfigs = 0;

}  // namespace

namespace bridge_journal {

void Record(std::wstring entry) { journal.push_back(std::move(entry)); }
void ConfigCreated() { ++liveConfigs; }
void ConfigDeleted() { --liveConfigs; }

}  // namespace bridge_journal

namespace KpxTesting {

std::vector<std::wstring> Journal() { return journal; }
// Leaves liveConfigs alone, so objects still held stay counted.
void ClearJournal() { journal.clear(); }
long LiveConfigs() { return liveConfigs; }

}  // namespace KpxTesting
