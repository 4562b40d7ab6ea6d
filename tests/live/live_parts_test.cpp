// pelm-live's pieces in-process: the command line, frame sizing, what the
// keys do to the look, the preset list, its own files and the key list.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame_placing.h"
#include "live_config.h"
#include "live_input.h"
#include "live_options.h"
#include "live_session.h"
#include "look_keys.h"
#include "help_overlay.h"
#include "preset.h"
#include "preset_list.h"
#include "scoped_env.h"
#include "test_files.h"
#include "tool_runner.h"

namespace {

// Calls the parser as main would: argument 0 is the program name, so the options start at 1. The
// pointers are collected after the insert, which may move the strings, and stay good because args
// lives until the call returns. o is not cleared here, so each command line needs a fresh one.
LiveParseResult Parse(std::vector<std::string> args, LiveOptions& o, std::string& error) {
    args.insert(args.begin(), "pelm-live");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return ParseLiveOptions(int(argv.size()), argv.data(), o, error);
}

// One command line carries all the options that do not exclude each other, so a value stored in
// the wrong field shows. An input and --demo are absent because they cannot be combined with
// --device.
TEST(LiveOptions, ReadsEveryOption) {
    LiveOptions o;
    std::string error;
    ASSERT_EQ(Parse({"--device", "mic", "--preset", "a.ppr", "--set", "Osc_Mode=3", "--set",
                     "Osc_Fadeout=8", "--size", "320x200", "--scale", "2", "--fps", "30",
                     "--seconds", "1.5", "--screenshot", "s.png", "--presets", "dir",
                     "--record", "r.bin", "--full-screen"},
                    o, error),
              LIVE_PARSE_OK)
        << error;
    EXPECT_EQ(o.audio.device, "mic");
    EXPECT_FALSE(o.audio.haveInput);
    EXPECT_EQ(o.presetPath, "a.ppr");
    // A repeated --set adds to the list, in the order given, instead of replacing the earlier one.
    EXPECT_EQ(o.assignments, (std::vector<std::string>{"Osc_Mode=3", "Osc_Fadeout=8"}));
    EXPECT_EQ(o.frameWidth, 320);
    EXPECT_EQ(o.frameHeight, 200);
    EXPECT_EQ(o.pixelSize, 2);
    EXPECT_EQ(o.windowWidth, 640) << "a fixed frame opens a window of its size, times the scale";
    EXPECT_EQ(o.windowHeight, 400);
    EXPECT_EQ(o.fps, 30);
    // Fractions of a second are accepted and kept in milliseconds: 1.5 becomes 1500.
    EXPECT_EQ(o.lengthMs, 1500);
    EXPECT_EQ(o.screenshotPath, "s.png");
    EXPECT_EQ(o.presetsDir, "dir");
    EXPECT_EQ(o.recordPath, "r.bin");
    EXPECT_TRUE(o.fullScreen);
}

// A lone dash counts as an input, not as an unknown option. Each parse gets its own LiveOptions,
// because an input left over from the first would clash with --demo in the second.
TEST(LiveOptions, InputsAndHelp) {
    LiveOptions o;
    std::string error;
    ASSERT_EQ(Parse({"-"}, o, error), LIVE_PARSE_OK);
    EXPECT_TRUE(o.audio.haveInput);
    EXPECT_EQ(o.audio.input, "-");
    LiveOptions p;
    ASSERT_EQ(Parse({"--demo", "--window", "300x100"}, p, error), LIVE_PARSE_OK);
    EXPECT_TRUE(p.audio.demo);
    EXPECT_EQ(p.windowWidth, 300);
    EXPECT_EQ(p.frameWidth, 0) << "the frame follows the window";
    LiveOptions q;
    EXPECT_EQ(Parse({"--help"}, q, error), LIVE_PARSE_HELP);
}

// The cases sit just past a limit or carry trailing text: 4097 for a side, 9 for the scale, 241
// for the frame rate, and "2x" or "1e3", which start as numbers but are not plain ones. Sources
// exclude each other, so a second input, or an input beside --device or --demo, is an error. The
// message is matched by a fragment, which leaves its wording free to change around it.
TEST(LiveOptions, RejectsBadValuesWithAMessage) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--size", "0x10"}, "bad --size"},
        {{"--size", "4097x10"}, "bad --size"},
        {{"--size", "100"}, "bad --size"},
        {{"--window", "10x-1"}, "bad --window"},
        {{"--scale", "9"}, "bad --scale"},
        {{"--scale", "2x"}, "bad --scale"},
        {{"--fps", "0"}, "bad --fps"},
        {{"--fps", "241"}, "bad --fps"},
        {{"--fps", "1e3"}, "bad --fps"},
        {{"--seconds", "0"}, "bad --seconds"},
        {{"--seconds", "soon"}, "bad --seconds"},
        {{"--device"}, "needs a value"},
        {{"a.wav", "b.wav"}, "one input only"},
        {{"a.wav", "--device", "x"}, "one of"},
        {{"--demo", "-"}, "one of"},
        {{"--loud"}, "unknown option"},
        {{""}, "empty"},
    };
    for (const auto& c : cases) {
        LiveOptions o;
        std::string error;
        EXPECT_EQ(Parse(c.args, o, error), LIVE_PARSE_ERROR) << c.args[0];
        EXPECT_NE(error.find(c.says), std::string::npos) << c.args[0] << ": " << error;
    }
}

