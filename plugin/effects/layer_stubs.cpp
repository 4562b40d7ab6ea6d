// Placeholders until the layers are drawn; each moves to its own file.
#include "effects/layers.h"

void DrawBassSpin(const LayerContext&, const uint8_t*, const int32_t*, int32_t, BassSpinState&) {}
void DrawOscStars(const LayerContext&, const int8_t*, const int32_t*, StarsState&) {}
void DrawSolidScope(const LayerContext&, const int8_t*, const int32_t*) {}
void DrawNormalScope(const LayerContext&, const int8_t*, const int32_t*) {}
void DrawSolidAnalyzer(const LayerContext&, const uint8_t*, const int32_t*) {}
void DrawLineAnalyzer(const LayerContext&, const uint8_t*, const int32_t*) {}
void DrawFlowerScope(const LayerContext&, const int8_t*, const int32_t*, int32_t) {}
void DrawSpectrumRadar(const LayerContext&, const uint8_t*, const int32_t*, RadarState&) {}
int32_t BassLevel(const uint8_t*) { return 0; }
StarsState InitialStarsState() { return StarsState{{0.0, 0.0}}; }
RadarState InitialRadarState() { return RadarState{{3.14159, 0.0}}; }
BassSpinState InitialBassSpinState() {
    BassSpinState s{};
    s.channel[0].angle = 3.14159;
    s.channel[0].direction = -1.0;
    s.channel[1].direction = 1.0;
    return s;
}
