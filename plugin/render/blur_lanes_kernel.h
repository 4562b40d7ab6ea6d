// The lane loops, written once over a set of vector operations. Only the
// files of one instruction set each include it, with their own operations,
// so every copy is compiled for its own processor.
#pragma once
#include <emmintrin.h>

#include <cstdint>

#include "render/blur_paths.h"

namespace {

// Ops supplies: Vector; Set1, Add, Sub, SubSat (unsigned), Min, Max, Or,
// MulHiU (unsigned), Srl, Sll, Slli8, the 16/32/64-bit UnpackLo/UnpackHi, Load, Store;
// Lanes (16-bit lanes per vector); FewRegisters (transpose one pixel at a
// time); the sums' SumsPixels (pixels per step),
// SumsWeights, MakeSumsWeights and SumsStep; and the layout-bound pieces
// LanePair, WithFirst, Mismatch, StoreFirst, StoreLanes, StoreQuad and
// Finish.
template <class Ops>
struct BlurLanes {
    using V = typename Ops::Vector;

    // One pixel of every lane's chain: median(T - 8s, 8a + 7, T + 8s) >>
    // shift with T = sum + left, as T + clamp(8a + 7 - T, -8s, 8s).
    static V Chain(V sum, V left, V top, V step, V minusStep, __m128i shift) {
        const V t = Ops::Add(sum, left);
        const V e = Ops::Min(Ops::Max(Ops::Sub(top, t), minusStep), step);
        return Ops::Srl(Ops::Add(t, e), shift);
    }

    // The same toward black: (T >> shift) - s, saturating at zero.
    static V ChainToBlack(V sum, V left, V step, __m128i shift) {
        return Ops::SubSat(Ops::Srl(Ops::Add(sum, left), shift), step);
    }

    // A lane's left neighbour going in: lane 0's is known. The others guess
    // the chain's fixed point on their first sum: l = (S + l) / 8 - s, that
    // is l = (S - 8s) / 7 (over 4 and 3 in the edge rows). Where the sums
    // are flat both that value and the one below it are fixed points, and a
    // wrong one would last along the whole flat run; the chain coming in
    // from the left settles on the upper one, so the guess takes it.
    static V Guess(V sums, int16_t left0, int32_t forced, V drop, V reciprocal) {
        const V guess =
            forced >= 0 ? Ops::Set1(static_cast<int16_t>(forced & 0xFF))
                        : Ops::Min(Ops::MulHiU(Ops::SubSat(sums, drop), reciprocal), Ops::Set1(255));
        return Ops::WithFirst(guess, left0);
    }

    // One step's channels as pixels: the low four lanes of each half in
    // low, the high four in high. byte3 is the pixel's own byte 3 shifted
    // left by the centre's weight; byte3Shift moves it to the high byte.
    static void Pixels(V blue, V green, V red, V byte3, __m128i byte3Shift, V& low, V& high) {
        const V blueGreen = Ops::Or(blue, Ops::Slli8(green));
        const V redByte3 = Ops::Or(red, Ops::Sll(byte3, byte3Shift));
        low = Ops::UnpackLo16(blueGreen, redByte3);
        high = Ops::UnpackHi16(blueGreen, redByte3);
    }

    static void Sums(BlurChunk& ch) {
        // Locals, so the stores below cannot be taken to change them.
        const uint32_t* const row = ch.row;
        const uint32_t* const up = ch.up;
        const uint32_t* const down = ch.down;
        int16_t* const sums = ch.sums;
        const int32_t n = ch.sumsEnd;
        enum { P = Ops::SumsPixels };
        const typename Ops::SumsWeights weights = Ops::MakeSumsWeights(ch.centreShift);
        int32_t x = 0;
        // Two steps a turn: the loop's own count and addressing are much of
        // a step's cost.
        for (; x + 2 * P <= n; x += 2 * P) {
            Ops::SumsStep(row + x, up + x, down + x, weights, sums + 4 * x);
            Ops::SumsStep(row + x + P, up + x + P, down + x + P, weights, sums + 4 * (x + P));
        }
        // A step reads its P words and the one after; what it sums past n
        // only feeds pixels the lanes never write.
        if (x + P <= n || (x < n && x + P + 1 <= ch.readable)) {
            Ops::SumsStep(row + x, up + x, down + x, weights, sums + 4 * x);
            x += P;
        }
        // The last few pixels one at a time, so nothing past what they read
        // is touched: their words and the one after.
        const int32_t centre = ch.centreShift;
        for (; x < n; ++x) {
            const uint32_t c = row[x], r = row[x + 1], u = up[x], d = down[x];
            for (int k = 0; k < 3; ++k) {
                const int32_t at = 8 * k;
                sums[4 * x + k] = static_cast<int16_t>(
                    (((c >> at) & 0xFF) << centre) + ((r >> at) & 0xFF) + ((u >> at) & 0xFF) +
                    ((d >> at) & 0xFF));
            }
            sums[4 * x + 3] = static_cast<int16_t>((c >> 24) << centre);
        }
        Ops::Finish();
    }