// Follows both steps from window to screen: first the frame's size, then the rectangle it is shown
// in. Without --size the frame is the window divided by the scale, truncated: 800 / 3 is 266 and
// 450 / 3 is 150. It is still stretched over the full 800x450, so no strip of two pixels stays
// empty at the right. With 1:1 the frame keeps its size and is centred: (1024 - 200) / 2 is 412,
// and a window 100 wide gives (100 - 200) / 2, or -50, which cuts both sides equally.
TEST(LiveOptions, FrameSizeAndPlacement) {
    const struct {
        std::vector<std::string> args;
        int windowW, windowH;
        FrameSize frame;
        ScreenRect where;
    } cases[] = {
        {{}, 800, 450, {800, 450}, {0, 0, 800, 450}},
        {{"--scale", "3"}, 800, 450, {266, 150}, {0, 0, 800, 450}},
        {{"--scale", "8"}, 5, 3, {1, 1}, {0, 0, 5, 3}},       // never below one pixel
        {{}, 5000, 100, {4096, 100}, {0, 0, 5000, 100}},      // never above the largest frame
        {{"--size", "200x100"}, 1024, 768, {200, 100}, {0, 0, 1024, 768}},
        {{"--size", "200x100", "--scale", "1:1"}, 1024, 768, {200, 100}, {412, 334, 200, 100}},
        {{"--size", "200x100", "--scale", "1:1"}, 100, 50, {200, 100}, {-50, -25, 200, 100}},
    };
    for (const auto& c : cases) {
        LiveOptions o;
        std::string error;
        ASSERT_EQ(Parse(c.args, o, error), LIVE_PARSE_OK) << error;
        const FrameSize f = FrameSizeForWindow(o, c.windowW, c.windowH);
        EXPECT_EQ(f.width, c.frame.width);
        EXPECT_EQ(f.height, c.frame.height);
        const ScreenRect r = FramePlacement(o, f, c.windowW, c.windowH);
        EXPECT_EQ(r.x, c.where.x);
        EXPECT_EQ(r.y, c.where.y);
        EXPECT_EQ(r.width, c.where.width);
        EXPECT_EQ(r.height, c.where.height);
    }
}

