/*
 * Checks the string handle through its public calls: the narrow UTF-8 and wide UTF-16 views of one
 * text, null and empty input, copying and moving, ordering, and the count of live handles. The
 * tests share no handle, and the last one compares the live count with a reading taken at its
 * start, so it does not need that count to begin at zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "VktSDKTesting.h"

using Kestrova::VKTDesktopSDK::VKTString;

TEST(VKTString, EmptyHandleGivesEmptyTextNeverNull) {
    VKTString text;
    ASSERT_NE(text.c_str(), nullptr);
    ASSERT_NE(text.c_strw(), nullptr);
    EXPECT_STREQ(text.c_str(), "");
    EXPECT_STREQ(text.c_strw(), L"");
    EXPECT_EQ(text.size(), 0u);
}

TEST(VKTString, NullSettersReleaseTheText) {
    VKTString text;
    text.SetString("abc");
    text.SetString(nullptr);
    EXPECT_EQ(text.size(), 0u);
    text.SetStringW(L"abc");
    text.SetStringW(nullptr);
    EXPECT_STREQ(text.c_strw(), L"");
}

TEST(VKTString, WideTextRoundTripsThroughUtf8) {
    struct Case {
        const wchar_t* wide;
        const char* utf8;
    } cases[] = {
        {L"plain", "plain"},
        {L"\u00e4\u00df", "\xc3\xa4\xc3\x9f"},
        {L"\u20ac", "\xe2\x82\xac"},
        {L"\U0001F600", "\xf0\x9f\x98\x80"},  // surrogate pair
        {L"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        VKTString text;
        text.SetStringW(c.wide);
        EXPECT_EQ(std::string(text.c_str()), c.utf8);
        EXPECT_EQ(std::wstring(text.c_strw()), c.wide);
        VKTString narrow;
        narrow.SetString(c.utf8);
        EXPECT_EQ(std::wstring(narrow.c_strw()), c.wide);
    }
}

TEST(VKTString, LoneSurrogatesBecomeReplacementCharacters) {
    // 0xD800 is followed by a plain b and 0xDC00 by the terminator, so neither half has a partner
    // and each must become U+FFFD on its own.
    const wchar_t lone[] = {L'a', static_cast<wchar_t>(0xD800), L'b', static_cast<wchar_t>(0xDC00), 0};
    VKTString text;
    text.SetStringW(lone);
    // The literal is split before the b because a hex escape takes in all hex digits that follow
    // it, and b is one.
    EXPECT_EQ(std::string(text.c_str()), "a\xef\xbf\xbd" "b\xef\xbf\xbd");
}

TEST(VKTString, CopyGoesThroughNarrowTextAndMoveTakesThePointer) {
    VKTString source;
    source.SetStringW(L"value");
    VKTString copy(source);
    EXPECT_STREQ(copy.c_str(), "value");
    EXPECT_NE(copy.c_str(), source.c_str());

    const char* held = source.c_str();
    VKTString moved(std::move(source));
    EXPECT_EQ(moved.c_str(), held);
    EXPECT_EQ(source.size(), 0u);  // NOLINT(bugprone-use-after-move): moved-from state is specified
}

TEST(VKTString, OrderIsCodePointOrder) {
    auto make = [](const wchar_t* text) {
        VKTString s;
        s.SetStringW(text);
        return s;
    };
    EXPECT_TRUE(make(L"a") < make(L"b"));
    EXPECT_TRUE(make(L"a") < make(L"ab"));
    EXPECT_FALSE(make(L"b") < make(L"a"));
    EXPECT_FALSE(make(L"a") < make(L"a"));
    EXPECT_TRUE(make(L"Z") < make(L"a"));
    EXPECT_TRUE(make(L"z") < make(L"\u00e4"));
    // UTF-16 stores U+1F600 as a pair that starts with 0xD83D, below 0xFFFD, so a comparison of
    // wide units would give the opposite answer.
    EXPECT_TRUE(make(L"\uFFFD") < make(L"\U0001F600"));
}

TEST(VKTString, LiveCountFollowsHandles) {
    const long before = Kestrova::VKTDesktopSDK::Testing::Live().strings;
    {
        VKTString a;
        VKTString b(a);
        EXPECT_EQ(Kestrova::VKTDesktopSDK::Testing::Live().strings, before + 2);
    }
    EXPECT_EQ(Kestrova::VKTDesktopSDK::Testing::Live().strings, before);
}
