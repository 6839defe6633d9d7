#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "input/number_text.hpp"

namespace tarsk::input_number_text_test {
namespace {

TEST(NumberSyntax, RealTokens) {
  const std::vector<std::pair<std::string, std::optional<double>>> cases = {
      {"10", 10.0},        {"-2.5d-3", -2.5e-3}, {"1.5-3", 0.0015},     {"1.5+3", 1500.0},
      {"+.5", 0.5},        {"5.", 5.0},          {"1D2", 100.0},        {"2e0", 2.0},
      {".", std::nullopt}, {"-", std::nullopt},  {"+", std::nullopt},   {"1e", std::nullopt},
      {"1e+", std::nullopt}, {"1.0E5x", std::nullopt}, {"E5", std::nullopt}, {"1..2", std::nullopt},
      {"1e400", std::nullopt}, {"1,5", std::nullopt},
      // Long tokens are read whole: cut after 20 characters they lost their exponent.
      {"123456789012345678901", 123456789012345678901.0}, {"-5.8132540515029584e-05", -5.8132540515029584e-05},
      {"0.000000000058132540515029584", 5.8132540515029584e-11}, {"2.7711625096375530E+00", 2.771162509637553},
  };
  for (const auto& [tok, v] : cases) {
    const auto r = read_real_token(tok);
    ASSERT_EQ(r.has_value(), v.has_value()) << tok;
    if (v) {
      EXPECT_DOUBLE_EQ(*r, *v) << tok;
    }
  }
}

TEST(NumberSyntax, IntegerTokensAndTruncation) {
  const std::vector<std::pair<std::string, std::optional<int>>> cases = {
      {"42", 42}, {"-7", -7}, {"+3", 3}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt}, {"3.", std::nullopt}, {"1e3", std::nullopt}, {"-", std::nullopt}, {"", std::nullopt},
      {"000000000000000000000042", 42}, {"123456789012345678901", std::nullopt}};
  for (const auto& [tok, v] : cases) EXPECT_EQ(read_int_token(tok), v) << tok;
  EXPECT_EQ(truncate_to_int(10.7), 10);
  EXPECT_EQ(truncate_to_int(-2.5), -2);
  EXPECT_EQ(truncate_to_int(3e9), std::nullopt);
}

TEST(NumberSyntax, FixedWidthRenderings) {
  EXPECT_EQ(fmt_e(10.0, 20, 10), "    0.1000000000E+02");
  EXPECT_EQ(fmt_e(-0.0, 20, 10), "    0.0000000000E+00");
  EXPECT_EQ(fmt_e(-1.5e-120, 20, 10), "   -0.1500000000-119");
  EXPECT_EQ(fmt_e(9.99999999999, 20, 10), "    0.1000000000E+02");
  EXPECT_EQ(fmt_g(2.5, 14, 5), "    2.5000    ");
  EXPECT_EQ(fmt_g(0.1, 14, 5), "   0.10000    ");
  EXPECT_EQ(fmt_g(99999.0, 14, 5), "    99999.    ");
  EXPECT_EQ(fmt_g(0.09, 14, 5), "   0.90000E-01");
  EXPECT_EQ(fmt_i(123, 2), "**");
}

}  // namespace
}  // namespace tarsk::input_number_text_test
