// The inline comparisons the readers and the tally use answer as the
// standard library's comparisons do, for texts that differ in their first
// byte, their last, only in length, or in a byte above 0x7F (which orders
// after ASCII, as std::string orders unsigned bytes).
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "TextMatch.h"

namespace {

TEST(TextMatch, AnswersAsTheStandardComparisonsDo) {
    const std::vector<std::string> texts = {"",
                                            "w",
                                            "x",
                                            "wp.page",
                                            "xp.page",
                                            "wp.pagf",
                                            "wp.pag",
                                            "wp.page.init",
                                            "a.event.name",
                                            "\xC3\xA9p",
                                            "zp",
                                            std::string("a\0b", 3),
                                            "e.install.",
                                            "e.install.begin"};
    for (const std::string& a : texts) {
        for (const std::string& b : texts) {
            SCOPED_TRACE("\"" + a + "\" against \"" + b + "\"");
            const std::string_view va(a), vb(b);
            EXPECT_EQ(Is(va, vb), va == vb);
            EXPECT_EQ(StartsWith(va, vb), va.substr(0, vb.size()) == vb && va.size() >= vb.size());
            EXPECT_EQ(EndsWith(va, vb), va.size() >= vb.size() && va.substr(va.size() - vb.size()) == vb);
            EXPECT_EQ(TextOrder()(va, vb), a < b);
        }
    }
}

}  // namespace
