/*
 * Maps a menu command id to its effect on the settings through one constant table.
 * ApplyMenuCommand finds the row for the id, changes the setting at the row's offset where the
 * action calls for it, and returns the follow-up that the caller must carry out. No window, dialog
 * or file is touched here. ColorSettingOf reads the same table, so a new menu item needs a row
 * here and, if it shows a check mark, a matching case in CheckedMenuItems.
 */
#include "window/menu_commands.h"

#include <cstddef>

namespace {

// The first four write to the settings at once; the others leave them alone and only tell the
// caller what to do next.
enum class Action { Toggle, Set, SetAndRebuild, SetBits, Color, Load, Save, Close };

// The macros below fill this by position, so a change in member order has to be made in each of
// them and in the rows written out by hand at the table's end.
struct Command {
    uint16_t id;
    Action action;
    size_t field;   // offset inside VisSettings
    int32_t value;  // bit to flip, value to set, or bits to put under mask
    int32_t mask;   // SetBits only
};

// An offset rather than a pointer lets one constant table serve whichever VisSettings object the
// caller passes. SettingAt hands the place back as an int32_t, so a row may only name fields of
// that type.
#define FIELD(f) offsetof(VisSettings, f)
#define TOGGLE(id, bit) {id, Action::Toggle, FIELD(Osc_Mode), bit, 0}
#define SET(id, f, v) {id, Action::Set, FIELD(f), v, 0}
#define FADE(id, v) {id, Action::SetAndRebuild, FIELD(Osc_Fadeout), v, 0}
// The value must lie within the mask: the mask limits what is cleared, not what is put in, so a
// stray bit would spill into the other alignment.
#define TIME_BITS(id, mask, v) {id, Action::SetBits, FIELD(TimeDisp_Mode), v, mask}
#define COLOR(id, f) {id, Action::Color, FIELD(f), 0, 0}

// Each id needs a single row, because FindCommand stops at the first match and a second row would
// never be reached. Otherwise the order does not matter.
const Command Commands[] = {
    TOGGLE(IDM_NORMAL_SCOPE_ENABLED, EFFECT_NORMAL_SCOPE),
    TOGGLE(IDM_SOLID_SCOPE_ENABLED, EFFECT_SOLID_SCOPE),
    TOGGLE(IDM_LINE_ANALYZER_ENABLED, EFFECT_LINE_ANALYZER),
    TOGGLE(IDM_SOLID_ANALYZER_ENABLED, EFFECT_SOLID_ANALYZER),
    TOGGLE(IDM_FLOWER_SCOPE_ENABLED, EFFECT_FLOWER_SCOPE),
    TOGGLE(IDM_SPECTRUM_RADAR_ENABLED, EFFECT_SPECTRUM_RADAR),
    TOGGLE(IDM_BASS_SPIN_ENABLED, EFFECT_BASS_SPIN),
    TOGGLE(IDM_TIME_DISPLAY_ENABLED, EFFECT_TIME_DISPLAY),
    TOGGLE(IDM_OSC_STARS_ENABLED, EFFECT_OSC_STARS),

    FADE(IDM_FADE_NONE, 0),
    FADE(IDM_FADE_SLOW, 1),
    FADE(IDM_FADE_SLOWER, 3),
    FADE(IDM_FADE_NORMAL, 8),
    FADE(IDM_FADE_FASTER, 16),
    FADE(IDM_FADE_FAST, 32),
    // The render pass clears without the fade table, so it is left alone.
    SET(IDM_FADE_CLEAR, Osc_Fadeout, 128),

    SET(IDM_POST_NONE, Osc_Fadeblur, 0),
    SET(IDM_POST_BLUR, Osc_Fadeblur, 1),
    SET(IDM_POST_FEEDBACK, Osc_Fadeblur, 2),

    SET(IDM_FALLOFF_FAST, Sa_Falloff, 0),
    SET(IDM_FALLOFF_MEDIUM, Sa_Falloff, 1),
    SET(IDM_FALLOFF_SLOW, Sa_Falloff, 2),

    SET(IDM_REFRESH_FULL, Sa_Refresh, 0),
    SET(IDM_REFRESH_HALF, Sa_Refresh, 1),
    SET(IDM_REFRESH_THIRD, Sa_Refresh, 2),

    SET(IDM_COMPLEXITY_VERY_LOW, Osc_FlowComplex, IDM_COMPLEXITY_BASE - IDM_COMPLEXITY_VERY_LOW),
    SET(IDM_COMPLEXITY_LOW, Osc_FlowComplex, IDM_COMPLEXITY_BASE - IDM_COMPLEXITY_LOW),
    SET(IDM_COMPLEXITY_LOWER, Osc_FlowComplex, IDM_COMPLEXITY_BASE - IDM_COMPLEXITY_LOWER),
    SET(IDM_COMPLEXITY_MEDIUM, Osc_FlowComplex, IDM_COMPLEXITY_BASE - IDM_COMPLEXITY_MEDIUM),
    SET(IDM_COMPLEXITY_HIGH, Osc_FlowComplex, IDM_COMPLEXITY_BASE - IDM_COMPLEXITY_HIGH),

    SET(IDM_BASS_LINES, BS_mode, 0),
    SET(IDM_BASS_TRIANGLES, BS_mode, 1),

    TIME_BITS(IDM_ALIGN_LEFT, 0xC, 0),
    TIME_BITS(IDM_ALIGN_CENTER, 0xC, 4),
    TIME_BITS(IDM_ALIGN_RIGHT, 0xC, 8),
    TIME_BITS(IDM_ALIGN_TOP, 0x3, 0),
    TIME_BITS(IDM_ALIGN_MIDDLE, 0x3, 1),
    TIME_BITS(IDM_ALIGN_BOTTOM, 0x3, 2),

    SET(IDM_DOCK_FIRST + 0, DockToBottom, DOCK_ENTIRE_WINDOW),
    SET(IDM_DOCK_FIRST + 1, DockToBottom, DOCK_BOTTOM),
    SET(IDM_DOCK_FIRST + 2, DockToBottom, DOCK_TOP),
    SET(IDM_DOCK_FIRST + 3, DockToBottom, DOCK_LEFT),
    SET(IDM_DOCK_FIRST + 4, DockToBottom, DOCK_RIGHT),
    SET(IDM_DOCK_FIRST + 5, DockToBottom, DOCK_LITTLE_VIS),
    SET(IDM_DOCK_FIRST + 6, DockToBottom, DOCK_LITTLE_VIS_NO_TIME),
    SET(IDM_FULL_SCREEN_FIRST + 0, DockToBottom, 667),
    SET(IDM_FULL_SCREEN_FIRST + 1, DockToBottom, 668),
    SET(IDM_FULL_SCREEN_FIRST + 2, DockToBottom, 669),
    SET(IDM_FULL_SCREEN_FIRST + 3, DockToBottom, 670),
    SET(IDM_FULL_SCREEN_FIRST + 4, DockToBottom, 671),
    SET(IDM_FULL_SCREEN_FIRST + 5, DockToBottom, 672),

    COLOR(IDM_NORMAL_SCOPE_LEFT, Osc_Colors[COLORS_NORMAL_SCOPE][0]),
    COLOR(IDM_NORMAL_SCOPE_RIGHT, Osc_Colors[COLORS_NORMAL_SCOPE][1]),
    COLOR(IDM_SOLID_SCOPE_LEFT, Osc_Colors[COLORS_SOLID_SCOPE][0]),
    COLOR(IDM_SOLID_SCOPE_RIGHT, Osc_Colors[COLORS_SOLID_SCOPE][1]),
    COLOR(IDM_LINE_ANALYZER_LEFT, Osc_Colors[COLORS_LINE_ANALYZER][0]),
    COLOR(IDM_LINE_ANALYZER_RIGHT, Osc_Colors[COLORS_LINE_ANALYZER][1]),
    COLOR(IDM_SOLID_ANALYZER_LEFT, Osc_Colors[COLORS_SOLID_ANALYZER][0]),
    COLOR(IDM_SOLID_ANALYZER_RIGHT, Osc_Colors[COLORS_SOLID_ANALYZER][1]),
    COLOR(IDM_FLOWER_SCOPE_LEFT, Osc_Colors[COLORS_FLOWER_SCOPE][0]),
    COLOR(IDM_FLOWER_SCOPE_RIGHT, Osc_Colors[COLORS_FLOWER_SCOPE][1]),
    COLOR(IDM_SPECTRUM_RADAR_LEFT, Osc_Colors[COLORS_SPECTRUM_RADAR][0]),
    COLOR(IDM_SPECTRUM_RADAR_RIGHT, Osc_Colors[COLORS_SPECTRUM_RADAR][1]),
    COLOR(IDM_BASS_SPIN_LEFT, Osc_Colors[COLORS_BASS_SPIN][0]),
    COLOR(IDM_BASS_SPIN_RIGHT, Osc_Colors[COLORS_BASS_SPIN][1]),
    COLOR(IDM_OSC_STARS_LEFT, Osc_Colors[COLORS_OSC_STARS][0]),
    COLOR(IDM_OSC_STARS_RIGHT, Osc_Colors[COLORS_OSC_STARS][1]),
    COLOR(IDM_TIME_DISPLAY_COLOR, TimeDisp_Color),
    COLOR(IDM_COLOR_BACKGROUND, Osc_BG),

    {IDM_PRESET_LOAD, Action::Load, 0, 0, 0},
    {IDM_PRESET_SAVE, Action::Save, 0, 0, 0},
    {IDM_CLOSE, Action::Close, 0, 0, 0},
};

#undef FIELD
#undef TOGGLE
#undef SET
#undef FADE
#undef TIME_BITS
#undef COLOR

const Command* FindCommand(uint16_t id) {
    for (const Command& c : Commands) {
        if (c.id == id) return &c;
    }
    return nullptr;
}

}  // namespace

