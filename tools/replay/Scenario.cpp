/*
 * Turns the bytes of a scenario into planned calls, or into a list of what is wrong with them.
 * ReadScenario parses the JSON, reads the top-level keys first and then hands each element of the
 * calls array to ReadCall, which looks the function up, picks an overload and converts its
 * arguments one by one. The low-level readers return false with a reason and do not report it
 * themselves; their callers add the place and pass it to the one Checker they share. Reading goes
 * on after most problems so that one pass can report many, and a single problem is enough to
 * withhold the scenario.
 */
#include "Scenario.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <climits>
#include <cstdio>

#include "ScenarioJson.h"
#include "TextConversion.h"

namespace {

using Json = nlohmann::json;

// A value as the message shows it: compact JSON, cut short when long, but
// never inside a UTF-8 character, which would show as U+FFFD.
std::string Shown(const Json& value) {
    // The -1 gives one line without indentation, and the replace handler puts U+FFFD for invalid
    // UTF-8, where the default handler would throw while a message is being built.
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() <= 40) return text;
    // 37 bytes and the three dots make 40, the same limit as for uncut text. The byte at cut is
    // the first one dropped: if a three-byte character fills bytes 35 to 37, the loop steps back
    // from 37 to 35 and the whole character goes.
    std::size_t cut = 37;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

// Text from the scenario as a message shows it: escaped as JSON escapes it,
// so that a control character in a name cannot break the message's line.
std::string Escaped(const std::string& text) {
    const std::string quoted = Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    // A dumped string has its two quotes even when it is empty, so size() - 2 cannot wrap below
    // zero.
    return quoted.substr(1, quoted.size() - 2);
}

std::string Quote(const std::string& name) { return "\"" + Escaped(name) + "\""; }

// Returns false in every case, so that a reader can set its reason and give up in one return
// statement.
bool Fail(std::string& why, const std::string& what) {
    why = what;
    return false;
}

// Collects the problems of one scenario; each message names where it is.
class Checker {
public:
    // Keeps a reference to the caller's list, which must outlive the checker.
    explicit Checker(std::vector<std::string>& problems) : problems_(problems) {}

