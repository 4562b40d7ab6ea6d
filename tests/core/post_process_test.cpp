/*
 * Runs the post-processing stages on small guarded frames and checks the words they leave behind.
 * The fixture supplies the render state, feedback storage and fade table, and each stage changes
 * the frame's pixels in place. Fading reads the state and not the settings, so the fade table must
 * be built before a fade and built again for another background or speed. The choice of stage is
 * checked by comparing one full run with the result of each stage run alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "guarded_frame.h"
#include "render/post_process.h"

namespace {

// state.FeedbackBuffer points into the feedback vector, so the vector must not be resized after
// construction, and a copied Fixture would still point at the storage of the one it was copied
// from.
struct Fixture {
    RenderState state = InitialRenderState();
    VisSettings settings = DefaultSettings();
    std::vector<uint32_t> feedback;

    Fixture(int32_t width, int32_t height) {
        state.FrameWidth = width;
        state.FrameHeight = height;
        // A negative size is raised to 0 before the multiplication, since -3 turned into size_t
        // would ask for a huge buffer. An empty vector then gives a null feedback pointer.
        feedback.assign(static_cast<size_t>(width > 0 ? width : 0) * (height > 0 ? height : 0), 0);
        state.FeedbackBuffer = feedback.empty() ? nullptr : feedback.data();
    }
    void buildFade(int32_t background, int32_t fadeout) {
        settings.Osc_BG = background;
        settings.Osc_Fadeout = fadeout;
        BuildFadeTable(state, settings);
    }
};

// The values index byStage in the test below, so their order and the five copies there have to
// agree.
enum Stage { NOTHING, FADE, BLUR, ZOOM, CLEAR };

}  // namespace

// The stage is told apart by running each candidate on a copy of the same
// noisy frame; the fade table is a real fade throughout so that "nothing"
// and "fade" differ even where Osc_Fadeout is 0.
TEST(PostProcessFrame, ChoosesExactlyOneStage) {
    // An Osc_Fadeout of 128 or more clears, whatever Osc_Fadeblur says. Below that, Osc_Fadeblur 1
    // blurs and 2 zooms, even with a fadeout of 0; with its other values a nonzero fadeout fades,
    // negative ones included, and 0 does nothing.
    const struct {
        int32_t fadeout, fadeblur;
        Stage stage;
    } cases[] = {
        {0, 0, NOTHING},   {0, 3, NOTHING},   {0, -1, NOTHING},  {8, 0, FADE},
        {1, 0, FADE},      {8, 3, FADE},      {100, -7, FADE},   {-5, 0, FADE},
        {8, 1, BLUR},      {0, 1, BLUR},      {127, 1, BLUR},    {8, 2, ZOOM},
        {0, 2, ZOOM},      {127, 2, ZOOM},    {-5, 2, ZOOM},     {128, 0, CLEAR},
        {128, 1, CLEAR},   {128, 2, CLEAR},   {129, 3, CLEAR},   {INT32_MAX, 2, CLEAR},
    };
    const int32_t w = 45, h = 30, pitch = 48;  // smaller frames zoom onto themselves
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Osc_Fadeout " << c.fadeout << " Osc_Fadeblur "
                                          << c.fadeblur);
        Fixture f(w, h);
        f.buildFade(0x00204060, 8);
        f.settings.Osc_Fadeout = c.fadeout;
        f.settings.Osc_Fadeblur = c.fadeblur;

        GuardedFrame original(w, h, pitch);
        original.fillNoise(77);
        std::vector<GuardedFrame> byStage(5, original);
        FadeFrame(f.state, StateFrame(f.state, byStage[FADE].pixels(), pitch));
        BlurFrame(f.state, StateFrame(f.state, byStage[BLUR].pixels(), pitch));
        ZoomFeedback(f.state, StateFrame(f.state, byStage[ZOOM].pixels(), pitch));
        ClearFrame(f.state, f.settings, StateFrame(f.state, byStage[CLEAR].pixels(), pitch));
        // All ten pairs of results must differ first, or a match below would not tell which stage
        // ran. The NOTHING copy keeps the original noise.
        for (int a = 0; a < 5; ++a)
            for (int b = a + 1; b < 5; ++b)
                ASSERT_NE(byStage[a].words, byStage[b].words) << "stages " << a << " and " << b;

        GuardedFrame frame = original;
        // Starts at 1 so that the reset to 0, expected of the clear stage only, can be seen.
        int32_t colorShift = 1;
        PostProcessFrame(f.state, f.settings, StateFrame(f.state, frame.pixels(), pitch), colorShift);
        EXPECT_EQ(frame.words, byStage[c.stage].words);
        EXPECT_EQ(colorShift, c.stage == CLEAR ? 0 : 1);
    }
}

TEST(ClearFrame, FillsEveryWordOfTheBlockPaddingIncluded) {
    Fixture f(81, 24);
    f.settings.Osc_BG = 0x00112233;  // red 0x33, green 0x22, blue 0x11
    GuardedFrame frame(81, 24, 84);
    frame.fillNoise(3);
    ClearFrame(f.state, f.settings, StateFrame(f.state, frame.pixels(), 84));
    // Each row has 84 words for 81 visible pixels, and the three extra ones take the background
    // too. Red moves from the setting's low byte to bits 16 to 23 of the pixel.
    for (size_t i = 0; i < frame.blockWords(); ++i) ASSERT_EQ(frame.pixels()[i], 0x00332211u) << i;
    EXPECT_TRUE(frame.guardsIntact());
}

TEST(ClearFrame, IgnoresTheTopByteOfTheBackgroundSetting) {
    Fixture f(4, 2);
    f.settings.Osc_BG = static_cast<int32_t>(0xFF0000FFu);
    GuardedFrame frame(4, 2, 4);
    ClearFrame(f.state, f.settings, StateFrame(f.state, frame.pixels(), 4));
    EXPECT_EQ(frame.at(3, 1), 0x00FF0000u);
    EXPECT_TRUE(frame.guardsIntact());
}

TEST(FadeFrame, NormalFadeReachesBlackAfter32FramesAndStays) {
    Fixture f(5, 3);
    f.buildFade(0, 8);
    GuardedFrame frame(5, 3, 8, 0xC0FFFFFFu);
    frame.fillPadding(0x12345678u);
    for (int n = 1; n <= 40; ++n) {
        FadeFrame(f.state, StateFrame(f.state, frame.pixels(), 8));
        // With a step of 8 a channel is at 7 after 31 frames. Frame 32 would give -1, so the floor
        // of 0 applies from there on.
        const uint32_t c = static_cast<uint32_t>(std::max(255 - 8 * n, 0));
        ASSERT_EQ(frame.at(4, 2), 0xC0000000u | c << 16 | c << 8 | c) << "frame " << n;
        ASSERT_EQ(frame.at(0, 0), frame.at(4, 2));
    }
    EXPECT_TRUE(frame.paddingIs(0x12345678u));
    EXPECT_TRUE(frame.guardsIntact());
}

TEST(FadeFrame, SlowFadeNeeds255FramesAndTowardAColouredBackground) {
    Fixture f(1, 1);
    f.buildFade(0, 1);
    GuardedFrame frame(1, 1, 1, 0x00FF0000u);
    for (int n = 1; n <= 254; ++n) FadeFrame(f.state, StateFrame(f.state, frame.pixels(), 1));
    EXPECT_EQ(frame.at(0, 0), 0x00010000u);
    FadeFrame(f.state, StateFrame(f.state, frame.pixels(), 1));
    EXPECT_EQ(frame.at(0, 0), 0u);

    // Background red 0x40, green 0x80, blue 0xFF: each channel moves toward its own.
    f.buildFade(0x00FF8040, 32);
    frame.at(0, 0) = 0x00000000u;
    FadeFrame(f.state, StateFrame(f.state, frame.pixels(), 1));
    EXPECT_EQ(frame.at(0, 0), 0x00202020u);
    // Eleven steps of 32 in total: red reaches 0x40 after two, green 0x80 after four and blue 0xFF
    // after eight, its last step being only 31. The frames after that show that no channel runs
    // past its target.
    for (int n = 0; n < 10; ++n) FadeFrame(f.state, StateFrame(f.state, frame.pixels(), 1));
    EXPECT_EQ(frame.at(0, 0), 0x004080FFu);
    EXPECT_TRUE(frame.guardsIntact());
}

// Frames with no pixels, or rows shorter than the width, are left alone by
// every stage.
TEST(PostProcessStages, LeaveFramesWithoutPixelsAlone) {
    const struct {
        int32_t width, height, pitch;
    } sizes[] = {{0, 5, 4}, {5, 0, 8}, {-3, 4, 4}, {4, -2, 4}, {8, 2, 4}, {0, 0, 0}};
    const std::vector<std::pair<std::string, std::function<void(Fixture&, uint32_t*, int32_t)>>>
        stages = {
            {"fade", [](Fixture& f, uint32_t* p, int32_t pitch) { FadeFrame(f.state, StateFrame(f.state, p, pitch)); }},
            {"blur", [](Fixture& f, uint32_t* p, int32_t pitch) { BlurFrame(f.state, StateFrame(f.state, p, pitch)); }},
            {"zoom", [](Fixture& f, uint32_t* p, int32_t pitch) { ZoomFeedback(f.state, StateFrame(f.state, p, pitch)); }},
            {"clear",
             [](Fixture& f, uint32_t* p, int32_t pitch) { ClearFrame(f.state, f.settings, StateFrame(f.state, p, pitch)); }},
            {"post",
             [](Fixture& f, uint32_t* p, int32_t pitch) {
                 // A fadeout of 128 selects clearing, which sets the shift to 0 on a frame with
                 // pixels, so a shift still at 1 shows the early way out.
                 int32_t shift = 1;
                 f.settings.Osc_Fadeout = 128;
                 PostProcessFrame(f.state, f.settings, StateFrame(f.state, p, pitch), shift);
                 EXPECT_EQ(shift, 1);
             }},
        };
    for (const auto& size : sizes) {
        for (const auto& stage : stages) {
            SCOPED_TRACE(stage.first + " " + std::to_string(size.width) + "x" +
                         std::to_string(size.height) + " pitch " + std::to_string(size.pitch));
            Fixture f(size.width, size.height);
            f.buildFade(0x00FFFFFF, 8);
            GuardedFrame frame(4, 4, 4);  // room for whatever a stray write reaches
            frame.fillNoise(9);
            const std::vector<uint32_t> before = frame.words;
            stage.second(f, frame.pixels(), size.pitch);
            EXPECT_EQ(frame.words, before);
            stage.second(f, nullptr, size.pitch);  // and a null frame never crashes
        }
    }
}
