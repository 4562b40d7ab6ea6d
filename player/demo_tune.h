// The built-in demo tune: 16 bars at 128 beats per minute (30 s), looping
// for ever. Kick, bass line, chords, hi-hats and a melody with an echo,
// placed apart in the stereo field, so that every layer has something to
// show. Each frame is a pure function of its index: the same frames come
// out whatever the block size or the starting point. The loop is kept in
// memory (5 MB) as it is first played, so it is synthesized only once.
#pragma once
#include <cstddef>
#include <cstdint>

enum : int64_t {
    DEMO_SAMPLE_RATE = 44100,
    DEMO_LOOP_FRAMES = DEMO_SAMPLE_RATE * 30,
};

// Writes count interleaved stereo frames, starting at frame `first`
// (any value; negative frames are silence).
void RenderDemoTune(int64_t first, size_t count, int16_t* stereo);

// Synthesizes the whole loop now (a tenth of a second, once per process),
// for a player that would rather pay before it starts than while it plays.
void PrepareDemoTune();
