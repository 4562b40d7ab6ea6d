#include <emmintrin.h>

#include "render/blur_wave.h"

// Eight rows in the 16-bit lanes of one register per channel. Four steps
// at a time, each lane reads its row's next four pixels, a 4x4 transpose
// of whole pixels turns them into two vectors of lanes per step (lanes 0-3
// and 4-7), and the results go back the same way.
namespace {

using V = __m128i;

#define WAVE_INLINE inline __attribute__((always_inline))

WAVE_INLINE V Load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const V*>(p)); }

// Four vectors of four 32-bit words, rows to columns.
WAVE_INLINE void Transpose(V& a, V& b, V& c, V& d) {
    const V x0 = _mm_unpacklo_epi32(a, b), x1 = _mm_unpackhi_epi32(a, b);
    const V x2 = _mm_unpacklo_epi32(c, d), x3 = _mm_unpackhi_epi32(c, d);
    a = _mm_unpacklo_epi64(x0, x2);
    b = _mm_unpackhi_epi64(x0, x2);
    c = _mm_unpacklo_epi64(x1, x3);
    d = _mm_unpackhi_epi64(x1, x3);
}

struct Lanes {
    V b, g, r;
};

// One step's pixels, lanes 0-3 in lo and 4-7 in hi: three rounds of byte
// unpacks leave blue and green, then red and byte 3, eight lanes each;
// widened to 16 bits. byte3 gets each lane's byte 3 in its high byte.
WAVE_INLINE Lanes Part(V lo, V hi, V& byte3) {
    const V a = _mm_unpacklo_epi8(lo, hi), b = _mm_unpackhi_epi8(lo, hi);
    const V c = _mm_unpacklo_epi8(a, b), d = _mm_unpackhi_epi8(a, b);
    const V blueGreen = _mm_unpacklo_epi8(c, d), redByte3 = _mm_unpackhi_epi8(c, d);
    const V zero = _mm_setzero_si128();
    byte3 = _mm_unpackhi_epi8(zero, redByte3);
    return Lanes{_mm_unpacklo_epi8(blueGreen, zero), _mm_unpackhi_epi8(blueGreen, zero),
                 _mm_unpacklo_epi8(redByte3, zero)};
}

// Lane i takes lane i + 1's value; the last lane takes below.
WAVE_INLINE V FromBelow(V v, const int16_t* below) {
    return _mm_insert_epi16(_mm_srli_si128(v, 2), *below, 7);
}

// Lane i takes lane i - 1's value; the first lane takes above.
WAVE_INLINE V FromAbove(V v, const int16_t* above) {
    return _mm_insert_epi16(_mm_slli_si128(v, 2), *above, 0);
}

struct Fold {
    V step, minusStep, top[3];
};

template <bool ToBlack>
WAVE_INLINE V Fade(V sum, const Fold& f, int c) {
    if (ToBlack) return _mm_subs_epu16(_mm_srli_epi16(sum, 3), f.step);
    const V e = _mm_min_epi16(_mm_max_epi16(_mm_sub_epi16(f.top[c], sum), f.minusStep), f.step);
    return _mm_srli_epi16(_mm_add_epi16(sum, e), 3);
}

// One channel of one step: made, every lane's result of the step before,
// moves on to this step's; now and next are the old values at this step
// and the next.
template <bool ToBlack, bool Packed>
WAVE_INLINE V Channel(V now, V next, V made, const int16_t* down, const int16_t* up,
                      const Fold& f, int c, int16_t* terms) {
    const V old =
        _mm_add_epi16(_mm_add_epi16(_mm_slli_epi16(now, 2), next), FromBelow(next, down));
    if (Packed) _mm_storeu_si128(reinterpret_cast<V*>(terms), old);
    return Fade<ToBlack>(_mm_add_epi16(_mm_add_epi16(old, made), FromAbove(made, up)), f, c);
}

struct Wave {
    Lanes now;   // every lane's old pixel at this step
    V byte3;     // its byte 3, in the high byte of each lane
    Lanes made;  // every lane's result of the step before
};

