/*
 * Holds the five values for the caller and journals its deletion and each getter call, while
 * keeping the live-object count in step. The getters share Value, so the journal entry and the
 * lookup stay together.
 */
#include "FileBridgeConfig.h"

#include <string>
#include <utility>

#include "BridgeJournal.h"

BridgeConfig::~BridgeConfig() = default;

FileBridgeConfig::FileBridgeConfig(ConfigValues values) : values_(std::move(values)) {
    bridge_journal::ConfigCreated();
}

FileBridgeConfig::~FileBridgeConfig() {
    bridge_journal::Record(L"~BridgeConfig");
    bridge_journal::ConfigDeleted();
}

// The pointer stays valid until the object is deleted.
const char* FileBridgeConfig::Value(int number) const {
    bridge_journal::Record(L"getValue" + std::to_wstring(number));
    // number must be 1 to 5, while the array counts from 0: getValue5 reads values_[4].
    return values_[static_cast<size_t>(number - 1)].c_str();
}

const char* FileBridgeConfig::getValue1() const { return Value(1); }
const char* FileBridgeConfig::getValue2() const { return Value(2); }
const char* FileBridgeConfig::getValue3() const { return Value(3); }
const char* FileBridgeConfig::getValue4() const { return Value(4); }
const char* FileBridgeConfig::getValue5() const { return Value(5); }
