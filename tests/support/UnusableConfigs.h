// Configuration files from which the bridge can give no configuration: the
// library must load all the same, with five empty values.
#pragma once

#include <string>
#include <vector>

struct UnusableConfig {
    const char* name;
    bool write;         // false: no file at all
    std::string bytes;  // the file's content when written
};

inline const std::vector<UnusableConfig>& UnusableConfigs() {
    static const std::vector<UnusableConfig> cases = {
        {"no file", false, ""},
        {"not well-formed", true, "<kpxconfig><value1>a</value1><value2>"},
        {"first value missing", true, "<kpxconfig><value2/><value3/><value4/><value5/></kpxconfig>"},
        {"last value missing", true, "<kpxconfig><value1>a</value1><value2/><value3/><value4/></kpxconfig>"},
    };
    return cases;
}
