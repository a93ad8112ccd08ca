// The configuration reader under fuzzing: a corpus generated from a fixed
// seed, every tiny file over an alphabet of markup, and the files that once
// hung, aborted or misled the platform's reader. Each case must end promptly
// with the exact values or with none, as its verdict says.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "ConfigCorpus.h"
#include "KPXBridge.h"
#include "KPXBridgeTesting.h"
#include "ScratchEnvironment.h"
#include "Watchdog.h"

namespace {

constexpr std::uint32_t kSeed = 20261222;
constexpr std::size_t kCorpusSize = 2000;

// Printable bytes: the start and the end of a long file.
std::string Printable(const std::string& bytes) {
    std::string shown;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            shown += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            shown += hex;
        }
    }
    return shown;
}

std::string Shown(const std::string& bytes) {
    if (bytes.size() <= 120) return Printable(bytes);
    return Printable(bytes.substr(0, 60)) + " ... " + Printable(bytes.substr(bytes.size() - 60)) + " (" +
           std::to_string(bytes.size()) + " bytes)";
}

class ConfigFileFuzz : public ::testing::Test {
protected:
    // Reads each case through the bridge and checks its verdict; a case that
    // does not finish within a few seconds ends the run, named.
    void Check(const std::vector<ConfigCase>& cases) {
        const std::wstring path = env_.WorkFolder() + L"\\kpxconfig.xml";
        Watchdog watchdog(std::chrono::seconds(5));
        for (const ConfigCase& c : cases) {
            env_.WriteFile(path, c.bytes);
            watchdog.Enter(c.name);
            std::unique_ptr<BridgeConfig> config(KpxApiObject::getKpxApiObject().openConfig(path.c_str()));
            if (!ExpectVerdict(c, config.get()) && ++failures_ > 20) break;  // enough to go on
        }
    }

    // False when the case failed.
    static bool ExpectVerdict(const ConfigCase& c, BridgeConfig* config) {
        if (config == nullptr) {
            EXPECT_NE(c.verdict, ConfigVerdict::Values) << c.name << " was refused: " << Shown(c.bytes);
            return c.verdict != ConfigVerdict::Values;
        }
        bool passed = c.verdict != ConfigVerdict::Refused;
        EXPECT_TRUE(passed) << c.name << " was accepted: " << Shown(c.bytes);
        const ConfigValueSet read = {config->getValue1(), config->getValue2(), config->getValue3(),
                                     config->getValue4(), config->getValue5()};
        for (std::size_t i = 0; i < read.size(); ++i) {
            if (c.unchecked[i] || read[i] == c.values[i]) continue;
            ADD_FAILURE() << c.name << ", value" << i + 1 << " is \"" << Shown(read[i]) << "\", not \""
                          << Shown(c.values[i]) << "\": " << Shown(c.bytes);
            passed = false;
        }
        return passed;
    }

    void TearDown() override { EXPECT_EQ(KpxTesting::LiveConfigs(), 0); }

    ScratchEnvironment env_;
    int failures_ = 0;
};

TEST_F(ConfigFileFuzz, FilesThatOnceBrokeTheReaderGiveExactValuesOrNone) { Check(HostileConfigFiles()); }

TEST_F(ConfigFileFuzz, NoTinyFileIsAConfiguration) { Check(TinyConfigFiles()); }

TEST_F(ConfigFileFuzz, MutatedFilesGiveExactValuesOrNone) {
    const std::vector<ConfigCase> corpus = ConfigCorpus(kSeed, kCorpusSize);
    // The corpus must exercise both outcomes, or its verdicts prove little.
    std::size_t accepted = 0;
    for (const ConfigCase& c : corpus) accepted += c.verdict == ConfigVerdict::Values;
    EXPECT_GT(accepted, kCorpusSize / 10);
    EXPECT_LT(accepted, kCorpusSize * 9 / 10);
    Check(corpus);
}

}  // namespace
