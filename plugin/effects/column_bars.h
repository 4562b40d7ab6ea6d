// Vertical lines side by side, one per column, as DrawLine draws them: the
// line of column x covers rows min(from, to) up to, not including,
// max(from, to), clipped to rows 0..height-2. The columns never share a
// pixel, so the fast paths may fill them row by row.
#pragma once
#include <cstddef>
#include <cstdint>

#include "render/frame_view.h"

enum { COLUMN_BATCH = 256 };  // columns a layer hands over at once

// Columns firstX .. firstX + count - 1; column firstX + i goes from from[i]
// to to[i]. Columns off the frame are left out.
void DrawColumnLines(FrameView frame, int32_t firstX, const int32_t* from, const int32_t* to,
                     int32_t count, uint32_t colour);

// The same for bars already clipped: column firstX + i covers rows
// [lo[i], hi[i]), on the frame (0 <= lo < hi <= height - 1); a bar with
// lo[i] >= hi[i] draws nothing, whatever its rows. The columns firstX ..
// firstX + count - 1 all lie on the frame.
void AddColumnBars(FrameView frame, int32_t firstX, const int32_t* lo, const int32_t* hi, int32_t count,
                   uint32_t colour);

// The rows [rowFrom, rowTo) some column of lo[0..n), hi[0..n) covers; empty
// (rowFrom >= rowTo) when none covers a row. Neighbouring columns of a
// scope or analyzer lie close together, so a few columns' span is short.
// Static: each instruction set's file keeps its own copy, so no AVX2 copy
// can stand in for the others at link time.
static inline void ColumnsSpan(const int32_t* lo, const int32_t* hi, int32_t n, int32_t& rowFrom, int32_t& rowTo) {
    rowFrom = INT32_MAX;
    rowTo = INT32_MIN;
    for (int32_t i = 0; i < n; ++i) {
        if (lo[i] >= hi[i]) continue;
        rowFrom = lo[i] < rowFrom ? lo[i] : rowFrom;
        rowTo = hi[i] > rowTo ? hi[i] : rowTo;
    }
}

// The rows [lo[i], hi[i]) of column i from `first` on, every row of the span
// yMin..yMax-1 being inside the frame; lo[i] >= hi[i] draws nothing.
void AddColumnBarsScalar(uint32_t* first, ptrdiff_t pitch, const int32_t* lo, const int32_t* hi,
                         int32_t count, int32_t yMin, int32_t yMax, uint32_t colour);
void AddColumnBarsSse2(uint32_t* first, ptrdiff_t pitch, const int32_t* lo, const int32_t* hi,
                       int32_t count, int32_t yMin, int32_t yMax, uint32_t colour);
void AddColumnBarsAvx2(uint32_t* first, ptrdiff_t pitch, const int32_t* lo, const int32_t* hi,
                       int32_t count, int32_t yMin, int32_t yMax, uint32_t colour);