struct Block {
    const int16_t* up[3];
    const int16_t* down[3];
    int16_t* terms;
    const uint32_t* oldFirst;
    int32_t width;
    Fold f;
};

// One step: returns the new pixels, lanes 0-3 in outLo and 4-7 in outHi.
template <bool ToBlack, bool Packed>
WAVE_INLINE void Step(Wave& w, V nextLo, V nextHi, const Block& b, int32_t t, V& outLo,
                      V& outHi) {
    V nextByte3;
    const Lanes next = Part(nextLo, nextHi, nextByte3);
    w.made.b = Channel<ToBlack, Packed>(w.now.b, next.b, w.made.b, b.down[0] + t - 7, b.up[0] + t, b.f, 0, b.terms + (3 * t + 0) * 8);
    w.made.g = Channel<ToBlack, Packed>(w.now.g, next.g, w.made.g, b.down[1] + t - 7, b.up[1] + t, b.f, 1, b.terms + (3 * t + 1) * 8);
    w.made.r = Channel<ToBlack, Packed>(w.now.r, next.r, w.made.r, b.down[2] + t - 7, b.up[2] + t, b.f, 2, b.terms + (3 * t + 2) * 8);
    const V blueGreen = _mm_or_si128(w.made.b, _mm_slli_epi16(w.made.g, 8));
    const V redByte3 = _mm_or_si128(w.made.r, w.byte3);
    outLo = _mm_unpacklo_epi16(blueGreen, redByte3);
    outHi = _mm_unpackhi_epi16(blueGreen, redByte3);
    w.now = next;
    w.byte3 = nextByte3;
}

// The pixels of steps t + 1 to t + 4, transposed: p[j] lanes 0-3 and
// p[4 + j] lanes 4-7 of step t + 1 + j. at is the block's first row at
// column t + 1; each row below starts a column earlier.
WAVE_INLINE void LoadGroup(const uint32_t* at, intptr_t skew, V* p) {
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) p[k] = Load(at + k * skew);
    Transpose(p[0], p[1], p[2], p[3]);
    Transpose(p[4], p[5], p[6], p[7]);
}

// The same where a row's four pixels may reach the word after its end: in
// packed rows that is the next row's first pixel, long since blurred, so
// its old value goes in instead.
WAVE_INLINE void LoadGroupPatched(const uint32_t* at, intptr_t skew, const Block& b,
                                  int32_t column, V* p) {
    for (int k = 0; k < 8; ++k) {
        const uint32_t* const row = at + k * skew;
        const int32_t j = b.width - (column - k);
        if (j < 0 || j > 3) {
            p[k] = Load(row);
            continue;
        }
        alignas(16) uint32_t px[4];
        for (int s = 0; s < 4; ++s) px[s] = s == j ? b.oldFirst[k] : row[s];
        p[k] = _mm_load_si128(reinterpret_cast<const V*>(px));
    }
    Transpose(p[0], p[1], p[2], p[3]);
    Transpose(p[4], p[5], p[6], p[7]);
}

WAVE_INLINE V Blend(V a, V b, V mask) {
    return _mm_or_si128(_mm_andnot_si128(mask, a), _mm_and_si128(mask, b));
}

