#include "ScenarioJson.h"

#include <optional>

namespace {

using Json = nlohmann::json;

// "line 2, column 5" of a byte offset, counted as nlohmann/json counts: lines
// from 1, the column being the bytes read on that line.
std::string Place(const std::string& bytes, std::size_t offset) {
    if (offset > bytes.size()) offset = bytes.size();
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (bytes[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart);
}

// The offset just past the bracket that opens the level beyond the limit, if
// any. Brackets inside strings do not count; for malformed input this counts
// at least as deep as the parser would get before it stops.
std::optional<std::size_t> TooDeep(const std::string& bytes) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxScenarioNesting) return i + 1;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::nullopt;
}

// nlohmann/json's message without its "[json.exception.parse_error.101] ".
std::string Described(const std::exception& error) {
    std::string what = error.what();
    const auto bracket = what.find("] ");
    return bracket == std::string::npos ? what : what.substr(bracket + 2);
}

// Builds nothing, only finds the first error and where it is: the exceptions
// that nlohmann/json throws for some errors (a number out of range) carry no
// place.
class ErrorLocator final : public nlohmann::json_sax<Json> {
public:
    explicit ErrorLocator(const std::string& bytes) : bytes_(bytes) {}

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override {
        // A parse error names its place itself.
        problem_ = "malformed JSON: " + Described(error);
        if (error.id < 101 || error.id > 199) problem_ += " at " + Place(bytes_, position);
        return false;
    }

    const std::string& Problem() const { return problem_; }

private:
    const std::string& bytes_;
    std::string problem_;
};

}  // namespace

bool ParseScenarioJson(const std::string& bytes, Json& json, std::string& problem) {
    if (const auto offset = TooDeep(bytes)) {
        problem = "JSON nested deeper than " + std::to_string(kMaxScenarioNesting) + " levels at " +
                  Place(bytes, *offset);
        return false;
    }
    try {
        ErrorLocator locator(bytes);
        if (!Json::sax_parse(bytes, &locator)) {
            problem = locator.Problem().empty() ? "malformed JSON" : locator.Problem();
            return false;
        }
        json = Json::parse(bytes);
        return true;
    } catch (const Json::exception& error) {
        // Not expected once the first pass has passed; still a bad file, not
        // a crash of the tool.
        problem = "malformed JSON: " + Described(error);
        return false;
    }
}
