/*
 * Feeds command lines straight to ParseOptions, without starting the program. A helper supplies
 * the program name, so each test lists only what a user would type. Accepted lines are checked
 * through the fields they fill in RenderOptions, refused ones through the result code and a piece
 * of the message. Each parse starts from a new RenderOptions, so no value carries over from the
 * one before.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options.h"

namespace {

// The list is taken by value, so putting the program name in front does not change the caller's
// table.
ParseResult Parse(std::vector<const char*> args, RenderOptions& o, std::string& error) {
    args.insert(args.begin(), "pelm-render");
    return ParseOptions(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(Options, DefaultsAndValues) {
    RenderOptions o;
    std::string error;
    ASSERT_EQ(Parse({"song.mp3", "-o", "out.mp4"}, o, error), PARSE_OK) << error;
    EXPECT_EQ(o.input, "song.mp3");
    EXPECT_EQ(o.width, 550);
    EXPECT_EQ(o.height, 232);
    EXPECT_EQ(o.fps, 50);
    EXPECT_EQ(o.startMs, 0);
    // No length given. It cannot be mistaken for a real one, as --seconds 0 is refused.
    EXPECT_EQ(o.lengthMs, -1);

    RenderOptions p;
    ASSERT_EQ(Parse({"--size", "81x24", "--fps", "25", "--start", "1:02.5", "--seconds", "3",
                     "--set", "Osc_Mode=1", "--set", "BS_mode=0", "--frames-dir", "d", "--",
                     "-odd name.wav"},
                    p, error),
              PARSE_OK)
        << error;
    EXPECT_EQ(p.width, 81);
    EXPECT_EQ(p.height, 24);
    EXPECT_EQ(p.fps, 25);
    // 1:02.5 is 60 + 2.5 seconds, kept in milliseconds.
    EXPECT_EQ(p.startMs, 62500);
    EXPECT_EQ(p.lengthMs, 3000);
    // Kept as text in the order given; nothing is looked up at this stage.
    EXPECT_EQ(p.assignments, (std::vector<std::string>{"Osc_Mode=1", "BS_mode=0"}));
    EXPECT_EQ(p.input, "-odd name.wav");

    RenderOptions q;
    ASSERT_EQ(Parse({"-", "--gif", "x.gif"}, q, error), PARSE_OK) << error;
    // A lone dash is an input, not an option.
    EXPECT_EQ(q.input, "-");
    RenderOptions demo;
    // Accepted with neither an input nor an output.
    ASSERT_EQ(Parse({"--benchmark"}, demo, error), PARSE_OK) << error;
    EXPECT_FALSE(demo.haveInput);
}

TEST(Options, BadCommandLinesSayWhatIsWrong) {
    struct Case {
        std::vector<const char*> args;
        const char* says;
    } cases[] = {
        {{"a.wav"}, "nothing to write"},
        {{"a.wav", "b.wav", "-o", "x.mp4"}, "one input only"},
        {{"-o"}, "-o needs a value"},
        {{"--size", "0x10", "-o", "x.mp4"}, "bad --size"},
        {{"--size", "4097x10", "-o", "x.mp4"}, "bad --size"},
        {{"--size", "100", "-o", "x.mp4"}, "bad --size"},
        {{"--size", "-5x10", "-o", "x.mp4"}, "bad --size"},
        {{"--size", "10x10x", "-o", "x.mp4"}, "bad --size"},
        {{"--fps", "0", "-o", "x.mp4"}, "bad --fps"},
        {{"--fps", "241", "-o", "x.mp4"}, "bad --fps"},
        {{"--fps", "2.5", "-o", "x.mp4"}, "bad --fps"},
        {{"--seconds", "0", "-o", "x.mp4"}, "more than 0"},
        {{"--start", "abc", "-o", "x.mp4"}, "bad --start"},
        {{"--frobnicate", "-o", "x.mp4"}, "unknown option '--frobnicate'"},
        {{"", "-o", "x.mp4"}, "empty"},
    };
    // Nearly all rows name a good output, so the fault under test is the only one that can be
    // reported.
    for (const Case& c : cases) {
        RenderOptions o;
        std::string error;
        EXPECT_EQ(Parse(c.args, o, error), PARSE_ERROR) << c.says;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << "one line: " << error;
    }
    RenderOptions o;
    std::string error;
    EXPECT_EQ(Parse({"--help"}, o, error), PARSE_HELP);
}

}  // namespace
