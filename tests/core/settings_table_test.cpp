#include <gtest/gtest.h>

#include <set>
#include <string>

#include "settings/ini_path.h"
#include "settings/vis_settings.h"

namespace {

// The order in which the keys are read and written; files and presets
// written by earlier runs list them this way.
const char* const KeyOrder[SETTING_KEY_COUNT] = {
    "Osc_Mode",     "Osc_BG",       "Osc_FlowComplex", "Osc_Color",    "Osc_Color2",
    "Osc_Color3",   "Osc_Color4",   "Osc_Color5",      "Osc_Color6",   "Osc_Color7",
    "Osc_Color8",   "Osc_Color_R",  "Osc_Color2_R",    "Osc_Color3_R", "Osc_Color4_R",
    "Osc_Color5_R", "Osc_Color6_R", "Osc_Color7_R",    "Osc_Color8_R", "Osc_Fadeout",
    "Osc_Fadeblur", "Sa_Falloff",   "Sa_Refresh",      "BS_mode",      "TimeDisp_Mode",
    "TimeDisp_Color",
};

}  // namespace

TEST(SettingsTable, KeysInReadAndWriteOrder) {
    for (int i = 0; i < SETTING_KEY_COUNT; ++i) {
        EXPECT_STREQ(SettingKeys[i].name, KeyOrder[i]) << "position " << i;
    }
}

TEST(SettingsTable, EachKeyReachesItsOwnField) {
    // Give every key a distinct value through the table, then read the
    // record by field name: a wrong or shared offset shows up here.
    VisSettings s{};
    for (int i = 0; i < SETTING_KEY_COUNT; ++i) SettingField(s, SettingKeys[i]) = 1000 + i;
    EXPECT_EQ(s.Osc_Mode, 1000);
    EXPECT_EQ(s.Osc_BG, 1001);
    EXPECT_EQ(s.Osc_FlowComplex, 1002);
    for (int pair = 0; pair < COLOR_PAIR_COUNT; ++pair) {
        EXPECT_EQ(s.Osc_Colors[pair][0], 1003 + pair) << "left colour " << pair + 1;
        EXPECT_EQ(s.Osc_Colors[pair][1], 1011 + pair) << "right colour " << pair + 1;
    }
    EXPECT_EQ(s.Osc_Fadeout, 1019);
    EXPECT_EQ(s.Osc_Fadeblur, 1020);
    EXPECT_EQ(s.Sa_Falloff, 1021);
    EXPECT_EQ(s.Sa_Refresh, 1022);
    EXPECT_EQ(s.BS_mode, 1023);
    EXPECT_EQ(s.TimeDisp_Mode, 1024);
    EXPECT_EQ(s.TimeDisp_Color, 1025);
    // DockToBottom travels on its own, never with the 26 keys.
    EXPECT_EQ(s.DockToBottom, 0);
    EXPECT_EQ(FindSettingKey("DockToBottom"), nullptr);
}

TEST(SettingsTable, Defaults) {
    const VisSettings s = DefaultSettings();
    struct Case {
        const char* key;
        int32_t value;
    };
    const Case cases[] = {
        {"Osc_BG", 0},           {"Osc_Mode", 259},          {"Osc_Color", 853759},
        {"Osc_Color_R", 853759}, {"Osc_Color2", 2989399},    {"Osc_Color2_R", 2989399},
        {"Osc_Color3", 9367707}, {"Osc_Color3_R", 9367707},  {"Osc_Color4", 65492},
        {"Osc_Color4_R", 65492}, {"Osc_Color5", 12523520},   {"Osc_Color5_R", 12523520},
        {"Osc_Color6", 16777215}, {"Osc_Color6_R", 16744576}, {"Osc_Color7", 255},
        {"Osc_Color7_R", 255},   {"Osc_Color8", 33023},      {"Osc_Color8_R", 33023},
        {"Osc_Fadeout", 3},      {"Osc_Fadeblur", 1},        {"Sa_Falloff", 1},
        {"Sa_Refresh", 0},       {"Osc_FlowComplex", 1},     {"BS_mode", 1},
        {"TimeDisp_Mode", 5},    {"TimeDisp_Color", 13158600},
    };
    std::set<std::string> seen;
    for (const Case& c : cases) {
        const SettingKey* key = FindSettingKey(c.key);
        ASSERT_NE(key, nullptr) << c.key;
        EXPECT_EQ(SettingField(s, *key), c.value) << c.key;
        seen.insert(c.key);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(SETTING_KEY_COUNT)) << "every key has a default";
    EXPECT_EQ(s.DockToBottom, DOCK_BOTTOM);
    EXPECT_EQ(s.Osc_Mode, EFFECT_SOLID_SCOPE | EFFECT_NORMAL_SCOPE | EFFECT_OSC_STARS);
}

