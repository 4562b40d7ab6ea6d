/*
 * Saves and loads presets through the real file dialogs, started by the menu commands 40062 and
 * 40061. Save and Load wrap Run, which sends the command while AnswerFileDialogs types the names.
 * The tests then compare the settings, the preset file's text, the remembered file name and the
 * current directory. Files go into a temporary folder that SetUp makes for each test.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "../../core/settings_field_lookup.h"
#include "file_dialog_script.h"
#include "output_window_fixture.h"
#include "settings/presets_win.h"

namespace {

class PresetTest : public OutputWindowTest {
protected:
    void SetUp() override {
        // Has to come first: it saves the globals, so that the file name cleared below is put back
        // by TearDown.
        OutputWindowTest::SetUp();
        folder = MakeTempFolder("presets");
        // With no remembered file, a dialog has no earlier name or folder to offer.
        std::memset(Plugin().PresetFileName, 0, sizeof Plugin().PresetFileName);
    }
    // Runs one menu command with the dialogs answered by `s`.
    void Run(uint16_t command, FileDialogScript& s) {
        AnswerFileDialogs(s, [&] { SendMessageA(output, WM_COMMAND, command, 0); });
    }
    void Save(const std::string& name, FileDialogScript* out = nullptr) {
        FileDialogScript s;
        // An empty name leaves the script without steps, which makes the dialog end in a cancel.
        if (!name.empty()) s.steps = {name};
        Run(40062, s);
        // Shows that the command opened exactly one file dialog. If it fails, only this helper
        // returns and out stays unfilled.
        ASSERT_EQ(s.captions.size(), 1u);
        if (out) *out = s;
    }
    void Load(const std::string& name, FileDialogScript* out = nullptr) {
        FileDialogScript s;
        if (!name.empty()) s.steps = {name};
        Run(40061, s);
        ASSERT_EQ(s.captions.size(), 1u);
        if (out) *out = s;
    }

    std::string folder;
};

// Every option different from its default and from each other.
VisSettings DistinctSettings() {
    VisSettings s = DefaultSettings();
    int32_t v = 1000;
    // Counts up in steps of 7919, giving 8919, 16838 and so on, so two options swapped in the file
    // would not go unnoticed.
    for (const SettingKey& key : SettingKeys) SettingField(s, key) = v += 7919;
    s.Osc_BG = -5;  // signed values survive too
    return s;
}

TEST_F(PresetTest, SaveThenLoadRestoresEveryOptionButNotTheDockMode) {
    const std::string path = folder + "\\look.ppr";
    Plugin().Settings = DistinctSettings();
    Plugin().Settings.DockToBottom = 2;
    const VisSettings saved = Plugin().Settings;
    FileDialogScript seen;
    Save(path, &seen);
    EXPECT_EQ(seen.captions[0], "Save Pelm Settings File");
    EXPECT_EQ(seen.owners[0], output);

    const std::string text = ReadWholeFile(path);
    EXPECT_NE(text.find("[Pelm Setting]"), std::string::npos) << text;
    EXPECT_NE(text.find("Osc_BG=-5"), std::string::npos) << text;
    EXPECT_EQ(text.find("DockToBottom"), std::string::npos) << text;

    Plugin().Settings = DefaultSettings();
    // Differs from the 2 in force while saving, so a dock mode taken from the file would show.
    Plugin().Settings.DockToBottom = 4;
    // Loading has to rebuild the table; if it did not, the poison would still be there at the
    // comparison below.
    PoisonFadeTable();
    Load(path, &seen);
    EXPECT_EQ(seen.captions[0], "Open Pelm Settings File");
    EXPECT_EQ(seen.owners[0], output);

    VisSettings expected = saved;
    expected.DockToBottom = 4;
    EXPECT_EQ(ChangedFields(Plugin().Settings, expected), "");
    ExpectFadeTableBuiltFor(Plugin().Settings);
}

TEST_F(PresetTest, SavingKeepsTheFilesOtherSectionsAndKeys) {
    const std::string path = folder + "\\shared.ppr";
    WriteWholeFile(path,
                   "[Other]\r\nfoo=bar\r\n[Pelm Setting]\r\nOsc_Mode=1\r\nNotes=mine\r\n");
    Plugin().Settings.Osc_Mode = 42;
    FileDialogScript seen;
    Save(path, &seen);
    // The file already exists, so the dialog asks before it overwrites.
    EXPECT_EQ(seen.overwriteQuestions, 1);
    const std::string text = ReadWholeFile(path);
    EXPECT_NE(text.find("[Other]"), std::string::npos) << text;
    EXPECT_NE(text.find("foo=bar"), std::string::npos) << text;
    EXPECT_NE(text.find("Notes=mine"), std::string::npos) << text;
    EXPECT_NE(text.find("Osc_Mode=42"), std::string::npos) << text;
    // The line end in the search text matters: it pins the old value 1 as a whole, which must have
    // been replaced and not merely joined by a second entry.
    EXPECT_EQ(text.find("Osc_Mode=1\r"), std::string::npos) << text;
}

TEST_F(PresetTest, MissingKeysFollowTheLoadRules) {
    // Only two keys: the three fixed fall-backs apply, the rest stays.
    const std::string path = folder + "\\sparse.ppr";
    WriteWholeFile(path, "[Pelm Setting]\r\nOsc_Mode=16\r\nOsc_Color=255\r\n");
    VisSettings& s = Plugin().Settings;
    // Starting from values unlike the defaults shows which options were reset and which were left
    // alone.
    s = DistinctSettings();
    const VisSettings before = s;
    Load(path);
    VisSettings expected = before;
    expected.Osc_Mode = 16;
    // The key Osc_Color is the first colour of the normal scope.
    expected.Osc_Colors[COLORS_NORMAL_SCOPE][0] = 255;
    expected.Osc_BG = 0;
    expected.BS_mode = 1;
    expected.TimeDisp_Color = 13158600;
    EXPECT_EQ(ChangedFields(s, expected), "");
}

TEST_F(PresetTest, NameWithoutExtensionGetsPpr) {
    Save(folder + "\\plain");
    // The remembered name includes the added extension, so it matches the file on disk.
    EXPECT_STREQ(Plugin().PresetFileName, (folder + "\\plain.ppr").c_str());
    const std::string text = ReadWholeFile(folder + "\\plain.ppr");
    // Position 0 means that the new file starts with the section.
    EXPECT_EQ(text.find("[Pelm Setting]"), 0u) << text;
    EXPECT_NE(text.find("TimeDisp_Color=13158600"), std::string::npos) << text;
}

TEST_F(PresetTest, CancelChangesNothingAndWritesNothing) {
    const VisSettings before = Plugin().Settings;
    for (uint16_t command : {40061, 40062}) {
        FileDialogScript s;
        Run(command, s);
        // Without this, a command that opened no dialog would pass as well.
        EXPECT_EQ(s.captions.size(), 1u);
    }
    EXPECT_EQ(ChangedFields(Plugin().Settings, before), "");
    EXPECT_STREQ(Plugin().PresetFileName, "");
}

TEST_F(PresetTest, NextDialogOffersTheLastFile) {
    const std::string path = folder + "\\again.ppr";
    Save(path);
    FileDialogScript seen;
    Load("", &seen);  // cancelled
    EXPECT_EQ(seen.offeredNames[0], "again.ppr");
    EXPECT_EQ(seen.folders[0], folder);
    // Cancelling the second dialog must not clear the remembered file.
    EXPECT_STREQ(Plugin().PresetFileName, path.c_str());
}

TEST_F(PresetTest, DialogsStartInTheModulesFolder) {
    FileDialogScript seen;
    Load("", &seen);
    EXPECT_EQ(seen.offeredNames[0], "");
    std::string expected = PELM_BIN_DIR;
    for (char& c : expected) {
        if (c == '/') c = '\\';
    }
    // Windows paths ignore case, so the comparison does too.
    EXPECT_EQ(_stricmp(seen.folders[0].c_str(), expected.c_str()), 0)
        << seen.folders[0] << " vs " << expected;
}

std::string CurrentDirectory() {
    char text[MAX_PATH] = {};
    GetCurrentDirectoryA(sizeof text, text);
    return text;
}

// File dialogs can change the current directory of the whole process, so it is checked after a
// save, a load and a cancel.
TEST_F(PresetTest, CurrentDirectoryIsPutBack) {
    const std::string start = MakeTempFolder("cwd");
    const std::string elsewhere = MakeTempFolder("elsewhere");
    ASSERT_TRUE(SetCurrentDirectoryA(start.c_str()));
    Save(elsewhere + "\\x.ppr");
    EXPECT_EQ(CurrentDirectory(), start);
    Load(elsewhere + "\\x.ppr");
    EXPECT_EQ(CurrentDirectory(), start);
    // Wander to another folder inside the dialog, then cancel.
    FileDialogScript s;
    // The folder name moves the dialog without closing it; the steps have then run out, and the
    // next tick cancels.
    s.steps = {elsewhere};
    Run(40061, s);
    EXPECT_EQ(CurrentDirectory(), start);
    // Moves the process out of the folder used as the starting point.
    SetCurrentDirectoryA(folder.c_str());
}

TEST(ModuleDirectory, IsTheModulesFolderWithoutTheLastBackslash) {
    std::string expected = PELM_BIN_DIR;
    for (char& c : expected) {
        if (c == '/') c = '\\';
    }
    const std::string dir = ModuleDirectory(GetModuleHandleA(nullptr));
    EXPECT_EQ(_stricmp(dir.c_str(), expected.c_str()), 0) << dir;
    EXPECT_NE(dir.back(), '\\');
}

}  // namespace
