/*
 * TrackWhile leaves its arguments in file-level variables, because a timer callback takes no user
 * data, and then sends the message. LookAtMenu polls every 50 ms until a menu is visible and fills
 * the caller's result.
 */
#include "menu_tracking.h"

namespace {

SeenMenu* seen = nullptr;
std::vector<UINT> idsToRead;
std::vector<WPARAM> keysToType;

void CALLBACK LookAtMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND popup = FindWindowA("#32768", nullptr);
    // The timer keeps running here, so a menu that is slow to appear is found on a later tick.
    if (!seen || !popup || !IsWindowVisible(popup)) return;
    KillTimer(nullptr, timer);
    ++seen->timesOpen;
    GetWindowRect(popup, &seen->rect);
    GetCursorPos(&seen->cursor);
    HMENU menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
    for (UINT id : idsToRead) {
        // 0xFFFFFFFF means that the menu has no such item.
        const UINT state = menu ? GetMenuState(menu, id, MF_BYCOMMAND) : 0xFFFFFFFF;
        if (state != 0xFFFFFFFF && (state & MF_CHECKED)) seen->checked.push_back(id);
    }
    if (keysToType.empty()) {
        EndMenu();
        return;
    }
    for (WPARAM key : keysToType) {
        PostMessageA(popup, WM_KEYDOWN, key, 0);
        // Sets the lower-case bit: 'L' (0x4C) becomes 'l' (0x6C).
        if (key >= 'A' && key <= 'Z') PostMessageA(popup, WM_CHAR, key | 0x20, 0);
    }
}

}  // namespace

SeenMenu TrackWhile(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                    std::vector<UINT> ids, std::vector<WPARAM> keys) {
    SeenMenu result;
    seen = &result;
    idsToRead = std::move(ids);
    keysToType = std::move(keys);
    UINT_PTR timer = SetTimer(nullptr, 0, 50, LookAtMenu);
    SendMessageA(window, message, wParam, lParam);
    KillTimer(nullptr, timer);
    seen = nullptr;
    return result;
}
