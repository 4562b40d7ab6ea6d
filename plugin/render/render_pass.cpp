/*
 * Turns one call into at most one drawn frame. RenderFrame updates the peak levels, asks the
 * refresh divider whether this call draws, has the previous picture post-processed and then passes
 * the layers a context built from the frame size. Levels, counter and effect states live in
 * RenderState and carry over from call to call.
 */
#include "render/render_pass.h"

#include "effects/layers.h"
#include "render/levels.h"
#include "render/post_process.h"

// Tests the count from before this call, so Sa_Refresh calls are held back between two that pass:
// with 2 the old count runs 0, 1, 2 and every third call draws. With 0 no call waits.
static bool PassesRefreshDivider(RenderState& state, int32_t saRefresh) {
    const int32_t old = state.RefreshCounter;
    // Wraps instead of overflowing when a huge Sa_Refresh keeps it counting.
    state.RefreshCounter = static_cast<int32_t>(static_cast<uint32_t>(old) + 1u);
    if (saRefresh > old) return false;
    state.RefreshCounter = 0;
    return true;
}

// The mask bits are independent, so several layers can share a frame. The order of the tests is
// the drawing order, and changing it changes which layer draws over which.
static void DrawLayers(RenderState& state, const VisSettings& s, const LayerContext& ctx,
                       const int8_t* waveform) {
    const int32_t mask = s.Osc_Mode;
    const uint8_t* levels = state.PeakLevels;
    if (mask & EFFECT_BASS_SPIN)
        DrawBassSpin(ctx, levels, s.Osc_Colors[COLORS_BASS_SPIN], s.BS_mode, state.bassSpin);
    if (mask & EFFECT_OSC_STARS)
        DrawOscStars(ctx, waveform, s.Osc_Colors[COLORS_OSC_STARS], state.stars);
    if (mask & EFFECT_SOLID_SCOPE) DrawSolidScope(ctx, waveform, s.Osc_Colors[COLORS_SOLID_SCOPE]);
    if (mask & EFFECT_NORMAL_SCOPE)
        DrawNormalScope(ctx, waveform, s.Osc_Colors[COLORS_NORMAL_SCOPE]);
    if (mask & EFFECT_SOLID_ANALYZER)
        DrawSolidAnalyzer(ctx, levels, s.Osc_Colors[COLORS_SOLID_ANALYZER]);
    if (mask & EFFECT_LINE_ANALYZER)
        DrawLineAnalyzer(ctx, levels, s.Osc_Colors[COLORS_LINE_ANALYZER]);
    if (mask & EFFECT_FLOWER_SCOPE)
        DrawFlowerScope(ctx, waveform, s.Osc_Colors[COLORS_FLOWER_SCOPE], s.Osc_FlowComplex);
    if (mask & EFFECT_SPECTRUM_RADAR)
        DrawSpectrumRadar(ctx, levels, s.Osc_Colors[COLORS_SPECTRUM_RADAR], state.radar);
}

RenderOutcome RenderFrame(RenderState& state, const VisSettings& settings,
                          const uint8_t* spectrum, const int8_t* waveform, uint32_t* frame,
                          int32_t pitch, LayerContext* layerContext) {
    int32_t colorShift = 1;
    // Levels fall on every call, drawn or not.
    UpdatePeakLevels(state, spectrum, settings.Sa_Falloff);
    if (!PassesRefreshDivider(state, settings.Sa_Refresh)) return RENDER_SKIPPED;

    // A frame without pixels (no buffer, or a zero-sized window) has nothing
    // to draw or show; this also keeps 288 / FrameWidth away from zero.
    const FrameView view = StateFrame(state, frame, pitch);
    if (!FrameHasPixels(view)) return RENDER_NULL_FRAME;

    // Has to come before the layers, which draw onto its result, and before ctx is filled:
    // colorShift goes in as 1 and may come back as 0.
    PostProcessFrame(state, settings, view, colorShift);

    // Stands in for a null waveform at full block size, so the layers get a readable block either
    // way.
    static const int8_t silence[AUDIO_BLOCK_CHANNELS * AUDIO_BLOCK_LENGTH] = {};
    LayerContext ctx;
    ctx.frame = view;
    ctx.colorShift = colorShift;
    // A 262 x 95 frame gives about 1.099 samples per column and a height scale of about 0.186.
    ctx.samplesPerColumn = static_cast<float>(288.0 / view.width);
    ctx.heightScale = static_cast<float>(view.height * (1.0 / 512));
    UpdateScopeTables(state.scopeTables, ctx.heightScale, ctx.samplesPerColumn, view.height,
                      view.width);
    ctx.scopeTables = &state.scopeTables;
    // The copy still points at the state's own scopeTables, so it must not outlive the state.
    if (layerContext) *layerContext = ctx;
    DrawLayers(state, settings, ctx, waveform ? waveform : silence);
    return RENDER_DRAWN;
}
