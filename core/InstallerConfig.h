// The five identifying strings of the running installer, read through the
// installer bridge once, while the library loads.
#pragma once

#include <string>

struct InstallerConfig;

// Fills config from "<current directory>\kpxconfig.xml" through the bridge;
// leaves the fields empty when the bridge has no configuration.
// Runs during static construction, under the loader lock: no LoadLibrary, no
// threads, no waits.
void LoadInstallerConfig(InstallerConfig& config);

struct InstallerConfig {
    // Declaration order is the order of the bridge's record, not numeric.
    std::string configValue1;
    std::string configValue3;
    std::string configValue2;
    std::string configValue5;
    std::string configValue4;

    InstallerConfig() { LoadInstallerConfig(*this); }
};
