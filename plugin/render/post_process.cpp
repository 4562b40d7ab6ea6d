/*
 * Applies at most one of zoom, clear, blur or fade to the frame, as the two fade settings choose.
 */
#include "render/post_process.h"

void PostProcessFrame(RenderState& state, const VisSettings& settings, FrameView frame,
                      int32_t& colorShift) {
    if (!FrameHasPixels(frame)) return;
    const int32_t fadeout = settings.Osc_Fadeout;
    const int32_t fadeblur = settings.Osc_Fadeblur;
    if (fadeout < 128 && fadeblur == 2) {
        ZoomFeedback(state, frame);
    } else if (fadeout >= 128) {
        // From 128 up, clearing wins over any fadeblur.
        ClearFrame(state, settings, frame);
        colorShift = 0;
    } else if (fadeblur == 1) {
        BlurFrame(state, frame);
    } else if (fadeout != 0) {
        FadeFrame(state, frame);
    }
}