// Every screen pixel shows the frame pixel under it (nearest, by the
// placement's ratio) or black: padded rows on both sides, a screen filled
// with junk first, so a missed or misplaced pixel shows.
TEST(FramePlacing, EveryScreenPixelIsTheFramePixelUnderItOrBlack) {
    // The rectangles are given by hand, so PlaceFrame is tested apart from FramePlacement. A
    // negative or far corner is allowed, and so is an empty rectangle; all of them must be clipped
    // to the screen.
    const struct {
        int frameW, frameH, screenW, screenH;
        ScreenRect where;
    } cases[] = {
        {40, 30, 40, 30, {0, 0, 40, 30}},       // the usual: the frame fills its window
        {20, 10, 41, 31, {10, 10, 20, 10}},     // 1:1, centred, black around
        {40, 30, 20, 10, {-10, -10, 40, 30}},   // 1:1, larger than the window: cut
        {20, 15, 40, 30, {0, 0, 40, 30}},       // twice the size
        {26, 15, 80, 45, {0, 0, 80, 45}},       // a ratio that is not whole
        {1, 1, 7, 5, {0, 0, 7, 5}},             // one pixel over the whole window
        {20, 10, 30, 20, {-100, 40, 20, 10}},   // wholly off the window
        {20, 10, 30, 20, {5, 5, 0, 0}},         // an empty place
    };
    for (const auto& c : cases) {
        const int framePitch = c.frameW + 3, screenPitch = c.screenW + 5;
        // Frame padding is filled with ones, so reading past a row's end gives a value no pixel
        // has. Pixels are numbered y * 1000 + x + 1: the widths stay under 1000, so no two are
        // alike, and the added 1 keeps the first one from looking like black.
        std::vector<uint32_t> frame(size_t(framePitch) * c.frameH, 0xFFFFFFFFu);
        for (int y = 0; y < c.frameH; ++y)
            for (int x = 0; x < c.frameW; ++x) frame[size_t(y) * framePitch + x] = y * 1000 + x + 1;
        std::vector<uint32_t> screen(size_t(screenPitch) * c.screenH, 0xDEADBEEFu);
        PlaceFrame(FrameView{frame.data(), framePitch, c.frameW, c.frameH}, c.where,
                   FrameView{screen.data(), screenPitch, c.screenW, c.screenH});
        // Counts the wrong pixels of a case so that the first three are reported and the rest stay
        // quiet; a misplaced frame would otherwise print thousands of lines.
        int wrong = 0;
        for (int y = 0; y < c.screenH; ++y) {
            for (int x = 0; x < screenPitch; ++x) {
                // Position inside the placement, negative to the left of it or above it. The range
                // test comes before the division below, so an empty rectangle never divides by
                // zero. The division truncates: with 26 frame columns over 80 screen columns,
                // screen column 3 gives 78 / 80, frame column 0, and column 4 gives 104 / 80,
                // frame column 1.
                const int dx = x - c.where.x, dy = y - c.where.y;
                uint32_t want = 0;
                if (x >= c.screenW) want = 0xDEADBEEFu;  // the padding is left alone
                else if (dx >= 0 && dx < c.where.width && dy >= 0 && dy < c.where.height)
                    want = (dy * c.frameH / c.where.height) * 1000 + dx * c.frameW / c.where.width + 1;
                const uint32_t got = screen[size_t(y) * screenPitch + x];
                if (got != want && wrong++ < 3)
                    ADD_FAILURE() << c.frameW << "x" << c.frameH << " at " << c.where.x << ","
                                  << c.where.y << " " << c.where.width << "x" << c.where.height
                                  << " on " << c.screenW << "x" << c.screenH << ": pixel " << x
                                  << "," << y << " is " << got << ", not " << want;
            }
        }
    }
}

// The exclusive or of the mode before and after shows exactly which bits a key changed, so a key
// that also touched another layer would fail. Pressing it twice must restore the mode, whatever
// the defaults have switched on.
TEST(LookKeys, KeysOneToEightSwitchTheLayersInTheMenusOrder) {
    const int32_t expected[] = {EFFECT_NORMAL_SCOPE,   EFFECT_SOLID_SCOPE,  EFFECT_LINE_ANALYZER,
                                EFFECT_SOLID_ANALYZER, EFFECT_FLOWER_SCOPE, EFFECT_SPECTRUM_RADAR,
                                EFFECT_BASS_SPIN,      EFFECT_OSC_STARS};
    int32_t all = 0;
    for (int n = 1; n <= 8; ++n) {
        VisSettings s = DefaultSettings();
        const int32_t before = s.Osc_Mode;
        ToggleLayer(s, n);
        EXPECT_EQ(s.Osc_Mode ^ before, expected[n - 1]) << "key " << n;
        ToggleLayer(s, n);
        EXPECT_EQ(s.Osc_Mode, before) << "key " << n << " twice";
        all |= expected[n - 1];
    }
    EXPECT_EQ(all & EFFECT_TIME_DISPLAY, 0) << "the time display has a key of its own";
    VisSettings s = DefaultSettings();
    ToggleTimeDisplay(s);
    EXPECT_EQ(s.Osc_Mode ^ DefaultSettings().Osc_Mode, EFFECT_TIME_DISPLAY);
    // Layer numbers outside 1 to 8 must do nothing, so the time display's bit is still the one
    // difference from the defaults.
    ToggleLayer(s, 0);
    ToggleLayer(s, 9);
    EXPECT_EQ(s.Osc_Mode ^ DefaultSettings().Osc_Mode, EFFECT_TIME_DISPLAY) << "no ninth key";
}

