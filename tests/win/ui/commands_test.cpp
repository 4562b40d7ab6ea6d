/*
 * Sends menu commands to a real output window and checks what they do to the global settings, the
 * fade table and the window itself. The fade table is poisoned before a command, so that a rebuild
 * and a table left alone can be told apart. Colour commands open a modal dialog inside the send,
 * so the answer has to be ready beforehand: a BoxCatcher calls AnswerColourDialog, which records
 * what the dialog showed in a ColourScript and then types and confirms or cancels as the script
 * says.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "../../core/menu_command_cases.h"
#include "../../core/settings_field_lookup.h"
#include "output_window_fixture.h"

namespace {

using namespace menu_cases;

class CommandTest : public OutputWindowTest {};

// SendMessageA returns only after the window has handled the command, including any modal dialog
// it opened, so the results can be checked on the next line.
void Command(HWND window, WPARAM wParam) {
    SendMessageA(window, WM_COMMAND, wParam, 0);
}

TEST_F(CommandTest, EachCommandChangesExactlyItsSetting) {
    for (const CommandCase& c : ValueCommands) {
        SCOPED_TRACE(testing::Message() << "command " << c.id << " on " << c.field);
        VisSettings& s = Plugin().Settings;
        // The settings are global, so each round starts from the defaults and takes nothing over
        // from the case before.
        s = DefaultSettings();
        FieldByName(s, c.field) = c.before;
        VisSettings expected = s;
        FieldByName(expected, c.field) = c.after;
        PoisonFadeTable();

        Command(output, c.id);

        EXPECT_EQ(FieldByName(s, c.field), c.after);
        // Compares the whole structure, so a command that also touches another field fails even
        // when its own field is right.
        EXPECT_EQ(ChangedFields(s, expected), "");
        if (c.followUp == MenuFollowUp::RebuildFadeTable) {
            ExpectFadeTableBuiltFor(s);
        } else {
            EXPECT_TRUE(FadeTableIsPoisoned());
        }
        EXPECT_TRUE(IsWindow(output));
    }
}

TEST_F(CommandTest, OnlyTheLowSixteenBitsCount) {
    // Notification codes and a control handle ride in the rest.
    Command(output, MAKEWPARAM(40054, 1));
    EXPECT_EQ(Plugin().Settings.DockToBottom, 2);
    // The high word is now at its largest and a window handle is passed too. In the call above,
    // wParam was 65536 + 40054 = 105590 and still had to act as 40054.
    SendMessageA(output, WM_COMMAND, MAKEWPARAM(40089, 0xFFFF), reinterpret_cast<LPARAM>(output));
    EXPECT_EQ(Plugin().Settings.DockToBottom, 671);
}

TEST_F(CommandTest, AlignmentItemsKeepTheOtherField) {
    // 9 is binary 1001: the low two bits hold 1 for the row, the next two hold 2 for the side.
    // Left clears the upper pair and leaves 1, then Bottom sets the lower pair to 2.
    Plugin().Settings.TimeDisp_Mode = 9;
    Command(output, 40076);  // &Left
    EXPECT_EQ(Plugin().Settings.TimeDisp_Mode, 1);
    Command(output, 40081);  // &Bottom
    EXPECT_EQ(Plugin().Settings.TimeDisp_Mode, 2);
}

TEST_F(CommandTest, ClearKeepsTheFadeTableAndSlowFadeRebuildsIt) {
    PoisonFadeTable();
    Command(output, 40030);
    EXPECT_EQ(Plugin().Settings.Osc_Fadeout, 128);
    EXPECT_TRUE(FadeTableIsPoisoned());
    // The table is still poisoned from the start of the test, as the check above has shown, so it
    // need not be poisoned again.
    Command(output, 40042);
    EXPECT_EQ(Plugin().Settings.Osc_Fadeout, 1);
    ExpectFadeTableBuiltFor(Plugin().Settings);
}

TEST_F(CommandTest, CloseItemDestroysTheWindowAndPostsQuit) {
    Command(output, 40010);
    EXPECT_FALSE(IsWindow(output));
    // This also takes the message off the queue, where it would otherwise wait for a later test.
    EXPECT_TRUE(TakeQuitMessage());
}

TEST_F(CommandTest, UnknownCommandsChangeNothing) {
    const VisSettings before = Plugin().Settings;
    // 0 and 65535 are the two ends of the sixteen-bit range.
    for (WPARAM id : {40002u, 40001u, 40060u, 40084u, 40094u, 0u, 65535u}) Command(output, id);
    EXPECT_EQ(ChangedFields(Plugin().Settings, before), "");
    EXPECT_TRUE(IsWindow(output));
    EXPECT_FALSE(TakeQuitMessage());
}

// The colour dialog, driven from a hook: what it showed, and an answer.
struct ColourScript {
    bool confirm = true;
    // Red decides for all three: with red at -1 the other two are not typed in either.
    int red = -1, green = -1, blue = -1;  // typed in when not -1
    bool addToCustom = false;
    // Seen in the dialog.
    int seen = 0;
    HWND owner = nullptr;
    std::string shownRed, shownGreen, shownBlue;
};

std::string ItemText(HWND dialog, int id) {
    char text[64] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// Ids of the colour dialog's controls.
enum { COLOUR_RED = 0x2C2, COLOUR_GREEN = 0x2C3, COLOUR_BLUE = 0x2C4, COLOUR_ADD = 0x2C8 };

bool AnswerColourDialog(HWND dialog, ColourScript& script) {
    // A window without the red field is not the colour dialog. It is left unanswered and not
    // counted.
    if (!GetDlgItem(dialog, COLOUR_RED)) return false;
    ++script.seen;
    script.owner = GetWindow(dialog, GW_OWNER);
    // The shown values must be read before the script's own numbers overwrite them.
    script.shownRed = ItemText(dialog, COLOUR_RED);
    script.shownGreen = ItemText(dialog, COLOUR_GREEN);
    script.shownBlue = ItemText(dialog, COLOUR_BLUE);
    if (script.red >= 0) {
        SetDlgItemInt(dialog, COLOUR_RED, script.red, FALSE);
        SetDlgItemInt(dialog, COLOUR_GREEN, script.green, FALSE);
        SetDlgItemInt(dialog, COLOUR_BLUE, script.blue, FALSE);
    }
    // Posted, not sent, so the dialog handles it after the hook has returned. Posted messages keep
    // their order, so the colour is added before the dialog closes.
    if (script.addToCustom) PostMessageA(dialog, WM_COMMAND, COLOUR_ADD, 0);
    PostMessageA(dialog, WM_COMMAND, script.confirm ? IDOK : IDCANCEL, 0);
    return true;
}

TEST_F(CommandTest, ColourItemsOpenTheDialogOnTheirSetting) {
    for (const ColorCase& c : ColorCommands) {
        SCOPED_TRACE(testing::Message() << "command " << c.id << " -> " << c.field);
        VisSettings& s = Plugin().Settings;
        s = DefaultSettings();
        FieldByName(s, c.field) = 0x123456;  // shown as red 0x56, green 0x34, blue 0x12
        const VisSettings before = s;
        ColourScript script;
        script.red = 1;
        script.green = 2;
        script.blue = 3;
        BoxCatcher catcher([&](HWND d) { return AnswerColourDialog(d, script); });
        PoisonFadeTable();

        Command(output, c.id);

        EXPECT_EQ(script.seen, 1);
        EXPECT_EQ(script.owner, output);
        EXPECT_EQ(script.shownRed, "86");
        EXPECT_EQ(script.shownGreen, "52");
        EXPECT_EQ(script.shownBlue, "18");
        // A COLORREF holds red in the lowest byte, so red 1, green 2 and blue 3 make 0x030201.
        EXPECT_EQ(FieldByName(s, c.field), 0x030201);
        VisSettings expected = before;
        FieldByName(expected, c.field) = 0x030201;
        EXPECT_EQ(ChangedFields(s, expected), "");
        ExpectFadeTableBuiltFor(s);
    }
}

TEST_F(CommandTest, CancelledColourKeepsTheColourButRebuildsTheFadeTable) {
    Plugin().Settings.Osc_BG = 0x404040;
    ColourScript script;
    script.confirm = false;
    // Typed in before the cancel, so the test shows that an edited colour is dropped too.
    script.red = 200;
    script.green = 0;
    script.blue = 0;
    BoxCatcher catcher([&](HWND d) { return AnswerColourDialog(d, script); });
    PoisonFadeTable();
    Command(output, 40063);
    EXPECT_EQ(script.seen, 1);
    EXPECT_EQ(Plugin().Settings.Osc_BG, 0x404040);
    ExpectFadeTableBuiltFor(Plugin().Settings);
}

TEST_F(CommandTest, CustomColoursStayForTheRun) {
    // The array is global and may hold colours from an earlier test, so it is cleared to make the
    // first slot's value meaningful.
    for (COLORREF& c : Plugin().CustomColors) c = 0;
    ColourScript first;
    first.red = 10;
    first.green = 20;
    first.blue = 30;
    first.addToCustom = true;
    {
        // The block ends this catcher before the second one is set up, so each dialog is answered
        // by its own script.
        BoxCatcher catcher([&](HWND d) { return AnswerColourDialog(d, first); });
        Command(output, 40031);
    }
    ASSERT_EQ(first.seen, 1);
    EXPECT_EQ(Plugin().CustomColors[0], RGB(10, 20, 30));
    // The next dialog gets the same array, whatever the item.
    ColourScript second;
    second.confirm = false;
    {
        BoxCatcher catcher([&](HWND d) { return AnswerColourDialog(d, second); });
        Command(output, 40082);
    }
    EXPECT_EQ(second.seen, 1);
    EXPECT_EQ(Plugin().CustomColors[0], RGB(10, 20, 30));
}

}  // namespace
