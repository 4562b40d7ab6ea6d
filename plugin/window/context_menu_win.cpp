#include "window/context_menu_win.h"

#include "host/plugin_globals_win.h"
#include "window/menu_checks.h"
#include "window/menu_ids.h"

void ShowContextMenu(HWND window) {
    auto* module = reinterpret_cast<HostVisModule*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!module) return;
    // A fresh copy each time, so no check mark is left from the last showing.
    HMENU menu = LoadMenuA(static_cast<HINSTANCE>(module->instance),
                           MAKEINTRESOURCEA(CONTEXT_MENU_RESOURCE));
    if (!menu) return;
    POINT at{};
    GetCursorPos(&at);
    const MenuChecks checks = CheckedMenuItems(Plugin().Settings);
    for (int i = 0; i < checks.count; ++i)
        CheckMenuItem(menu, checks.ids[i], MF_BYCOMMAND | MF_CHECKED);
    // The first popup only holds the items; it is what the user sees.
    if (HMENU items = GetSubMenu(menu, 0))
        TrackPopupMenu(items, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, window,
                       nullptr);
    DestroyMenu(menu);
}
