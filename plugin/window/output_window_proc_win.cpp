/*
 * Handles the output window's messages. Menu choices go through ApplyMenuCommand and its
 * follow-up, painting goes to the current surface, and the timer drives UpdateLayout. Focus
 * changes and unused keys are posted to the player's main window, while left clicks are sent to
 * the dock host. Settings and surface are shared globals, so a command's effect is there for the
 * next pass to read.
 */
#include "window/output_window_proc_win.h"

#include "host/plugin_globals_win.h"
#include "render/post_process.h"
#include "settings/presets_win.h"
#include "surface/frame_surface_win.h"
#include "window/colour_dialog_win.h"
#include "window/context_menu_win.h"
#include "window/menu_commands.h"
#include "window/update_layout_win.h"

namespace {

// The player's main window, read through the module record that start-up
// stores in the window's user data; null before that.
HWND HostWindowOf(HWND window) {
    auto* module = reinterpret_cast<HostVisModule*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    return module ? static_cast<HWND>(module->parentWindow) : nullptr;
}

// Posting to a null window would land in our own queue; drop it instead.
void PostToHost(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (HWND host = HostWindowOf(window)) PostMessageA(host, message, wParam, lParam);
}

void RunMenuCommand(HWND window, uint16_t id) {
    PluginGlobals& g = Plugin();
    const MenuCommandResult result = ApplyMenuCommand(g.Settings, id);
    switch (result.followUp) {
    case MenuFollowUp::Nothing:
        break;
    case MenuFollowUp::RebuildFadeTable:
        BuildFadeTable(g.Render, g.Settings);
        break;
    case MenuFollowUp::ChooseColor:
        // The pointer is set for this follow-up and leads into g.Settings. No BuildFadeTable call
        // is needed here, because RunColourDialog makes it itself.
        RunColourDialog(window, *result.color);
        break;
    case MenuFollowUp::LoadPreset:
        LoadPreset();
        break;
    case MenuFollowUp::SavePreset:
        SavePreset();
        break;
    case MenuFollowUp::CloseWindow:
        DestroyWindow(window);
        break;
    }
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    // There is no surface before the first layout pass or after ReleaseSurface. BeginPaint and
    // EndPaint must still run, or the area stays invalid and WM_PAINT keeps coming.
    if (CurrentSurface && dc) CurrentSurface->PaintTo(dc);
    EndPaint(window, &paint);
}

void KeyDown(HWND window, WPARAM key, LPARAM lParam) {
    switch (key) {
    case VK_ESCAPE:
        DestroyWindow(window);
        break;
    case VK_SPACE: {
        // The menu opens where the pointer is: put it on our top-left corner.
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        SetCursorPos(origin.x, origin.y);
        // Sent, not posted, and only after the pointer has moved, since ShowContextMenu reads the
        // pointer's position.
        SendMessageA(window, WM_RBUTTONUP, 0, 0);
        break;
    }
    case VK_HOME:
        SendMessageA(window, WM_COMMAND, IDM_PRESET_LOAD, 0);
        break;
    default:
        PostToHost(window, WM_KEYDOWN, key, lParam);
    }
}

// Hands a left-button message to the dock host in its own client coordinates.
void ForwardLeftButton(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND dockHost = Plugin().DockHostWindow;
    if (!dockHost) return;
    POINT at{static_cast<LONG>(LOWORD(lParam)), static_cast<LONG>(HIWORD(lParam))};
    ClientToScreen(window, &at);
    ScreenToClient(dockHost, &at);
    // Only the low 16 bits of each coordinate travel: -5 goes out as 65531, which a signed 16-bit
    // read turns back into -5.
    SendMessageA(dockHost, message, wParam, MAKELPARAM(at.x & 0xFFFF, at.y & 0xFFFF));
}

}  // namespace

LRESULT CALLBACK OutputWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
    case WM_ERASEBKGND:
        // For WM_CREATE zero lets creation go on; for WM_ERASEBKGND it skips the default
        // background fill.
        return 0;
    case WM_DESTROY:
        // Ends the thread's message loop. Escape, a double click and the close command all arrive
        // here through DestroyWindow.
        PostQuitMessage(0);
        return 0;
    case WM_SETFOCUS:
        PostToHost(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(window), 0);
        return 0;
    case WM_KILLFOCUS:
        // wParam is the window gaining the focus. When that is the main window itself, it is not
        // told of a loss.
        if (reinterpret_cast<HWND>(wParam) != HostWindowOf(window))
            PostToHost(window, WM_KILLFOCUS, wParam, 0);
        return 0;
    case WM_PAINT:
        Paint(window);
        return 0;
    case WM_KEYDOWN:
        KeyDown(window, wParam, lParam);
        return 0;
    case WM_KEYUP:
        PostToHost(window, WM_KEYUP, wParam, lParam);
        return 0;
    case WM_COMMAND:
        // The high word tells menu from accelerator or control, so only the low word is the id.
        RunMenuCommand(window, LOWORD(wParam));
        return 0;
    case WM_TIMER:
        UpdateLayout();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        ForwardLeftButton(window, message, wParam, lParam);
        return 0;
    case WM_LBUTTONDBLCLK:
        DestroyWindow(window);
        return 0;
    case WM_RBUTTONUP:
        ShowContextMenu(window);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
