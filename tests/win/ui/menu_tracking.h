// Looks at the context menu while it is tracked (the tracking is modal, so
// a thread timer does it), then closes it or types keys into it.
#pragma once
#include <windows.h>

#include <vector>

struct SeenMenu {
    int timesOpen = 0;
    RECT rect{};
    POINT cursor{};
    std::vector<UINT> checked;  // of the ids asked for
};

// Sends message to window, which is to open the menu; meanwhile reads the
// check state of `ids` in the open menu, then types `keys` into it (each as
// key-down and character), or closes it when there are none.
SeenMenu TrackWhile(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                    std::vector<UINT> ids, std::vector<WPARAM> keys = {});
