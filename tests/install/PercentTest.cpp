/*
 * Checks install::ProgressPercent against a table of done and total counts, each paired with the
 * percent it should give or none.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "install/Percent.h"

namespace {

// The download's and the extraction's progress alike: truncated, shown from 1 to 100, never overflowing.
TEST(ProgressPercentTest, TruncatesShowsOneToAHundredAndNeverOverflows) {
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const std::optional<int> none;
  struct Case {
    std::int64_t done, total;
    // Empty where no percent is shown: for example 10737418 of 1 << 30 is 99.99998 hundredths,
    // truncated to 0, so none, while 10737419 reaches 1.
    std::optional<int> percent;
  } cases[] = {
      {0, 100, none},         {-1, 100, none},   {1, 100, 1},     {50, 0, none},
      {50, -1, none},         {199, 200, 99},    {200, 200, 100}, {201, 200, 100},
      {202, 200, none},       {5000, 200, none}, {4, 3, none},    {kMax / 2, kMax, 49},
      {kMax - 1, kMax, 99},   {kMax, kMax, 100}, {kMax, 1, none}, {10737418, 1 << 30, none},
      {10737419, 1 << 30, 1},
  };
  for (const Case& c : cases) {
    // Streams the pair so a failure names the case.
    EXPECT_EQ(install::ProgressPercent(c.done, c.total), c.percent) << c.done << " of " << c.total;
  }
}

}  // namespace
