/*
 * Runs menu commands against a settings struct and checks both the change and the returned
 * follow-up. Value commands write one setting, colour items only return a pointer to theirs, and
 * window actions are just reported to the caller. The cases come from the tables in menu_cases,
 * and ChangedFields compares whole structs to catch side effects.
 */
#include <gtest/gtest.h>

#include <string>

#include "menu_command_cases.h"
#include "settings_field_lookup.h"
#include "window/menu_commands.h"

namespace {

using namespace menu_cases;

TEST(MenuCommands, EachCommandChangesExactlyItsSetting) {
    for (const CommandCase& c : ValueCommands) {
        SCOPED_TRACE(testing::Message() << "command " << c.id << " on " << c.field);
        VisSettings s = DefaultSettings();
        FieldByName(s, c.field) = c.before;
        // Copied after the start value is set, so the two structs differ only by what the command
        // does. Any other field it touched would show up in ChangedFields.
        VisSettings expected = s;
        FieldByName(expected, c.field) = c.after;

        MenuCommandResult r = ApplyMenuCommand(s, c.id);

        EXPECT_EQ(FieldByName(s, c.field), c.after);
        EXPECT_EQ(ChangedFields(s, expected), "");
        EXPECT_EQ(r.followUp, c.followUp);
        EXPECT_EQ(r.color, nullptr);
    }
}

// Item 40076 clears bits 2 and 3, so 9 (binary 1001) becomes 1. Item 40081 then sets the low two
// bits to 2 and leaves the horizontal choice at 0.
TEST(MenuCommands, AlignmentFieldsAreIndependent) {
    VisSettings s = DefaultSettings();
    s.TimeDisp_Mode = 9;  // Middle, Right
    ApplyMenuCommand(s, 40076);
    EXPECT_EQ(s.TimeDisp_Mode, 1);  // Middle, Left
    ApplyMenuCommand(s, 40081);
    EXPECT_EQ(s.TimeDisp_Mode, 2);  // Bottom, Left
}

TEST(MenuCommands, ColourItemsNameTheirSettingAndChangeNothing) {
    for (const ColorCase& c : ColorCommands) {
        SCOPED_TRACE(testing::Message() << "command " << c.id << " -> " << c.field);
        VisSettings s = DefaultSettings();
        const VisSettings before = s;
        MenuCommandResult r = ApplyMenuCommand(s, c.id);
        EXPECT_EQ(r.followUp, MenuFollowUp::ChooseColor);
        // Compares addresses, since two colour settings could hold equal values. The pointer leads
        // into the caller's struct, so it is valid only while s lives.
        EXPECT_EQ(r.color, &FieldByName(s, c.field));
        EXPECT_EQ(ColorSettingOf(s, c.id), &FieldByName(s, c.field));
        EXPECT_EQ(ChangedFields(s, before), "");
    }
}

// An id without a command must leave the settings alone and return Nothing; 0 and 65535 are the
// ends of the id type's range.
TEST(MenuCommands, WindowActionsAndUnknownIds) {
    struct Case {
        uint16_t id;
        MenuFollowUp followUp;
    };
    const Case cases[] = {
        {40061, MenuFollowUp::LoadPreset}, {40062, MenuFollowUp::SavePreset},
        {40010, MenuFollowUp::CloseWindow},
        // The title item, ids between items, and ids around the table.
        {40002, None}, {40001, None}, {40003, None}, {40060, None}, {40075, None},
        {40084, None}, {40094, None}, {0, None}, {65535, None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.id);
        VisSettings s = DefaultSettings();
        const VisSettings before = s;
        MenuCommandResult r = ApplyMenuCommand(s, c.id);
        EXPECT_EQ(r.followUp, c.followUp);
        EXPECT_EQ(r.color, nullptr);
        EXPECT_EQ(ColorSettingOf(s, c.id), nullptr);
        EXPECT_EQ(ChangedFields(s, before), "");
    }
}

}  // namespace
