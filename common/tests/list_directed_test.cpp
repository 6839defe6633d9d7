#include "veldran/list_directed.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "veldran/fixed_text.hpp"

namespace veldran::list_directed_test {
namespace {

struct Case {
  const char* what;
  std::string got;
  std::string want;
};

// Free-format lines: leading blank, texts joined, 12-column integers, 24-column reals.
TEST(ListDirected, LinesTable) {
  const std::string b5(5, ' ');
  const Case cases[] = {
      {"empty line", format_list(), " \n"},
      {"texts joined", format_list("End ", "Values"), " End Values\n"},
      {"integer", format_list(7), "            7\n"},
      {"negative integer", format_list(-2147483647 - 1), "  -2147483648\n"},
      {"text after number gets a blank", format_list("n=", 7, "x"), " n=           7 x\n"},
      {"real fixed", format_list(1.5), "    1.50000000000000" + b5 + "\n"},
      {"real lower edge", format_list(0.1), "   0.100000000000000" + b5 + "\n"},
      {"real negative", format_list(-12.25), "   -12.2500000000000" + b5 + "\n"},
      {"real 15 integer digits", format_list(123456789012345.0), "    123456789012345." + b5 + "\n"},
      {"real upper edge is exponent form", format_list(1e15), "   1.000000000000000E+015\n"},
      {"real small", format_list(0.01), "   1.000000000000000E-002\n"},
      {"real small negative", format_list(-2.5e-7), "  -2.500000000000000E-007\n"},
      {"real rounding into range", format_list(0.09999999999999999), "   0.100000000000000" + b5 + "\n"},
      {"real large exponent", format_list(1.25e-300), "   1.250000000000000E-300\n"},
      {"zero is below 0.1", format_list(0.0), "   0.000000000000000E+000\n"},
      {"negative zero", format_list(-0.0), "   0.000000000000000E+000\n"},
      {"logical", format_list(true), "  T\n"},
      {"logical then text", format_list(false, "x"), "  F x\n"},
      {"array of integers", format_list("n", std::vector<int>{1, 2}), " n           1           2\n"},
      {"char is text", format_list('a', 'b'), " ab\n"},
      {"Result line",
       format_list("Result ", "\"Displ\"", " Load ", 1.0, " Vector ", "Onnodes"),
       " Result \"Displ\" Load    1.00000000000000       Vector Onnodes\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  std::ostringstream out;
  write_list(out, "MESH ", 2);
  EXPECT_EQ(out.str(), " MESH            2\n");
}

TEST(FixedText, Table) {
  EXPECT_EQ(pad_text("AB", 5), "AB   ");
  EXPECT_EQ(pad_text("ABCDEF", 3), "ABC");
  char buf[4];
  copy_text("xy", buf, 4);
  EXPECT_EQ(std::string(buf, 4), "xy  ");
  EXPECT_EQ(trim_right("ab  "), "ab");
  EXPECT_EQ(trim_right("    "), "");
  EXPECT_EQ(trim("  a b  "), "a b");
  EXPECT_EQ(trimmed_length("abc   "), 3u);
  EXPECT_TRUE(same_text("AB", "AB   "));
  EXPECT_FALSE(same_text("AB", " AB"));
  EXPECT_TRUE(same_text("ENDSETXX", "ENDSET", 6));
  EXPECT_FALSE(same_text("ENDSE", "ENDSET", 6));
  EXPECT_TRUE(same_text("AB", "AB  Z", 4));
  EXPECT_EQ(to_upper("Node_set 1"), "NODE_SET 1");
}

}  // namespace
}  // namespace veldran::list_directed_test
