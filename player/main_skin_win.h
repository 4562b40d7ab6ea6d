// The main window's picture, kept in a bitmap of its own between paints:
// a change redraws only the parts it touches, and a paint only copies.
#pragma once
#include <windows.h>

#include <string>

#include "main_view.h"

struct MainSkin {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ oldBitmap = nullptr;
    int scale = 1;  // 2 with --double
    int width = 0, height = 0;
};

// 275 x 116 pixels times scale. False when the system has no room for it.
bool MakeMainSkin(MainSkin& skin, int scale);
void FreeMainSkin(MainSkin& skin);

// Draws `parts` of the view; title and info (UTF-8) are read only when
// their parts are drawn. Returns the rectangle that changed.
RECT DrawMainParts(MainSkin& skin, const MainView& view, unsigned parts, const std::string& title,
                   const std::string& info);

// The progress bar, where a click seeks.
RECT MainBarRect(int scale);