// A value outside the cycle, such as 7 or -1 from a hand-written preset, goes to 0, so one key
// press brings the setting back into the cycle.
TEST(LookKeys, ProcessingGoesRoundNoneBlurFeedback) {
    const int32_t cases[][2] = {{0, 1}, {1, 2}, {2, 0}, {7, 0}, {-1, 0}};
    for (const auto& c : cases) {
        VisSettings s = DefaultSettings();
        s.Osc_Fadeblur = c[0];
        CycleProcessing(s);
        EXPECT_EQ(s.Osc_Fadeblur, c[1]) << "from " << c[0];
    }
}

// The steps are 0, 1, 3, 8, 16, 32 and 128. A value between two of them moves to the neighbour in
// the direction asked: 5 goes up to 8 or down to 3. Past the ends nothing moves the wrong way: 200
// stays at 200 when asked to go up, rather than dropping to 128. The return value tells whether
// the setting changed.
TEST(LookKeys, FadeStepsThroughTheMenusSteps) {
    const struct {
        int32_t from;
        int direction;
        int32_t to;
    } cases[] = {
        {0, +1, 1},    {1, +1, 3},    {3, +1, 8},    {8, +1, 16},  {16, +1, 32}, {32, +1, 128},
        {128, +1, 128}, {128, -1, 32}, {1, -1, 0},    {0, -1, 0},   {5, +1, 8},   {5, -1, 3},
        {200, -1, 128}, {200, +1, 200}, {-4, +1, 0},
    };
    for (const auto& c : cases) {
        VisSettings s = DefaultSettings();
        s.Osc_Fadeout = c.from;
        EXPECT_EQ(StepFade(s, c.direction), c.to != c.from) << c.from << " " << c.direction;
        EXPECT_EQ(s.Osc_Fadeout, c.to) << c.from << " " << c.direction;
    }
}