// Steps t to t + 3. Inside the rows every lane's four pixels go straight
// back; at the block's ends (Edge) only those inside its row do, and a
// lane reaching its row's first pixel takes the row's true left neighbour.
template <bool ToBlack, bool Packed, bool Edge>
WAVE_INLINE void Group(Wave& w, const Block& b, uint32_t* rows, intptr_t skew, int32_t width,
                       int32_t t, const Lanes& left, const int16_t* laneMask) {
    uint32_t* const at = rows + t;
    V in[8];
    if (Packed && Edge) LoadGroupPatched(at + 1, skew, b, t + 1, in);
    else LoadGroup(at + 1, skew, in);
    V out[8];
#pragma GCC unroll 4
    for (int j = 0; j < 4; ++j) {
        Step<ToBlack, Packed>(w, in[j], in[4 + j], b, t + j, out[j], out[4 + j]);
        if (Edge && t + j + 1 < 8) {
            // Lane t + j + 1 works its row's first pixel next.
            const V m = _mm_loadu_si128(reinterpret_cast<const V*>(laneMask + 8 - (t + j + 1)));
            w.made.b = Blend(w.made.b, left.b, m);
            w.made.g = Blend(w.made.g, left.g, m);
            w.made.r = Blend(w.made.r, left.r, m);
        }
    }
    Transpose(out[0], out[1], out[2], out[3]);
    Transpose(out[4], out[5], out[6], out[7]);
#pragma GCC unroll 8
    for (int k = 0; k < 8; ++k) {
        uint32_t* const row = at + k * skew;
        if (!Edge) {
            _mm_storeu_si128(reinterpret_cast<V*>(row), out[k]);
            continue;
        }
        alignas(16) uint32_t px[4];
        _mm_store_si128(reinterpret_cast<V*>(px), out[k]);
        for (int s = 0; s < 4; ++s) {
            const int32_t x = t + s - k;
            if (x >= 0 && x < width) row[s] = px[s];
        }
    }
}

template <bool ToBlack, bool Packed>
void Run(const WaveBlock& blk) {
    Block b;
    b.terms = blk.terms;
    b.oldFirst = blk.oldFirst;
    b.width = blk.width;
    b.f.step = _mm_set1_epi16(ToBlack ? blk.step : static_cast<int16_t>(blk.step << 3));
    b.f.minusStep = _mm_set1_epi16(static_cast<int16_t>(-(blk.step << 3)));
    for (int c = 0; c < 3; ++c) {
        b.f.top[c] = _mm_set1_epi16(blk.top[c]);
        b.up[c] = blk.up[c];
        b.down[c] = blk.down[c];
    }
    alignas(16) int16_t laneMask[24] = {};
    laneMask[8] = -1;
    const Lanes left{_mm_loadu_si128(reinterpret_cast<const V*>(blk.left[0])),
                     _mm_loadu_si128(reinterpret_cast<const V*>(blk.left[1])),
                     _mm_loadu_si128(reinterpret_cast<const V*>(blk.left[2]))};
    uint32_t* const rows = blk.rows;
    const intptr_t skew = blk.pitch - 1;
    const int32_t width = blk.width;
    Wave w;
    {
        // Step 0's old pixels: the last of the group before it.
        V in[8];
        LoadGroup(rows - 3, skew, in);
        w.now = Part(in[3], in[7], w.byte3);
    }
    w.made = left;
    // Lane 7 works its row's last pixel at step width + 6.
    const int32_t steps = width + 7;
    int32_t t = 0;
    for (; t < 8; t += 4) Group<ToBlack, Packed, true>(w, b, rows, skew, width, t, left, laneMask);
    // The main groups read no word past a row's end.
    for (; t + 4 < width; t += 4)
        Group<ToBlack, Packed, false>(w, b, rows, skew, width, t, left, laneMask);
    for (; t < steps; t += 4) Group<ToBlack, Packed, true>(w, b, rows, skew, width, t, left, laneMask);
}

}  // namespace

void BlurWaveSse2(const WaveBlock& block) {
    if (block.terms) {
        if (block.towardBlack) Run<true, true>(block);
        else Run<false, true>(block);
    } else {
        if (block.towardBlack) Run<true, false>(block);
        else Run<false, false>(block);
    }
}

void MakeWavePlanesSse2(const uint32_t* row, int32_t width, int16_t* const* planes) {
    int32_t x = 0;
    for (; x + 8 <= width; x += 8) {
        V byte3;
        const Lanes c = Part(Load(row + x), Load(row + x + 4), byte3);
        _mm_storeu_si128(reinterpret_cast<V*>(planes[0] + x), c.b);
        _mm_storeu_si128(reinterpret_cast<V*>(planes[1] + x), c.g);
        _mm_storeu_si128(reinterpret_cast<V*>(planes[2] + x), c.r);
    }
    for (; x < width; ++x)
        for (int c = 0; c < 3; ++c) planes[c][x] = static_cast<int16_t>((row[x] >> (8 * c)) & 0xFF);
}
