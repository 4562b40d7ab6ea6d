// The blur's pieces shared by the plain code and the lane paths.
//
// The lane paths blur the rows one at a time, a chunk of a row at a time.
// Every term but the left neighbour is summed first (the row above is done,
// the rest is still the old frame), so what stays serial is the left
// neighbour chain. The chunk is cut into one segment per 16-bit lane and all
// segments run at once. Every lane but the first starts a few pixels before
// its segment from a guessed left neighbour; a wrong guess loses seven
// eighths of its weight per pixel, so by the segment's start it has almost
// always died out. Where it has not, the seam is repaired afterwards: the
// pixels are worked again from the true left neighbour until they agree
// with what the lane wrote.
#pragma once
#include <cstdint>

#include "render/frame_view.h"
#include "render/render_state.h"

enum {
    BLUR_CHUNK = 1024,  // pixels of a row summed and chained at a time
    BLUR_MAX_LANES = 16,
    BLUR_MAX_WARMUP = 16,
    // Lanes run past the chunk's end by less than two pixels each, plus the
    // warm-up: room for that, so no lane reads or writes outside.
    BLUR_SCRATCH = BLUR_CHUNK + 2 * BLUR_MAX_LANES + BLUR_MAX_WARMUP + 8,
};

// Channel c of a pixel: 0 blue, 1 green, 2 red, 3 byte 3.
static inline int32_t PixelChannel(uint32_t p, int c) {
    return static_cast<int32_t>((p >> (8 * c)) & 0xFF);
}

// One fade step folded onto a kernel sum S of weight 8:
// median(S - 8s, 8a + 7, S + 8s) >> 3 is FadeTable[S >> 3] whenever the
// table follows its rule. Weight 4 (the top and bottom rows) uses 4s,
// 4a + 3 and >> 2. step is the rule's, 0 to 255.
static inline int32_t FoldedFade(int32_t sum, int32_t shift, int32_t step, int32_t background) {
    const int32_t s = step << shift;
    const int32_t top = (background << shift) + (1 << shift) - 1;
    const int32_t high = sum + s < top ? sum + s : top;
    return (sum - s > high ? sum - s : high) >> shift;
}

// One chunk of a row, between the driver and a lane path. The top and
// bottom rows' kernels of weight 4 run in the lanes as well, with a row of
// zeros for the missing neighbour.
struct BlurChunk {
    uint32_t* row;  // the chunk's first pixel
    const uint32_t* up;
    const uint32_t* down;
    int32_t n;       // pixels in the chunk
    int32_t span;    // pixels per lane segment, even
    int32_t warmup;  // guessed pixels before each segment, even
    int32_t sumsEnd;      // sums are made for [0, sumsEnd); the driver does the rest
    // Words from the chunk's start that lie inside the frame in row, up and
    // down alike: where a whole vector step fits, the sums' tail takes one
    // instead of going a pixel at a time.
    int32_t readable;
    int32_t centreShift;  // the pixel's own weight, 1 << centreShift
    int32_t shift;        // 3: a kernel of weight 8, 2: of weight 4
    // BLUR_SCRATCH x 4: c * weight + up + down + right for blue, green and
    // red, then the pixel's own byte 3 * weight.
    int16_t* sums;
    uint32_t* out;   // BLUR_SCRATCH pixels for a lane that runs past the chunk
    bool towardBlack;  // the background is black: the fade is one subtraction
    int16_t step8;   // s << shift, s clamped to 255
    int16_t top[3];  // (a << shift) + (1 << shift) - 1 per channel
    int16_t left[3];  // lane 0's left neighbour, the true one
    int32_t guess;    // the other lanes' left neighbour, or -1: guess from the sums
    int16_t seam[3][BLUR_MAX_LANES];  // each lane's value after its warm-up
    // Bit 2k set: lane k's value after its warm-up is not what lane k - 1
    // ended on.
    uint32_t seamMismatch;
};

// Lane k starts at pixel k * span; lane 0 owns [0, warmup + span), lane
// k > 0 owns [warmup + k * span, warmup + (k + 1) * span).
// The path fills sums for [0, n); then runs the lanes, records seam and
// seamMismatch and writes the chunk's pixels, byte 3 kept. A lane's usual
// guess is the value its chain would hold still at on its first kernel sum.
void BlurSumsSse2(BlurChunk& chunk);
void BlurLanesSse2(BlurChunk& chunk);  // 8 lanes
void BlurSumsAvx2(BlurChunk& chunk);
void BlurLanesAvx2(BlurChunk& chunk);  // 16 lanes

// The lane paths' driver: the whole frame, the table following its rule.
void BlurFrameLanes(const RenderState& state, FrameView frame, int32_t lanes);
// Rows [yBegin, yEnd) alone, the rows above them already blurred.
void BlurRowsLanes(const RenderState& state, FrameView frame, int32_t lanes, int32_t yBegin,
                   int32_t yEnd);

void BlurFrameScalar(const RenderState& state, FrameView frame);

// For tests: how far before its segment each lane starts, and a forced
// guess for its left neighbour (a channel value, or -1 for the usual guess
// from the sums). repaired counts the pixels the seam repair rewrote,
// waveRows the rows the wave of rows blurred.
struct BlurSpeculation {
    int32_t warmup;
    int32_t guess;
    uint32_t repaired;
    uint32_t waveRows;
};
BlurSpeculation& BlurSpeculationControl();
