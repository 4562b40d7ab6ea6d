// What each context-menu command does to the options, and what the window
// has to do after it.
#pragma once
#include <cstdint>

#include "settings/vis_settings.h"
#include "window/menu_ids.h"

enum class MenuFollowUp {
    Nothing,
    RebuildFadeTable,
    ChooseColor,  // colour dialog on MenuCommandResult::color, then rebuild the fade table
    LoadPreset,
    SavePreset,
    CloseWindow,
};

struct MenuCommandResult {
    MenuFollowUp followUp;
    int32_t* color;  // the setting a ChooseColor edits; null otherwise
};

// Applies one command (the low 16 bits of a WM_COMMAND's wParam) to the
// settings. Unknown ids change nothing and ask for nothing.
MenuCommandResult ApplyMenuCommand(VisSettings& settings, uint16_t commandId);

// The colour setting a colour item edits; null when the id is no colour item.
int32_t* ColorSettingOf(VisSettings& settings, uint16_t commandId);
