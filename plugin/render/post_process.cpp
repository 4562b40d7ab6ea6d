#include "render/post_process.h"

void PostProcessFrame(RenderState& state, const VisSettings& settings, uint32_t* frame,
                      int32_t pitch, int32_t& colorShift) {
    if (!frame || !FrameHasPixels(state.FrameWidth, state.FrameHeight, pitch)) return;
    const int32_t fadeout = settings.Osc_Fadeout;
    const int32_t fadeblur = settings.Osc_Fadeblur;
    if (fadeout < 128 && fadeblur == 2) {
        ZoomFeedback(state, frame, pitch);
    } else if (fadeout >= 128) {
        ClearFrame(state, settings, frame, pitch);
        colorShift = 0;
    } else if (fadeblur == 1) {
        BlurFrame(state, frame, pitch);
    } else if (fadeout != 0) {
        FadeFrame(state, frame, pitch);
    }
}
