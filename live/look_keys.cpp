/*
 * Edits the settings record for the layer, time, processing and fade keys. Nothing is redrawn or
 * rebuilt here: the functions change one field each and leave the rest to the caller.
 */
#include "look_keys.h"

const int32_t LayerKeyEffects[LAYER_KEY_COUNT] = {
    EFFECT_NORMAL_SCOPE,   EFFECT_SOLID_SCOPE,    EFFECT_LINE_ANALYZER, EFFECT_SOLID_ANALYZER,
    EFFECT_FLOWER_SCOPE,   EFFECT_SPECTRUM_RADAR, EFFECT_BASS_SPIN,     EFFECT_OSC_STARS,
};

namespace {

// "None", "Slow Fade", "Slower Fade", "Normal Fade", "Faster Fade",
// "Fast Fade", "Clear".
const int32_t kFadeSteps[] = {0, 1, 3, 8, 16, 32, 128};
const int kFadeStepCount = sizeof kFadeSteps / sizeof kFadeSteps[0];

}  // namespace

void ToggleLayer(VisSettings& settings, int n) {
    // XOR flips the layer's bits and leaves the others, so a second press undoes the first. Any
    // other n changes nothing, which keeps the index inside the table.
    if (n >= 1 && n <= LAYER_KEY_COUNT) settings.Osc_Mode ^= LayerKeyEffects[n - 1];
}

void ToggleTimeDisplay(VisSettings& settings) { settings.Osc_Mode ^= EFFECT_TIME_DISPLAY; }

void CycleProcessing(VisSettings& settings) {
    // A hand-edited value outside 0..2 starts the round again.
    settings.Osc_Fadeblur = settings.Osc_Fadeblur >= 0 && settings.Osc_Fadeblur < 2
                                ? settings.Osc_Fadeblur + 1
                                : 0;
}

bool StepFade(VisSettings& settings, int direction) {
    const int32_t old = settings.Osc_Fadeout;
    // The strict comparisons skip the current step: from 10, up gives 16 and down gives 8. At 128,
    // up finds nothing larger, so the value stays and the result is false.
    if (direction > 0) {
        for (int i = 0; i < kFadeStepCount; ++i)
            if (kFadeSteps[i] > old) {
                settings.Osc_Fadeout = kFadeSteps[i];
                break;
            }
    } else {
        for (int i = kFadeStepCount - 1; i >= 0; --i)
            if (kFadeSteps[i] < old) {
                settings.Osc_Fadeout = kFadeSteps[i];
                break;
            }
    }
    return settings.Osc_Fadeout != old;
}
