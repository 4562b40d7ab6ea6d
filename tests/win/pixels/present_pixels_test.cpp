#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../layout/layout_harness.h"
#include "host/entry_points_win.h"
#include "render/post_process.h"
#include "render/render_pass.h"
#include "win_test_support.h"
#include "window/update_layout_win.h"

namespace {

// The visible part of a Pitch-wide frame, 0x00RRGGBB.
std::vector<uint32_t> Visible(const uint32_t* frame, int pitch, int w, int h) {
    std::vector<uint32_t> out(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) out[size_t(y) * w + x] = frame[y * pitch + x] & 0xFFFFFF;
    }
    return out;
}

// Compares whole pictures and names the first differing pixel.
void ExpectSamePicture(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& want,
                       int w) {
    ASSERT_EQ(shown.size(), want.size());
    int differing = 0;
    size_t first = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] != want[i] && differing++ == 0) first = i;
    }
    EXPECT_EQ(differing, 0) << "first at " << first % w << "," << first / w << ": shown 0x"
                            << std::hex << shown[first] << ", expected 0x" << want[first];
}

void FillAudio(HostVisModule& module, int frame) {
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < AUDIO_BLOCK_LENGTH; ++i) {
            module.spectrum[c][i] = uint8_t((i * 7 + frame * 31 + c * 50) & 0xFF);
            module.waveform[c][i] = int8_t(((i * (3 + c) + frame * 11) % 200) - 100);
        }
    }
}

}  // namespace

TEST(PresentPixels, WindowShowsExactlyTheFrame) {
    TestWindow main("PixelsMain", 300, 250, 275, 116);
    for (int32_t mode : {DOCK_BOTTOM, DOCK_LITTLE_VIS, DOCK_LITTLE_VIS_NO_TIME}) {
        SCOPED_TRACE(mode);
        OutputWindowHarness h(main.hwnd(), mode);
        UpdateLayout();
        ASSERT_NE(CurrentSurface, nullptr);
        const int w = CurrentSurface->Width(), ht = CurrentSurface->Height();
        const int pitch = CurrentSurface->Pitch();
        uint32_t* bits = CurrentSurface->Bits();
        ASSERT_NE(bits, nullptr);
        for (int y = 0; y < ht; ++y) {
            for (int x = 0; x < pitch; ++x) {
                bits[y * pitch + x] = uint32_t((x * 37 + y * 101) * 0x10307) & 0xFFFFFF;
            }
        }
        CurrentSurface->Present();
        ExpectSamePicture(ReadWindowPixels(h.window, w, ht), Visible(bits, pitch, w, ht), w);
    }
}

// Default look: "Blur" with "Slower Fade". With the layers off, a bright
// pixel spreads and fades on screen exactly as the core's blur computes.
TEST(PresentPixels, BrightPixelDecaysOnScreenAsTheCoreComputes) {
    TestWindow main("PixelsMain", 300, 250, 275, 116);
    OutputWindowHarness h(main.hwnd(), DOCK_BOTTOM);
    VisSettings& settings = Plugin().Settings;
    ASSERT_EQ(settings.Osc_Fadeblur, 1);
    ASSERT_EQ(settings.Osc_Fadeout, 3);
    settings.Osc_Mode = 0;
    UpdateLayout();
    ASSERT_NE(CurrentSurface, nullptr);
    const int w = CurrentSurface->Width(), ht = CurrentSurface->Height();
    const int pitch = CurrentSurface->Pitch();
    uint32_t* bits = CurrentSurface->Bits();
    std::memset(bits, 0, size_t(pitch) * ht * 4);
    bits[50 * pitch + 100] = 0x00FFFFFF;
    bits[10 * pitch + 274] = 0x00FF8000;  // last column: its right neighbour is padding

    std::vector<uint32_t> expected(bits, bits + size_t(pitch) * ht);
    RenderState core = Plugin().Render;
    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(VisRender(&h.module), 0);
        BlurFrame(core, StateFrame(core, expected.data(), pitch));
        ExpectSamePicture(ReadWindowPixels(h.window, w, ht), Visible(expected.data(), pitch, w, ht),
                          w);
    }
    // It did change: the centre pixel has faded.
    EXPECT_LT(bits[50 * pitch + 100] & 0xFF, 0xFFu);
    EXPECT_NE(bits[50 * pitch + 100] & 0xFF, 0u);
}

