// The page's texts are made by shortcuts that must give the very bytes of
// the plain way: escaping validates and escapes in one pass, and numbers
// are rounded by hand instead of through "%.1f". Each is checked
// against the plain way over many generated inputs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "Dice.h"
#include "HtmlText.h"
#include "PageParts.h"

namespace {

// Escaping as two steps, byte by byte: make the text valid, then escape.
std::string PlainEscaped(const std::string& text) {
    std::string escaped;
    for (char c : ValidUtf8(text)) {
        const auto unit = static_cast<unsigned char>(c);
        if (c == '&') {
            escaped += "&amp;";
        } else if (c == '<') {
            escaped += "&lt;";
        } else if (c == '>') {
            escaped += "&gt;";
        } else if (c == '"') {
            escaped += "&quot;";
        } else if (c == '\'') {
            escaped += "&#39;";
        } else if ((unit < 0x20 && c != '\t' && c != '\n' && c != '\r') || unit == 0x7F) {
            escaped += "\xEF\xBF\xBD";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string PrintedNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

TEST(PageTextShortcuts, EscapingInOnePassGivesTheTwoStepText) {
    // Pieces that start, end or break UTF-8 sequences, beside markup and controls.
    const char* const pieces[] = {"a",
                                  "Studio Pro",
                                  "&",
                                  "<",
                                  ">",
                                  "\"",
                                  "'",
                                  "\t",
                                  "\n",
                                  "\r",
                                  "\x01",
                                  "\x7F",
                                  "\xC3\xA9",
                                  "\xE2\x82\xAC",
                                  "\xF0\x9F\x98\x80",
                                  "\xC3",
                                  "\xE2\x82",
                                  "\xED\xA0\x80",
                                  "\xC0\xAF",
                                  "\xF4\x90\x80\x80",
                                  "\x80",
                                  "\xBF",
                                  "\xFF"};
    Dice dice(11);
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        const std::size_t count = dice.Below(10);
        for (std::size_t k = 0; k < count; ++k) {
            if (dice.Chance(20)) {
                text += static_cast<char>(dice.Below(256));
            } else {
                text += dice.Pick(pieces);
            }
        }
        ASSERT_EQ(HtmlEscaped(text), PlainEscaped(text)) << "text " << i;
    }
    EXPECT_EQ(HtmlEscaped(std::string("\0", 1)), "\xEF\xBF\xBD");
}

// "%.1f" as the C standard defines it: the exact value rounded to tenths, a
// tie to the even tenth. C runtimes differ on ties (one under Wine rounds
// them away from zero), so ties are checked against the exact rounding, and
// everything else against the C runtime of the build.
TEST(PageTextShortcuts, NumbersAreWhatPercentPointOneFGives) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.0, "0.0"},
                 {-0.0, "-0.0"},
                 {1.0, "1.0"},
                 {-1.0, "-1.0"},
                 {324.0, "324.0"},
                 {2.5, "2.5"},
                 {-2.5, "-2.5"},
                 {0.05, "0.1"},  // a little above 0.05 in binary
                 {-0.05, "-0.1"},
                 {0.04, "0.0"},
                 {-0.04, "-0.0"},
                 {0.35, "0.3"},  // a little below 0.35 in binary
                 {0.25, "0.2"},  // ties, to the even tenth
                 {0.75, "0.8"},
                 {-165464.25, "-165464.2"},
                 {123456.75, "123456.8"},
                 {99999999.95, "100000000.0"},  // a little above in binary
                 {1e14, "100000000000000.0"},
                 {-1e14, "-100000000000000.0"},
                 {999999999999999.0, "999999999999999.0"},
                 {1e15, "1000000000000000.0"},
                 {-1e15, "-1000000000000000.0"},
                 {1e16, "10000000000000000.0"},
                 {std::numeric_limits<double>::infinity(), "inf"},
                 {-std::numeric_limits<double>::infinity(), "-inf"}};
    for (const auto& example : cases) {
        SCOPED_TRACE(example.value);
        EXPECT_EQ(page::Number(example.value), example.text);
    }
    EXPECT_EQ(page::Number(std::nan("")), "nan");
    EXPECT_EQ(page::Number(1e300).size(), 303u);
    // Multiples of 1/64: tenths are ties exactly when value * 20 is odd.
    Dice dice(5);
    for (int i = 0; i < 40000; ++i) {
        const double whole = static_cast<double>(dice.Below(4000000)) - 2000000;
        const double value = whole / (i % 3 == 0 ? 1 : i % 3 == 1 ? 8 : 64);
        const double twentieths = std::fabs(value) * 20;
        if (std::floor(twentieths) == twentieths && std::fmod(twentieths, 2) == 1) {
            const double tenths = std::nearbyint(std::fabs(value) * 10);  // ties to even
            char text[48];
            std::snprintf(text, sizeof text, "%s%.0f.%d", value < 0 ? "-" : "", std::floor(tenths / 10),
                          static_cast<int>(std::fmod(tenths, 10)));
            ASSERT_EQ(page::Number(value), text) << value;
        } else {
            ASSERT_EQ(page::Number(value), PrintedNumber(value)) << value;
        }
    }
}

}  // namespace
