// The plug-in's options: one signed 32-bit integer per INI key.
#pragma once
#include <cstddef>
#include <cstdint>

// Bits of Osc_Mode, the EffectMask.
enum : int32_t {
    EFFECT_SOLID_SCOPE = 0x1,
    EFFECT_NORMAL_SCOPE = 0x2,
    EFFECT_SOLID_ANALYZER = 0x4,
    EFFECT_LINE_ANALYZER = 0x8,
    EFFECT_FLOWER_SCOPE = 0x10,
    EFFECT_SPECTRUM_RADAR = 0x20,
    EFFECT_BASS_SPIN = 0x40,
    EFFECT_TIME_DISPLAY = 0x80,
    EFFECT_OSC_STARS = 0x100,
};

// Index of each effect's [left, right] pair in VisSettings::Osc_Colors,
// in the order of the keys Osc_Color, Osc_Color2, ... Osc_Color8.
enum EffectColorPair : int {
    COLORS_NORMAL_SCOPE = 0,    // Osc_Color
    COLORS_SOLID_ANALYZER = 1,  // Osc_Color2
    COLORS_LINE_ANALYZER = 2,   // Osc_Color3
    COLORS_FLOWER_SCOPE = 3,    // Osc_Color4
    COLORS_SOLID_SCOPE = 4,     // Osc_Color5
    COLORS_SPECTRUM_RADAR = 5,  // Osc_Color6
    COLORS_BASS_SPIN = 6,       // Osc_Color7
    COLORS_OSC_STARS = 7,       // Osc_Color8
    COLOR_PAIR_COUNT = 8,
};

// DockToBottom values (the DockMode).
enum : int32_t {
    DOCK_ENTIRE_WINDOW = 0,
    DOCK_BOTTOM = 1,
    DOCK_TOP = 2,
    DOCK_LEFT = 3,
    DOCK_RIGHT = 4,
    DOCK_LITTLE_VIS = 5,
    DOCK_LITTLE_VIS_NO_TIME = 6,
    DOCK_FULL_SCREEN_FIRST = 667,  // 320x200
    DOCK_FULL_SCREEN_LAST = 672,   // 800x600
};

// The options in their record order, each effect's left colour before its
// right one. Files are read and written key by key through SettingKeys.
struct VisSettings {
    int32_t Osc_BG;
    int32_t Osc_Mode;
    int32_t Osc_Colors[COLOR_PAIR_COUNT][2];  // [pair][0 left, 1 right], 0x00BBGGRR
    int32_t Osc_Fadeout;
    int32_t Osc_Fadeblur;
    int32_t Sa_Falloff;
    int32_t Sa_Refresh;
    int32_t Osc_FlowComplex;
    int32_t DockToBottom;
    int32_t BS_mode;
    int32_t TimeDisp_Mode;
    int32_t TimeDisp_Color;
};

// One option key of LoadSettings / SaveSettings.
struct SettingKey {
    const char* name;
    size_t offset;           // of the field inside VisSettings
    bool hasFixedMissing;    // missing key falls back to fixedMissing, not the current value
    int32_t fixedMissing;
};

enum { SETTING_KEY_COUNT = 26 };

// The 26 option keys in LoadSettings order ("DockToBottom" is not among them).
extern const SettingKey SettingKeys[SETTING_KEY_COUNT];

// The built-in defaults, the record's contents when the library is loaded.
VisSettings DefaultSettings();

// The option at a byte offset inside VisSettings.
inline int32_t& SettingAt(VisSettings& s, size_t offset) {
    return *reinterpret_cast<int32_t*>(reinterpret_cast<char*>(&s) + offset);
}
inline int32_t& SettingField(VisSettings& s, const SettingKey& key) {
    return SettingAt(s, key.offset);
}
inline int32_t SettingField(const VisSettings& s, const SettingKey& key) {
    return *reinterpret_cast<const int32_t*>(reinterpret_cast<const char*>(&s) + key.offset);
}

// The value a LoadSettings read uses when the key is missing.
inline int32_t MissingKeyValue(const VisSettings& s, const SettingKey& key) {
    return key.hasFixedMissing ? key.fixedMissing : SettingField(s, key);
}

// Looks a key up by its INI name (case as written); null when unknown.
const SettingKey* FindSettingKey(const char* name);

#define PELM_INI_FILE_NAME "plugin.ini"
#define PELM_DOCK_KEY "DockToBottom"
#define PELM_PRESET_SECTION "Pelm Setting"
