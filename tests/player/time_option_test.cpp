/*
 * Checks how time texts become milliseconds, and which texts are refused.
 */
#include "time_option.h"

#include <gtest/gtest.h>

namespace {

TEST(TimeOption, ReadsSecondsMinutesAndHours) {
    struct Case {
        const char* text;
        bool ok;
        // For example, 1:02:03.25 is 3600 + 120 + 3.25 seconds, so 3723250. Compared only when the
        // text is accepted.
        int64_t ms;
    } cases[] = {
        {"0", true, 0},         {"12", true, 12000},       {"1.5", true, 1500},
        {"0.0001", true, 0},    {"2:30", true, 150000},    {"1:02:03.25", true, 3723250},
        {"1:60", false, 0},     {"1:2:3:4", false, 0},     {"", false, 0},
        {"1.", false, 0},       {".5", false, 0},          {"-1", false, 0},
        {"1e3", false, 0},      {"12s", false, 0},         {"9999999999", false, 0},
        {"999999999:59:59", true, 3599999999999000},       {"1:-2", false, 0},
    };
    for (const Case& c : cases) {
        // No case expects -7, so an accepted text that stored nothing would fail.
        int64_t ms = -7;
        EXPECT_EQ(ParseSeconds(c.text, ms), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(ms, c.ms) << c.text;
        }
    }
}

}  // namespace
