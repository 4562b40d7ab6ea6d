// The wave's arithmetic on whole pixels, written once over an instruction
// set's byte operations: a step's lanes are two pixel vectors (WaveSlot's
// order), and every channel is worked at once in bytes, so no pixel is
// split into channels or put back together. Values are held complemented
// (255 - x in each byte): the rounding-up byte average then gives the
// floor of the mean, and the kernel's sum over eight comes out of four
// averages and a carry. Each instruction set adds how its lanes take their
// neighbours (Step) and the edge lanes' rows. Only the files of one
// instruction set include it.
#pragma once
#include <cstdint>

#include "render/blur_wave.h"

#define WAVE_BYTES_INLINE inline __attribute__((always_inline))

namespace {

// B supplies: V; Lanes; Lag (as WaveStartStep takes it); Set8 and Set32
// (every byte, every word); Xor, Or, And, Avg (unsigned, rounding up), Sub8,
// AddSat8, SubSat8, Min8 and Max8 (unsigned); Equal32; Blend (b where the
// mask is set, else a); Load (unaligned).
template <class B>
struct WaveBytesOf {
    using V = typename B::V;
    enum { L = B::Lanes };

    // The step's two vectors, each lane's word where WaveSlot puts it.
    struct Pair {
        V lo, hi;
    };
    using Lefts = Pair;   // complemented
    using Starts = Pair;  // 32-bit steps
    using Mask = Pair;
    struct Fold {
        V step;        // the fade's step in bytes 0-2, 255 in byte 3
        V background;  // complemented, per channel byte
    };
    struct State {
        Pair now;   // every lane's old pixel at this step, complemented
        Pair made;  // every lane's result of the step before, complemented
    };

    static WAVE_BYTES_INLINE V Flip(V v) { return B::Xor(v, B::Set8(-1)); }
    static Pair LoadSlots(const uint32_t* slots) {
        return Pair{B::Load(slots), B::Load(slots + L / 2)};
    }

    // The step in byte 3 is 255, so every result's byte 3 saturates to 255
    // (the background's is 255 as well): Out can then put the old pixel's
    // byte 3 back with one Or.
    static Fold MakeFold(const WaveBlock& blk) {
        // top is 8a + 7 for background channel a.
        const uint32_t a = static_cast<uint32_t>(blk.top[0] >> 3) |
                           static_cast<uint32_t>(blk.top[1] >> 3) << 8 |
                           static_cast<uint32_t>(blk.top[2] >> 3) << 16;
        const uint32_t step = static_cast<uint32_t>(blk.step) * 0x010101u | 0xFF000000u;
        return Fold{B::Set32(static_cast<int32_t>(step)), B::Set32(static_cast<int32_t>(~a))};
    }
    static Lefts MakeLefts(const uint32_t* words) {
        alignas(32) uint32_t slots[L];
        for (int k = 0; k < L; ++k) slots[WaveSlot(L, k)] = ~words[k];
        return LoadSlots(slots);
    }
    static Starts MakeStarts(int32_t plus) {
        alignas(32) uint32_t slots[L];
        for (int k = 0; k < L; ++k)
            slots[WaveSlot(L, k)] = static_cast<uint32_t>(WaveStartStep(L, k, B::Lag) + plus);
        return LoadSlots(slots);
    }
    static WAVE_BYTES_INLINE Mask StartingAt(const Starts& starts, int32_t s) {
        const V step = B::Set32(s);
        return Pair{B::Equal32(starts.lo, step), B::Equal32(starts.hi, step)};
    }
    static WAVE_BYTES_INLINE void HoldWhere(State& w, const Lefts& left, const Mask& m) {
        w.made.lo = B::Blend(w.made.lo, left.lo, m.lo);
        w.made.hi = B::Blend(w.made.hi, left.hi, m.hi);
    }
    static WAVE_BYTES_INLINE void Begin(State& w, V lo, V hi, const Lefts& left) {
        w.now = Pair{Flip(lo), Flip(hi)};
        w.made = left;
    }

    // ~floor((4c + r + d + l + u) / 8) per byte, all complemented: the
    // floor means of r, d and of l, u, then their floor mean, which must
    // count the one that both dropped when both sums were odd: taking it
    // off the first mean (it is never 0 then) makes the rounding-up average
    // come out one lower, complemented one higher. Then the mean with c.
    static WAVE_BYTES_INLINE V Mean(V c, V r, V d, V l, V u) {
        const V bothOdd = B::And(B::And(B::Xor(r, d), B::Xor(l, u)), B::Set8(1));
        const V rd = B::Sub8(B::Avg(r, d), bothOdd);
        return B::Avg(c, B::Avg(rd, B::Avg(l, u)));
    }
    // median(m - s, a, m + s), complemented: toward black m + s.
    template <bool ToBlack>
    static WAVE_BYTES_INLINE V Fade(V m, const Fold& f) {
        const V up = B::AddSat8(m, f.step);
        if (ToBlack) return up;
        return B::Min8(up, B::Max8(f.background, B::SubSat8(m, f.step)));
    }
    // The new pixel as the frame holds it, with the old one's byte 3: made
    // comes from Fade, so its byte 3 is 255 and the complemented old byte 3
    // of now flips back with the rest.
    static WAVE_BYTES_INLINE V Out(V made, V now) {
        return B::Xor(made, B::Or(now, B::Set32(0x00FFFFFF)));
    }
};

}  // namespace
