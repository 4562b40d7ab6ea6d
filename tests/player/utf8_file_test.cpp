#include "utf8_file.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

TEST(Utf8, ConvertsBothWaysAndReplacesWhatIsNotText) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"song.wav", u"song.wav"},
        {"t\xC3\xB6n \xE2\x82\xAC", u"t\u00F6n \u20AC"},
        {"\xE9\x9F\xB3\xE6\xA5\xBD", u"\u97F3\u697D"},
        {"\xF0\x9F\x8E\xB5!", u"\U0001F3B5!"},  // a surrogate pair
        {"", u""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
        EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
    }
    const struct {
        std::string bytes;
        std::u16string expected;
    } bad[] = {
        {"a\xFF" "b", u"a\uFFFDb"},        // never in UTF-8
        {"\xC3", u"\uFFFD"},               // cut short at the end
        {"\xE2\x82", u"\uFFFD\uFFFD"},     // cut short: each byte replaced
        {"\xC0\xAF", u"\uFFFD\uFFFD"},     // overlong '/'
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xC3(", u"\uFFFD("},
    };
    for (const auto& c : bad) EXPECT_EQ(Utf8ToUtf16(c.bytes), c.expected);
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
}

TEST(Utf8, OpensFilesByTheirUtf8Names) {
    const std::string path = ::testing::TempDir() + "pelmplay \xE9\x9F\xB3\xE6\xA5\xBD t\xC3\xB6n.txt";
    std::FILE* f = OpenUtf8File(path, "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("x", f);
    std::fclose(f);
    f = OpenUtf8File(path, "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'x');
    std::fclose(f);
    std::remove(path.c_str());
}

}  // namespace
