// The column bars' loops, written once over a set of vector operations.
// Only the files of one instruction set each include it, with their own
// operations, so every copy is compiled for its own processor; all of it
// is in a nameless namespace, so neither copy can stand in for the other
// at link time.
#pragma once
#include <cstddef>
#include <cstdint>

#include "effects/column_bars.h"
#include "effects/pixel_ops.h"

namespace {

// Ops supplies: V, Lanes (columns a vector), Set1, Load, Store, CmpGt
// (32-bit, signed), AndNot, And, AddsU8, Select (a where take is all ones,
// b elsewhere), Columns (0, 1, 2, ... in the lanes), Span (the rows the
// bars l, h span, as ColumnsSpan gives them, and the rows all of them
// cover, [allFrom, allTo), empty where one bar is) and Done (called before
// the plain code takes over).
template <class Ops>
struct ColumnBars {
    using V = typename Ops::V;
    enum { N = Ops::Lanes };

    static V Load(const int32_t* v) { return Ops::Load(v); }

    // The colour added to the pixels at p whose columns' bars l, h cover
    // row y (lo <= y < hi); the others kept.
    static inline void AddWhereCovered(uint32_t* p, V l, V h, V c, int32_t y) {
        const V yy = Ops::Set1(y);
        const V in = Ops::AndNot(Ops::CmpGt(l, yy), Ops::CmpGt(h, yy));
        const V px = Ops::Load(p);
        const V sum = Ops::And(Ops::AddsU8(px, c), Ops::Set1(0xFFFFFF));
        Ops::Store(p, Ops::Select(in, sum, px));
    }

    // The columns from `first` on, over the rows they cover; the rows all
    // of them cover need no mask.
    static inline void AddBars(uint32_t* first, ptrdiff_t pitch, V l, V h, V c) {
        int32_t rowFrom, rowTo, allFrom, allTo;
        Ops::Span(l, h, rowFrom, rowTo, allFrom, allTo);
        // Masked rows [rowFrom, fullFrom) and [fullTo, rowTo), full rows between.
        const bool full = allFrom < allTo;
        const int32_t fullFrom = full ? allFrom : rowTo, fullTo = full ? allTo : rowTo;
        const V keep = Ops::Set1(0xFFFFFF);
        uint32_t* row = first + ptrdiff_t(rowFrom) * pitch;
        int32_t y = rowFrom;
        for (; y < fullFrom; ++y, row += pitch) AddWhereCovered(row, l, h, c, y);
        for (; y < fullTo; ++y, row += pitch)
            Ops::Store(row, Ops::And(Ops::AddsU8(Ops::Load(row), c), keep));
        for (; y < rowTo; ++y, row += pitch) AddWhereCovered(row, l, h, c, y);
    }

    // Group by group of columns. The last few columns go as the last
    // group, whose columns done already are left empty: they are read and
    // written back unchanged.
    static void ByColumns(uint32_t* first, ptrdiff_t pitch, const int32_t* lo, const int32_t* hi,
                          int32_t count, uint32_t colour) {
        const V c = Ops::Set1(int32_t(colour));
        int32_t i = 0;
        for (; i + N <= count; i += N) AddBars(first + i, pitch, Load(lo + i), Load(hi + i), c);
        if (i < count && count >= N) {
            const int32_t last = count - N;
            const V l = Load(lo + last);
            const V done = Ops::CmpGt(Ops::Set1(i - last), Ops::Columns());
            AddBars(first + last, pitch, l, Ops::Select(done, l, Load(hi + last)), c);
            i = count;
        }
        Ops::Done();
        AddColumnBarsScalar(first + i, pitch, lo + i, hi + i, count - i, 0, 0, colour);
    }

    // Row by row over the whole batch.
    static void ByRows(uint32_t* first, ptrdiff_t pitch, const int32_t* lo, const int32_t* hi,
                       int32_t count, int32_t yMin, int32_t yMax, uint32_t colour) {
        const V c = Ops::Set1(int32_t(colour));
        for (int32_t y = yMin; y < yMax; ++y) {
            uint32_t* row = first + ptrdiff_t(y) * pitch;
            int32_t i = 0;
            for (; i + N <= count; i += N) AddWhereCovered(row + i, Load(lo + i), Load(hi + i), c, y);
            for (; i < count; ++i)
                if (lo[i] <= y && y < hi[i]) row[i] = SaturatingAdd(row[i], colour);
        }
        Ops::Done();
    }

    // A pixel takes the colour where its row lies in its column's bar, and
    // keeps its value elsewhere.
    static void Add(uint32_t* first, ptrdiff_t pitch, const int32_t* lo, const int32_t* hi,
                    int32_t count, int32_t yMin, int32_t yMax, uint32_t colour) {
        if (RowsAlias(pitch)) ByRows(first, pitch, lo, hi, count, yMin, yMax, colour);
        else ByColumns(first, pitch, lo, hi, count, colour);
    }
};

}  // namespace
