// The configuration object the bridge hands out: the five values read from
// one file, kept until the caller deletes the object.
#pragma once

#include "ConfigFileReader.h"
#include "KPXBridge.h"

class FileBridgeConfig final : public BridgeConfig {
public:
    explicit FileBridgeConfig(ConfigValues values);
    ~FileBridgeConfig() override;
    FileBridgeConfig(const FileBridgeConfig&) = delete;
    FileBridgeConfig& operator=(const FileBridgeConfig&) = delete;

    const char* getValue1() const override;
    const char* getValue2() const override;
    const char* getValue3() const override;
    const char* getValue4() const override;
    const char* getValue5() const override;

private:
    const char* Value(int number) const;

    ConfigValues values_;
};
