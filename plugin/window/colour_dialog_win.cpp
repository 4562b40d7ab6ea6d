#include "window/colour_dialog_win.h"

#include <commdlg.h>

#include "host/plugin_globals_win.h"
#include "render/post_process.h"

void RunColourDialog(HWND owner, int32_t& colour) {
    CHOOSECOLORA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.rgbResult = static_cast<COLORREF>(colour);
    // Kept for the whole run, so the user's own colours come back next time.
    dialog.lpCustColors = Plugin().CustomColors;
    dialog.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (ChooseColorA(&dialog)) colour = static_cast<int32_t>(dialog.rgbResult);
    BuildFadeTable(Plugin().Render, Plugin().Settings);
}
