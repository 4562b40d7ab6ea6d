// The wave's loops, written once over a set of vector operations. Only the
// files of one instruction set each include it, with their own operations,
// so every copy is compiled for its own processor.
#pragma once
#include <cstdint>

#include "render/blur_paths.h"
#include "render/blur_wave.h"

#define WAVE_INLINE inline __attribute__((always_inline))

namespace {

// Where a group of steps lies in its block: at the start some lanes are
// still before their rows' first pixels, at the end some past their last.
enum WaveSide { WAVE_MIDDLE, WAVE_START, WAVE_END };

// Four vectors of four 32-bit words (in each 128-bit half), rows to
// columns, through the instruction set's own unpacks.
template <class Ops, class V>
WAVE_INLINE void TransposeFour(V& a, V& b, V& c, V& d) {
    const V x0 = Ops::UnpackLo32(a, b), x1 = Ops::UnpackHi32(a, b);
    const V x2 = Ops::UnpackLo32(c, d), x3 = Ops::UnpackHi32(c, d);
    a = Ops::UnpackLo64(x0, x2);
    b = Ops::UnpackHi64(x0, x2);
    c = Ops::UnpackLo64(x1, x3);
    d = Ops::UnpackHi64(x1, x3);
}

// A group's eight pixel vectors: p[0..3] and p[4..7] each transposed.
template <class Ops, class V>
WAVE_INLINE void TransposeGroup(V* p) {
    TransposeFour<Ops>(p[0], p[1], p[2], p[3]);
    TransposeFour<Ops>(p[4], p[5], p[6], p[7]);
}

// Ops whose wave keeps packed rows' old pixels for the repair; without,
// packed rows are blurred the same but keep nothing.
template <class Ops>
struct KeepingOld : Ops {};
template <class Ops>
struct KeepsOld {
    enum { value = 0 };
};
template <class Ops>
struct KeepsOld<KeepingOld<Ops>> {
    enum { value = 1 };
};

// Ops supplies: V; Lanes (rows a block); Lag (how many columns more the
// lanes of the high half trail, 0 with one half); Arith (the per-step
// state and arithmetic: Lefts, Starts, Mask, Fold, State, MakeFold,
// MakeLefts, MakeStarts, StartingAt, HoldWhere, Begin and Step, as the
// byte arithmetic of each instruction set has them); the 32- and 64-bit
// UnpackLo and UnpackHi; Edges
// and LoadEdges (a group's values for the lanes at the halves' edges,
// which may make the next group's in an EdgeStore, the first made by
// StartEdges);
// LoadGroup, StoreGroup, StoreGroupEdge; KeepOld (a step's two
// vectors from LoadGroup to its old pixels, in the slots WaveSlot names).
// Ops whose Blocks is set also run several blocks of padded rows in one
// wave: LoadGroupShifted, LoadEdgesShifted, GapInside and
// StoreGroupInside, for the groups in which each lane's words lie its own
// number of words on. Ops whose Apart is set read the edge lanes' rows
// from the block's copies (WaveEdgeRows) and write row 7 into its copy
// as well: CopySeventh, from a group's stored words. Ops whose Ahead is
// set load each middle group's pixels in the group before, and Ops whose
// Remake is set work out the rows' offsets in every group (Group).
template <class Ops>
struct BlurWave {
    using V = typename Ops::V;
    using Edges = typename Ops::Edges;
    enum { L = Ops::Lanes, LAG = Ops::Lag };

    using A = typename Ops::Arith;
    using Lefts = typename A::Lefts;
    using Starts = typename A::Starts;
    using Wave = typename A::State;

    struct Block {
        const WaveBlock* blk;
        typename Ops::EdgeStore* edges;
        uint32_t* kept;
        int32_t width;
        typename A::Fold f;
    };

    // The group's step J: the new pixels come out in the layout the old
    // came in. Packed rows may keep the old pixels of the step after for
    // the repair.
    template <bool ToBlack, bool Packed, int J>
    static WAVE_INLINE void Step(Wave& w, V nextLo, V nextHi, const Block& b, const Edges& e,
                                 int32_t t, V& outLo, V& outHi) {
        if (Packed && KeepsOld<Ops>::value) {
            Ops::KeepOld(b.kept + (t + J + 1) * L, nextLo, nextHi);
        }
        A::template Step<ToBlack, J>(w, nextLo, nextHi, b.f, e, outLo, outHi);
    }