// The whole default look with audio, time display aside: what the window
// shows after each render call is what the core's render pass makes of the
// same inputs on a copy of the state.
TEST(PresentPixels, RenderCallsShowWhatTheCoreDraws) {
    TestWindow main("PixelsMain", 300, 250, 275, 116);
    OutputWindowHarness h(main.hwnd(), DOCK_BOTTOM);
    Plugin().Settings.Osc_Mode = DefaultSettings().Osc_Mode | EFFECT_SOLID_ANALYZER |
                                 EFFECT_BASS_SPIN | EFFECT_FLOWER_SCOPE;
    Plugin().Settings.Osc_Mode &= ~EFFECT_TIME_DISPLAY;
    UpdateLayout();
    ASSERT_NE(CurrentSurface, nullptr);
    const int w = CurrentSurface->Width(), ht = CurrentSurface->Height();
    const int pitch = CurrentSurface->Pitch();
    uint32_t* bits = CurrentSurface->Bits();
    std::memset(bits, 0, size_t(pitch) * ht * 4);

    std::vector<uint32_t> expected(bits, bits + size_t(pitch) * ht);
    std::vector<uint32_t> feedback(size_t(w) * ht);
    RenderState core = Plugin().Render;
    core.FeedbackBuffer = feedback.data();
    for (int frame = 0; frame < 8; ++frame) {
        SCOPED_TRACE(frame);
        FillAudio(h.module, frame);
        EXPECT_EQ(VisRender(&h.module), 0);
        RenderFrame(core, Plugin().Settings, &h.module.spectrum[0][0], &h.module.waveform[0][0],
                    expected.data(), pitch);
        ExpectSamePicture(ReadWindowPixels(h.window, w, ht), Visible(expected.data(), pitch, w, ht),
                          w);
    }
    EXPECT_EQ(std::memcmp(core.PeakLevels, Plugin().Render.PeakLevels, sizeof core.PeakLevels), 0);
    int lit = 0;
    for (uint32_t p : Visible(bits, pitch, w, ht)) lit += p != 0;
    EXPECT_GT(lit, 100) << "the layers drew something";
}

// The time display is drawn after the layers and before the frame is shown.
TEST(PresentPixels, TimeDisplayIsShownWithTheFrame) {
    TestWindow main("PixelsMain", 300, 250, 275, 116);
    main.position = 83000;
    OutputWindowHarness h(main.hwnd(), DOCK_BOTTOM);
    Plugin().Settings.Osc_Mode = EFFECT_TIME_DISPLAY;
    Plugin().Settings.Osc_Fadeout = 128;  // clear: only the text is left
    UpdateLayout();
    ASSERT_NE(CurrentSurface, nullptr);
    const int w = CurrentSurface->Width(), ht = CurrentSurface->Height();
    EXPECT_EQ(VisRender(&h.module), 0);
    int lit = 0;
    for (uint32_t p : ReadWindowPixels(h.window, w, ht)) lit += p != 0;
    EXPECT_GT(lit, 0);
}

// Calls the divider holds back neither draw nor show anything.
TEST(PresentPixels, SkippedCallsShowNothingNew) {
    TestWindow main("PixelsMain", 300, 250, 275, 116);
    OutputWindowHarness h(main.hwnd(), DOCK_LITTLE_VIS);
    Plugin().Settings.Sa_Refresh = 1;
    Plugin().Settings.Osc_Mode = 0;
    Plugin().Settings.Osc_Fadeout = 128;
    Plugin().Settings.Osc_BG = 0x00336699;
    UpdateLayout();
    ASSERT_NE(CurrentSurface, nullptr);
    uint32_t* bits = CurrentSurface->Bits();
    for (int i = 0; i < 84 * 24; ++i) bits[i] = 0x00FFFFFF;
    CurrentSurface->Present();
    EXPECT_EQ(VisRender(&h.module), 0);  // first call: held back
    std::vector<uint32_t> shown = ReadWindowPixels(h.window, 81, 24);
    EXPECT_EQ(shown[0], 0x00FFFFFFu);
    EXPECT_EQ(shown[24 * 81 - 1], 0x00FFFFFFu);
    EXPECT_EQ(VisRender(&h.module), 0);  // second: cleared to the background and shown
    shown = ReadWindowPixels(h.window, 81, 24);
    EXPECT_EQ(shown[0], 0x00996633u);
    EXPECT_EQ(shown[24 * 81 - 1], 0x00996633u);
}

// A surface that could not get a buffer, or a lost feedback buffer: render
// calls return 0 and touch nothing.
TEST(PresentPixels, NoBufferMeansNothingDrawn) {
    TestWindow main("PixelsMain", 300, 250, 275, 116);
    OutputWindowHarness h(main.hwnd(), DOCK_LITTLE_VIS);
    Plugin().Settings.Osc_Fadeout = 128;
    UpdateLayout();
    ASSERT_NE(CurrentSurface, nullptr);
    uint32_t* bits = CurrentSurface->Bits();
    for (int i = 0; i < 84 * 24; ++i) bits[i] = 0x00ABCDEF;
    std::free(Plugin().Render.FeedbackBuffer);
    Plugin().Render.FeedbackBuffer = nullptr;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(VisRender(&h.module), 0);
    EXPECT_EQ(bits[0], 0x00ABCDEFu);
    EXPECT_EQ(Plugin().Render.RefreshCounter, 0) << "the divider still counts";

    ReleaseLayoutGlobals();
    EXPECT_EQ(VisRender(nullptr), 0);  // makes a surface again, draws nothing
    EXPECT_NE(CurrentSurface, nullptr);
}
