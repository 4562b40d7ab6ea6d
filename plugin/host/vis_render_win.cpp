#include "host/entry_points_win.h"

#include "effects/time_display_win.h"
#include "host/plugin_globals_win.h"
#include "render/render_pass.h"
#include "surface/frame_surface_win.h"
#include "window/update_layout_win.h"

int32_t PELM_CDECL VisRender(HostVisModule* module) {
    UpdateLayout();
    PluginGlobals& g = Plugin();
    if (!module) return 0;

    FrameSurface* surface = CurrentSurface;
    uint32_t* frame = surface ? surface->Bits() : nullptr;
    const int32_t pitch = surface ? surface->Pitch() : 0;
    // Without its feedback buffer, or with a frame size the buffer does not
    // have, the pass must not touch the pixels: it draws nothing this call.
    if (!surface || !g.Render.FeedbackBuffer || surface->Width() != g.Render.FrameWidth ||
        surface->Height() != g.Render.FrameHeight || pitch < g.Render.FrameWidth) {
        frame = nullptr;
    }

    const RenderOutcome outcome = RenderFrame(g.Render, g.Settings, &module->spectrum[0][0],
                                              &module->waveform[0][0], frame, pitch);
    if (outcome == RENDER_DRAWN) {
        if (g.Settings.Osc_Mode & EFFECT_TIME_DISPLAY) DrawTimeDisplay(module);
        CurrentSurface->Present();
    }
    return 0;
}
