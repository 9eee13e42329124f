#include <gtest/gtest.h>
#include <windows.h>

TEST(MulDiv, RoundsToNearestAndReportsOverflow) {
  struct Case {
    int a, b, c, expected;
  } cases[] = {
      {10, 3, 4, 8},                  // 7.5 rounds up
      {-10, 3, 4, -8},                // -7.5 rounds away from zero
      {10, -3, 4, -8},
      {10, 3, -4, -8},
      {-10, -3, -4, -8},
      {7, 1, 3, 2},                   // 2.33
      {8, 1, 3, 3},                   // 2.67
      {2970, 600, 254, 7016},         // 297 mm at 600 dpi in 0.1 mm units
      {0x7FFFFFFF, 2, 2, 0x7FFFFFFF},  // 64-bit intermediate
      {0x7FFFFFFF, 2, 1, -1},         // overflow
      {5, 5, 0, -1},                  // division by zero
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
  }
}