    // At the block's start: a lane that reaches its row's first pixel with
    // step s + 1 takes the row's left neighbour. No lane starts at the high
    // half's lag.
    static WAVE_INLINE void HoldAtStart(Wave& w, const Lefts& left, const Starts& starts,
                                        int32_t s) {
        if (s + 1 >= L + LAG || (LAG > 0 && s + 1 >= L / 2 && s + 1 < L / 2 + LAG)) return;
        A::HoldWhere(w, left, A::StartingAt(starts, s + 1));
    }

    template <bool ToBlack, bool Packed, bool Start, int J>
    static WAVE_INLINE void StepAt(Wave& w, const V* in, const Block& b, const Edges& e,
                                   int32_t t, const Lefts& left, const Starts& starts, V* out) {
        Step<ToBlack, Packed, J>(w, in[J], in[4 + J], b, e, t, out[J], out[4 + J]);
        if (Start) HoldAtStart(w, left, starts, t + J);
    }

    // Steps t to t + 3. Each lane reads the next four pixels of its row
    // and writes four back. Every read stays inside the frame (a lane
    // before its row's start reads the row above's end or padding, one past
    // its end the next row's start; what they read reaches no result) but
    // the row below the block, which may be the frame's last, at the
    // block's end. At the block's ends only the words inside each row
    // change. in holds the group's old pixels: loaded here, or (Ahead, in
    // the middle) by the group before; then this group loads the next
    // group's into it before it stores, so that the loads and transposes
    // run while the steps' chain finishes.
    template <bool ToBlack, bool Packed, int Side, bool Ahead = false>
    static WAVE_INLINE void Group(Wave& w, const Block& b, uint32_t* rows, intptr_t skew,
                                  int32_t t, const Lefts& left, const Starts& starts, V* in) {
        // Hidden from the compiler, the skew makes it work out each row's
        // offset again in every group instead of holding one pointer per
        // row, which spill (Ops::Remake).
        if constexpr (Ops::Remake) asm("" : "+r"(skew));
        uint32_t* const at = rows + t;
        if (!Ahead) Ops::LoadGroup(at + 1, skew, in);
        const Edges e = Ops::template LoadEdges<Side == WAVE_END>(*b.edges, *b.blk, rows, t);
        V out[8];
        StepAt<ToBlack, Packed, Side == WAVE_START, 0>(w, in, b, e, t, left, starts, out);
        StepAt<ToBlack, Packed, Side == WAVE_START, 1>(w, in, b, e, t, left, starts, out);
        StepAt<ToBlack, Packed, Side == WAVE_START, 2>(w, in, b, e, t, left, starts, out);
        StepAt<ToBlack, Packed, Side == WAVE_START, 3>(w, in, b, e, t, left, starts, out);
        if (Ahead) Ops::LoadGroup(at + 5, skew, in);
        if (Side == WAVE_MIDDLE) Ops::StoreGroup(at, skew, out);
        else Ops::template StoreGroupEdge<Side == WAVE_END>(at, skew, t, b.width, out);
        if constexpr (Ops::Apart) Ops::CopySeventh(*b.blk, t, out);
    }

    // The groups of one side from step t while t < end, each side's loop
    // compiled on its own so that the ends' extra values take no registers
    // from the inner loop. Locals throughout: nothing the loop stores can
    // then change them.
    template <bool ToBlack, bool Packed, int Side>
    static __attribute__((noinline)) int32_t Groups(Wave& state, const Block& block,
                                                    uint32_t* rows, intptr_t skew, int32_t t,
                                                    int32_t end, const Lefts& lefts,
                                                    const Starts& startSteps) {
        Wave w = state;
        const Block b = block;
        const Lefts left = lefts;
        const Starts starts = startSteps;
        constexpr bool ahead = Side == WAVE_MIDDLE && Ops::Ahead;
        V in[8];
        if (ahead && t < end) Ops::LoadGroup(rows + t + 1, skew, in);
        for (; t < end; t += 4)
            Group<ToBlack, Packed, Side, ahead>(w, b, rows, skew, t, left, starts, in);
        state = w;
        return t;
    }