// The layer commands are consecutive, so key 8 is COMMAND_LAYER_1 + 7, and inserting another
// command among them would break that sum. Help accepts both a question mark key and a shifted
// slash, since keyboards differ in which of them SDL reports; a slash without shift does nothing.
TEST(LiveInput, KeysAndTheirCommands) {
    const struct {
        SDL_Keycode key;
        Uint16 mod;
        LiveCommand command;
    } cases[] = {
        {SDLK_f, 0, COMMAND_FULL_SCREEN},          {SDLK_SPACE, 0, COMMAND_NEXT_PRESET},
        {SDLK_BACKSPACE, 0, COMMAND_PREVIOUS_PRESET}, {SDLK_1, 0, COMMAND_LAYER_1},
        {SDLK_8, 0, LiveCommand(COMMAND_LAYER_1 + 7)}, {SDLK_9, 0, COMMAND_NONE},
        {SDLK_t, 0, COMMAND_TIME},                 {SDLK_b, 0, COMMAND_PROCESSING},
        {SDLK_LEFTBRACKET, 0, COMMAND_FADE_DOWN},  {SDLK_RIGHTBRACKET, 0, COMMAND_FADE_UP},
        {SDLK_s, 0, COMMAND_SAVE},                 {SDLK_h, 0, COMMAND_HELP},
        {SDLK_SLASH, KMOD_LSHIFT, COMMAND_HELP},   {SDLK_SLASH, 0, COMMAND_NONE},
        {SDLK_QUESTION, 0, COMMAND_HELP},          {SDLK_ESCAPE, 0, COMMAND_QUIT},
        {SDLK_q, 0, COMMAND_QUIT},                 {SDLK_a, 0, COMMAND_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandForKey(c.key, c.mod), c.command) << SDL_GetKeyName(c.key);
}

// The ending is compared without regard to case and must be the real one: "ppr" has no dot and
// "d.ppr.bak" ends in something else. A folder is left out even when its name fits. A missing or
// empty folder name gives an empty list, not an error.
TEST(PresetList, ListsPprFilesSortedAndGoesRound) {
    TempDir dir;
    for (const char* name : {"b.ppr", "a.PPR", "c.ini", "ppr", "d.ppr.bak"})
        WriteWholeFile(dir / name, "[Pelm Setting]\n");
    mkdir((dir / "folder.ppr").c_str(), 0755);
    EXPECT_EQ(ListPresets(dir.path()),
              (std::vector<std::string>{dir / "a.PPR", dir / "b.ppr"}));
    EXPECT_TRUE(ListPresets(dir / "missing").empty());
    EXPECT_TRUE(ListPresets("").empty());

    // An index of -1 means no preset is chosen yet: forward starts at the first, backward at the
    // last. An index beyond the list, here 5 of 3, still gives a valid one, and an empty list
    // gives -1, so a caller must check before using the result.
    const int cases[][4] = {// current, count, step, next
                            {-1, 3, +1, 0}, {-1, 3, -1, 2}, {0, 3, +1, 1}, {2, 3, +1, 0},
                            {0, 3, -1, 2},  {5, 3, +1, 0},  {0, 0, +1, -1}, {0, 1, -1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(StepPresetIndex(c[0], c[1], c[2]), c[3]) << c[0] << " " << c[1] << " " << c[2];
}

// A folder the user chose is used or refused: when it is missing the answer is empty, with no fall
// back to another place.
TEST(PresetList, FindsTheChosenTheInstalledOrTheSourceTreesFolder) {
    TempDir dir;
    EXPECT_EQ(FindPresetFolder(dir.path(), "/nowhere/pelm-live"), dir.path());
    EXPECT_EQ(FindPresetFolder(dir / "missing", "/nowhere/pelm-live"), "");
    // In a build the program has no share/ beside it: the source tree's.
    const std::string found = FindPresetFolder("", "/nowhere/pelm-live");
    // The source tree may have no presets folder, so the expected answer depends on what is on the
    // disk.
    const std::string source = std::string(PELM_SOURCE_DIR) + "/presets";
    EXPECT_EQ(found, Exists(source) ? source : std::string());
}

// Each case has its own braces, so its ScopedEnv objects end before the next case sets the same
// two variables. With neither folder known the result is an empty string.
TEST(LiveConfig, FolderFollowsXdgThenHome) {
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/x/config"), home("HOME", "/home/u");
        EXPECT_EQ(ConfigFolder(), "/x/config/pelm");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "relative"), home("HOME", "/home/u");
        EXPECT_EQ(ConfigFolder(), "/home/u/.config/pelm") << "a relative XDG folder is ignored";
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", nullptr), home("HOME", "/home/u");
        EXPECT_EQ(ConfigFolder(), "/home/u/.config/pelm");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", nullptr), home("HOME", nullptr);
        EXPECT_EQ(ConfigFolder(), "");
    }
}

// Gives each setting a value of its own, 7007, then 8008, then 9009 and so on, so two keys swapped
// in writing or reading cannot go unnoticed. Going through SettingKeys brings a newly added key
// into the test by itself.
VisSettings UnusualLook() {
    VisSettings s = DefaultSettings();
    int32_t n = 7;
    for (const SettingKey& key : SettingKeys) SettingField(s, key) = n++ * 1001;
    return s;
}

TEST(LiveConfig, WrittenLookReadsBackKeyForKeyAndNumberedNamesAreFresh) {
    TempDir dir;
    const VisSettings look = UnusualLook();
    std::string path, error;
    // The folder is made on the way.
    ASSERT_TRUE(SaveNumberedPreset(dir / "a/b", look, path, error)) << error;
    // Numbers start at 001, and the second save must take the next free one instead of writing
    // over the first. The path is returned so the caller can tell where the look went.
    EXPECT_EQ(path, dir / "a/b/look-001.ppr");
    ASSERT_TRUE(SaveNumberedPreset(dir / "a/b", DefaultSettings(), path, error)) << error;
    EXPECT_EQ(path, dir / "a/b/look-002.ppr");

    VisSettings back = DefaultSettings();
    ASSERT_TRUE(LoadPresetFile(dir / "a/b/look-001.ppr", back, error)) << error;
    for (const SettingKey& key : SettingKeys)
        EXPECT_EQ(SettingField(back, key), SettingField(look, key)) << key.name;
    EXPECT_EQ(ReadWholeFile(dir / "a/b/look-001.ppr").find("DockToBottom"), std::string::npos);

    // Writing over a file replaces it whole and leaves no temporary behind.
    ASSERT_TRUE(WritePresetFile(dir / "a/b/look-001.ppr", DefaultSettings(), error)) << error;
    // back still holds the unusual look from the first load, so finding the default mode in it
    // proves that the new file was read.
    ASSERT_TRUE(LoadPresetFile(dir / "a/b/look-001.ppr", back, error)) << error;
    EXPECT_EQ(back.Osc_Mode, DefaultSettings().Osc_Mode);
    EXPECT_EQ(ListDir(dir / "a/b"), (std::vector<std::string>{"look-001.ppr", "look-002.ppr"}));

    // A plain file stands where a folder is needed, so the write fails whatever rights the test
    // runs with. The message has to name the path that could not be written.
    WriteWholeFile(dir / "file", "");
    EXPECT_FALSE(WritePresetFile(dir / "file/x.ppr", look, error));
    EXPECT_NE(error.find("file/x.ppr"), std::string::npos) << error;
}

// Settings are laid over each other from weakest to strongest, and each layer changes just the
// keys it names. The three kept values are chosen so that the mode is overridden once, the
// background twice and the fade not at all.
TEST(LiveSession, LookAtStartIsDefaultsThenKeptThenPresetThenSet) {
    TempDir dir;
    VisSettings kept = DefaultSettings();
    kept.Osc_Mode = 0x11;
    kept.Osc_Fadeout = 3;
    kept.Osc_BG = 99;
    std::string error;
    ASSERT_TRUE(WritePresetFile(SettingsFilePath(dir.path()), kept, error)) << error;
    WriteWholeFile(dir / "p.ppr", "[Pelm Setting]\nOsc_Mode=34\nOsc_BG=5\n");

    LiveOptions o;
    VisSettings s;
    ASSERT_TRUE(ResolveLiveSettings(o, dir.path(), s, error)) << error;
    EXPECT_EQ(s.Osc_Mode, 0x11);
    EXPECT_EQ(s.Osc_BG, 99);

    o.presetPath = dir / "p.ppr";
    // The key is written in lower case on purpose, as names match without regard to case. The
    // colour is given as red, green, blue but stored with red in the lowest byte: #000102 becomes
    // 0x020100.
    o.assignments = {"osc_bg=#000102"};
    ASSERT_TRUE(ResolveLiveSettings(o, dir.path(), s, error)) << error;
    EXPECT_EQ(s.Osc_Mode, 34) << "the preset over the kept look";
    EXPECT_EQ(s.Osc_Fadeout, 3) << "a key the preset lacks keeps the kept value";
    EXPECT_EQ(s.Osc_BG, 0x020100) << "--set last";

    // An assignment out of range is refused, and the message names the key so the user can find
    // it.
    o.assignments = {"Osc_Mode=4096"};
    EXPECT_FALSE(ResolveLiveSettings(o, dir.path(), s, error));
    EXPECT_NE(error.find("Osc_Mode"), std::string::npos);
    // Starts from fresh options so that the bad assignment above cannot be what fails; a preset
    // asked for by name must exist.
    o = LiveOptions();
    o.presetPath = dir / "missing.ppr";
    EXPECT_FALSE(ResolveLiveSettings(o, dir.path(), s, error));

    // A damaged kept file costs the kept look, not the start.
    WriteWholeFile(SettingsFilePath(dir.path()), "not a preset");
    ASSERT_TRUE(ResolveLiveSettings(LiveOptions(), dir.path(), s, error));
    EXPECT_EQ(s.Osc_Mode, DefaultSettings().Osc_Mode);
}

// The mark in PeakLevels must survive the resize and the mark in the pixels must not. A width of
// 13 gets a pitch of 16, so the pixels take 16 * 7 words, while the feedback has no padding and
// takes 13 * 7. FeedbackBuffer has to be set again after a resize, since a vector that grows may
// move its storage and leave the old pointer dangling.
TEST(LiveSession, NewFrameSizeKeepsTheStateButStartsFreshBuffers) {
    OfflineRenderer r;
    MakeOfflineRenderer(r, DefaultSettings(), 10, 4);
    r.state.PeakLevels[5] = 77;
    r.pixels[3] = 0x123456;
    ResizeOfflineFrame(r, 13, 7);
    EXPECT_TRUE(ZoomPlanFits(r.state.zoomPlan, 13, 7)) << "the zoom follows the new size";
    EXPECT_EQ(r.state.FrameWidth, 13);
    EXPECT_EQ(r.state.FrameHeight, 7);
    EXPECT_EQ(r.pitch, 16);
    EXPECT_EQ(r.pixels, std::vector<uint32_t>(16 * 7, 0));
    EXPECT_EQ(r.feedback.size(), 13u * 7u);
    EXPECT_EQ(r.state.FeedbackBuffer, r.feedback.data());
    EXPECT_EQ(r.state.PeakLevels[5], 77);
}

TEST(HelpOverlay, StaysInsideTheFrameAtEverySize) {
    // A view inside a fenced buffer: nothing may be written outside it.
    const uint32_t fence = 0xA5A5A5A5;
    // The sizes go from a single pixel, where nothing of the box can fit, to frames with ample
    // room. The view starts two rows down and two columns in, which leaves a fence of two words at
    // the left, three at the right, and two rows above and below.
    for (const int w : {1, 7, 30, 160, 275, 700}) {
        for (const int h : {1, 9, 40, 116, 500}) {
            const int pitch = w + 5, rows = h + 4;
            std::vector<uint32_t> buffer(size_t(pitch) * rows, fence);
            const FrameView view{&buffer[2 * pitch + 2], pitch, w, h};
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) view.pixels[y * pitch + x] = 0xFFFFFF;
            DrawHelpOverlay(view);
            // Text that starts before the top left corner, and larger text that runs out at the
            // bottom right, must be cut pixel by pixel rather than dropped or wrapped into the
            // next row.
            DrawOverlayText(view, -4, -3, "EDGE?", 0x00FF00, 2);
            DrawOverlayText(view, w - 3, h - 3, "EDGE?", 0x00FF00, 3);
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < pitch; ++x) {
                    const bool inside = y >= 2 && y < 2 + h && x >= 2 && x < 2 + w;
                    if (!inside) {
                        ASSERT_EQ(buffer[size_t(y) * pitch + x], fence) << w << "x" << h;
                    }
                }
        }
    }
}