MenuCommandResult ApplyMenuCommand(VisSettings& settings, uint16_t commandId) {
    const Command* c = FindCommand(commandId);
    if (!c) return {MenuFollowUp::Nothing, nullptr};
    switch (c->action) {
    case Action::Toggle:
        // Flips this effect's bit and keeps the others: 0x5 with bit 0x4 becomes 0x1, and the same
        // command again restores 0x5.
        SettingAt(settings, c->field) ^= c->value;
        return {MenuFollowUp::Nothing, nullptr};
    case Action::Set:
        SettingAt(settings, c->field) = c->value;
        return {MenuFollowUp::Nothing, nullptr};
    case Action::SetAndRebuild:
        // The new step has to be stored before the caller rebuilds, since the table is built from
        // these settings.
        SettingAt(settings, c->field) = c->value;
        return {MenuFollowUp::RebuildFadeTable, nullptr};
    case Action::SetBits: {
        int32_t& field = SettingAt(settings, c->field);
        // Clears the masked bits, then puts the new ones in, so the other alignment survives. With
        // bottom and centre set the field is 6; IDM_ALIGN_RIGHT keeps 6 & ~0xC = 2 and adds 8,
        // giving 10, which is bottom and right.
        field = (field & ~c->mask) | c->value;
        return {MenuFollowUp::Nothing, nullptr};
    }
    case Action::Color:
        // Nothing has changed yet. The pointer leads into the caller's own settings, so the
        // dialog's choice is written there directly, and it is valid only as long as that object.
        return {MenuFollowUp::ChooseColor, &SettingAt(settings, c->field)};
    case Action::Load:
        return {MenuFollowUp::LoadPreset, nullptr};
    case Action::Save:
        return {MenuFollowUp::SavePreset, nullptr};
    case Action::Close:
        return {MenuFollowUp::CloseWindow, nullptr};
    }
    return {MenuFollowUp::Nothing, nullptr};
}

int32_t* ColorSettingOf(VisSettings& settings, uint16_t commandId) {
    const Command* c = FindCommand(commandId);
    // Without the action check, a toggle row would hand out Osc_Mode as a colour, and the load,
    // save and close rows, whose offset is a mere filler 0, whatever lies at the start of the
    // settings.
    if (!c || c->action != Action::Color) return nullptr;
    return &SettingAt(settings, c->field);
}