    // Several blocks of padded rows in one wave: lane k goes on from its
    // row to the row L further down a few steps after its row's last
    // pixel, so that no lane waits at a block's start or end. Every row
    // takes a period of whole groups, at least WAVE_GAP steps more than
    // the row. With rows and t moved on by a block and a period, the
    // groups of each block are those of a block of its own; only while
    // the lanes pass from one block to the next (a pass) do their words
    // lie apart. Lane k goes on at the first group whose start has its
    // column t - WaveStartStep(k) past its row's end: its next row's
    // first pixel is then one to four steps on, so the one step of that
    // group whose old pixel came from the row it left makes nothing
    // kept. From there its words, and those of an edge lane's row, lie
    // `down` words on. The rows of two blocks meet far apart: the last
    // lane reads as old the row the first lane works a row later, and the
    // first lane reads as its upper row what the last made a row before.
    // What one group of a pass does differently from a middle group,
    // worked out once: the lanes that reach their next row's first pixel
    // at each step + 1, the words each pair of lanes stores (as
    // StoreGroupInside takes them) and how far on each lane's words lie.
    struct PassGroupPlan {
        typename A::Mask hold[4];
        V inside[L / 2];
        intptr_t shift[L];
    };
    // The groups of a pass at most: from step width - 3 or up to three
    // more until the last lane's words lie inside its next row, at the
    // last lane's start step plus a period of up to width + WAVE_GAP + 3.
    enum { PASS_GROUPS = (WaveStartStep(L, L - 1, LAG) + 3 + WAVE_GAP + 3 + 3) / 4 };
    struct PassPlan {
        int32_t groups;
        PassGroupPlan group[PASS_GROUPS];
    };

    // The pass from the first lane's row end until every lane's words lie
    // inside its next row, from step t; down and period as PassBlocks
    // has them, starts the next rows' first steps.
    static void MakePassPlan(PassPlan& plan, int32_t width, int32_t t, intptr_t down,
                             int32_t period, const Starts& starts) {
        int32_t g = 0;
        for (; t < WaveStartStep(L, L - 1, LAG) + period && g < PASS_GROUPS; t += 4, ++g) {
            PassGroupPlan& group = plan.group[g];
            for (int k = 0; k < L; ++k)
                group.shift[k] = t - WaveStartStep(L, k, LAG) >= width ? down : 0;
            for (int j = 0; j < 4; ++j)
                group.hold[j] = A::StartingAt(starts, t + j + 1);
            Ops::GapInside(t, width, period, group.inside);
        }
        plan.groups = g;
    }

    template <bool ToBlack>
    static WAVE_INLINE void PassGroup(Wave& w, const Block& b, uint32_t* rows, intptr_t skew,
                                      int32_t t, const PassGroupPlan& plan,
                                      const intptr_t* nextShift, const Lefts& left) {
        uint32_t* const at = rows + t;
        V in[8];
        Ops::LoadGroupShifted(at + 1, skew, plan.shift, in);
        const Edges e = Ops::LoadEdgesShifted(*b.edges, *b.blk, rows, t, nextShift);
        V out[8];
        Step<ToBlack, false, 0>(w, in[0], in[4], b, e, t, out[0], out[4]);
        A::HoldWhere(w, left, plan.hold[0]);
        Step<ToBlack, false, 1>(w, in[1], in[5], b, e, t, out[1], out[5]);
        A::HoldWhere(w, left, plan.hold[1]);
        Step<ToBlack, false, 2>(w, in[2], in[6], b, e, t, out[2], out[6]);
        A::HoldWhere(w, left, plan.hold[2]);
        Step<ToBlack, false, 3>(w, in[3], in[7], b, e, t, out[3], out[7]);
        A::HoldWhere(w, left, plan.hold[3]);
        Ops::StoreGroupInside(at, skew, plan.shift, plan.inside, out);
    }

    template <bool ToBlack>
    static __attribute__((noinline)) int32_t Passes(Wave& state, const Block& block,
                                                    uint32_t* rows, intptr_t skew, int32_t t,
                                                    const PassPlan& plan, const Lefts& lefts) {
        Wave w = state;
        const Block b = block;
        const Lefts left = lefts;
        // The middle groups made the first group's edges for unshifted
        // rows: a lane shifted by then spends that whole group in its gap.
        // Each group makes the next one's edges with that one's shifts; after
        // the last every lane has gone on, as in the last.
        for (int32_t g = 0; g < plan.groups; ++g, t += 4) {
            const int32_t next = g + 1 < plan.groups ? g + 1 : g;
            PassGroup<ToBlack>(w, b, rows, skew, t, plan.group[g], plan.group[next].shift, left);
        }
        state = w;
        return t;
    }

