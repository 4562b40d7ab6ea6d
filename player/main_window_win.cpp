// The player's main window: the file name, the time and a progress bar,
// drawn in a small skin of its own. Borderless, so its window rectangle is
// exactly 275 x 116 (or 550 x 232) for the plug-in to dock to.
#include <cstdio>
#include <string>

#include "host/host_messages.h"
#include "player_win.h"
#include "utf8_file.h"

namespace {

// A Unicode window, so its title holds any file name.
const wchar_t* const kClassName = L"PelmplayMain";
const UINT_PTR kFeedTimer = 1;
// For the plug-in's menus and dialogs, whose loops are not ours: often
// enough to keep the queued blocks (a quarter second) full.
const UINT kFeedPeriodMs = 100;

const COLORREF kBackground = RGB(22, 26, 36);
const COLORREF kTitleBar = RGB(38, 44, 62);
const COLORREF kDim = RGB(120, 132, 160);
const COLORREF kText = RGB(214, 222, 240);
const COLORREF kLcd = RGB(110, 232, 160);
const COLORREF kBarBack = RGB(44, 50, 70);
const COLORREF kBarFill = RGB(96, 170, 255);

// Geometry in unscaled pixels (275 x 116).
const RECT kTimeBox = {10, 22, 110, 58};
const RECT kBar = {10, 80, 265, 88};

struct Scaled {
    int s;
    RECT operator()(const RECT& r) const { return RECT{r.left * s, r.top * s, r.right * s, r.bottom * s}; }
    int operator()(int v) const { return v * s; }
};

HFONT MakeFont(int height, bool bold, const char* face) {
    return CreateFontA(-height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, face);
}

void Fill(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// text is UTF-8.
void Text(HDC dc, const std::string& text, RECT r, HFONT font, COLORREF colour, UINT format) {
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, colour);
    const std::u16string wide = Utf8ToUtf16(text);
    DrawTextW(dc, reinterpret_cast<const wchar_t*>(wide.c_str()), int(wide.size()), &r,
              format | DT_NOPREFIX | DT_SINGLELINE);
    SelectObject(dc, old);
}

// A small play, pause or stop sign in the box r.
void StateSign(HDC dc, const RECT& r, PlayState state) {
    HBRUSH brush = CreateSolidBrush(kLcd);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (state == PlayState::Playing) {
        POINT p[3] = {{r.left, r.top}, {r.left + w, r.top + h / 2}, {r.left, r.top + h}};
        Polygon(dc, p, 3);
    } else if (state == PlayState::Paused) {
        RECT a = {r.left, r.top, r.left + w * 2 / 5, r.bottom};
        RECT b = {r.right - w * 2 / 5, r.top, r.right, r.bottom};
        FillRect(dc, &a, brush);
        FillRect(dc, &b, brush);
    } else {
        FillRect(dc, &r, brush);
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

// What the window shows that moves: when none of it changes, no repaint.
struct MainView {
    int32_t second = -1;
    PlayState state = PlayState::Stopped;
    int barPixels = -1;  // how much of the progress bar is filled
    bool silent = false;
    const std::string* title = nullptr;

    bool operator==(const MainView& o) const {
        return second == o.second && state == o.state && barPixels == o.barPixels && silent == o.silent &&
               title && o.title && *title == *o.title;
    }
};

// Fonts made once per scale: each one made and freed costs the system.
struct Fonts {
    HFONT small, normal, big;
};

const Fonts& FontsFor(int scale) {
    static Fonts fonts[2] = {};
    Fonts& f = fonts[scale > 1 ? 1 : 0];
    if (!f.small) {
        f.small = MakeFont(11 * scale, false, "Tahoma");
        f.normal = MakeFont(12 * scale, false, "Tahoma");
        f.big = MakeFont(30 * scale, true, "Tahoma");
    }
    return f;
}

MainView ViewNow(Player& player) {
    MainView view;
    const Transport& t = player.transport;
    view.state = t.state;
    view.second = PositionNowMs(player) / 1000;
    const RECT bar = Scaled{player.scale}(kBar);
    const int perMille = ProgressPerMille(t, HeardNow(player));
    view.barPixels = t.state == PlayState::Stopped || perMille <= 0
                         ? 0
                         : int((bar.right - bar.left) * int64_t(perMille) / 1000);
    view.silent = !WaveOutputOpen(player.wave);
    view.title = &player.title;
    return view;
}

std::string FormatTime(int32_t ms) {
    char text[32];
    const int32_t seconds = ms / 1000;
    std::snprintf(text, sizeof text, "%d:%02d", int(seconds / 60), int(seconds % 60));
    return text;
}

void Paint(HWND window, HDC target, const MainView& view) {
    Player& player = ThePlayer();
    const Scaled S{player.scale};
    RECT client;
    GetClientRect(window, &client);
    HDC dc = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, client.right, client.bottom);
    HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
    SetBkMode(dc, TRANSPARENT);
    const Fonts& fonts = FontsFor(player.scale);

    Fill(dc, client, kBackground);
    Fill(dc, RECT{0, 0, client.right, S(14)}, kTitleBar);
    Text(dc, "PELMPLAY", RECT{S(6), 0, client.right, S(14)}, fonts.small, kDim, DT_LEFT | DT_VCENTER);
    Text(dc, "x", RECT{0, 0, client.right - S(6), S(14)}, fonts.small, kDim, DT_RIGHT | DT_VCENTER);

    StateSign(dc, S(RECT{10, 29, 19, 38}), view.state);
    Text(dc, FormatTime(view.second * 1000),
         S(RECT{kTimeBox.left + 14, kTimeBox.top, kTimeBox.right + 10, kTimeBox.bottom}), fonts.big, kLcd,
         DT_LEFT | DT_VCENTER);

    std::string info;
    const Transport& t = player.transport;
    if (ShownLengthFrames(t) >= 0) info = FormatTime(PositionMs(t, ShownLengthFrames(t))) + "  ";
    else if (t.loopFrames > 0) info = FormatTime(PositionMs(t, t.loopFrames - 1) + 1) + " loop  ";
    info += std::to_string((t.sampleRate + 500) / 1000) + " kHz";
    info += view.silent ? "  (silent)" : "";
    Text(dc, *view.title, S(RECT{122, 24, 268, 40}), fonts.normal, kText, DT_LEFT | DT_END_ELLIPSIS);
    Text(dc, info, S(RECT{122, 42, 268, 56}), fonts.small, kDim, DT_LEFT);

    const RECT bar = S(kBar);
    Fill(dc, bar, kBarBack);
    if (view.barPixels > 0) {
        RECT done = bar;
        done.right = bar.left + view.barPixels;
        Fill(dc, done, kBarFill);
    }
    Text(dc, "X play  C pause  V stop  \xC2\xAB \xC2\xBB seek  K vis  Esc quit", S(RECT{10, 94, 268, 110}), fonts.small,
         kDim, DT_LEFT);

    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, oldBitmap);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

bool InBar(const Player& player, int x, int y) {
    const RECT bar = Scaled{player.scale}(RECT{kBar.left, kBar.top - 4, kBar.right, kBar.bottom + 4});
    return x >= bar.left && x < bar.right && y >= bar.top && y < bar.bottom;
}

void HandleKey(Player& player, WPARAM key) {
    switch (key) {
        case VK_LEFT: SeekBy(player, -5000); break;
        case VK_RIGHT: SeekBy(player, 5000); break;
        case 'X': Play(player); break;
        case 'C': TogglePause(player); break;
        case 'V': Stop(player); break;
        case 'K': ToggleVisualization(player); break;
        case 'Z': Rewind(player); break;  // one track: "previous" is its start
        case VK_UP: ChangeVolume(player.wave, +1); break;
        case VK_DOWN: ChangeVolume(player.wave, -1); break;
        case VK_ESCAPE: player.quitRequested = true; break;
        default: return;
    }
    InvalidateRect(player.mainWindow, nullptr, FALSE);
}

// What the window showed when it was last painted.
MainView shown;

LRESULT CALLBACK MainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Player& player = ThePlayer();
    switch (message) {
        case POSITION_QUERY_MESSAGE:
            if (lParam == POSITION_QUERY_LPARAM) {
                if (wParam == 0) return PositionNowMs(player);
                // wParam 1: the length in seconds, -1 when unknown.
                if (wParam == 1) {
                    const int64_t length = ShownLengthFrames(player.transport);
                    return length >= 0 ? LRESULT(length / player.transport.sampleRate) : -1;
                }
            }
            return 0;
        case WM_CREATE:
            SetTimer(window, kFeedTimer, kFeedPeriodMs, nullptr);
            return 0;
        case WM_TIMER:
            // Runs inside the plug-in's menus and dialogs too, so the sound
            // keeps flowing while they are open.
            if (wParam == kFeedTimer) {
                FeedAudio(player);
                UpdateMainWindow(player);
            }
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            shown = ViewNow(player);
            Paint(window, dc, shown);
            EndPaint(window, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_NCHITTEST: {
            // Drag the window by any part but the bar and the close mark.
            POINT p = {short(LOWORD(lParam)), short(HIWORD(lParam))};
            ScreenToClient(window, &p);
            RECT client;
            GetClientRect(window, &client);
            if (InBar(player, p.x, p.y)) return HTCLIENT;
            if (p.y < 14 * player.scale && p.x >= client.right - 16 * player.scale) return HTCLIENT;
            return HTCAPTION;
        }
        case WM_LBUTTONDOWN: {
            const int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
            if (InBar(player, x, y)) {
                const RECT bar = Scaled{player.scale}(kBar);
                SeekToPerMille(player, int((x - bar.left) * 1000 / (bar.right - bar.left)));
                InvalidateRect(window, nullptr, FALSE);
            } else if (y < 14 * player.scale) {
                player.quitRequested = true;
            }
            return 0;
        }
        case WM_KEYDOWN:
            HandleKey(player, wParam);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // Also posted by the plug-in as its window gains or loses focus.
            return 0;
        case WM_CLOSE:
            player.quitRequested = true;
            return 0;
        case WM_DESTROY:
            KillTimer(window, kFeedTimer);
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void UpdateMainWindow(Player& player) {
    if (player.mainWindow && !(ViewNow(player) == shown)) InvalidateRect(player.mainWindow, nullptr, FALSE);
}

bool RegisterMainWindow(HINSTANCE instance) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = MainProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
    wc.lpszClassName = kClassName;
    return RegisterClassW(&wc) != 0;
}

HWND CreateMainWindow(HINSTANCE instance, int scale, int x, int y) {
    HWND window = CreateWindowExW(WS_EX_APPWINDOW, kClassName, L"pelmplay",
                                  WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 275 * scale, 116 * scale,
                                  nullptr, nullptr, instance, nullptr);
    return window;
}
