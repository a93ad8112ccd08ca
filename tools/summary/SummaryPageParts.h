// The sections of the summary page, each drawing one table (with its bars)
// into HTML text; WriteSummaryPage puts them together.
#pragma once

#include <cstddef>
#include <string>

#include "SummaryTally.h"

namespace summary {

std::string Share(std::size_t part, std::size_t whole);  // "87.5%", "-" of nothing
// A bar of part over whole, for a table cell.
std::string Meter(std::size_t part, std::size_t whole, const std::string& kind = {});

std::string DrawResults(const SummaryTally& tally);
std::string DrawPages(const SummaryTally& tally);
std::string DrawHosts(const SummaryTally& tally);
std::string DrawProducts(const SummaryTally& tally);
std::string DrawDurations(const SummaryTally& tally);

}  // namespace summary
