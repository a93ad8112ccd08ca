// The page's texts are made by shortcuts that must give the very bytes of
// the plain way: escaping validates and escapes in one pass, and whole
// numbers are written by hand instead of through "%.1f". Each is checked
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

TEST(PageTextShortcuts, NumbersAreWhatPercentPointOneFGives) {
    const double cases[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            324.0,
                            2.5,
                            -2.5,
                            0.05,
                            -0.05,
                            0.04,
                            -0.04,
                            1e14,
                            -1e14,
                            999999999999999.0,
                            1e15,
                            -1e15,
                            1e16,
                            123456.75,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::nan("")};
    for (double value : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(page::Number(value), PrintedNumber(value));
    }
    Dice dice(5);
    for (int i = 0; i < 20000; ++i) {
        const double whole = static_cast<double>(dice.Below(4000000)) - 2000000;
        const double value = i % 2 ? whole : whole / 8;
        ASSERT_EQ(page::Number(value), PrintedNumber(value)) << value;
    }
}

}  // namespace
