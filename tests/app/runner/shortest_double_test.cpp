// Shortest number text: our printf-based writer gives exactly what std::to_chars gives, so the
// state JSON is the same text in the browser as on the desktop.
#include "app/runner/shortest_double.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace {

std::string ByPrintf(double value) {
  char text[32];
  return {text, WriteShortestDoubleByPrintf(value, text)};
}

std::string ByToChars(double value) {
  char text[64];
  return {text, std::to_chars(text, text + sizeof text, value).ptr};
}

TEST(ShortestDouble, WorkedExamples) {
  const struct {
    double Value;
    const char* Text;
  } cases[] = {
      {0.0, "0"},           {-0.0, "-0"},    {1.0, "1"},
      {-12.0, "-12"},       {0.35, "0.35"},  {100.0, "100"},
      {123456.0, "123456"}, {1e22, "1e+22"}, {1.5e-7, "1.5e-07"},
      {0.001, "0.001"},     {1e-5, "1e-05"}, {0.1 + 0.2, "0.30000000000000004"},
  };
  for (const auto& c : cases) EXPECT_EQ(ByPrintf(c.Value), c.Text) << c.Text;
}

TEST(ShortestDouble, MatchesToCharsOverManyValues) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> power(-30, 30);
  for (int i = 0; i < 20000; ++i) {
    const double value = unit(random) * std::pow(10.0, power(random)) * (i % 2 == 0 ? 1 : -1);
    ASSERT_EQ(ByPrintf(value), ByToChars(value)) << "value " << ByToChars(value);
  }
  // light powers are sums of a few decimal steps; round numbers and whole numbers too
  for (int i = -5000; i <= 5000; ++i) {
    ASSERT_EQ(ByPrintf(i * 0.01), ByToChars(i * 0.01)) << i;
    ASSERT_EQ(ByPrintf(i * 1000.0), ByToChars(i * 1000.0)) << i;
  }
}

TEST(ShortestDouble, ExtremesFitTheBuffer) {
  for (const double value : {1e308, -1e-308, 4.9406564584124654e-324, 1.7976931348623157e308}) {
    EXPECT_EQ(ByPrintf(value), ByToChars(value));
    EXPECT_LE(ByPrintf(value).size(), 24U);
  }
}

}  // namespace
