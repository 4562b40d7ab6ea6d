#include "effects/short_segments.h"

#include <cstring>

#include "effects/line_paths.h"

namespace {

// Every line of the table drawn from the middle of a frame just big enough
// for the longest one and its side pixels.
enum { SCRATCH = 2 * SHORT_SEGMENT_REACH + 3, MIDDLE = SHORT_SEGMENT_REACH + 1 };

struct Hits {
    uint32_t at[SCRATCH * SCRATCH];  // how often each pixel was added to
    uint32_t operator()(int32_t x, int32_t y) const {
        return x < SCRATCH && y < SCRATCH ? at[y * SCRATCH + x] : 0;
    }
};

void SetItem(ShortSegments& table, int32_t entry, int32_t item, int32_t x, int32_t y) {
    table.offsets[entry][2 * item] = int16_t(x - MIDDLE);
    table.offsets[entry][2 * item + 1] = int16_t(y - MIDDLE);
}

// As pairs when every pixel added to lies, once, in a pair of two side by
// side and the pairs fit; false leaves the entry to single pixels.
bool ListPairs(ShortSegments& table, int32_t entry, const Hits& hits) {
    int32_t n = 0;
    for (int32_t y = 0; y < SCRATCH; ++y) {
        for (int32_t x = 0; x < SCRATCH; ++x) {
            if (!hits(x, y)) continue;
            if (hits(x, y) != 1 || hits(x + 1, y) != 1 || n == SHORT_SEGMENT_ITEMS) return false;
            SetItem(table, entry, n++, x, y);
            ++x;
        }
    }
    table.pairs[entry] = uint8_t(n);
    table.singles[entry] = 0;
    return true;
}

void ListSingles(ShortSegments& table, int32_t entry, const Hits& hits) {
    std::memset(table.offsets[entry], 0, sizeof table.offsets[entry]);
    int32_t n = 0;
    for (int32_t y = 0; y < SCRATCH; ++y) {
        for (int32_t x = 0; x < SCRATCH; ++x) {
            // A pixel added to twice is listed twice.
            for (uint32_t k = 0; k < hits(x, y) && n < SHORT_SEGMENT_ITEMS; ++k) SetItem(table, entry, n++, x, y);
        }
    }
    // Moved to the last slots, where a list growing down wants them.
    int16_t* items = table.offsets[entry];
    std::memmove(items + 2 * (SHORT_SEGMENT_ITEMS - n), items, sizeof(int16_t) * 2 * size_t(n));
    std::memset(items, 0, sizeof(int16_t) * 2 * size_t(SHORT_SEGMENT_ITEMS - n));
    table.pairs[entry] = 0;
    table.singles[entry] = uint8_t(n);
}

ShortSegments MakeShortSegments() {
    ShortSegments table;
    std::memset(&table, 0, sizeof table);
    Hits hits;
    const FrameView view{hits.at, SCRATCH, SCRATCH, SCRATCH};
    for (int32_t dx = -SHORT_SEGMENT_REACH; dx <= SHORT_SEGMENT_REACH; ++dx) {
        for (int32_t dy = -SHORT_SEGMENT_REACH; dy <= SHORT_SEGMENT_REACH; ++dy) {
            const int32_t entry = (dx + SHORT_SEGMENT_REACH) * SHORT_SEGMENT_SPAN + dy + SHORT_SEGMENT_REACH;
            std::memset(hits.at, 0, sizeof hits.at);
            ScalarLines().thickLine(view, MIDDLE, MIDDLE, MIDDLE + dx, MIDDLE + dy, 1);
            if (!ListPairs(table, entry, hits)) ListSingles(table, entry, hits);
        }
    }
    return table;
}

}  // namespace

const ShortSegments& ShortSegmentTable() {
    static const ShortSegments table = MakeShortSegments();
    return table;
}
