#include "veldran/edit_format.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <locale>
#include <span>
#include <sstream>
#include <vector>

namespace veldran::edit_format_test {
namespace {

struct Case {
  const char* what;
  std::string got;
  std::string want;
};

// Single-field editing of numbers, texts and logicals.
TEST(EditFormat, FieldsTable) {
  const Case cases[] = {
      {"E11.4 small", format_edit("E11.4", 0.001), " 0.1000E-02\n"},
      {"E15.5 negative", format_edit("E15.5", -12345.678), "   -0.12346E+05\n"},
      {"E rounding carries", format_edit("E10.4", 0.99996), "0.1000E+01\n"},
      {"E of zero", format_edit("E10.4", 0.0), "0.0000E+00\n"},
      {"E of negative zero", format_edit("E10.4", -0.0), "0.0000E+00\n"},
      {"E three-digit exponent drops E", format_edit("E12.4", 1.234e100), "  0.1234+101\n"},
      {"E negative three-digit exponent", format_edit("E12.4", 1.234e-101), "  0.1234-100\n"},
      {"E two-digit exponent", format_edit("E12.4", 1.234e-100), "  0.1234E-99\n"},
      {"E short field drops leading zero", format_edit("E10.4", -0.5), "-.5000E+00\n"},
      {"E too narrow", format_edit("E9.4", -0.5), "*********\n"},
      {"E of an integer", format_edit("E10.3", 250), " 0.250E+03\n"},
      {"E20.11", format_edit("E20.11", 1.0 / 3.0), "   0.33333333333E+00\n"},
      {"F rounds", format_edit("F10.3", 3.14159), "     3.142\n"},
      {"F exact decimal below tie", format_edit("F4.1", 0.35), " 0.3\n"},
      {"F exact decimal below tie 2", format_edit("F6.2", 1.005), "  1.00\n"},
      {"F with no decimals", format_edit("F5.0", 2.6), "   3.\n"},
      {"F zero no decimals", format_edit("F4.0", 0.0), "  0.\n"},
      {"F negative to zero", format_edit("F6.2", -0.001), "  0.00\n"},
      {"F negative zero", format_edit("F6.2", -0.0), "  0.00\n"},
      {"F leading zero kept", format_edit("F4.2", 0.5), "0.50\n"},
      {"F leading zero dropped", format_edit("F3.2", 0.5), ".50\n"},
      {"F negative too wide", format_edit("F3.2", -0.5), "***\n"},
      {"F too wide", format_edit("F10.2", 1e300), "**********\n"},
      {"F fitted to a value too wide", format_edit(fitted_f(10, 5, -1500.0), -1500.0), " -1500.00000\n"},
      {"F fitted to a huge value", format_edit(fitted_f(10, 2, 1e20), 1e20), " 100000000000000000000.00\n"},
      {"F fitted to a value that fits", format_edit(fitted_f(10, 5, -999.5), -999.5), "-999.50000\n"},
      {"F fitted to a fraction that fits without its zero", format_edit(fitted_f(3, 2, 0.5), 0.5), ".50\n"},
      {"F fitted to a negative fraction", format_edit(fitted_f(3, 2, -0.5), -0.5), "-0.50\n"},
      {"F spaced from a value that fills it", format_edit(spaced_f(12, 6, 10000.0), 10000.0), " 10000.000000\n"},
      {"F spaced from a value too wide", format_edit(spaced_f(12, 6, -123456.25), -123456.25), " -123456.250000\n"},
      {"F spaced keeps a value with room", format_edit(spaced_f(12, 6, 9999.5), 9999.5), " 9999.500000\n"},
      {"F negative", format_edit("F8.3", -12.3456), " -12.346\n"},
      {"F20.16", format_edit("F20.16", 1.0 / 3.0), "  0.3333333333333333\n"},
      {"F of an integer", format_edit("F6.1", 7), "   7.0\n"},
      {"I right-aligned", format_edit("I5", 42), "   42\n"},
      {"I too wide", format_edit("I5", 123456), "*****\n"},
      {"I fitted to a label too wide", format_edit(fitted_i(5, 900001), 900001), " 900001\n"},
      {"I fitted to a label that fills it", format_edit(fitted_i(5, 99999), 99999), "99999\n"},
      {"I fitted to a negative value too wide", format_edit(fitted_i(3, -1000), -1000), " -1000\n"},
      {"I negative", format_edit("I5", -1234), "-1234\n"},
      {"I negative too wide", format_edit("I4", -1234), "****\n"},
      {"I zero", format_edit("I3", 0), "  0\n"},
      {"I minimum digits", format_edit("I5.3", 7), "  007\n"},
      {"I minimum digits negative", format_edit("I5.3", -7), " -007\n"},
      {"I.0 of zero is blank", format_edit("I4.0", 0), "    \n"},
      {"I without width is 12", format_edit("I", 5), "           5\n"},
      {"I of int64 extremes", format_edit("I20", std::numeric_limits<long long>::min()),
       "-9223372036854775808\n"},
      {"I of unsigned 64", format_edit("I20", std::numeric_limits<unsigned long long>::max()),
       "18446744073709551615\n"},
      {"G fixed range", format_edit("G10.3", 1.0), "  1.00    \n"},
      {"G lower edge", format_edit("G10.3", 0.1), " 0.100    \n"},
      {"G rounds up into range", format_edit("G10.3", 0.09996), " 0.100    \n"},
      {"G below range", format_edit("G10.3", 0.05), " 0.500E-01\n"},
      {"G upper fixed", format_edit("G10.3", 999.0), "  999.    \n"},
      {"G rounds up out of range", format_edit("G10.3", 999.6), " 0.100E+04\n"},
      {"G above range", format_edit("G10.3", 12345.0), " 0.123E+05\n"},
      {"G of zero is outside the fixed range", format_edit("G10.3", 0.0), " 0.000E+00\n"},
      {"G negative", format_edit("G12.3", -1.5), "   -1.50    \n"},
      {"G of an integer is I", format_edit("G10.3", 42), "        42\n"},
      {"G of a logical is L", format_edit("G3.1", true), "  T\n"},
      {"L", format_edit("L3", true), "  T\n"},
      {"L false", format_edit("L1", false), "F\n"},
      {"A own length", format_edit("A", "abc"), "abc\n"},
      {"A wider", format_edit("A5", "abc"), "  abc\n"},
      {"A narrower", format_edit("A2", std::string("abc")), "ab\n"},
      {"A of a char", format_edit("A3", 'x'), "  x\n"},
      {"A of a null pointer", format_edit("'[', A, ']'", static_cast<const char*>(nullptr)), "[]\n"},
      {"NaN", format_edit("F5.1", std::nan("")), "  NaN\n"},
      {"infinity", format_edit("E10.3", -std::numeric_limits<double>::infinity()), " -Infinity\n"},
      {"lower-case items", format_edit("i3, f5.1", 1, 2.0), "  1  2.0\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// Layout of whole lists: literals, positioning, repeats, reversion, running out of values.
TEST(EditFormat, ListsTable) {
  const std::vector<double> six = {1, 2, 3, 4, 5, 6};
  const std::array<int, 3> three = {1, 2, 3};
  const Case cases[] = {
      {"reversion to the last group", format_edit("I8, 1(3E15.5)", 1, std::span<const double>(six)),
       "       1    0.10000E+01    0.20000E+01    0.30000E+01\n"
       "    0.40000E+01    0.50000E+01    0.60000E+01\n"},
      {"reversion group runs out", format_edit("I8, 1(3E15.5)", 1, 1.0, 2.0, 3.0, 4.0),
       "       1    0.10000E+01    0.20000E+01    0.30000E+01\n    0.40000E+01\n"},
      {"reversion to start", format_edit("I3, I3", 1, 2, 3, 4, 5), "  1  2\n  3  4\n  5\n"},
      {"reversion keeps group count and tail",
       format_edit("'h', 2(I2), '|'", 1, 2, 3, 4, 5), "h 1 2|\n 3 4|\n 5\n"},
      {"group with literal", format_edit("2(':', A)", "x", "y"), ":x:y\n"},
      {"group runs out after its literal", format_edit("2(':', A)", "x"), ":x:\n"},
      {"repeated literal group", format_edit("5X, 3('* ')"), "     * * * \n"},
      {"literals after the last value", format_edit("'n=', I2, ' units', I3", 4), "n= 4 units\n"},
      {"no values", format_edit("'abc', I5"), "abc\n"},
      {"no values, data first", format_edit("I5, 'abc'"), "\n"},
      {"quotes doubled", format_edit(R"('it''s', 2X, "q""")"), "it's  q\"\n"},
      {"slashes", format_edit("/, 'a', /"), "\na\n\n"},
      {"repeated slash", format_edit("'x', 2/, 'y'"), "x\n\ny\n"},
      {"slash without commas", format_edit("I1/I1", 1, 2), "1\n2\n"},
      {"tab left overwrites", format_edit("'abcdef', T3, 'X'"), "abXdef\n"},
      {"tab right pads", format_edit("T5, 'a'"), "    a\n"},
      {"trailing nX blanks kept", format_edit("I2, 3X", 1), " 1   \n"},
      {"tab alone at end writes nothing", format_edit("2(T40, E12.4, /)", 1.0, 2.0),
       std::string(39, ' ') + "  0.1000E+01\n" + std::string(39, ' ') + "  0.2000E+01\n\n"},
      {"tab group stops at first missing value", format_edit("6(T4, E12.4, /)", 1.0),
       "     0.1000E+01\n\n"},
      {"array of ints", format_edit("3I4", three), "   1   2   3\n"},
      {"empty array", format_edit("'a', I3, 'b'", std::vector<int>{}), "a\n"},
      {"array of texts", format_edit("2(A, 1X)", std::vector<std::string>{"p", "q"}), "p q \n"},
      {"outer parentheses", format_edit("(I2, 1(I3))", 1, 2, 3), " 1  2\n  3\n"},
      {"nested groups", format_edit("2(I1, 2(A))", 1, "a", "b", 2, "c", "d"), "1ab2cd\n"},
      {"blanks as separators", format_edit("'#' I5 1X '(2E20.8)'", 1), "#    1 (2E20.8)\n"},
      {"line longer than the inline buffer", format_edit("600('ab')"), [] {
         std::string s;
         for (int i = 0; i < 600; ++i) s += "ab";
         return s + "\n";
       }()},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(EditFormat, BadListsThrowNamingTheList) {
  const char* bad[] = {"I0", "F10", "E10.0", "G8.0", "Q5", "(I5", "I5)", "'abc", "3'abc'",
                       "T0", "A0", "L0", "L", "2(", "I5, ()", "0I5", "I5.7", "F10.", "E"};
  for (const char* list : bad) {
    try {
      EditList parsed(list);
      ADD_FAILURE() << "accepted: " << list;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(list), std::string::npos) << e.what();
    }
  }
}

TEST(EditFormat, ValuesThatDoNotSuitTheListThrow) {
  EXPECT_THROW(format_edit("I5", 1.5), std::invalid_argument);
  EXPECT_THROW(format_edit("F10.3", "abc"), std::invalid_argument);
  EXPECT_THROW(format_edit("A", 3), std::invalid_argument);
  EXPECT_THROW(format_edit("L2", 1), std::invalid_argument);
  EXPECT_THROW(format_edit("'abc'", 1), std::invalid_argument);          // no data item
  EXPECT_THROW(format_edit("I5, ('x')", 1, 2), std::invalid_argument);  // reused part has none
}

TEST(EditFormat, StreamAndParsedListGiveTheSameText) {
  const EditList list("'+ Step ', I8, 2X, 'DelT=', E11.4");
  std::ostringstream out;
  write_edit(out, list, 120, 1.25e-6);
  write_edit(out, "'+ Step ', I8, 2X, 'DelT=', E11.4", 121, 1.25e-6);
  EXPECT_EQ(out.str(), "+ Step      120  DelT= 0.1250E-05\n+ Step      121  DelT= 0.1250E-05\n");
  EXPECT_EQ(format_edit(list, 120, 1.25e-6), "+ Step      120  DelT= 0.1250E-05\n");
  EXPECT_EQ(&edit_list("I5"), &edit_list(std::string("I5")));  // parsed once
}

// A stream whose locale uses a decimal comma does not change the text.
TEST(EditFormat, IndependentOfTheStreamLocale) {
  struct Comma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
  };
  std::ostringstream out;
  out.imbue(std::locale(std::locale::classic(), new Comma));
  write_edit(out, "F6.2, E10.3", 1.5, 2.5);
  EXPECT_EQ(out.str(), "  1.50 0.250E+01\n");
}

}  // namespace
}  // namespace veldran::edit_format_test
