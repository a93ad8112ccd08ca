// Generated "kpxconfig.xml" files for fuzzing the bridge's reader: documents
// built from random values (so their values are known), then truncated,
// flipped, padded, nested and salted with byte-order marks, NULs, entities and
// character references. Each case says which outcomes are right.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using ConfigValueSet = std::array<std::string, 5>;  // UTF-8

enum class ConfigVerdict {
    Values,          // the reader must give exactly `values`
    Refused,         // the reader must give nothing
    ValuesOrRefused  // either, but never other values
};

struct ConfigCase {
    std::string name;  // how the case was made, to find it again
    std::string bytes;
    ConfigVerdict verdict;
    ConfigValueSet values;
    // Values a change may have altered in ways the corpus does not work out:
    // not compared.
    std::array<bool, 5> unchecked{};

    // The values read are the right ones.
    bool Matches(const ConfigValueSet& read) const {
        for (std::size_t i = 0; i < read.size(); ++i) {
            if (!unchecked[i] && read[i] != values[i]) return false;
        }
        return true;
    }
};

// count cases from the seed, the same on every run.
std::vector<ConfigCase> ConfigCorpus(std::uint32_t seed, std::size_t count);

// Every file of up to three characters from a small alphabet of markup,
// with and without a UTF-8 byte-order mark: none is a configuration.
std::vector<ConfigCase> TinyConfigFiles();

// Files that once hung, aborted or crashed the reader, or made it hand on
// wrong values, and files at each of its bounds and read boundaries, each
// with its right outcome.
std::vector<ConfigCase> HostileConfigFiles();
