// The frame counts pelm-render derives from times and rates.
#include <gtest/gtest.h>

#include <cstdint>

#include "offline_render.h"

namespace {

TEST(OfflineRender, ScalesRoundingUp) {
    struct Case {
        int64_t value, num, den, scaled;
    } cases[] = {
        {0, 50, 1000, 0},
        {1, 50, 1000, 1},
        {20, 50, 1000, 1},
        {21, 50, 1000, 2},
        {44100, 50, 44100, 50},
        {44101, 50, 44100, 51},
        {999, 44100, 1000, 44056},
        // 60 million hours of the demo tune in frames: the product of the
        // two would not fit in 64 bits.
        {216000000001000, 44100, 1000, 9525600000044100},
        {INT64_MAX, 240, 44100, 50195221969277692},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScaleRoundingUp(c.value, c.num, c.den), c.scaled)
            << c.value << " * " << c.num << " / " << c.den;
}

}  // namespace
