#include <cstring>

#include "render/blur_paths.h"

BlurSpeculation& BlurSpeculationControl() {
    static BlurSpeculation control = {4, -1, 0};
    return control;
}

void BlurSumsPlain(BlurChunk& ch, int32_t x) {
    for (; x < ch.n; ++x) {
        for (int c = 0; c < 4; ++c) {
            const int s = 8 * c;
            ch.sums[4 * x + c] = static_cast<int16_t>(
                4 * ((ch.row[x] >> s) & 0xFF) + ((ch.row[x + 1] >> s) & 0xFF) +
                ((ch.up[x] >> s) & 0xFF) + ((ch.down[x] >> s) & 0xFF));
        }
    }
}

void BlurMergePlain(BlurChunk& ch, int32_t x) {
    for (; x < ch.n; ++x) ch.row[x] = (ch.row[x] & 0xFF000000u) | ch.out[x];
}

namespace {

int32_t Channel(uint32_t p, int c) { return static_cast<int32_t>((p >> (8 * c)) & 0xFF); }

// Where a lane's guess had not died out by its segment's start, work the
// pixels again from the true left neighbour until one agrees with what the
// lane wrote: from there on the lane's chain is the true one.
void RepairSeams(const BlurChunk& ch, const FadeRule& rule, int32_t lanes) {
    for (int32_t k = 1; k < lanes; ++k) {
        const int32_t begin = ch.warmup + k * ch.span;
        if (begin >= ch.n) break;
        // The lane before ended where this one's warm-up ended. Had a repair
        // changed that pixel, it went on into this lane until they agreed.
        if (!((ch.seamMismatch >> (2 * k)) & 1)) continue;
        int32_t left[3];
        bool agree = true;
        for (int c = 0; c < 3; ++c) {
            left[c] = Channel(ch.row[begin - 1], c);
            agree = agree && left[c] == ch.seam[c][k];
        }
        if (agree) continue;
        for (int32_t x = begin; x < ch.n; ++x) {
            uint32_t pixel = ch.row[x] & 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                left[c] = FoldedFade(ch.sums[4 * x + c] + left[c], 3, rule.step,
                                     rule.background[c]);
                pixel |= static_cast<uint32_t>(left[c]) << (8 * c);
            }
            if (pixel == ch.row[x]) break;
            ch.row[x] = pixel;
            ++BlurSpeculationControl().repaired;
        }
    }
}

void BlurMiddleRows(const RenderState& state, FrameView view, int32_t lanes) {
    int16_t sums[4 * BLUR_SCRATCH];
    uint32_t out[BLUR_SCRATCH];
    BlurChunk ch;
    ch.sums = sums;
    ch.out = out;
    const FadeRule& rule = state.fadeRule;
    ch.step8 = static_cast<int16_t>((rule.step > 255 ? 255 : rule.step) * 8);
    for (int c = 0; c < 3; ++c) ch.top[c] = static_cast<int16_t>(rule.background[c] * 8 + 7);
    ch.guess = BlurSpeculationControl().guess;
    int32_t warmup = BlurSpeculationControl().warmup;
    warmup = warmup < 0 ? 0 : warmup > BLUR_MAX_WARMUP ? BLUR_MAX_WARMUP : warmup & ~1;
    ch.warmup = warmup;
    const intptr_t p = view.pitch;
    for (int32_t y = 1; y < view.height - 1; ++y) {
        for (int32_t x0 = 0; x0 < view.width; x0 += BLUR_CHUNK) {
            ch.row = view.pixels + y * p + x0;
            ch.up = ch.row - p;
            ch.down = ch.row + p;
            ch.n = view.width - x0 < BLUR_CHUNK ? view.width - x0 : BLUR_CHUNK;
            const int32_t rest = ch.n - warmup;
            const int32_t span = rest > 0 ? (((rest + lanes - 1) / lanes) + 1) & ~1 : 2;
            ch.span = span < 2 ? 2 : span;
            // The lanes read past the chunk: those sums only feed pixels
            // that are never written.
            const int32_t reach = lanes * ch.span + warmup;
            std::memset(sums + 4 * ch.n, 0, sizeof(int16_t) * 4 * (reach - ch.n));
            if (lanes == 16) BlurSumsAvx2(ch);
            else BlurSumsSse2(ch);
            // The word before the chunk is the true left neighbour of lane 0:
            // padding, the previous row's last pixel or the previous chunk's.
            for (int c = 0; c < 3; ++c) ch.left[c] = static_cast<int16_t>(Channel(ch.row[-1], c));
            if (lanes == 16) BlurLanesAvx2(ch);
            else BlurLanesSse2(ch);
            RepairSeams(ch, rule, lanes);
        }
    }
}

}  // namespace

void BlurFrameLanes(const RenderState& state, FrameView view, int32_t lanes) {
    BlurTopRow(state, view);
    BlurMiddleRows(state, view, lanes);
    BlurBottomRow(state, view);
}
