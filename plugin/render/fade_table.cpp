#include <cstring>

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
    const uint8_t blue = (bg >> 16) & 0xFF, green = (bg >> 8) & 0xFF, red = bg & 0xFF;
    BuildChannelTable(state.FadeTable, blue, step);
    BuildChannelTable(state.FadeTable + 256, green, step);
    BuildChannelTable(state.FadeTable + 512, red, step);
    FadeRule& rule = state.fadeRule;
    rule.built = true;
    // A step beyond a byte fades every value to the background, as 255 does.
    rule.step = step > 255 ? 255 : step;
    rule.background[0] = blue;
    rule.background[1] = green;
    rule.background[2] = red;
    std::memcpy(rule.table, state.FadeTable, FADE_TABLE_SIZE);
}