    // An empty place is for problems of the document as a whole; the message then stands without a
    // prefix.
    void Problem(const std::string& where, const std::string& what) {
        problems_.push_back(where.empty() ? what : where + ": " + what);
    }
    // Looks at the whole list, so messages already in it when the checker was made count as
    // problems too.
    bool Clean() const { return problems_.empty(); }

private:
    std::vector<std::string>& problems_;
};

// A text for a C string: no NUL inside, since the library would see only the
// part before it.
bool ReadText(const Json& value, std::wstring& text, std::string& why) {
    if (!value.is_string()) {
        why = "must be a text";
        return false;
    }
    const std::string& utf8 = value.get_ref<const std::string&>();
    if (utf8.find('\0') != std::string::npos) {
        why = "holds a NUL character, which a null-terminated text cannot carry";
        return false;
    }
    text = WideFromUtf8(utf8);
    return true;
}

// Takes low and high as inclusive bounds; high must not be negative, because it is cast to
// unsigned for the first comparison. A number with a fraction or exponent, such as 1.0, is a float
// to the parser and is refused. On false, number may already have been overwritten, so callers
// must not use it.
bool ReadInteger(const Json& value, long long low, long long high, long long& number) {
    // The parser stores non-negative integers as unsigned and negative ones as signed. Comparing
    // before the cast matters: 18446744073709551615 cast to long long first would become -1 and
    // pass as an Int.
    if (value.is_number_unsigned()) {
        const auto unsignedValue = value.get<unsigned long long>();
        if (unsignedValue > static_cast<unsigned long long>(high)) return false;
        number = static_cast<long long>(unsignedValue);
        return number >= low;
    }
    if (!value.is_number_integer()) return false;
    number = value.get<long long>();
    return number >= low && number <= high;
}

// Names accepted beside the numbers for the two enumerations.
bool ReadEnum(const Json& value, std::initializer_list<const char*> names, long long& number) {
    // The number is the name's position in the list, so the order of the names is part of the
    // result: with Push, Check, Radio, the text "Radio" gives 2. Case must match exactly.
    if (value.is_string()) {
        int index = 0;
        for (const char* name : names) {
            if (value.get_ref<const std::string&>() == name) {
                number = index;
                return true;
            }
            ++index;
        }
        return false;
    }
    // A number need not be one of the named values; any int passes, so a scenario can also send
    // values outside the enumeration.
    return ReadInteger(value, INT_MIN, INT_MAX, number);
}

bool ReadComponent(const Json& value, ComponentSpec& component, std::string& why) {
    if (!value.is_object()) {
        why = "must be an object with \"name\" and optional \"type\" and \"attributes\"";
        return false;
    }
    // Set before the loop, so a "type" member replaces it wherever it stands in the object.
    component.type = "waypoint";
    // Tracks that the member was present, not that it holds something: an empty name is accepted,
    // a missing one is not.
    bool named = false;
    for (const auto& [key, member] : value.items()) {
        std::wstring text;
        std::string textWhy;
        if (key == "name") {
            if (!ReadText(member, component.name, textWhy)) return Fail(why, "\"name\" " + textWhy);
            named = true;
        } else if (key == "type") {
            if (!ReadText(member, text, textWhy)) return Fail(why, "\"type\" " + textWhy);
            // The wide text was only needed for the checks; the type itself is kept as UTF-8.
            component.type = member.get<std::string>();
        } else if (key == "attributes") {
            if (!member.is_object()) return Fail(why, "\"attributes\" must be an object of texts");
            for (const auto& [attributeKey, attributeValue] : member.items()) {
                if (!ReadText(attributeValue, text, textWhy)) {
                    return Fail(why, "attribute " + Quote(attributeKey) + " " + textWhy);
                }
                // The JSON object iterates in sorted key order, so attributes are stored in that
                // order and not in the order they have in the file.
                component.attributes.emplace_back(WideFromUtf8(attributeKey), text);
            }
        } else {
            return Fail(why, "has an unexpected member " + Quote(key));
        }
    }
    if (!named) return Fail(why, "has no \"name\"");
    return true;
}

// Reads one argument; why says what is wrong when it returns false.
bool ReadArgument(const Parameter& parameter, const Json& value, ArgValue& arg, std::string& why) {
    switch (parameter.kind) {
        case ArgKind::Text:
        case ArgKind::SessionId:
            // Null is kept apart from an empty text: it sets arg.null and leaves the text
            // untouched.
            if (value.is_null()) {
                arg.null = true;
                return true;
            }
            if (!ReadText(value, arg.text, why)) {
                // Only a value of the wrong type gets the wider message; for a text with a NUL
                // inside, the reason from ReadText stands.
                if (!value.is_string()) why = "must be a text or null, not " + Shown(value);
                return false;
            }
            // A session id is an SDK string: it also keeps the narrow text.
            if (parameter.kind == ArgKind::SessionId) arg.narrow = value.get<std::string>();
            return true;
        case ArgKind::Flag:
            // No conversion from numbers: 0 and 1 are refused as flags.
            if (!value.is_boolean()) return Fail(why, "must be true or false, not " + Shown(value));
            arg.flag = value.get<bool>();
            return true;
        case ArgKind::Int:
            if (!ReadInteger(value, INT_MIN, INT_MAX, arg.number)) {
                return Fail(why, "must be an integer from -2147483648 to 2147483647, not " + Shown(value));
            }
            return true;
        case ArgKind::ULong:
            // The bounds are those of a 32-bit unsigned long. They are held in a long long, so
            // 4294967295 fits without turning negative.
            if (!ReadInteger(value, 0, 4294967295LL, arg.number)) {
                return Fail(why, "must be an integer from 0 to 4294967295, not " + Shown(value));
            }
            return true;
        case ArgKind::ButtonType:
            if (!ReadEnum(value, {"Push", "Check", "Radio"}, arg.number)) {
                return Fail(why, "must be \"Push\", \"Check\", \"Radio\" or an int, not " + Shown(value));
            }
            return true;
        case ArgKind::SetupPhase:
            if (!ReadEnum(value, {"Initialization", "Configuration", "Installation"}, arg.number)) {
                return Fail(
                    why, "must be \"Initialization\", \"Configuration\", \"Installation\" or an int, not " +
                             Shown(value));
            }
            return true;
        case ArgKind::Component:
            if (!ReadComponent(value, arg.component, why)) return false;
            return true;
    }
    // Reached only when kind matches none of the cases above; why is then left as it was.
    return false;
}

std::string ParameterList(const ExportedFunction& function) {
    if (function.parameters.empty()) return "it takes no arguments";
    std::string list = "its arguments: ";
    for (std::size_t i = 0; i < function.parameters.size(); ++i) {
        list += (i == 0 ? "" : ", ") + function.parameters[i].name;
    }
    return list;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts are needed because std::tolower is undefined for negative values, which a
        // plain char can hold for non-ASCII bytes.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Meant for a name that has no exact match. A name that differs only in case gets the table's
// spelling as a suggestion; anything else is pointed to the full list.
std::string UnknownFunction(const std::string& name) {
    for (const auto& entry : ExportedFunctions()) {
        if (SameIgnoringCase(entry.name, name))
            return "unknown function " + Quote(name) + " (did you mean " + entry.name + "?)";
    }
    return "unknown function " + Quote(name) + " (vktreplay --list shows them all)";
}

// For the int/text pairs the JSON type of "value" picks the overload.
const ExportedFunction* ChooseOverload(const std::vector<const ExportedFunction*>& candidates,
                                       const Json& call, std::string& why) {
    // A function without overloads is taken whatever its arguments are; ReadCall checks them
    // later. The list must not be empty, which ReadCall makes sure of before the call.
    if (candidates.size() == 1) return candidates.front();
    const auto value = call.find("value");
    if (value == call.end()) {
        why = "missing argument \"value\"";
        return nullptr;
    }
    // True for signed and unsigned integers alike, but not for 3.5, which ends in the message
    // below. Null counts as text, since only the text overload can take it.
    const bool wantInt = value->is_number_integer();
    if (!wantInt && !value->is_string() && !value->is_null()) {
        why = "argument \"value\" must be a text, null or an integer, not " + Shown(*value);
        return nullptr;
    }
    for (const ExportedFunction* candidate : candidates) {
        // Relies on overloads having at least one parameter and on the last one being the value
        // that tells them apart.
        const bool takesInt = candidate->parameters.back().kind == ArgKind::Int;
        if (takesInt == wantInt) return candidate;
    }
    why = "no overload for this value";
    return nullptr;
}

// Reports every bad argument of a call, not just the first, but stops early when the function
// itself cannot be settled, since there is then no parameter list to check against.
void ReadCall(Checker& checker, std::size_t position, const Json& call, bool haveWhitelist,
              std::vector<PlannedCall>& calls) {
    std::string where = "call " + std::to_string(position);
    if (!call.is_object()) {
        return checker.Problem(where,
                               "must be an object such as {\"call\": \"Destroy\"}, not " + Shown(call));
    }
    const auto name = call.find("call");
    if (name == call.end()) return checker.Problem(where, "has no \"call\" naming the function");
    if (!name->is_string())
        return checker.Problem(where, "\"call\" must be a function name, not " + Shown(*name));
    // From here the place also names the function, as in "call 3 (Destroy)". The name is escaped
    // because it is still unchecked text from the file.
    const std::string functionName = name->get<std::string>();
    where += " (" + Escaped(functionName) + ")";
    const auto candidates = FunctionsNamed(functionName);
    if (candidates.empty()) return checker.Problem(where, UnknownFunction(functionName));

    std::string why;
    const ExportedFunction* function = ChooseOverload(candidates, call, why);
    if (function == nullptr) return checker.Problem(where, why);

    PlannedCall planned{position, function, {}};
    // Concerns this call alone, whereas Checker::Clean covers the whole scenario.
    bool clean = true;
    for (const Parameter& parameter : function->parameters) {
        ArgValue arg;
        const auto value = call.find(parameter.name);
        if (value == call.end()) {
            checker.Problem(
                where, "missing argument " + Quote(parameter.name) + " (" + ParameterList(*function) + ")");
            clean = false;
        } else if (!ReadArgument(parameter, *value, arg, why)) {
            checker.Problem(where, "argument " + Quote(parameter.name) + " " + why);
            clean = false;
        } else if (parameter.name == "whitelistPath" && value->is_string() &&
                   *value == kStagedWhitelistToken) {
            // The token is only a mark at this point: the flag is set here, and no path is filled
            // in. Without a whitelist text there would be no staged file for it to refer to.
            if (!haveWhitelist) {
                checker.Problem(where,
                                "\"$whitelist\" needs a \"whitelist\" text at the top of the scenario");
                clean = false;
            }
            arg.stagedWhitelist = true;
        }
        // One entry is added per parameter even after a failure, which keeps args in step with the
        // parameters; a call with a failed entry is dropped at the end.
        planned.args.push_back(std::move(arg));
    }
    // The loop above finds parameters without a value; this one finds values without a parameter,
    // such as a misspelt key. "comment" is let through as a note for the reader.
    for (const auto& [key, value] : call.items()) {
        if (key == "call" || key == "comment") continue;
        bool known = false;
        for (const Parameter& parameter : function->parameters) known = known || parameter.name == key;
        if (!known) {
            checker.Problem(where,
                            "unexpected argument " + Quote(key) + " (" + ParameterList(*function) + ")");
            clean = false;
        }
    }
    if (clean) calls.push_back(std::move(planned));
}

// XML 1.0 can carry tab, line feed, carriage return and everything from U+0020
// but U+FFFE and U+FFFF (a lone surrogate never gets past the JSON parser). A
// carriage return survives only as a reference, which the bridge refuses
// because the platform's reader turns it into a space.
bool XmlCanCarry(const std::wstring& text, unsigned& bad) {
    for (wchar_t c : text) {
        // Where wchar_t has 16 bits, as on Windows, a character above U+FFFF arrives as two
        // surrogate units, and both pass the test.
        const unsigned unit = static_cast<unsigned>(c);
        if ((unit < 0x20 && unit != 0x9 && unit != 0xA) || unit == 0xFFFE || unit == 0xFFFF) {
            bad = unit;
            return false;
        }
    }
    return true;
}

void ReadConfig(Checker& checker, const Json& config, Scenario& scenario) {
    // Null means the same as leaving the key out: config stays empty and no file is asked for.
    if (config.is_null()) return;
    if (!config.is_object()) return checker.Problem("config", "must be an object of value1 ... value5");
    // All five start empty, so a key left out gives an empty text. Even an empty object sets
    // config, unlike null.
    std::array<std::string, 5> values;
    for (const auto& [key, value] : config.items()) {
        int index = -1;
        for (int i = 0; i < 5; ++i) {
            // Matches the exact key: "value1" gives index 0 and "value5" gives 4, while "value0",
            // "value6" and "value01" leave -1.
            if (key == "value" + std::to_string(i + 1)) index = i;
        }
        if (index < 0) {
            checker.Problem("config", "unexpected key " + Quote(key) + " (the keys are value1 ... value5)");
            continue;
        }
        std::wstring text;
        std::string why;
        unsigned bad = 0;
        if (!ReadText(value, text, why)) {
            checker.Problem("config", Quote(key) + " " + why);
        } else if (!XmlCanCarry(text, bad)) {
            char code[16];
            // Pads to four digits, so a carriage return shows as U+000D.
            std::snprintf(code, sizeof code, "U+%04X", bad);
            checker.Problem("config", Quote(key) + " holds " + code + ", which kpxconfig.xml cannot carry");
        } else {
            values[static_cast<std::size_t>(index)] = value.get<std::string>();
        }
    }
    // Also reached after a bad value, whose slot stays empty; the problem reported for it keeps
    // the scenario from being returned.
    scenario.config = values;
}

}  // namespace

std::optional<Scenario> ReadScenario(const std::string& bytes, std::vector<std::string>& problems) {
    // The caller must pass an empty list, because the test at the end takes any message in it as a
    // failure.
    Checker checker(problems);
    Json document;
    std::string unparsable;
    if (!ParseScenarioJson(bytes, document, unparsable)) {
        checker.Problem("", unparsable);
        return std::nullopt;
    }

    Scenario scenario;
    // Points into document instead of copying: at the root for a bare array, at its "calls" member
    // for an object. The document must therefore stay alive and unchanged until the last call is
    // read.
    const Json* calls = &document;
    if (document.is_object()) {
        // Calls are only accepted as a key here and read after the loop. Keys come in sorted
        // order, "calls" before "whitelist", so reading them at once would refuse "$whitelist" in
        // a valid scenario.
        for (const auto& [key, value] : document.items()) {
            if (key == "config") {
                ReadConfig(checker, value, scenario);
            } else if (key == "whitelist") {
                // File content, written byte for byte: any text will do.
                if (!value.is_string()) {
                    checker.Problem("whitelist",
                                    "must be the text of the whitelist file, not " + Shown(value));
                } else {
                    scenario.whitelist = value.get<std::string>();
                }
            } else if (key != "calls" && key != "description") {
                checker.Problem("", "unexpected key " + Quote(key) +
                                        " (the keys are description, config, whitelist and calls)");
            }
        }
        const auto found = document.find("calls");
        if (found == document.end()) {
            checker.Problem("", "no \"calls\": the scenario needs an array of calls");
            return std::nullopt;
        }
        calls = &*found;
    } else if (!document.is_array()) {
        checker.Problem("", "a scenario is an object with \"calls\", or an array of calls");
        return std::nullopt;
    }
    if (!calls->is_array()) {
        checker.Problem("", "\"calls\" must be an array of calls");
        return std::nullopt;
    }

    // Raised before each call is read, so the first call is number 1. An empty array is accepted
    // and gives a scenario without calls.
    std::size_t position = 0;
    for (const Json& call : *calls)
        ReadCall(checker, ++position, call, scenario.whitelist.has_value(), scenario.calls);
    // Tested only after the last call, so that the caller gets the problems of all calls together.
    if (!checker.Clean()) return std::nullopt;
    return scenario;
}
