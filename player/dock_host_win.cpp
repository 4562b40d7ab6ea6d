// The optional dock window of class "aO": it tells the plug-in to sit in
// its client area and moves when the plug-in forwards a left-button drag.
#include "host/host_messages.h"
#include "player_win.h"

namespace {

struct Drag {
    bool active = false;
    POINT start{};
    RECT origin{};
};
Drag drag;

void EndDrag(HWND window) {
    if (!drag.active) return;
    drag.active = false;
    if (GetCapture() == window) ReleaseCapture();
}

LRESULT CALLBACK DockHostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case DockRectQuery: {
            RECT* answer = reinterpret_cast<RECT*>(wParam);
            if (!answer) return 0;
            RECT client;
            GetClientRect(window, &client);
            POINT topLeft = {0, 0};
            ClientToScreen(window, &topLeft);
            *answer = RECT{topLeft.x, topLeft.y, topLeft.x + client.right, topLeft.y + client.bottom};
            return 1;
        }
        case WM_LBUTTONDOWN:
            // Sent by the plug-in from its own window (and ours when the
            // client shows): follow the pointer until the button is let go.
            drag.active = true;
            GetCursorPos(&drag.start);
            GetWindowRect(window, &drag.origin);
            SetCapture(window);
            return 0;
        case WM_MOUSEMOVE:
            if (drag.active) {
                if (!(GetKeyState(VK_LBUTTON) & 0x8000)) {
                    EndDrag(window);
                    return 0;
                }
                POINT now;
                GetCursorPos(&now);
                SetWindowPos(window, nullptr, drag.origin.left + now.x - drag.start.x,
                             drag.origin.top + now.y - drag.start.y, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            return 0;
        case WM_LBUTTONUP:
            EndDrag(window);
            return 0;
        case WM_CAPTURECHANGED:
            drag.active = false;
            return 0;
        case WM_KEYDOWN:
            // Keys pressed here go where the plug-in sends its own.
            PostMessageA(ThePlayer().mainWindow, message, wParam, lParam);
            return 0;
        case WM_CLOSE:
            ThePlayer().quitRequested = true;
            return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

bool RegisterDockHost(HINSTANCE instance) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DockHostProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = DOCK_HOST_CLASS;
    return RegisterClassA(&wc) != 0;
}

HWND CreateDockHost(HINSTANCE instance, int scale, int x, int y) {
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    RECT frame = {0, 0, 275 * scale, 116 * scale};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    return CreateWindowExA(0, DOCK_HOST_CLASS, "Pelm", style, x, y, frame.right - frame.left,
                           frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
}
