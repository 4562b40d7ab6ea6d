#include "window/output_window_proc_win.h"

#include "window/update_layout_win.h"

// The lifecycle's part of the window procedure; the menu and the forwarding
// of input to the player grow here.
LRESULT CALLBACK OutputWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
    case WM_ERASEBKGND:
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) DestroyWindow(window);
        return 0;
    case WM_LBUTTONDBLCLK:
        DestroyWindow(window);
        return 0;
    case WM_TIMER:
        UpdateLayout();
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