    static void Run(BlurChunk& ch) {
        if (ch.towardBlack) RunLanes<true>(ch);
        else RunLanes<false>(ch);
    }

    // One pixel of every lane, one vector per channel with lane k in
    // element k.
    struct PixelSums {
        V b, g, r, a;
    };

    // The first (Second false) or second pixel of each lane's pair.
    template <bool Second>
    static PixelSums LoadPixel(const int16_t* sums, intptr_t lane) {
        const V t0 = Unpack16<Second>(Ops::LanePair(sums, lane, 0), Ops::LanePair(sums, lane, 1));
        const V t2 = Unpack16<Second>(Ops::LanePair(sums, lane, 2), Ops::LanePair(sums, lane, 3));
        const V t4 = Unpack16<Second>(Ops::LanePair(sums, lane, 4), Ops::LanePair(sums, lane, 5));
        const V t6 = Unpack16<Second>(Ops::LanePair(sums, lane, 6), Ops::LanePair(sums, lane, 7));
        const V u0 = Ops::UnpackLo32(t0, t2), u1 = Ops::UnpackHi32(t0, t2);
        const V u4 = Ops::UnpackLo32(t4, t6), u5 = Ops::UnpackHi32(t4, t6);
        return PixelSums{Ops::UnpackLo64(u0, u4), Ops::UnpackHi64(u0, u4), Ops::UnpackLo64(u1, u5),
                         Ops::UnpackHi64(u1, u5)};
    }

    template <bool Second>
    static V Unpack16(V a, V b) {
        return Second ? Ops::UnpackHi16(a, b) : Ops::UnpackLo16(a, b);
    }

    // Both pixels of each lane's pair from one set of loads.
    static void LoadStep(const int16_t* sums, intptr_t lane, PixelSums& first, PixelSums& second) {
        const V r0 = Ops::LanePair(sums, lane, 0), r1 = Ops::LanePair(sums, lane, 1);
        const V r2 = Ops::LanePair(sums, lane, 2), r3 = Ops::LanePair(sums, lane, 3);
        const V r4 = Ops::LanePair(sums, lane, 4), r5 = Ops::LanePair(sums, lane, 5);
        const V r6 = Ops::LanePair(sums, lane, 6), r7 = Ops::LanePair(sums, lane, 7);
        const V t0 = Ops::UnpackLo16(r0, r1), t1 = Ops::UnpackHi16(r0, r1);
        const V t2 = Ops::UnpackLo16(r2, r3), t3 = Ops::UnpackHi16(r2, r3);
        const V t4 = Ops::UnpackLo16(r4, r5), t5 = Ops::UnpackHi16(r4, r5);
        const V t6 = Ops::UnpackLo16(r6, r7), t7 = Ops::UnpackHi16(r6, r7);
        const V u0 = Ops::UnpackLo32(t0, t2), u1 = Ops::UnpackHi32(t0, t2);
        const V u2 = Ops::UnpackLo32(t1, t3), u3 = Ops::UnpackHi32(t1, t3);
        const V u4 = Ops::UnpackLo32(t4, t6), u5 = Ops::UnpackHi32(t4, t6);
        const V u6 = Ops::UnpackLo32(t5, t7), u7 = Ops::UnpackHi32(t5, t7);
        first = PixelSums{Ops::UnpackLo64(u0, u4), Ops::UnpackHi64(u0, u4), Ops::UnpackLo64(u1, u5),
                          Ops::UnpackHi64(u1, u5)};
        second = PixelSums{Ops::UnpackLo64(u2, u6), Ops::UnpackHi64(u2, u6), Ops::UnpackLo64(u3, u7),
                           Ops::UnpackHi64(u3, u7)};
    }

