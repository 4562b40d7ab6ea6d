// The middle rows of the blur as a skewed wavefront: a block of rows, one
// row per 32-bit lane holding a whole pixel, lane i a column behind lane
// i - 1 (in AVX2 the high half a few more, where the halves meet). At each
// step a lane's upper neighbour is what the lane above made the step
// before and its left neighbour what it made itself, so every lane moves
// on at once and only whole pixels cross between the rows' layout and the
// lanes'.
#pragma once
#include <cstdint>

#include "render/frame_view.h"
#include "render/render_state.h"

enum {
    WAVE_LANES_AVX2 = 16,
    WAVE_LANES_SSE2 = 8,
    // Columns of slack before and after a row in the SSE2 copies below, for
    // the lanes that are before the row's start or past its end.
    WAVE_EDGE_BEFORE = 32,
    WAVE_EDGE_AFTER = 48,
    // Wider rows take the row-by-row lanes.
    WAVE_MAX_WIDTH = 2048,
    WAVE_EDGE_ROW = WAVE_EDGE_BEFORE + WAVE_MAX_WIDTH + WAVE_EDGE_AFTER,
    // In AVX2 the high half's lanes trail seven columns more than the
    // plain skew: then the row above lane 8 was finished and stored two
    // groups of four steps before, so the edge values of a group can be
    // read from the frame a group ahead, and the row below lane 7 is
    // still old.
    WAVE_LAG_AVX2 = 7,
    // Packed rows whose starts share cache sets: the halves trail by more
    // than a cache line, so that each half's rows meet in sets of their own.
    WAVE_LAG_APART_AVX2 = 23,
    // Steps a block takes at most: its row, the skew and a group's rounding.
    WAVE_MAX_STEPS = WAVE_MAX_WIDTH + WAVE_LANES_AVX2 + WAVE_LAG_APART_AVX2 + 4,
    // The copies of the edge lanes' rows for those frames: a row with
    // slack on both sides for the lanes before and past it, a whole
    // number of 4 KB so that every copy lies at the same place in the
    // cache.
    WAVE_APART_BEFORE = 64,
    WAVE_APART_ROW = 3072,
    // Steps at least between a lane's row and its next when one wave runs
    // through several blocks: the fewest that leave every lane a group's
    // start to go on at.
    WAVE_GAP = 4,
};

// The step at which a block's lane works its row's first pixel; it works
// column x at step x + WaveStartStep. Static: the AVX2 objects share no
// symbols with the rest.
static constexpr int32_t WaveStartStep(int32_t lanes, int32_t lane,
                                       int32_t lag = WAVE_LAG_AVX2) {
    return lane + (lanes == WAVE_LANES_AVX2 && lane >= 8 ? lag : 0);
}

// Where a step's old pixel of a lane lies among the step's kept pixels, as
// the step's two vectors hold them: in AVX2 lanes 0-3 and 8-11 and then
// 4-7 and 12-15; in SSE2 the even lanes and then the odd ones.
static inline int32_t WaveSlot(int32_t lanes, int32_t lane) {
    if (lanes != WAVE_LANES_AVX2) return lane >> 1 | (lane & 1) << 2;
    return (lane & 3) | (lane & 8) >> 1 | (lane & 4) << 1;
}

// AVX2: the rows the lanes at the halves' edges read, by column: the
// finished row above the block (lane 0's upper), row 7 as lane 7 makes
// it (lane 8's upper), rows 8 and 16 old (lanes 7's and 15's lower).
// All null: the frame's own rows. Else copies placed so that no column
// of theirs shares a cache set with the same column of the block's rows;
// the wave writes row 7's new pixels into its copy as well.
struct WaveEdgeRows {
    uint32_t* above;
    uint32_t* seventh;
    uint32_t* eighth;
    uint32_t* below;
};

// One block of rows, all of them middle rows.
struct WaveBlock {
    uint32_t* rows;  // the block's first row
    intptr_t pitch;
    int32_t width;
    // AVX2, padded rows: this many blocks one below the other in one wave
    // (the lanes go on from one block's rows to the next's); else 1.
    int32_t blocks;
    // SSE2 only: the row above the block (already blurred) and the row
    // below it (still old), complemented, indexed by column, with slack.
    const uint32_t* up;
    const uint32_t* down;
    // Each row's left neighbour at its first pixel.
    uint32_t left[16];
    // Packed rows (pitch == width): each row's first pixel reads the row
    // above's last one, which the wave makes long after the row started.
    // Every lane but the first starts from a guess. Unless every guess is
    // sure, the wave keeps the old pixels it loads in kept (else null),
    // step by step in the order its vectors hold the lanes (WaveSlot), so
    // that a wrong guess is worked again afterwards.
    bool packed;
    uint32_t* kept;
    // The old first pixel of each row below, the last pixel's right
    // neighbour, which the wave has blurred before it gets there.
    const uint32_t* oldFirst;
    WaveEdgeRows apart;
    bool towardBlack;
    int16_t step;     // the fade's step, 0 to 255
    int16_t top[3];   // 8a + 7 per channel
};

// Sixteen rows (AVX2, times block.blocks) or eight (SSE2) from block.rows on.
void BlurWaveAvx2(const WaveBlock& block);
void BlurWaveSse2(const WaveBlock& block);
// A row's pixels complemented, for the SSE2 wave's edges.
void CopyComplementedSse2(const uint32_t* row, int32_t width, uint32_t* to);

// A block over the frame's rows from its first on, with the rule's fade;
// the rest is left empty for the driver (or a test) to fill in.
WaveBlock FadedWaveBlock(const FadeRule& rule, FrameView frame);

// Whole frame: the wave where it applies, the row lanes elsewhere.
void BlurFrameWave(const RenderState& state, FrameView frame, int32_t lanes);

// Which frames the wave takes. Padded rows always run faster on it than
// on the row lanes. Packed rows also keep their old pixels and guess their
// left neighbours, and still run faster on it, on both paths, so WAVE_ALL
// is the default; tests and benchmarks may choose.
enum BlurWaveUse { WAVE_NONE, WAVE_PADDED, WAVE_ALL };
BlurWaveUse& BlurWaveControl();
