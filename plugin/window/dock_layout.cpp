#include "window/dock_layout.h"

#include "settings/vis_settings.h"

namespace {

// One row of the placement table at normal size: the window's size and its
// offset from the main window's left and top edges.
struct DockRow {
    int32_t width, height, dx, dy;
};

DockRow NormalRow(int32_t dockMode, bool tall) {
    switch (dockMode) {
    case DOCK_BOTTOM: return {275, 116, 0, 14};  // tall: below the main window instead
    case DOCK_TOP: return {275, 116, 0, -116};
    case DOCK_LEFT: return {275, 116, -275, 0};
    case DOCK_RIGHT: return {275, 116, 275, 0};  // from the left edge, not the right
    case DOCK_LITTLE_VIS: return {81, 24, 22, 40};
    case DOCK_LITTLE_VIS_NO_TIME: return {83, 41, 20, 23};
    default: return tall ? DockRow{265, 98, 5, 13} : DockRow{275, 103, 0, 13};
    }
}

}  // namespace

bool IsFullScreenMode(int32_t dockMode) {
    return dockMode >= DOCK_FULL_SCREEN_FIRST && dockMode <= DOCK_FULL_SCREEN_LAST;
}

Placement FullScreenPlacement(int32_t dockMode) {
    static const Placement modes[] = {
        {320, 200, 0, 0}, {320, 240, 0, 0}, {512, 384, 0, 0},
        {640, 400, 0, 0}, {640, 480, 0, 0}, {800, 600, 0, 0},
    };
    if (!IsFullScreenMode(dockMode)) return Placement{0, 0, 0, 0};
    return modes[dockMode - DOCK_FULL_SCREEN_FIRST];
}

Placement DockedPlacement(int32_t dockMode, int32_t left, int32_t top, int32_t right,
                          int32_t bottom) {
    // 64-bit so that no rectangle, however odd, overflows.
    const int64_t mainWidth = int64_t(right) - left;
    const int64_t mainHeight = int64_t(bottom) - top;
    const bool doubled = mainWidth == 550;
    const bool tall = mainHeight > 100;
    const int64_t scale = doubled ? 2 : 1;

    const DockRow row = NormalRow(dockMode, tall);
    int64_t x = left + scale * row.dx;
    int64_t y = top + scale * row.dy;
    if (dockMode == DOCK_BOTTOM && tall) y = bottom;
    return Placement{int32_t(scale * row.width), int32_t(scale * row.height),
                     int32_t(uint32_t(x)), int32_t(uint32_t(y))};
}