    // The fade folded onto the kernel sums, the same for the whole chunk.
    struct Fold {
        V step, minusStep, topB, topG, topR;
        __m128i shift, byte3Shift;
    };

    template <bool ToBlack>
    static V Fade(V sum, V left, V top, const Fold& f) {
        if (ToBlack) return ChainToBlack(sum, left, f.step, f.shift);
        return Chain(sum, left, top, f.step, f.minusStep, f.shift);
    }

    // One pixel of every chain; the pixels come out as the low four lanes
    // of each half in low, the high four in high.
    template <bool ToBlack>
    static void Advance(const PixelSums& s, const Fold& f, V& leftB, V& leftG, V& leftR, V& low,
                        V& high) {
        leftB = Fade<ToBlack>(s.b, leftB, f.topB, f);
        leftG = Fade<ToBlack>(s.g, leftG, f.topG, f);
        leftR = Fade<ToBlack>(s.r, leftR, f.topR, f);
        Pixels(leftB, leftG, leftR, s.a, f.byte3Shift, low, high);
    }

    // One step of every chain: the left neighbours move on two pixels and
    // the pixels come out as lanes 0 and 1, 2 and 3, 4 and 5, 6 and 7 (and
    // the same of the high half), two pixels each. With few vector
    // registers the two pixels are transposed one after the other, each
    // from its own loads, so fewer values are live at once.
    template <bool ToBlack>
    static void Step(const int16_t* sums, intptr_t lane, const Fold& f, V& leftB, V& leftG,
                     V& leftR, V& out01, V& out23, V& out45, V& out67) {
        V aLow, aHigh, bLow, bHigh;
        if (Ops::FewRegisters) {
            Advance<ToBlack>(LoadPixel<false>(sums, lane), f, leftB, leftG, leftR, aLow, aHigh);
            Advance<ToBlack>(LoadPixel<true>(sums, lane), f, leftB, leftG, leftR, bLow, bHigh);
        } else {
            PixelSums first, second;
            LoadStep(sums, lane, first, second);
            Advance<ToBlack>(first, f, leftB, leftG, leftR, aLow, aHigh);
            Advance<ToBlack>(second, f, leftB, leftG, leftR, bLow, bHigh);
        }
        out01 = Ops::UnpackLo32(aLow, bLow);
        out23 = Ops::UnpackHi32(aLow, bLow);
        out45 = Ops::UnpackLo32(aHigh, bHigh);
        out67 = Ops::UnpackHi32(aHigh, bHigh);
    }

