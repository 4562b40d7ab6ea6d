// The most recent decoded frames, kept by their absolute frame index so the
// analysis can look a little behind and ahead of the frame being heard.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct SampleHistory {
    std::vector<int16_t> ring;  // interleaved stereo, capacity frames
    size_t capacity = 0;        // a power of two
    int64_t startFrame = 0;     // first frame appended since the last reset
    int64_t endFrame = 0;       // one past the last frame appended
};

void MakeSampleHistory(SampleHistory& history, size_t capacityFrames);
// Forgets everything; the next frame appended has index `frame`.
void ResetSampleHistory(SampleHistory& history, int64_t frame);
void AppendSampleHistory(SampleHistory& history, const int16_t* stereo, size_t frames);
// Copies frames first .. first + count - 1; those not held (not yet
// decoded, before the reset point, or overwritten) come out as silence.
void CopySampleHistory(const SampleHistory& history, int64_t first, size_t count, int16_t* stereo);
