/*
 * Holds the state and buffers that the shared render pass needs and calls it once per video frame.
 * A renderer is set up by MakeOfflineRenderer first; RenderMoment then analyses audio and hands
 * the bytes to RenderBytes, which draws into the renderer's own pixels.
 */
#include "offline_render.h"

#include "preset.h"
#include "render/levels.h"
#include "render/post_process.h"
#include "time_text.h"

// For 7 * 3 / 2: the whole part gives 3 * 3 = 9, the remainder (1 * 3 + 1) / 2 = 2, together 11,
// which is 10.5 rounded up.
int64_t ScaleRoundingUp(int64_t value, int64_t num, int64_t den) {
    // Split so that hours of input at a high rate cannot overflow.
    return value / den * num + (value % den * num + den - 1) / den;
}

void MakeOfflineRenderer(OfflineRenderer& r, const VisSettings& settings, int width, int height) {
    r.state = InitialRenderState();
    BuildLevelTable(r.state);
    r.settings = settings;
    BuildFadeTable(r.state, r.settings);
    r.state.TextHeight = TIME_FONT_HEIGHT;
    ResizeOfflineFrame(r, width, height);
    MakeAudioAnalyzer(r.analyzer);
}

void ResizeOfflineFrame(OfflineRenderer& r, int width, int height) {
    r.state.FrameWidth = width;
    r.state.FrameHeight = height;
    r.pitch = (width + 3) & ~3;
    // A new surface starts black, the feedback copy zero-filled.
    r.pixels.assign(static_cast<size_t>(r.pitch) * height, 0);
    r.feedback.assign(static_cast<size_t>(width) * height, 0);
    // The state borrows raw pointers to the buffer and the plan, so both must be set again
    // whenever these are replaced.
    r.state.FeedbackBuffer = r.feedback.data();
    r.zoomPlan.reset(MakeZoomPlan(width, height));
    r.state.zoomPlan = r.zoomPlan.get();
}

FrameView RendererView(OfflineRenderer& r) {
    return FrameView{r.pixels.data(), r.pitch, r.state.FrameWidth, r.state.FrameHeight};
}

RenderOutcome RenderBytes(OfflineRenderer& r, const uint8_t* spectrum, const int8_t* waveform,
                          int32_t positionMs) {
    const RenderOutcome outcome =
        RenderFrame(r.state, r.settings, spectrum, waveform, r.pixels.data(), r.pitch);
    // The time is drawn only over a newly drawn frame.
    if (outcome == RENDER_DRAWN && (r.settings.Osc_Mode & EFFECT_TIME_DISPLAY))
        DrawTimeText(RendererView(r), r.settings.TimeDisp_Mode, r.settings.TimeDisp_Color,
                     positionMs);
    return outcome;
}

RenderOutcome RenderMoment(OfflineRenderer& r, const int16_t* window, int32_t positionMs) {
    AnalyzeAudio(r.analyzer, window, ANALYSIS_SPAN, ANALYSIS_LEAD, r.audio);
    return RenderBytes(r, &r.audio.spectrum[0][0], &r.audio.waveform[0][0], positionMs);
}

bool ResolveSettings(const RenderOptions& options, VisSettings& settings, std::string& error) {
    settings = DefaultSettings();
    return ApplyLookOptions(options.presetPath, options.assignments, settings, error);
}