    // Every sum of the chunk is made before the first store, so the lanes
    // write the new pixels straight into the row. A lane whose segment runs
    // past the chunk writes into the scratch instead, and its pixels inside
    // the chunk are copied over afterwards. The guesses and the seams are
    // taken outside the loops, so nothing but the chains and the fold stays
    // in registers across them.
    template <bool ToBlack>
    static void RunLanes(BlurChunk& ch) {
        const int16_t* const sumsAt = ch.sums;
        const int32_t n = ch.n;
        const int32_t span = ch.span, warmup = ch.warmup, steps = warmup + span;
        // The first lane that ends past the chunk: lane k ends at
        // (k + 1) * span + warmup. Worked out once, so the pointers below
        // take no branch each.
        const int32_t whole = n >= warmup ? (n - warmup) / span : 0;
        const int32_t spill = whole < Ops::Lanes ? whole : Ops::Lanes;
        uint32_t* dst[Ops::Lanes];
        for (int32_t k = 0; k < Ops::Lanes; ++k) dst[k] = (k < spill ? ch.row : ch.out) + k * span;
        const intptr_t lane = 4 * static_cast<intptr_t>(span);
        V leftB, leftG, leftR;
        {
            // Over 7 (3 in the edge rows) as a multiply by 65536 / 7 (/ 3).
            const V reciprocal = Ops::Set1(static_cast<int16_t>(ch.shift == 3 ? 9363 : 21846));
            // Toward a colour the fade's direction differs per channel and
            // value: the guess is the plain mean of the other terms there.
            const V drop = Ops::Set1(ToBlack ? ch.step8 : 0);
            const PixelSums first = LoadPixel<false>(sumsAt, lane);
            leftB = Guess(first.b, ch.left[0], ch.guess, drop, reciprocal);
            leftG = Guess(first.g, ch.left[1], ch.guess, drop, reciprocal);
            leftR = Guess(first.r, ch.left[2], ch.guess, drop, reciprocal);
        }
        Fold f;
        f.shift = _mm_cvtsi32_si128(ch.shift);
        f.byte3Shift = _mm_cvtsi32_si128(8 - ch.centreShift);
        f.step = Ops::Set1(ToBlack ? static_cast<int16_t>(ch.step8 >> ch.shift) : ch.step8);
        f.minusStep = Ops::Set1(static_cast<int16_t>(-ch.step8));
        f.topB = Ops::Set1(ch.top[0]);
        f.topG = Ops::Set1(ch.top[1]);
        f.topR = Ops::Set1(ch.top[2]);
        int32_t pos = 0;
        for (; pos < warmup; pos += 2) {
            V out01, out23, out45, out67;
            Step<ToBlack>(sumsAt + 4 * pos, lane, f, leftB, leftG, leftR, out01, out23, out45,
                          out67);
            Ops::StoreFirst(dst[0] + pos, out01);  // the other lanes are still guessing
        }
        Ops::Store(ch.seam[0], leftB);
        Ops::Store(ch.seam[1], leftG);
        Ops::Store(ch.seam[2], leftR);
        if (!Ops::FewRegisters) {
            // Two steps a turn, so each lane stores its four pixels at once.
            for (; pos + 4 <= steps; pos += 4) {
                V a01, a23, a45, a67, b01, b23, b45, b67;
                Step<ToBlack>(sumsAt + 4 * pos, lane, f, leftB, leftG, leftR, a01, a23, a45, a67);
                Step<ToBlack>(sumsAt + 4 * pos + 8, lane, f, leftB, leftG, leftR, b01, b23, b45,
                              b67);
                Ops::StoreQuad(dst, pos, 0, Ops::UnpackLo64(a01, b01));
                Ops::StoreQuad(dst, pos, 1, Ops::UnpackHi64(a01, b01));
                Ops::StoreQuad(dst, pos, 2, Ops::UnpackLo64(a23, b23));
                Ops::StoreQuad(dst, pos, 3, Ops::UnpackHi64(a23, b23));
                Ops::StoreQuad(dst, pos, 4, Ops::UnpackLo64(a45, b45));
                Ops::StoreQuad(dst, pos, 5, Ops::UnpackHi64(a45, b45));
                Ops::StoreQuad(dst, pos, 6, Ops::UnpackLo64(a67, b67));
                Ops::StoreQuad(dst, pos, 7, Ops::UnpackHi64(a67, b67));
            }
        }
        for (; pos < steps; pos += 2) {
            V out01, out23, out45, out67;
            Step<ToBlack>(sumsAt + 4 * pos, lane, f, leftB, leftG, leftR, out01, out23, out45,
                          out67);
            Ops::StoreLanes(dst, pos, 0, out01);
            Ops::StoreLanes(dst, pos, 2, out23);
            Ops::StoreLanes(dst, pos, 4, out45);
            Ops::StoreLanes(dst, pos, 6, out67);
        }
        ch.seamMismatch = Ops::Mismatch(Ops::Load(ch.seam[0]), leftB) |
                          Ops::Mismatch(Ops::Load(ch.seam[1]), leftG) |
                          Ops::Mismatch(Ops::Load(ch.seam[2]), leftR);
        Ops::Finish();
        if (spill < Ops::Lanes) {
            const int32_t begin = spill == 0 ? 0 : spill * span + warmup;
            for (int32_t x = begin; x < n; ++x) ch.row[x] = ch.out[x];
        }
    }
};

}  // namespace
