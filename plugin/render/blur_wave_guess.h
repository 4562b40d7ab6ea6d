// A packed row's left neighbour is the row above's last new pixel, which
// the wave makes long after the row starts. Worked out ahead from the old
// frame instead: the last few pixels of each row in turn, below those of
// the row above (for the block's first row, the finished row above it),
// starting from the old pixel before them faded one step. A wrong start
// loses seven eighths of its weight per pixel, so the row's last pixel
// nearly always comes out right.
#pragma once
#include <cstdint>

#include "render/blur_wave.h"

enum { WAVE_GUESS_RUN = 8 };  // pixels worked out; rows the wave takes are longer

// guessed[i] for i in [1, lanes): row i - 1's guessed last new pixel, its
// byte 3 zero. guessed[0] is left alone. Both give the same guesses; they
// read the block's rows, pitch, width and fade (step, top, towardBlack).
void GuessLeftsScalar(const WaveBlock& block, int32_t lanes, uint32_t* guessed);
void GuessLeftsSse2(const WaveBlock& block, int32_t lanes, uint32_t* guessed);
