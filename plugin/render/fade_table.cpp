#include "render/post_process.h"

static void BuildChannelTable(uint8_t* table, int background, int step) {
    for (int j = 0; j < 256; ++j) {
        const int distance = j < background ? background - j : j - background;
        int value;
        if (distance < step) value = background;
        else if (j < background) value = j + step;
        else value = j - step;
        table[j] = static_cast<uint8_t>(value);
    }
}

void BuildFadeTable(RenderState& state, const VisSettings& settings) {
    const uint32_t bg = static_cast<uint32_t>(settings.Osc_BG);
    // A negative step (hand-edited file) would push values away from the
    // background and wrap around a byte; it fades nothing instead.
    const int step = settings.Osc_Fadeout < 0 ? 0 : settings.Osc_Fadeout;
    BuildChannelTable(state.FadeTable, (bg >> 16) & 0xFF, step);       // blue
    BuildChannelTable(state.FadeTable + 256, (bg >> 8) & 0xFF, step);  // green
    BuildChannelTable(state.FadeTable + 512, bg & 0xFF, step);         // red
}
