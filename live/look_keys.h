// What pelm-live's keys do to the look: changes to the settings record, as
// the plug-in's menu makes them.
#pragma once
#include <cstdint>

#include "settings/vis_settings.h"

enum { LAYER_KEY_COUNT = 8 };

// The layer each of the keys 1 to 8 switches, in the menu's order.
extern const int32_t LayerKeyEffects[LAYER_KEY_COUNT];

// Key n (1 to 8) switches its layer on or off.
void ToggleLayer(VisSettings& settings, int n);
void ToggleTimeDisplay(VisSettings& settings);
// None, Blur, Blitter Feedback, None, ...
void CycleProcessing(VisSettings& settings);
// The fade to the next of the menu's steps up (+1) or down (-1); a value
// between steps goes to the nearest step that way. True when it changed
// (the fade table then needs rebuilding).
bool StepFade(VisSettings& settings, int direction);
