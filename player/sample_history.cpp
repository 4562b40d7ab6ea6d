/*
 * Stores stereo frames in a ring where frame f sits in slot f & (capacity - 1). MakeSampleHistory
 * has to run first, since the mask works only with the power of two it sets. Appending moves
 * endFrame on, and copying looks frames up by number.
 */
#include "sample_history.h"

#include <algorithm>
#include <cstring>

void MakeSampleHistory(SampleHistory& history, size_t capacityFrames) {
    // Rounds up: 3000 frames give a capacity of 4096.
    size_t capacity = 1;
    while (capacity < capacityFrames) capacity *= 2;
    history.ring.assign(capacity * 2, 0);
    history.capacity = capacity;
    ResetSampleHistory(history, 0);
}

void ResetSampleHistory(SampleHistory& history, int64_t frame) {
    history.startFrame = frame;
    history.endFrame = frame;
}

void AppendSampleHistory(SampleHistory& history, const int16_t* stereo, size_t frames) {
    const size_t mask = history.capacity - 1;
    // Only the last `capacity` frames can be kept.
    if (frames > history.capacity) {
        stereo += (frames - history.capacity) * 2;
        // Skipped frames still count, so later ones keep their true numbers.
        history.endFrame += int64_t(frames - history.capacity);
        frames = history.capacity;
    }
    size_t at = size_t(history.endFrame) & mask;
    while (frames > 0) {
        // With capacity 4096 and endFrame 4000, 200 frames go in as 96 from slot 4000 and 104 from
        // slot 0.
        const size_t n = std::min(frames, history.capacity - at);
        std::memcpy(&history.ring[at * 2], stereo, n * 2 * sizeof(int16_t));
        stereo += n * 2;
        frames -= n;
        history.endFrame += int64_t(n);
        at = 0;
    }
}

void CopySampleHistory(const SampleHistory& history, int64_t first, size_t count, int16_t* stereo) {
    // A reset leaves old samples in the ring, and startFrame keeps them from being read.
    const int64_t oldest = std::max(history.startFrame, history.endFrame - int64_t(history.capacity));
    const size_t mask = history.capacity - 1;
    for (size_t i = 0; i < count; ++i) {
        const int64_t f = first + int64_t(i);
        if (f >= oldest && f < history.endFrame) {
            const size_t at = size_t(f) & mask;
            stereo[2 * i] = history.ring[at * 2];
            stereo[2 * i + 1] = history.ring[at * 2 + 1];
        } else {
            stereo[2 * i] = stereo[2 * i + 1] = 0;
        }
    }
}
