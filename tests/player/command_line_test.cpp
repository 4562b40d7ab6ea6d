#include "command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, QuotesOnlyWhatNeedsItAndKeepsBackslashesAndQuotes) {
    struct Case {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"plain", "plain"},
        {"C:\\music\\a.flac", "C:\\music\\a.flac"},  // backslashes alone are literal
        {"", "\"\""},
        {"two words", "\"two words\""},
        {"tab\there", "\"tab\there\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"a\\\"b", "\"a\\\\\\\"b\""},                 // a\"b: the backslash doubled, the quote escaped
        {"C:\\my music\\", "\"C:\\my music\\\\\""},  // a trailing backslash before the closing quote
        {"end\\\\", "end\\\\"},
        {"\"", "\"\\\"\""},
    };
    for (const Case& c : cases) EXPECT_EQ(QuoteArgument(c.argument), c.quoted) << c.argument;
    EXPECT_EQ(JoinCommandLine("C:\\Program Files\\ffmpeg.exe", {"-i", "file:C:\\a b.flac", "-"}),
              "\"C:\\Program Files\\ffmpeg.exe\" -i \"file:C:\\a b.flac\" -");
}

}  // namespace
