// Installs by product over all runs, and the solution-over-error waypoints:
// the error codes they name and how often a solution was offered and
// accepted. A run's waypoint is counted for the product whose install failed
// last in that run (the waypoint itself names no product), or for no product
// when none failed.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "TextMatch.h"

// The installer's own keys on "wp.solution.over.error".
constexpr const char* kSolutionErrorCodeKey = "a.solution.error.code";
constexpr const char* kSolutionOfferedKey = "a.solution.offered";
constexpr const char* kSolutionAcceptedKey = "a.solution.accepted";

struct ProductRow {
    std::string product;  // as the install events name it (an empty name stays empty)
    std::size_t runs = 0;
    std::size_t begun = 0, ended = 0, failed = 0, cancelled = 0;
    std::size_t solutions = 0;  // runs whose solution-over-error waypoint counts here
    std::size_t offered = 0, accepted = 0;
    std::map<std::string, std::size_t> errorCodes;  // "(none)" for a waypoint without one
};

class ProductInstalls {
public:
    void BeginRun();
    // One install event ("e.install.*" on "wp.product"), by its event name.
    void Install(const std::string& eventName, const std::string& product);
    // The run's solution-over-error waypoint; a later one replaces it.
    void Solution(const std::map<std::string, std::string>& attributes);
    void EndRun();

    // In the order of the product names.
    std::vector<const ProductRow*> Rows() const;
    // The waypoints of runs in which no install failed.
    const ProductRow& WithoutFailedInstall() const { return noProduct_; }
    std::size_t FailedInRun() const { return failedInRun_; }

private:
    struct Entry {
        ProductRow row;
        std::size_t lastRun = 0;
    };

    std::map<std::string, Entry, TextOrder> byProduct_;
    ProductRow noProduct_;
    std::size_t run_ = 0;
    Entry* lastFailed_ = nullptr;
    bool haveSolution_ = false;
    std::map<std::string, std::string> solution_;
    std::size_t failedInRun_ = 0;
};
