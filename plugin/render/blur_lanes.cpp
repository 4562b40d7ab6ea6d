#include <cstring>

#include "render/blur_paths.h"

BlurSpeculation& BlurSpeculationControl() {
    // Four pixels of warm-up: on a drawn picture (lines on black) two left
    // a few pixels in a thousand to repair, four a few in ten thousand.
    static BlurSpeculation control = {4, -1, 0, 0};
    return control;
}

namespace {

// Where a lane's guess had not died out by its segment's start, work the
// pixels again from the true left neighbour until one agrees with what the
// lane wrote: from there on the lane's chain is the true one.
void RepairSeams(const BlurChunk& ch, const FadeRule& rule) {
    // Only the lanes whose warm-up did not end where the lane before them
    // ended, in order. Had a repair changed the pixel a lane started from,
    // it went on into that lane until they agreed.
    uint32_t flagged = ch.seamMismatch;
    while (flagged) {
        const int32_t k = __builtin_ctz(flagged) / 2;
        flagged &= ~(3u << (2 * k));
        const int32_t begin = ch.warmup + k * ch.span;
        if (begin >= ch.n) break;
        int32_t left[3];
        bool agree = true;
        for (int c = 0; c < 3; ++c) {
            left[c] = PixelChannel(ch.row[begin - 1], c);
            agree = agree && left[c] == ch.seam[c][k];
        }
        if (agree) continue;
        for (int32_t x = begin; x < ch.n; ++x) {
            uint32_t pixel = ch.row[x] & 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                left[c] = FoldedFade(ch.sums[4 * x + c] + left[c], ch.shift, rule.step,
                                     rule.background[c]);
                pixel |= static_cast<uint32_t>(left[c]) << (8 * c);
            }
            if (pixel == ch.row[x]) break;
            ch.row[x] = pixel;
            ++BlurSpeculationControl().repaired;
        }
    }
}

// The fade folded onto a kernel of one weight: the same for every row of
// that weight, so made once a frame.
struct KernelFade {
    int32_t shift;  // 3 for weight 8, 2 for weight 4
    int16_t step8;
    int16_t top[3];
};

KernelFade MakeKernelFade(const FadeRule& rule, int32_t shift) {
    KernelFade fade;
    fade.shift = shift;
    fade.step8 = static_cast<int16_t>(rule.step << shift);
    for (int c = 0; c < 3; ++c)
        fade.top[c] = static_cast<int16_t>((rule.background[c] << shift) + (1 << shift) - 1);
    return fade;
}

// Nothing above the top row and nothing below the bottom one.
const uint32_t kNoRow[BLUR_CHUNK] = {};

void BlurRowLanes(const RenderState& state, FrameView view, int32_t y, int32_t lanes,
                  const KernelFade& fade, BlurChunk& ch) {
    const intptr_t p = view.pitch;
    const bool top = y == 0, bottom = y == view.height - 1;
    const uint32_t* const up = top ? kNoRow : view.pixels + (y - 1) * p;
    const uint32_t* const down = bottom ? kNoRow : view.pixels + (y + 1) * p;
    const FadeRule& rule = state.fadeRule;
    ch.shift = fade.shift;
    // The pixel's own weight: 4 (2) in the middle rows, else 1 (0).
    ch.centreShift = top || bottom ? 0 : 2;
    ch.step8 = fade.step8;
    for (int c = 0; c < 3; ++c) ch.top[c] = fade.top[c];
    for (int32_t x0 = 0; x0 < view.width; x0 += BLUR_CHUNK) {
        ch.row = view.pixels + y * p + x0;
        ch.up = top ? kNoRow : up + x0;
        ch.down = bottom ? kNoRow : down + x0;
        ch.n = view.width - x0 < BLUR_CHUNK ? view.width - x0 : BLUR_CHUNK;
        const bool last = x0 + ch.n == view.width;
        const int32_t rest = ch.n - ch.warmup;
        const int32_t span = rest > 0 ? (((rest + lanes - 1) / lanes) + 1) & ~1 : 2;
        ch.span = span < 2 ? 2 : span;
        // The bottom row's last pixel reads nothing after it: the word
        // there may lie past the frame.
        ch.sumsEnd = bottom && last ? ch.n - 1 : ch.n;
        // The frame ends after the bottom row's last pixel; the rows of
        // zeros are a chunk long.
        const intptr_t frameWords = (view.height - 1) * p + view.width;
        const intptr_t chunk = BLUR_CHUNK;
        const intptr_t below = bottom ? chunk : frameWords - ((y + 1) * p + x0);
        const intptr_t here = frameWords - (y * p + x0);
        const intptr_t readable = below < here ? below : here;
        ch.readable = static_cast<int32_t>(readable < chunk ? readable : chunk);
        if (lanes == 16) BlurSumsAvx2(ch);
        else BlurSumsSse2(ch);
        if (top && x0 == 0)
            for (int c = 0; c < 3; ++c)
                ch.sums[c] = static_cast<int16_t>(ch.sums[c] + PixelChannel(ch.row[0], c));
        if (ch.sumsEnd < ch.n) {
            const int32_t x = ch.n - 1;
            for (int c = 0; c < 3; ++c)
                ch.sums[4 * x + c] = static_cast<int16_t>(2 * PixelChannel(ch.row[x], c) +
                                                          PixelChannel(ch.up[x], c));
            ch.sums[4 * x + 3] = static_cast<int16_t>(PixelChannel(ch.row[x], 3));
        }
        // The word before the chunk is the true left neighbour of lane 0:
        // padding, the previous row's last pixel or the previous chunk's.
        // The top-left pixel has no left neighbour in its kernel.
        for (int c = 0; c < 3; ++c)
            ch.left[c] = top && x0 == 0 ? 0 : static_cast<int16_t>(PixelChannel(ch.row[-1], c));
        if (lanes == 16) BlurLanesAvx2(ch);
        else BlurLanesSse2(ch);
        RepairSeams(ch, rule);
    }
}

}  // namespace

void BlurRowsLanes(const RenderState& state, FrameView view, int32_t lanes, int32_t yBegin,
                   int32_t yEnd) {
    // Every lane starts an even number of pixels in, so each lane's pair of
    // sums lies on a 16-byte boundary.
    alignas(32) int16_t sums[4 * BLUR_SCRATCH];
    uint32_t out[BLUR_SCRATCH];
    // The lanes read past the chunk, sums that only feed pixels never
    // written: whatever an earlier chunk left there, or these zeros.
    std::memset(sums, 0, sizeof sums);
    BlurChunk ch;
    ch.sums = sums;
    ch.out = out;
    ch.guess = BlurSpeculationControl().guess;
    const FadeRule& rule = state.fadeRule;
    ch.towardBlack = rule.background[0] == 0 && rule.background[1] == 0 && rule.background[2] == 0;
    const int32_t warmup = BlurSpeculationControl().warmup;
    ch.warmup = warmup < 0 ? 0 : warmup > BLUR_MAX_WARMUP ? BLUR_MAX_WARMUP : warmup & ~1;
    const KernelFade edge = MakeKernelFade(state.fadeRule, 2);
    const KernelFade middle = MakeKernelFade(state.fadeRule, 3);
    for (int32_t y = yBegin; y < yEnd; ++y)
        BlurRowLanes(state, view, y, lanes, y == 0 || y == view.height - 1 ? edge : middle, ch);
}

void BlurFrameLanes(const RenderState& state, FrameView view, int32_t lanes) {
    BlurRowsLanes(state, view, lanes, 0, view.height);
}
