#include "host/plugin_globals_win.h"

#include "surface/frame_surface_win.h"

namespace {

PluginGlobals MakeGlobals() {
    PluginGlobals g{};
    g.Settings = DefaultSettings();
    g.Render = InitialRenderState();
    // Impossible values, so the first layout pass always places and sizes.
    g.LastPlacement = Placement{-1, -1, -1000, -1000};
    return g;
}

PluginGlobals globals = MakeGlobals();

}  // namespace

PluginGlobals& Plugin() {
    return globals;
}

FrameSurface* CurrentSurface = nullptr;
