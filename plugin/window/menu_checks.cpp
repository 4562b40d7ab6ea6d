/*
 * Turns the current settings into the list of menu ids that get a check mark. CheckedMenuItems
 * maps the settings to ids, with 0 standing for no item, and Add appends the rest to the fixed
 * array in MenuChecks. The settings are only read, so the list must be computed afresh after they
 * change.
 */
#include "window/menu_checks.h"

#include "window/menu_ids.h"

namespace {

// An id past the capacity is dropped rather than written beyond the array. CheckedMenuItems adds
// at most 18, nine effects and nine single choices, so 24 slots are enough.
void Add(MenuChecks& checks, int32_t id) {
    if (checks.count < MENU_CHECKS_CAPACITY) checks.ids[checks.count++] = static_cast<uint16_t>(id);
}

int32_t DockItem(int32_t dock) {
    if (dock >= DOCK_ENTIRE_WINDOW && dock <= DOCK_LITTLE_VIS_NO_TIME) return IDM_DOCK_FIRST + dock;
    if (dock >= DOCK_FULL_SCREEN_FIRST && dock <= DOCK_FULL_SCREEN_LAST)
        return IDM_FULL_SCREEN_FIRST + (dock - DOCK_FULL_SCREEN_FIRST);
    return 0;
}

// These values must match the ones the fade commands store, or a chosen item would show no check
// mark.
int32_t FadeItem(int32_t fadeout) {
    switch (fadeout) {
    case 0: return IDM_FADE_NONE;
    case 1: return IDM_FADE_SLOW;
    case 3: return IDM_FADE_SLOWER;
    case 8: return IDM_FADE_NORMAL;
    case 16: return IDM_FADE_FASTER;
    case 32: return IDM_FADE_FAST;
    case 128: return IDM_FADE_CLEAR;
    default: return 0;
    }
}

int32_t PostItem(int32_t fadeblur) {
    if (fadeblur == 1) return IDM_POST_BLUR;
    if (fadeblur == 2) return IDM_POST_FEEDBACK;
    return IDM_POST_NONE;
}

// Item of a 0, 1, 2 choice; 0 for any other value.
int32_t ThreeWayItem(int32_t value, int32_t firstId) {
    return value >= 0 && value <= 2 ? firstId + value : 0;
}

// The low two bits hold this choice, the next two the horizontal one. A mode of 0xB gives 3 here,
// which falls back to top, and 8 in HorizontalItem, which is right.
int32_t VerticalItem(int32_t mode) {
    switch (mode & 3) {
    case 2: return IDM_ALIGN_BOTTOM;
    case 1: return IDM_ALIGN_MIDDLE;
    default: return IDM_ALIGN_TOP;
    }
}

int32_t HorizontalItem(int32_t mode) {
    switch (mode & 0xC) {
    case 4: return IDM_ALIGN_CENTER;
    case 8: return IDM_ALIGN_RIGHT;
    default: return IDM_ALIGN_LEFT;
    }
}

struct EffectItem {
    int32_t bit;
    uint16_t id;
};

const EffectItem EffectItems[] = {
    {EFFECT_NORMAL_SCOPE, IDM_NORMAL_SCOPE_ENABLED},
    {EFFECT_SOLID_SCOPE, IDM_SOLID_SCOPE_ENABLED},
    {EFFECT_LINE_ANALYZER, IDM_LINE_ANALYZER_ENABLED},
    {EFFECT_SOLID_ANALYZER, IDM_SOLID_ANALYZER_ENABLED},
    {EFFECT_FLOWER_SCOPE, IDM_FLOWER_SCOPE_ENABLED},
    {EFFECT_SPECTRUM_RADAR, IDM_SPECTRUM_RADAR_ENABLED},
    {EFFECT_BASS_SPIN, IDM_BASS_SPIN_ENABLED},
    {EFFECT_TIME_DISPLAY, IDM_TIME_DISPLAY_ENABLED},
    {EFFECT_OSC_STARS, IDM_OSC_STARS_ENABLED},
};

}  // namespace

bool MenuChecks::Contains(uint16_t id) const {
    for (int i = 0; i < count; ++i) {
        if (ids[i] == id) return true;
    }
    return false;
}

MenuChecks CheckedMenuItems(const VisSettings& s) {
    MenuChecks checks{};
    auto addIf = [&checks](int32_t id) {
        if (id != 0) Add(checks, id);
    };
    addIf(DockItem(s.DockToBottom));
    // Ids run downwards as the setting rises, hence the subtraction.
    if (s.Osc_FlowComplex >= 1 && s.Osc_FlowComplex <= 5)
        addIf(IDM_COMPLEXITY_BASE - s.Osc_FlowComplex);
    addIf(s.BS_mode == 0 ? IDM_BASS_LINES : s.BS_mode == 1 ? IDM_BASS_TRIANGLES : 0);
    addIf(FadeItem(s.Osc_Fadeout));
    addIf(PostItem(s.Osc_Fadeblur));
    // Effects are independent bits, so several items or none may be checked.
    for (const EffectItem& e : EffectItems) {
        if (s.Osc_Mode & e.bit) addIf(e.id);
    }
    addIf(ThreeWayItem(s.Sa_Falloff, IDM_FALLOFF_FAST));
    addIf(ThreeWayItem(s.Sa_Refresh, IDM_REFRESH_FULL));
    addIf(VerticalItem(s.TimeDisp_Mode));
    addIf(HorizontalItem(s.TimeDisp_Mode));
    return checks;
}
