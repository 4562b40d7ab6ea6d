// A packed row's left neighbour is the row above's last new pixel, which
// the wave makes long after the row starts. Worked out ahead from the old
// frame instead: the last few pixels of each row in turn, below those of
// the row above (for the block's first row, the finished row above it).
// The true value before them is unknown, so each pixel is followed twice,
// from 0 and from 255: the blur only grows with its neighbours, so the
// true new pixel lies between the two. A start loses seven eighths of its
// weight per pixel, so the two nearly always meet by the row's end, and
// then the guess is the true value and nothing needs repairing.
#pragma once
#include <cstdint>

#include "render/blur_wave.h"

enum { WAVE_GUESS_RUN = 8 };  // pixels worked out; rows the wave takes are longer

// guessed[i] for i in [1, lanes): row i - 1's guessed last new pixel (the
// upper bound: where a flat field with no fade holds still at two values,
// the one that field keeps), its byte 3 zero. guessed[0] is left alone. True when every
// guess is sure: both bounds met. Both give the same guesses; they read
// the block's rows, pitch, width and fade (step, top, towardBlack).
bool GuessLeftsScalar(const WaveBlock& block, int32_t lanes, uint32_t* guessed);
bool GuessLeftsSse2(const WaveBlock& block, int32_t lanes, uint32_t* guessed);
