/*
 * Runs the player's command line parser on argument lists and checks the options it fills in or
 * the exact error text it gives. A small helper adds the program name, so each case lists only
 * what the user would type. Accepted and refused lines are tested apart.
 */
#include "player_options.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The list is taken by value, so putting the program name in front leaves the caller's copy alone.
bool Parse(std::vector<const char*> args, PlayerOptions& options, std::string& error) {
    args.insert(args.begin(), "pelmplay");
    return ParsePlayerOptions(int(args.size()), args.data(), options, error);
}

TEST(PlayerOptions, ReadsEveryOption) {
    PlayerOptions o;
    std::string error;
    // Both spellings of a value are mixed here, as the next argument and after an equals sign. The
    // title holds UTF-8 bytes, which must come through unchanged.
    ASSERT_TRUE(Parse({"--plugin", "C:\\vis\\vis_pelm.dll", "--seconds", "2.5", "--frames=200",
                       "--screenshot", "shot.bmp", "--no-audio", "--config", "--double",
                       "--dock-host", "--title", "Ang\xC3\xA9lique - Live", "--length=212.5", "song.wav"},
                      o, error))
        << error;
    EXPECT_EQ(o.pluginPath, "C:\\vis\\vis_pelm.dll");
    // 2.5, 212.5 and 62.25 are exact in binary, so comparing for equality is sound.
    EXPECT_EQ(o.seconds, 2.5);
    EXPECT_EQ(o.frames, 200);
    EXPECT_EQ(o.screenshot, "shot.bmp");
    EXPECT_TRUE(o.noAudio && o.config && o.doubled && o.dockHost);
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.input, "song.wav");
    EXPECT_EQ(o.title, "Ang\xC3\xA9lique - Live");
    EXPECT_EQ(o.length, 212.5);

    // The same options object is parsed into again, so values from the previous line must be
    // reset: a leftover song.wav would show up here.
    ASSERT_TRUE(Parse({}, o, error));
    EXPECT_EQ(o.input, "");  // the demo
    EXPECT_EQ(o.frames, 0);
    EXPECT_EQ(o.title, "");
    EXPECT_EQ(o.length, 0);
    // A lone dash is an input name, not an unknown option.
    ASSERT_TRUE(Parse({"-"}, o, error));
    EXPECT_EQ(o.input, "-");
    // After a bare double dash, even a name starting with dashes is the input.
    ASSERT_TRUE(Parse({"--", "--odd-name.wav"}, o, error));
    EXPECT_EQ(o.input, "--odd-name.wav");
    // One minute and 2.25 seconds: 60 + 2.25 = 62.25.
    ASSERT_TRUE(Parse({"--seconds=1:02.25"}, o, error)) << error;
    EXPECT_EQ(o.seconds, 62.25);
    ASSERT_TRUE(Parse({"--help"}, o, error));
    EXPECT_TRUE(o.help);
}

TEST(PlayerOptions, RefusesWhatItDoesNotKnow) {
    struct Case {
        std::vector<const char*> args;
        // The whole message is compared, including the quoted argument, so rewording an error
        // means changing it here too. An empty value after the equals sign counts as missing, and
        // 3:75 fails because seconds after a colon stop below 60.
        const char* error;
    } cases[] = {
        {{"--fast"}, "unknown option '--fast'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--frames"}, "option --frames needs a value"},
        {{"--plugin="}, "option --plugin needs a value"},
        {{"--frames", "0"}, "bad value for --frames: '0' (a whole number above 0)"},
        {{"--frames", "-3"}, "bad value for --frames: '-3' (a whole number above 0)"},
        {{"--frames", "12x"}, "bad value for --frames: '12x' (a whole number above 0)"},
        {{"--frames", "99999999999999999999"},
         "bad value for --frames: '99999999999999999999' (a whole number above 0)"},
        {{"--seconds", "0"}, "bad value for --seconds: '0' (seconds above 0: 12, 1.5 or 2:30)"},
        {{"--seconds", "nan"}, "bad value for --seconds: 'nan' (seconds above 0: 12, 1.5 or 2:30)"},
        {{"--seconds", "-1"}, "bad value for --seconds: '-1' (seconds above 0: 12, 1.5 or 2:30)"},
        {{"--seconds", "1e400"}, "bad value for --seconds: '1e400' (seconds above 0: 12, 1.5 or 2:30)"},
        {{"--length", "0"}, "bad value for --length: '0' (seconds above 0: 12, 1.5 or 2:30)"},
        {{"--length", "3:75"}, "bad value for --length: '3:75' (seconds above 0: 12, 1.5 or 2:30)"},
        {{"--title"}, "option --title needs a value"},
        {{"--no-audio=1"}, "option --no-audio takes no value"},
        {{"a.wav", "b.wav"}, "only one file can be played (got 'a.wav' and 'b.wav')"},
        {{""}, "the file name is empty"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so no case depends on the one before.
        PlayerOptions o;
        std::string error;
        EXPECT_FALSE(Parse(c.args, o, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
