/*
 * Checks a few fixed points of the settings table: its first and last keys, three defaults, and
 * that key lookup does not find DockToBottom.
 */
#include <gtest/gtest.h>

#include "settings/vis_settings.h"

TEST(SettingsTable, KeysInLoadOrderAndDefaults) {
    EXPECT_STREQ(SettingKeys[0].name, "Osc_Mode");
    EXPECT_STREQ(SettingKeys[SETTING_KEY_COUNT - 1].name, "TimeDisp_Color");
    VisSettings s = DefaultSettings();
    EXPECT_EQ(SettingField(s, *FindSettingKey("Osc_Color")), 853759);
    EXPECT_EQ(SettingField(s, *FindSettingKey("Osc_Color6_R")), 16744576);
    EXPECT_EQ(s.Osc_Mode, 259);
    EXPECT_EQ(FindSettingKey("DockToBottom"), nullptr);
}
