#include <cmath>

#include "effects/layer_math.h"
#include "effects/layers.h"
#include "effects/primitives.h"

int32_t BassLevel(const uint8_t* channelLevels) {
    int32_t maximum = 0, count = 1;
    for (int i = 0; i < 6; ++i) {
        if (channelLevels[i] > maximum) {
            maximum = channelLevels[i];
            count = 1;
        } else {
            ++count;
        }
    }
    const int32_t level = count * maximum / 4;
    return level < 255 ? level : 255;
}

namespace {

bool IsTip(const int32_t tip[2]) { return tip[0] != 0 || tip[1] != 0; }

void DrawHalf(const LayerContext& ctx, int32_t bsMode, int32_t cx, int32_t cy, int32_t tipX,
              int32_t tipY, int32_t previous[2], uint32_t colour) {
    if (bsMode == 0) {
        // The chord from where the tip was, then the half-diameter.
        if (IsTip(previous))
            DrawThickLine(ctx.frame, previous[0], previous[1], tipX, tipY, colour);
        previous[0] = tipX;
        previous[1] = tipY;
        DrawThickLine(ctx.frame, cx, cy, tipX, tipY, colour);
    } else if (bsMode == 1) {
        // The sector swept since the last drawn frame.
        if (IsTip(previous)) {
            int32_t corners[6] = {cx, cy, previous[0], previous[1], tipX, tipY};
            FillTriangle(ctx.frame, corners, colour);
        }
        previous[0] = tipX;
        previous[1] = tipY;
    }
}

}  // namespace

void DrawBassSpin(const LayerContext& ctx, const uint8_t* peakLevels, const int32_t colours[2],
                  int32_t bsMode, BassSpinState& state) {
    if (!peakLevels) return;
    // An empty frame draws nothing (the primitives clip), but the spinner
    // still turns and keeps its tips.
    const int32_t w = ctx.frame.width, h = ctx.frame.height;
    const int32_t cy = h / 2;
    for (int ch = 0; ch < 2; ++ch) {
        BassSpinChannel& spin = state.channel[ch];
        const uint32_t colour = ToPixel(colours[ch], ctx.colorShift);
        const int32_t cx = Coord(ch == 0 ? int64_t(w / 2) - h / 4 : int64_t(w / 2) + h / 4);
        const int32_t bass = BassLevel(peakLevels + ch * AUDIO_BLOCK_LENGTH);
        spin.level = 0.2 * spin.level + 0.4 * bass / 255;
        spin.angle = spin.angle + spin.direction * spin.level * 0.5235983333333333;
        // The current strength sets the length, the smoothed one the speed.
        const double r = double(bass) * (h / 2) / 255;
        const int64_t dx = TruncCoord(r * std::cos(spin.angle));
        const int64_t dy = TruncCoord(r * std::sin(spin.angle));
        DrawHalf(ctx, bsMode, cx, cy, Coord(cx + dx), Coord(cy + dy), spin.previousTipA, colour);
        DrawHalf(ctx, bsMode, cx, cy, Coord(cx - dx), Coord(cy - dy), spin.previousTipB, colour);
    }
}
