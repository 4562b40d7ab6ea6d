// The versions of UpdatePeakLevels' per-level step: the plain one is the
// reference the others are compared with.
#pragma once
#include <cstdint>

// peaks[i] = max(levelTable[spectrum[i]], peaks[i] - step), for step 0..255.
void FallPeakLevelsScalar(uint8_t* peaks, const uint8_t* spectrum, const uint8_t* levelTable,
                          int count, int step);
void FallPeakLevelsSse2(uint8_t* peaks, const uint8_t* spectrum, const uint8_t* levelTable,
                        int count, int step);
