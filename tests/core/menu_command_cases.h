// The command table as the tests see it: each value command with the
// setting it changes, and each colour item with the setting it edits.
// Shared by the portable tests and the window tests.
#pragma once
#include <cstdint>

#include "window/menu_commands.h"

namespace menu_cases {

struct CommandCase {
    uint16_t id;
    const char* field;
    int32_t before;
    int32_t after;
    MenuFollowUp followUp;
};

inline constexpr MenuFollowUp None = MenuFollowUp::Nothing;
inline constexpr MenuFollowUp Rebuild = MenuFollowUp::RebuildFadeTable;

// Osc_Mode starts at 0x303: the three default effects plus a bit no effect
// uses, which every toggle must carry along.
inline const CommandCase ValueCommands[] = {
    {40008, "Osc_Mode", 0x303, 0x301, None},
    {40009, "Osc_Mode", 0x303, 0x302, None},
    {40012, "Osc_Mode", 0x303, 0x30B, None},
    {40013, "Osc_Mode", 0x303, 0x307, None},
    {40022, "Osc_Mode", 0x303, 0x313, None},
    {40064, "Osc_Mode", 0x303, 0x323, None},
    {40069, "Osc_Mode", 0x303, 0x343, None},
    {40074, "Osc_Mode", 0x303, 0x383, None},
    {40091, "Osc_Mode", 0x303, 0x203, None},

    {40004, "Osc_Fadeout", 3, 0, Rebuild},
    {40042, "Osc_Fadeout", 3, 1, Rebuild},
    {40041, "Osc_Fadeout", 8, 3, Rebuild},
    {40005, "Osc_Fadeout", 3, 8, Rebuild},
    {40043, "Osc_Fadeout", 3, 16, Rebuild},
    {40044, "Osc_Fadeout", 3, 32, Rebuild},
    {40030, "Osc_Fadeout", 3, 128, None},

    {40070, "Osc_Fadeblur", 1, 0, None},
    {40059, "Osc_Fadeblur", 0, 1, None},
    {40071, "Osc_Fadeblur", 1, 2, None},

    {40016, "Sa_Falloff", 1, 0, None},
    {40017, "Sa_Falloff", 0, 1, None},
    {40018, "Sa_Falloff", 1, 2, None},

    {40019, "Sa_Refresh", 2, 0, None},
    {40020, "Sa_Refresh", 0, 1, None},
    {40021, "Sa_Refresh", 0, 2, None},

    {40036, "Osc_FlowComplex", 1, 5, None},
    {40037, "Osc_FlowComplex", 1, 4, None},
    {40038, "Osc_FlowComplex", 1, 3, None},
    {40039, "Osc_FlowComplex", 1, 2, None},
    {40040, "Osc_FlowComplex", 3, 1, None},

    {40072, "BS_mode", 1, 0, None},
    {40073, "BS_mode", 0, 1, None},

    // Each alignment item replaces its own two bits and keeps the rest.
    {40076, "TimeDisp_Mode", 9, 1, None},
    {40077, "TimeDisp_Mode", 9, 5, None},
    {40078, "TimeDisp_Mode", 1, 9, None},
    {40077, "TimeDisp_Mode", 0x7B, 0x77, None},
    {40079, "TimeDisp_Mode", 0x36, 0x34, None},
    {40080, "TimeDisp_Mode", 0x36, 0x35, None},
    {40081, "TimeDisp_Mode", 9, 10, None},
    {40081, "TimeDisp_Mode", -1, -2, None},

    {40052, "DockToBottom", 1, 0, None},
    {40053, "DockToBottom", 0, 1, None},
    {40054, "DockToBottom", 1, 2, None},
    {40055, "DockToBottom", 1, 3, None},
    {40056, "DockToBottom", 1, 4, None},
    {40057, "DockToBottom", 1, 5, None},
    {40058, "DockToBottom", 1, 6, None},
    {40085, "DockToBottom", 1, 667, None},
    {40086, "DockToBottom", 1, 668, None},
    {40087, "DockToBottom", 1, 669, None},
    {40088, "DockToBottom", 1, 670, None},
    {40089, "DockToBottom", 1, 671, None},
    {40090, "DockToBottom", 667, 672, None},
};

struct ColorCase {
    uint16_t id;
    const char* field;
};

inline const ColorCase ColorCommands[] = {
    {40031, "Osc_Color"},  {40045, "Osc_Color_R"},  {40032, "Osc_Color5"},
    {40047, "Osc_Color5_R"}, {40033, "Osc_Color3"}, {40049, "Osc_Color3_R"},
    {40034, "Osc_Color2"}, {40050, "Osc_Color2_R"}, {40035, "Osc_Color4"},
    {40051, "Osc_Color4_R"}, {40065, "Osc_Color6"}, {40066, "Osc_Color6_R"},
    {40067, "Osc_Color7"}, {40068, "Osc_Color7_R"}, {40092, "Osc_Color8"},
    {40093, "Osc_Color8_R"}, {40082, "TimeDisp_Color"}, {40063, "Osc_BG"},
};

}  // namespace menu_cases
