#include "veldran/free_format_reader.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace veldran::free_format_reader_test {
namespace {

// One read of (int, double, double) from the given text; items start at -1.
struct Numbers {
  const char* input;
  ReadStatus status;
  int i;
  double x;
  double y;
};

TEST(FreeFormatReader, NumbersTable) {
  const Numbers cases[] = {
      {"1 2.5 3", ReadStatus::ok, 1, 2.5, 3.0},
      {"1,2.5,3", ReadStatus::ok, 1, 2.5, 3.0},
      {"  1 ,  2.5 , 3  ", ReadStatus::ok, 1, 2.5, 3.0},
      {"1\n\n2.5\n3", ReadStatus::ok, 1, 2.5, 3.0},
      {"1,\n2.5,\n3", ReadStatus::ok, 1, 2.5, 3.0},
      {"1\t2.5\t3", ReadStatus::ok, 1, 2.5, 3.0},
      {"1 2*4.5", ReadStatus::ok, 1, 4.5, 4.5},
      {"1,,3", ReadStatus::ok, 1, -1.0, 3.0},
      {",2,3", ReadStatus::ok, -1, 2.0, 3.0},
      {"1 2* 3", ReadStatus::ok, 1, -1.0, -1.0},
      {"1 /", ReadStatus::ok, 1, -1.0, -1.0},
      {"1 2/3", ReadStatus::ok, 1, 2.0, -1.0},
      {"+7 1.0D+03 -2.d-1", ReadStatus::ok, 7, 1000.0, -0.2},
      {"7 1.5-3 2.5+2", ReadStatus::ok, 7, 0.0015, 250.0},
      {"7 .5 5.", ReadStatus::ok, 7, 0.5, 5.0},
      {"7 1e-400 1Q2", ReadStatus::ok, 7, 0.0, 100.0},
      {"1 2.5 3\r\n", ReadStatus::ok, 1, 2.5, 3.0},
      {"1 2", ReadStatus::end_of_file, 1, 2.0, -1.0},
      {"", ReadStatus::end_of_file, -1, -1.0, -1.0},
      {"3.5 1 1", ReadStatus::error, -1, -1.0, -1.0},
      {"12abc 1 1", ReadStatus::error, -1, -1.0, -1.0},
      {"99999999999 1 1", ReadStatus::error, -1, -1.0, -1.0},
      {"1 abc 1", ReadStatus::error, 1, -1.0, -1.0},
      {"1 1e400 1", ReadStatus::error, 1, -1.0, -1.0},
      {"1 1.5e 1", ReadStatus::error, 1, -1.0, -1.0},
      {"1 - 1", ReadStatus::error, 1, -1.0, -1.0},
      {"1 '2' 1", ReadStatus::error, 1, -1.0, -1.0},
      {"0*5 1 1", ReadStatus::error, -1, -1.0, -1.0},
  };
  for (const Numbers& c : cases) {
    std::istringstream in(c.input);
    FreeFormatReader reader(in, "data.txt");
    int i = -1;
    double x = -1, y = -1;
    ReadStatus st = reader.read(i, x, y);
    EXPECT_EQ(st, c.status) << c.input << ": " << reader.error();
    EXPECT_EQ(i, c.i) << c.input;
    EXPECT_EQ(x, c.x) << c.input;
    EXPECT_EQ(y, c.y) << c.input;
    if (st != ReadStatus::ok) {
      EXPECT_NE(reader.error().find("data.txt"), std::string::npos) << reader.error();
    }
  }
}

// What a read of (int, double) leaves unread of its last record.
TEST(FreeFormatReader, UnreadRestOfTheLastRecord) {
  const struct {
    const char* input;
    const char* unread;
  } cases[] = {
      {"1 2.5", ""},
      {"1 2.5  ", ""},
      {"1 2.5 3", "3"},
      {"1 2.5, 3 4 ", "3 4"},
      {"1\n2.5 7", "7"},
      {"1 2.5 /3", ""},
      {"1 2.5 3 / a comment", "3"},
      {"1 /2.5 3", ""},
      {"1 3*2.5", "2*2.5"},
      {"1 3*2.5 8", "2*2.5 8"},
      {"1 3*", ""},
      {"1 2.5 ,,", ""},
      {"1 2.5 'x y'", "'x y'"},
      {"1 abc 3", ""},
  };
  for (const auto& c : cases) {
    std::istringstream in(c.input);
    FreeFormatReader reader(in);
    int i = 0;
    double x = 0;
    reader.read(i, x);
    EXPECT_EQ(reader.unread(), c.unread) << c.input;
  }
  // Each read starts afresh.
  std::istringstream in("1 2 3\n4 5\n");
  FreeFormatReader reader(in);
  int a = 0, b = 0;
  reader.read(a, b);
  EXPECT_EQ(reader.unread(), "3");
  reader.read(a, b);
  EXPECT_EQ(reader.unread(), "");
}

TEST(FreeFormatReader, EachReadStartsOnANewRecord) {
  std::istringstream in("1 2 3\n4 5\n6\n");
  FreeFormatReader reader(in);
  int a = 0, b = 0;
  ASSERT_EQ(reader.read(a), ReadStatus::ok);
  EXPECT_EQ(a, 1);
  ASSERT_EQ(reader.read(a, b), ReadStatus::ok);  // 2 and 3 are dropped
  EXPECT_EQ(a, 4);
  EXPECT_EQ(b, 5);
  std::string line;
  ASSERT_TRUE(reader.read_line(line));
  EXPECT_EQ(line, "6");
  EXPECT_EQ(reader.line_number(), 3);
  EXPECT_EQ(reader.read(a), ReadStatus::end_of_file);
  EXPECT_FALSE(reader.read_line(line));
}

TEST(FreeFormatReader, TextsLogicalsAndArrays) {
  std::istringstream in(
      "'it''s' \"say \"\"hi\"\"\" plain, 'split\n"
      "ted'\n"
      "T .FALSE. t\n"
      "3*1.5 2\n"
      "2*'ab' /\n"
      "4 5 6\n");
  FreeFormatReader reader(in);
  std::string a, b, c, d;
  ASSERT_EQ(reader.read(a, b, c, d), ReadStatus::ok) << reader.error();
  EXPECT_EQ(a, "it's");
  EXPECT_EQ(b, "say \"hi\"");
  EXPECT_EQ(c, "plain");
  EXPECT_EQ(d, "splitted");
  bool l[3] = {false, true, false};
  ASSERT_EQ(reader.read(std::span<bool>(l)), ReadStatus::ok);
  EXPECT_TRUE(l[0]);
  EXPECT_FALSE(l[1]);
  EXPECT_TRUE(l[2]);
  std::vector<double> v(3);
  std::int64_t n = 0;
  ASSERT_EQ(reader.read(v, n), ReadStatus::ok);
  EXPECT_EQ(v, (std::vector<double>{1.5, 1.5, 1.5}));
  EXPECT_EQ(n, 2);
  std::string s[3] = {"x", "x", "x"};
  ASSERT_EQ(reader.read(std::span<std::string>(s)), ReadStatus::ok);
  EXPECT_EQ(s[0], "ab");
  EXPECT_EQ(s[1], "ab");
  EXPECT_EQ(s[2], "x");
  EXPECT_EQ(reader.values_read(), 2u);
  float f[3];
  ASSERT_EQ(reader.read(std::span<float>(f)), ReadStatus::ok);
  EXPECT_EQ(f[2], 6.0f);
}

TEST(FreeFormatReader, ErrorsNameTheLine) {
  std::istringstream in("1\n2 x\n");
  FreeFormatReader reader(in, "model.dat");
  int a, b;
  ASSERT_EQ(reader.read(a), ReadStatus::ok);
  ASSERT_EQ(reader.read(a, b), ReadStatus::error);
  EXPECT_EQ(reader.error(), "'model.dat', line 2: 'x' is not an integer");
  std::istringstream in2("'open\n");
  FreeFormatReader unterminated(in2);
  std::string t;
  EXPECT_EQ(unterminated.read(t), ReadStatus::end_of_file);
  bool flag;
  std::istringstream in3("yes\n");
  FreeFormatReader logical(in3);
  EXPECT_EQ(logical.read(flag), ReadStatus::error);
}

TEST(FreeFormatReader, LinesFromACallback) {
  std::vector<std::string> lines = {"1 2", "3"};
  std::size_t next = 0;
  FreeFormatReader reader([&](std::string& line) {
    if (next >= lines.size()) return false;
    line = lines[next++];
    return true;
  });
  int v[3];
  ASSERT_EQ(reader.read(std::span<int>(v)), ReadStatus::ok);
  EXPECT_EQ(v[2], 3);
}

}  // namespace
}  // namespace veldran::free_format_reader_test
