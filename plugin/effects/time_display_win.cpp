#include "effects/time_display_win.h"

#include "effects/time_display.h"
#include "host/host_messages.h"
#include "host/plugin_globals_win.h"
#include "surface/frame_surface_win.h"

void DrawTimeDisplay(HostVisModule* module) {
    PluginGlobals& g = Plugin();

    // Asked before the drawing DC is taken, so that nothing the player does
    // while it answers can find the surface's DC held. The answer is the
    // playing position in milliseconds.
    int32_t ms = 0;
    if (module && module->parentWindow)
        ms = static_cast<int32_t>(SendMessageA(static_cast<HWND>(module->parentWindow),
                                               POSITION_QUERY_MESSAGE, 0, POSITION_QUERY_LPARAM));
    char text[TIME_TEXT_SIZE];
    FormatTimeText(ms, text);

    const TimeTextRect r = TimeDisplayRect(g.Settings.TimeDisp_Mode, g.Render.FrameWidth,
                                           g.Render.FrameHeight, g.Render.TextHeight);
    RECT rect = {r.left, r.top, r.right, r.bottom};
    UINT format = DT_VCENTER;
    switch (TimeDisplayAlign(g.Settings.TimeDisp_Mode)) {
    case TIME_ALIGN_CENTER: format |= DT_CENTER; break;
    case TIME_ALIGN_RIGHT: format |= DT_RIGHT; break;
    case TIME_ALIGN_LEFT: break;
    }

    FrameSurface* surface = CurrentSurface;
    if (!surface) return;
    HDC dc = surface->GetDrawDC();
    if (!dc) return;
    SetTextColor(dc, static_cast<COLORREF>(g.Settings.TimeDisp_Color));
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text, -1, &rect, format);
    // The next frame works on the pixels directly: let GDI finish first.
    GdiFlush();
    surface->ReleaseDrawDC(dc);
}
