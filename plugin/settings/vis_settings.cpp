/*
 * Ties each INI key to a byte offset in VisSettings, so loading and saving can walk one table
 * instead of naming fields. The table also settles what a missing key yields: a fixed number, or
 * the value already in the record. The defaults therefore have to be in the record before the
 * first load.
 */
#include "settings/vis_settings.h"

#include <cstring>

// The offset may reach into the colour array: Osc_Color2 is pair 1, left, so it sits at 8 + 1 * 8
// = byte 16.
#define KEY(name, field) {name, offsetof(VisSettings, field), false, 0}
#define FIXED_KEY(name, field, missing) {name, offsetof(VisSettings, field), true, missing}

const SettingKey SettingKeys[SETTING_KEY_COUNT] = {
    KEY("Osc_Mode", Osc_Mode),
    FIXED_KEY("Osc_BG", Osc_BG, 0),
    KEY("Osc_FlowComplex", Osc_FlowComplex),
    KEY("Osc_Color", Osc_Colors[0][0]),
    KEY("Osc_Color2", Osc_Colors[1][0]),
    KEY("Osc_Color3", Osc_Colors[2][0]),
    KEY("Osc_Color4", Osc_Colors[3][0]),
    KEY("Osc_Color5", Osc_Colors[4][0]),
    KEY("Osc_Color6", Osc_Colors[5][0]),
    KEY("Osc_Color7", Osc_Colors[6][0]),
    KEY("Osc_Color8", Osc_Colors[7][0]),
    KEY("Osc_Color_R", Osc_Colors[0][1]),
    KEY("Osc_Color2_R", Osc_Colors[1][1]),
    KEY("Osc_Color3_R", Osc_Colors[2][1]),
    KEY("Osc_Color4_R", Osc_Colors[3][1]),
    KEY("Osc_Color5_R", Osc_Colors[4][1]),
    KEY("Osc_Color6_R", Osc_Colors[5][1]),
    KEY("Osc_Color7_R", Osc_Colors[6][1]),
    KEY("Osc_Color8_R", Osc_Colors[7][1]),
    KEY("Osc_Fadeout", Osc_Fadeout),
    KEY("Osc_Fadeblur", Osc_Fadeblur),
    KEY("Sa_Falloff", Sa_Falloff),
    KEY("Sa_Refresh", Sa_Refresh),
    FIXED_KEY("BS_mode", BS_mode, 1),
    KEY("TimeDisp_Mode", TimeDisp_Mode),
    FIXED_KEY("TimeDisp_Color", TimeDisp_Color, 13158600),
};

#undef KEY
#undef FIXED_KEY

VisSettings DefaultSettings() {
    VisSettings s{};
    s.Osc_BG = 0;
    s.Osc_Mode = EFFECT_SOLID_SCOPE | EFFECT_NORMAL_SCOPE | EFFECT_OSC_STARS;
    const int32_t left[COLOR_PAIR_COUNT] = {853759, 2989399, 9367707, 65492,
                                            12523520, 16777215, 255, 33023};
    // Differs from the left list only in pair 5: 16744576 is 0xFF8080, a light blue in 0x00BBGGRR
    // order, where the left side has white.
    const int32_t right[COLOR_PAIR_COUNT] = {853759, 2989399, 9367707, 65492,
                                             12523520, 16744576, 255, 33023};
    for (int i = 0; i < COLOR_PAIR_COUNT; ++i) {
        s.Osc_Colors[i][0] = left[i];
        s.Osc_Colors[i][1] = right[i];
    }
    s.Osc_Fadeout = 3;
    s.Osc_Fadeblur = 1;
    s.Sa_Falloff = 1;
    s.Sa_Refresh = 0;
    s.Osc_FlowComplex = 1;
    s.DockToBottom = DOCK_BOTTOM;
    s.BS_mode = 1;
    s.TimeDisp_Mode = 5;
    s.TimeDisp_Color = 13158600;
    return s;
}

// The result points into SettingKeys itself, so it stays valid while the module is loaded and is
// not the caller's to free.
const SettingKey* FindSettingKey(const char* name) {
    for (const SettingKey& key : SettingKeys) {
        if (std::strcmp(key.name, name) == 0) return &key;
    }
    return nullptr;
}
