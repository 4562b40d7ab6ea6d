#include "effects/effect_state.h"

StarsState InitialStarsState() { return StarsState{{0.0, 0.0}}; }

RadarState InitialRadarState() { return RadarState{{3.14159, 0.0}}; }

BassSpinState InitialBassSpinState() {
    BassSpinState s{};
    s.channel[0].angle = 3.14159;
    s.channel[0].direction = -1.0;
    s.channel[1].angle = 0.0;
    s.channel[1].direction = 1.0;
    return s;
}
