/*
 * Checks that the layout keeps a zoom plan fitted to the current surface, and that zooming through
 * it gives the same words as the scalar zoom. The test lays out two docked sizes, compares after
 * each UpdateLayout, then releases the surface and expects plan and feedback buffer to go with it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "layout_harness.h"
#include "render/zoom_paths.h"
#include "win_test_support.h"
#include "window/update_layout_win.h"

namespace {

// The surface's frame zoomed through the layout's own plan is the frame
// zoomed pixel by pixel.
void ExpectZoomOfTheSurfaceIsExact() {
    PluginGlobals& g = Plugin();
    ASSERT_NE(CurrentSurface, nullptr);
    const int32_t pitch = CurrentSurface->Pitch();
    const FrameView view = StateFrame(g.Render, CurrentSurface->Bits(), pitch);
    uint32_t seed = 99;
    // Whole rows of pitch words are seeded and later compared, so at width 275 the 276th word
    // counts too: a zoom that treated the padding differently would fail.
    for (int32_t i = 0; i < pitch * view.height; ++i) {
        seed = seed * 1664525u + 1013904223u;
        view.pixels[i] = seed;
    }
    std::vector<uint32_t> expected(view.pixels, view.pixels + pitch * view.height);
    std::vector<uint32_t> feedback(static_cast<size_t>(view.width) * view.height);
    RenderState reference = g.Render;
    // The copied state needs its own feedback memory, or both zooms would write to one buffer.
    reference.FeedbackBuffer = feedback.data();
    ZoomFeedbackScalar(reference, FrameView{expected.data(), pitch, view.width, view.height});
    ZoomFeedback(g.Render, view);
    for (int32_t i = 0; i < pitch * view.height; ++i)
        ASSERT_EQ(view.pixels[i], expected[i]) << "word " << i;
}

}  // namespace

// The plan comes and goes with the feedback buffer, always for the
// surface's size.
TEST(ZoomPlanLayout, MadeWithEachSurfaceAndFreedWithIt) {
    TestWindow main("LayoutMain", 300, 250, 275, 116);
    OutputWindowHarness h(main.hwnd(), DOCK_BOTTOM);
    UpdateLayout();
    EXPECT_TRUE(ZoomPlanFits(Plugin().Render.zoomPlan, 275, 116));
    ExpectZoomOfTheSurfaceIsExact();

    Plugin().Settings.DockToBottom = DOCK_LITTLE_VIS_NO_TIME;
    UpdateLayout();
    EXPECT_TRUE(ZoomPlanFits(Plugin().Render.zoomPlan, 83, 41));
    ExpectZoomOfTheSurfaceIsExact();

    ReleaseSurface();
    EXPECT_EQ(Plugin().Render.zoomPlan, nullptr);
    EXPECT_EQ(Plugin().Render.FeedbackBuffer, nullptr);
}
