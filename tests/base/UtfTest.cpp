// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Utf.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf, RoundTripsEveryPlane) {
    // The text mixes ASCII, CJK, Thai, a double quote and a code point above U+FFFF, which is
    // stored as a surrogate pair.
    const std::u16string text = u"Esc \u4e2d\u6587 \u0e44\u0e17\u0e22 \"q\" \U0001F600";
    EXPECT_EQ(base::ToUtf16(base::ToUtf8(text)), text);
    // A code point above U+FFFF takes four UTF-8 bytes.
    EXPECT_EQ(base::ToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

TEST(Utf, MalformedInputBecomesReplacementCharacters) {
    struct Case {
        const char* bytes;
        std::u16string expected;
    };
    // Each malformed sequence yields a single U+FFFD, and a valid byte that cuts a sequence short
    // is still decoded, as the trailing 'x' shows.
    const Case cases[] = {
        {"a\x80z", u"a\uFFFDz"},         // lone continuation byte
        {"a\xC3", u"a\uFFFD"},           // truncated at the end
        {"\xC0\xAF", u"\uFFFD"},         // overlong slash
        {"\xED\xA0\x80", u"\uFFFD"},     // encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"}, // beyond U+10FFFF
        {"\xE4\xB8x", u"\uFFFDx"},       // sequence broken by ASCII
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base::ToUtf16(c.bytes), c.expected) << c.bytes;
    }
    // In the other direction a lone high surrogate becomes the UTF-8 bytes of U+FFFD.
    EXPECT_EQ(base::ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
}

TEST(Utf, Utf32BecomesUtf16WithSurrogatePairs) {
    EXPECT_EQ(base::ToUtf16(std::u32string_view(U"Keyboard \u00E4\U0001F600")), u"Keyboard \u00E4\U0001F600");
    // Two surrogates and two values above U+10FFFF each become U+FFFD; the array has no
    // terminator, so the view is given its length of 5.
    const char32_t invalid[] = {0xD800, 0xDFFF, 0x110000, 0xFFFFFFFF, U'x'};
    EXPECT_EQ(base::ToUtf16(std::u32string_view(invalid, 5)), u"\uFFFD\uFFFD\uFFFD\uFFFDx");
}

TEST(Utf, AppendsCodePointsAndTellsSurrogatesApart) {
    std::u16string out;
    // U+10FFFF is the highest code point. 'A' and U+4E2D take one unit each, so out[2] and out[3]
    // hold the surrogate pair of U+1F600.
    for (char32_t c : {U'A', U'\u4e2d', U'\U0001F600', U'\U0010FFFF'}) {
        base::AppendUtf16(out, c);
    }
    EXPECT_EQ(out, u"A\u4e2d\U0001F600\U0010FFFF");
    EXPECT_TRUE(base::IsHighSurrogate(out[2]));
    EXPECT_TRUE(base::IsLowSurrogate(out[3]));
    EXPECT_FALSE(base::IsHighSurrogate(out[3]));
    EXPECT_FALSE(base::IsLowSurrogate(out[2]));
    // U+D7FF lies just below the surrogate range and U+E000 just above it.
    EXPECT_FALSE(base::IsHighSurrogate(u'\uD7FF') || base::IsLowSurrogate(u'\uE000'));
}

} // namespace