// On a white picture each result has a known colour: white darkened to a quarter is 0x3F3F3F,
// since 255 / 4 is 63, and the text uses two colours of its own. The counts must add up to all
// 64000 pixels, so any other colour, such as a spot darkened twice, fails the test.
TEST(HelpOverlay, DarkensABoxAndWritesTheKeys) {
    const int w = 320, h = 200;
    std::vector<uint32_t> pixels(w * h, 0xFFFFFF);
    DrawHelpOverlay(FrameView{pixels.data(), w, w, h});
    int dark = 0, text = 0, untouched = 0;
    for (uint32_t p : pixels) {
        if (p == 0x3F3F3F) ++dark;
        else if (p == 0xE0E0E0 || p == 0xFFD060) ++text;
        else if (p == 0xFFFFFF) ++untouched;
    }
    EXPECT_GT(dark, w * h / 3);
    EXPECT_GT(text, 1000);
    EXPECT_GT(untouched, 0) << "the box leaves the picture around it";
    EXPECT_EQ(dark + text + untouched, w * h);
}

TEST(HelpOverlay, GlyphsAreTheirOwnShapes) {
    // Each character of the font draws a shape no other one draws.
    const char* chars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789[]-/?:,.()+=";
    // Holds the shapes drawn so far; each new one is compared with all of them, so a glyph copied
    // from another character and left unedited is caught. The comparison with an empty picture
    // catches a character that draws nothing.
    std::vector<std::vector<uint32_t>> seen;
    for (const char* c = chars; *c; ++c) {
        std::vector<uint32_t> pixels(8 * 8, 0);
        const char text[2] = {*c, 0};
        DrawOverlayText(FrameView{pixels.data(), 8, 8, 8}, 0, 0, text, 1, 1);
        EXPECT_NE(pixels, std::vector<uint32_t>(64, 0)) << *c;
        for (const auto& other : seen) EXPECT_NE(pixels, other) << *c;
        seen.push_back(pixels);
    }
    // Lower case letters share the capitals' shapes, which is why the list above has capitals
    // only.
    std::vector<uint32_t> lower(64, 0), upper(64, 0);
    DrawOverlayText(FrameView{lower.data(), 8, 8, 8}, 0, 0, "q", 1, 1);
    DrawOverlayText(FrameView{upper.data(), 8, 8, 8}, 0, 0, "Q", 1, 1);
    EXPECT_EQ(lower, upper);
}

}  // namespace
