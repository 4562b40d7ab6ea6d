/*
 * Checks the two ways a look is changed: LoadPresetFile reads a whole preset from the fixture
 * folder, and ApplySettingAssignment takes one KEY=VALUE text. Both work on a VisSettings that
 * already holds values, so the tests look at what stays as well as at what is set. Failures must
 * return false with a message that says why.
 */
#include <gtest/gtest.h>

#include <string>

#include "preset.h"

namespace {

// The slash at the end lets an empty file name stand for the folder itself.
const std::string kDir = std::string(PELM_FIXTURE_DIR) + "/offline/";

// The key must be a known one, as the result of the lookup is used without a check.
int32_t Field(const VisSettings& s, const char* key) {
    return SettingField(s, *FindSettingKey(key));
}

TEST(Preset, FullPresetSetsAllTwentySixKeys) {
    VisSettings s = DefaultSettings();
    std::string error;
    ASSERT_TRUE(LoadPresetFile(kDir + "full.ppr", s, error)) << error;
    EXPECT_EQ(s.Osc_Mode, 500);
    EXPECT_EQ(s.Osc_BG, 1052688);
    EXPECT_EQ(s.Osc_FlowComplex, 3);
    // Each cell holds a different number, so swapped pairs or a swapped order within a pair would
    // show.
    for (int i = 0; i < COLOR_PAIR_COUNT; ++i) {
        EXPECT_EQ(s.Osc_Colors[i][0], i + 1);
        EXPECT_EQ(s.Osc_Colors[i][1], i + 11);
    }
    EXPECT_EQ(s.Osc_Fadeout, 16);
    EXPECT_EQ(s.Osc_Fadeblur, 2);
    EXPECT_EQ(s.Sa_Falloff, 2);
    EXPECT_EQ(s.Sa_Refresh, 1);
    EXPECT_EQ(s.BS_mode, 0);
    EXPECT_EQ(s.TimeDisp_Mode, 10);
    EXPECT_EQ(s.TimeDisp_Color, 255);
    EXPECT_EQ(s.DockToBottom, DefaultSettings().DockToBottom) << "presets never carry the dock";
}

TEST(Preset, MissingKeysKeepValuesExceptTheThreeFixedOnes) {
    // Start from a look unlike the defaults, as after an earlier preset.
    VisSettings s = DefaultSettings();
    s.Osc_BG = 123;
    s.BS_mode = 0;
    s.TimeDisp_Color = 456;
    s.Osc_Colors[0][0] = 789;
    s.Sa_Falloff = 2;
    std::string error;
    ASSERT_TRUE(LoadPresetFile(kDir + "partial.ppr", s, error)) << error;
    // These three were changed above and are absent from the file, yet they go back to fixed
    // values; 13158600 is 0xC8C8C8, a light grey. The colour and falloff after them are absent too
    // and keep what they had.
    EXPECT_EQ(s.Osc_BG, 0);
    EXPECT_EQ(s.BS_mode, 1);
    EXPECT_EQ(s.TimeDisp_Color, 13158600);
    EXPECT_EQ(s.Osc_Colors[0][0], 789);
    EXPECT_EQ(s.Sa_Falloff, 2);
    // Present keys, read as the Windows profile read takes them: names and
    // the section ignore case, hex, quotes and trailing words are taken,
    // the first [Pelm Setting] section counts, not [Other].
    EXPECT_EQ(s.Osc_Mode, 0x20);
    EXPECT_EQ(s.Osc_Fadeout, 8);
    // A file's number is stored as it is, while an assignment to this key must lie within 0 to 2.
    EXPECT_EQ(s.Sa_Refresh, -1);
    EXPECT_EQ(s.Osc_FlowComplex, 2);
}

TEST(Preset, UnreadableOrForeignFilesAreErrors) {
    struct Case {
        const char* file;
        const char* says;
    } cases[] = {
        {"no_such.ppr", "cannot open"},
        {"not_a_preset.ini", "not a Pelm preset"},
        {"", "cannot"},  // the fixture folder itself
        {"../golden/defaults.ppm", "not a Pelm preset"},  // binary, NULs and all
    };
    for (const Case& c : cases) {
        VisSettings s = DefaultSettings();
        // A copy to compare with, since the load works on s directly.
        const VisSettings before = s;
        std::string error;
        EXPECT_FALSE(LoadPresetFile(kDir + c.file, s, error)) << c.file;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.file << ": " << error;
        EXPECT_EQ(s.Osc_Mode, before.Osc_Mode) << "a failed load changes nothing";
    }
}

TEST(Preset, SetAssignments) {
    struct Case {
        const char* text;
        bool ok;
        const char* key;
        int32_t value;  // when ok
        const char* says;  // part of the message when not
    } cases[] = {
        {"Osc_Mode=511", true, "Osc_Mode", 511, ""},
        {"osc_mode=0x1FF", true, "Osc_Mode", 511, ""},
        {"Osc_Color=#FF8040", true, "Osc_Color", 0x4080FF, ""},
        {"Osc_BG=0x102030", true, "Osc_BG", 0x102030, ""},
        {"TimeDisp_Color=13158600", true, "TimeDisp_Color", 13158600, ""},
        {"Osc_Fadeout=128", true, "Osc_Fadeout", 128, ""},
        {"BS_mode=0", true, "BS_mode", 0, ""},
        {"Osc_FlowComplex=5", true, "Osc_FlowComplex", 5, ""},
        {"Nope=1", false, "", 0, "unknown setting 'Nope'"},
        {"DockToBottom=1", false, "", 0, "unknown setting"},
        {"Osc_Mode", false, "", 0, "KEY=VALUE"},
        {"Osc_Mode=", false, "", 0, "bad value"},
        {"Osc_Mode=12abc", false, "", 0, "bad value"},
        {"Osc_Mode=512", false, "", 0, "0 to 511"},
        {"Osc_FlowComplex=0", false, "", 0, "1 to 5"},
        {"Sa_Refresh=3", false, "", 0, "0 to 2"},
        {"Osc_Color=#FF80", false, "", 0, "#RRGGBB"},
        {"Osc_Color=16777216", false, "", 0, "0 to 16777215"},
        {"Osc_Mode=#000001", false, "", 0, "whole number"},
        {"Osc_Mode=99999999999999999999", false, "", 0, "bad value"},
        {"Osc_Fadeout=-1", false, "", 0, "0 to 255"},
    };
    for (const Case& c : cases) {
        VisSettings s = DefaultSettings();
        std::string error;
        // The two ways to write a colour differ in byte order. #FF8040 is red, green, blue and is
        // stored with red lowest, as 0x4080FF; a plain number such as 0x102030 is stored
        // unchanged. For Osc_Mode the highest value is 511, nine bits all set, so 512 is refused.
        const bool ok = ApplySettingAssignment(c.text, s, error);
        EXPECT_EQ(ok, c.ok) << c.text << ": " << error;
        // Read back only after success, as the refused rows have no key to look up.
        if (c.ok && ok) {
            EXPECT_EQ(Field(s, c.key), c.value) << c.text;
        }
        if (!c.ok) {
            EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
        }
    }
}

}  // namespace
