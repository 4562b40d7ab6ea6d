// What the moving layers keep from one drawn frame to the next.
#pragma once
#include <cstdint>

struct StarsState {
    double angle[2];  // radians, per channel
};

struct RadarState {
    double angle[2];  // radians, per channel
};

struct BassSpinChannel {
    double angle;
    double level;      // smoothed bass strength, 0 to 0.5
    double direction;  // -1 or +1
    int32_t previousTipA[2];  // (x, y); (0, 0) means none
    int32_t previousTipB[2];
};

struct BassSpinState {
    BassSpinChannel channel[2];
};

// The values each state holds when the module is loaded.
StarsState InitialStarsState();
RadarState InitialRadarState();
BassSpinState InitialBassSpinState();