    // Each row's left neighbour at its first pixel: the padding word
    // before it, never written.
    static Lefts PaddingLefts(const uint32_t* rows, intptr_t pitch) {
        uint32_t words[L];
        for (int k = 0; k < L; ++k) words[k] = rows[k * pitch - 1];
        return A::MakeLefts(words);
    }

    // Every block but the last, from step t of the first; t becomes the
    // last block's step and the result is its first row. A period of whole
    // groups starts every pass at the same step, with the same plan.
    template <bool ToBlack>
    static uint32_t* PassBlocks(Wave& w, const Block& b, const WaveBlock& blk, int32_t& t,
                                const Lefts& left, const Starts& starts) {
        const int32_t period = (blk.width + WAVE_GAP + 3) & ~3;
        const intptr_t next = L * blk.pitch;
        const Starts nextStarts = A::MakeStarts(period);
        PassPlan plan;
        uint32_t* rows = blk.rows;
        const intptr_t skew = blk.pitch - 1;
        for (int32_t r = 1; r < blk.blocks; ++r) {
            t = Groups<ToBlack, false, WAVE_MIDDLE>(w, b, rows, skew, t, blk.width - 3, left,
                                                    starts);
            if (r == 1) MakePassPlan(plan, blk.width, t, next - period, period, nextStarts);
            t = Passes<ToBlack>(w, b, rows, skew, t, plan, PaddingLefts(rows + next, blk.pitch));
            t -= period;
            rows += next;
            // The last passing group made these edges, but in the set its
            // own step picks.
            Ops::StartEdges(*b.edges, blk, rows, t);
        }
        return rows;
    }

    template <bool ToBlack, bool Packed>
    static void Run(const WaveBlock& blk) {
        Block b;
        b.blk = &blk;
        typename Ops::EdgeStore edges{};
        Ops::StartEdges(edges, blk, blk.rows, 0);
        b.edges = &edges;
        b.kept = blk.kept;
        b.width = blk.width;
        b.f = A::MakeFold(blk);
        const Starts starts = A::MakeStarts(0);
        const Lefts left = A::MakeLefts(blk.left);
        uint32_t* rows = blk.rows;
        const intptr_t skew = blk.pitch - 1;
        const int32_t width = blk.width;
        Wave w;
        {
            // Step 0's old pixels: the last of the group before it.
            V in[8];
            Ops::LoadGroup(rows - 3, skew, in);
            A::Begin(w, in[3], in[7], left);
        }
        // The last lane works its row's last pixel at the last step.
        const int32_t steps = WaveStartStep(L, L - 1, LAG) + width;
        int32_t t = 0;
        // Until every lane has reached its row's first pixel.
#pragma GCC unroll 8
        for (; t < L + LAG; t += 4) {
            V in[8];
            Group<ToBlack, Packed, WAVE_START>(w, b, rows, skew, t, left, starts, in);
        }
        // In packed rows the word after a row's end is the next row's first
        // pixel, blurred long before the lane gets there, and its old value
        // is the last pixel's right neighbour: it goes back into the frame
        // while the lanes pass the rows' ends. No lane reads a first pixel
        // from here on.
        uint32_t madeFirst[L];
        if (Packed)
            for (int k = 0; k + 1 < L; ++k) {
                uint32_t* const first = rows + (k + 1) * blk.pitch;
                madeFirst[k] = *first;
                *first = blk.oldFirst[k];
            }
        if constexpr (!Packed && Ops::Blocks) rows = PassBlocks<ToBlack>(w, b, blk, t, left, starts);
        // The inner groups write no word past a row's end.
        t = Groups<ToBlack, Packed, WAVE_MIDDLE>(w, b, rows, skew, t, width - 3, left, starts);
        Groups<ToBlack, Packed, WAVE_END>(w, b, rows, skew, t, steps, left, starts);
        if (Packed)
            for (int k = 0; k + 1 < L; ++k) rows[(k + 1) * blk.pitch] = madeFirst[k];
    }

    static void Blur(const WaveBlock& block) {
        if (block.kept) {
            using Keeping = BlurWave<KeepingOld<Ops>>;
            if (block.towardBlack) Keeping::template Run<true, true>(block);
            else Keeping::template Run<false, true>(block);
        } else if (block.packed) {
            if (block.towardBlack) Run<true, true>(block);
            else Run<false, true>(block);
        } else {
            if (block.towardBlack) Run<true, false>(block);
            else Run<false, false>(block);
        }
    }
};

}  // namespace
