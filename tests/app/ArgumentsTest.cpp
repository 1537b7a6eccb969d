/*
 * Pins how a duration is read: one optional sign for the whole text, then numbers that each carry
 * a unit, d, h, m or s.
 */
#include <gtest/gtest.h>

#include "app/Arguments.h"

namespace {

using lexigrid::Arguments;

TEST(Arguments, DurationsInDaysHoursMinutesAndSeconds) {
    struct Case {
        const char* text;
        std::optional<int64_t> seconds;
    };
    // +2d12h is 172800 + 43200 = 216000 seconds. 3650 days is the longest accepted; 3651, or more
    // digits than an integer holds, gives nothing.
    for (const Case& c :
         {Case{"1d", 86400}, Case{"-36h", -36 * 3600}, Case{"+2d12h", 2 * 86400 + 12 * 3600}, Case{"90m", 5400},
          Case{"45s", 45}, Case{"0d", 0}, Case{"3650d", 3650LL * 86400}, Case{"", std::nullopt},
          Case{"-", std::nullopt}, Case{"5", std::nullopt}, Case{"1d5", std::nullopt}, Case{"2w", std::nullopt},
          Case{"d", std::nullopt}, Case{"--1d", std::nullopt}, Case{"1d-2h", std::nullopt}, Case{"3651d", std::nullopt},
          Case{"99999999999999999999d", std::nullopt}}) {
        EXPECT_EQ(Arguments::DurationSeconds(c.text), c.seconds) << c.text;
    }
}

}  // namespace
