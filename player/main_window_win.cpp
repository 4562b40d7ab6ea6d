// The player's main window: the file name, the time and a progress bar,
// drawn in a small skin of its own. Borderless, so its window rectangle is
// exactly 275 x 116 (or 550 x 232) for the plug-in to dock to.
#include <string>

#include "host/host_messages.h"
#include "main_skin_win.h"
#include "player_win.h"
#include "utf8_file.h"

namespace {

// A Unicode window, so its title holds any file name.
const wchar_t* const kClassName = L"PelmplayMain";
// Keeps the sound fed while a loop that is not ours runs: a menu, a
// dialog, a message box, a window being dragged. Often enough to keep the
// queued blocks (a quarter second) full. Our own loop feeds by itself, so
// the timer runs only while such a loop does: each wake-up costs trips to
// the system.
const UINT_PTR kFeedTimer = 1;
const UINT kFeedPeriodMs = 100;
bool feedTimerOn = false;
bool feedTimerAlways = false;  // when modal loops cannot be watched
HHOOK modalWatch = nullptr;

void StartFeedTimer(HWND window) {
    if (feedTimerOn || !window) return;
    feedTimerOn = SetTimer(window, kFeedTimer, kFeedPeriodMs, nullptr) != 0;
}

// Menus, dialogs, message boxes and the loop that drags a window show
// each message they take here before they handle it.
LRESULT CALLBACK ModalLoopMessage(int code, WPARAM wParam, LPARAM lParam) {
    StartFeedTimer(ThePlayer().mainWindow);
    return CallNextHookEx(modalWatch, code, wParam, lParam);
}

// The picture shown, and the view it shows.
MainSkin skin;
MainView shown;
bool skinDrawn = false;

MainView ViewNow(Player& player) {
    MainView view;
    const Transport& t = player.transport;
    view.state = t.state;
    const int64_t heard = HeardNow(player);
    view.second = PositionMs(t, heard) / 1000;
    const RECT bar = MainBarRect(player.scale);
    const int perMille = ProgressPerMille(t, heard);
    view.barPixels = t.state == PlayState::Stopped || perMille <= 0
                         ? 0
                         : int((bar.right - bar.left) * int64_t(perMille) / 1000);
    view.silent = !WaveOutputOpen(player.wave);
    return view;
}

// Draws what changed into the skin; true when there is a skin to show.
bool Redraw(Player& player, const MainView& view, unsigned parts, RECT& changed) {
    if (!skin.dc && !MakeMainSkin(skin, player.scale)) return false;
    const std::string info = parts & MAIN_PART_INFO ? MainInfoText(player.transport, view.silent) : std::string();
    changed = DrawMainParts(skin, view, parts, player.title, info);
    shown = view;
    skinDrawn = true;
    return true;
}

bool InBar(const Player& player, int x, int y) {
    // A little above and below the bar counts too.
    const RECT bar = MainBarRect(player.scale);
    const int slack = 4 * player.scale;
    return x >= bar.left && x < bar.right && y >= bar.top - slack && y < bar.bottom + slack;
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
    UpdateMainWindow(player);
}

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
            modalWatch = SetWindowsHookExW(WH_MSGFILTER, ModalLoopMessage, nullptr, GetCurrentThreadId());
            feedTimerAlways = !modalWatch;
            if (feedTimerAlways) StartFeedTimer(window);
            return 0;
        case WM_ENTERSIZEMOVE:
            // A move from the keyboard takes no message until a key comes.
            StartFeedTimer(window);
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
            RECT all;
            if (!skinDrawn) Redraw(player, ViewNow(player), MAIN_PART_ALL, all);
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            const RECT& r = ps.rcPaint;
            if (skin.dc) BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, skin.dc, r.left, r.top, SRCCOPY);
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
                const RECT bar = MainBarRect(player.scale);
                SeekToPerMille(player, int((x - bar.left) * 1000 / (bar.right - bar.left)));
                UpdateMainWindow(player);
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
            feedTimerOn = false;
            if (modalWatch) UnhookWindowsHookEx(modalWatch);
            modalWatch = nullptr;
            FreeMainSkin(skin);
            skinDrawn = false;
            return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

void UpdateMainWindow(Player& player) {
    // Before the first paint there is nothing shown to compare with.
    if (!skinDrawn || !player.mainWindow) return;
    const MainView now = ViewNow(player);
    const unsigned parts = ChangedMainParts(shown, now);
    RECT changed;
    if (!parts || !Redraw(player, now, parts, changed)) return;
    // Copied straight to the screen: a paint message would cost a pass
    // through the queue and several trips to the system more.
    HDC dc = GetDC(player.mainWindow);
    if (!dc) return;
    BitBlt(dc, changed.left, changed.top, changed.right - changed.left, changed.bottom - changed.top, skin.dc,
           changed.left, changed.top, SRCCOPY);
    ReleaseDC(player.mainWindow, dc);
}

void OwnLoopRunning(Player& player) {
    if (!feedTimerOn || feedTimerAlways) return;
    KillTimer(player.mainWindow, kFeedTimer);
    feedTimerOn = false;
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
