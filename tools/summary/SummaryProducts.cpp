/*
 * Counts install events per product as they come, but holds the solution waypoint until EndRun,
 * because only then is the run's last failed install known. BeginRun has to clear the held
 * waypoint and failure, or they would count for the next run as well.
 */
#include "SummaryProducts.h"

#include "TextMatch.h"

namespace {

std::string Lowered(std::string text) {
    for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

std::string Value(const std::map<std::string, std::string>& attributes, const char* key) {
    const auto found = attributes.find(key);
    return found == attributes.end() ? std::string() : found->second;
}

// Offered: a text that names the solution, or a flag that is not off.
bool IsOffered(const std::string& value) {
    const std::string word = Lowered(value);
    return !word.empty() && word != "0" && word != "false" && word != "no";
}

// Stricter than IsOffered: a text such as "Retry" counts as offered but not as accepted.
bool IsAccepted(const std::string& value) {
    const std::string word = Lowered(value);
    return word == "1" || word == "true" || word == "yes";
}

}  // namespace

void ProductInstalls::BeginRun() {
    ++run_;
    lastFailed_ = nullptr;
    haveSolution_ = false;
    solution_.clear();
    failedInRun_ = 0;
}

void ProductInstalls::Install(const std::string& eventName, const std::string& product) {
    Entry& entry = byProduct_[product];
    ProductRow& row = entry.row;
    row.product = product;
    if (entry.lastRun != run_) {
        entry.lastRun = run_;
        ++row.runs;
    }
    if (Is(eventName, "e.install.begin")) {
        ++row.begun;
    } else if (Is(eventName, "e.install.end")) {
        ++row.ended;
    } else if (Is(eventName, "e.install.error")) {
        ++row.failed;
        ++failedInRun_;
        // Points into the map, whose entries stay in place as products are added.
        lastFailed_ = &entry;
    } else if (Is(eventName, "e.install.cancel")) {
        ++row.cancelled;
    }
}

void ProductInstalls::Solution(const std::map<std::string, std::string>& attributes) {
    haveSolution_ = true;
    solution_ = attributes;
}

void ProductInstalls::EndRun() {
    if (!haveSolution_) return;
    // If A fails and then B, the waypoint goes to B, even when B is installed after all later in
    // the run.
    ProductRow& row = lastFailed_ ? lastFailed_->row : noProduct_;
    ++row.solutions;
    const auto code = solution_.find(kSolutionErrorCodeKey);
    // A missing key counts under "(none)", a key with an empty value under the empty text.
    ++row.errorCodes[code == solution_.end() ? "(none)" : code->second];
    if (IsOffered(Value(solution_, kSolutionOfferedKey))) ++row.offered;
    if (IsAccepted(Value(solution_, kSolutionAcceptedKey))) ++row.accepted;
}

std::vector<const ProductRow*> ProductInstalls::Rows() const {
    std::vector<const ProductRow*> rows;
    for (const auto& [product, entry] : byProduct_) rows.push_back(&entry.row);
    return rows;
}
