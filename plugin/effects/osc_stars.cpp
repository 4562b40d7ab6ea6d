#include <algorithm>
#include <cmath>

#include "effects/layer_math.h"
#include "effects/layers.h"
#include "effects/primitives.h"

namespace {

enum { SPOKE_POINTS = 32 };

// Within this radius every term of a point stays far inside 32 bits.
const int32_t NearRadius = 1 << 27;

struct Spoke {
    const int8_t* samples;  // SPOKE_POINTS of them
    int32_t cx, cy, radius;
    double sa, ca;
};

// Each line runs from a point back to the one before it, the first back to
// the centre. Stored from the last point to the centre, the polyline draws
// those same lines (in the other order, which saturating adds do not see).
// points: SPOKE_POINTS + 1 pairs; the last pair (the centre) is the caller's.
void FarSpokePoints(const Spoke& s, int32_t* points) {
    double along = 0.0, alongY = 0.0, scale = 1.0 / 1024;
    for (int j = 0; j < SPOKE_POINTS; ++j) {
        const double m = double(s.samples[j]) * scale * s.radius;
        int32_t* point = points + 2 * (SPOKE_POINTS - 1 - j);
        point[0] = Coord(int64_t(s.cx) + TruncCoord(along) - TruncCoord(m * s.sa));
        point[1] = Coord(int64_t(s.cy) + TruncCoord(m * s.ca) + TruncCoord(alongY));
        along += s.radius / 32.0 * s.ca;
        alongY += s.radius / 32.0 * s.sa;
        scale += 0.000213623046875;
    }
}

// The same points for a spoke of finite direction and a radius within
// NearRadius: a sample's weight stays below 1 and the steps along add up to
// less than the radius, so no conversion saturates and no sum leaves 32
// bits, and plain truncations give what FarSpokePoints gives.
void NearSpokePoints(const Spoke& s, int32_t* points) {
    const double radius = s.radius;
    const double stepX = s.radius / 32.0 * s.ca, stepY = s.radius / 32.0 * s.sa;
    double along = 0.0, alongY = 0.0, scale = 1.0 / 1024;
    for (int j = 0; j < SPOKE_POINTS; ++j) {
        const double m = double(s.samples[j]) * scale * radius;
        int32_t* point = points + 2 * (SPOKE_POINTS - 1 - j);
        point[0] = s.cx + int32_t(along) - int32_t(m * s.sa);
        point[1] = s.cy + int32_t(m * s.ca) + int32_t(alongY);
        along += stepX;
        alongY += stepY;
        scale += 0.000213623046875;
    }
}

}  // namespace

void DrawOscStars(const LayerContext& ctx, const int8_t* waveform, const int32_t colours[2],
                  StarsState& state) {
    if (!waveform) return;
    // An empty frame draws nothing (the primitives clip), but the star still turns.
    const int32_t w = ctx.frame.width, h = ctx.frame.height;
    Spoke s;
    s.cx = w / 2;
    s.cy = h / 2;
    s.radius = std::min(w / 2, h / 2);
    const bool nearRadius = s.radius >= -NearRadius && s.radius <= NearRadius;
    int32_t points[2 * (SPOKE_POINTS + 1)];
    points[2 * SPOKE_POINTS] = s.cx;
    points[2 * SPOKE_POINTS + 1] = s.cy;
    for (int ch = 0; ch < 2; ++ch) {
        const uint32_t colour = ToPixel(colours[ch], ctx.colorShift);
        const int8_t* samples = waveform + ch * AUDIO_BLOCK_LENGTH;
        for (int spoke = 0; spoke < 5; ++spoke) {
            const double a = state.angle[ch] + spoke * 1.256636;
            s.sa = std::sin(a);
            s.ca = std::cos(a);
            s.samples = samples + SPOKE_POINTS * spoke;
            // A wild angle makes NaN directions, which the far path maps to 0.
            if (nearRadius && s.sa == s.sa && s.ca == s.ca) NearSpokePoints(s, points);
            else FarSpokePoints(s, points);
            DrawThickPolyline(ctx.frame, points, SPOKE_POINTS + 1, colour);
        }
    }
    for (int ch = 0; ch < 2; ++ch) {
        double a = state.angle[ch] + (ch == 0 ? -0.03 : 0.03);
        if (a >= 6.28318) a -= 6.28318;
        state.angle[ch] = a;
    }
}