TEST(SettingsTable, MissingKeysKeepTheCurrentValueButThreeAreFixed) {
    // Every field far from its default, so "fixed" and "kept" cannot agree by chance.
    VisSettings s{};
    for (int i = 0; i < SETTING_KEY_COUNT; ++i) SettingField(s, SettingKeys[i]) = -7000 - i;
    for (int i = 0; i < SETTING_KEY_COUNT; ++i) {
        const SettingKey& key = SettingKeys[i];
        const std::string name = key.name;
        int32_t expected = -7000 - i;
        if (name == "Osc_BG") expected = 0;
        if (name == "BS_mode") expected = 1;
        if (name == "TimeDisp_Color") expected = 13158600;
        EXPECT_EQ(MissingKeyValue(s, key), expected) << name;
    }
}

TEST(SettingsTable, KeyLookupIsExact) {
    EXPECT_EQ(FindSettingKey("osc_mode"), nullptr);
    EXPECT_EQ(FindSettingKey("Osc_Mode "), nullptr);
    EXPECT_EQ(FindSettingKey(""), nullptr);
    ASSERT_NE(FindSettingKey("Osc_Color8_R"), nullptr);
    EXPECT_STREQ(FindSettingKey("Osc_Color8_R")->name, "Osc_Color8_R");
}

TEST(IniPath, BesideTheModuleFile) {
    struct Case {
        std::string module;
        std::string ini;
    };
    const Case cases[] = {
        {"C:\\Program Files\\Marlune\\Plugins\\vis_pelm.dll",
         "C:\\Program Files\\Marlune\\Plugins\\plugin.ini"},
        {"Z:\\vis_pelm.dll", "Z:\\plugin.ini"},
        {"\\\\server\\share\\vis_pelm.dll", "\\\\server\\share\\plugin.ini"},
        // Only backslashes separate folders in a module name.
        {"C:\\odd/dir\\sub/vis_pelm.dll", "C:\\odd/dir\\plugin.ini"},
        {"C:\\folder\\", "C:\\folder\\plugin.ini"},
        // No backslash at all: the current directory, named so that the
        // profile functions do not take the Windows directory instead.
        {"vis_pelm.dll", ".\\plugin.ini"},
        {"C:vis_pelm.dll", ".\\plugin.ini"},
        {"", ".\\plugin.ini"},
    };
    for (const Case& c : cases) EXPECT_EQ(IniPathForModuleFile(c.module), c.ini) << c.module;
}

TEST(IniPath, LongDirectoriesAreKeptWhole) {
    // Folder names that reach and pass the classic 260-character limit.
    for (size_t length : {240u, 249u, 250u, 259u, 260u, 400u, 5000u}) {
        std::string dir = "C:\\";
        while (dir.size() < length) dir += "abcdefgh\\";
        const std::string ini = IniPathForModuleFile(dir + "vis_pelm.dll");
        EXPECT_EQ(ini, dir + "plugin.ini") << "folder of " << dir.size() << " characters";
    }
}
