#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "kinematics/lane_sines.hpp"

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#endif

namespace tarsk::test::kin_sines_test {
namespace {

// Every value of X gets the library's sine, bit for bit, whether it falls in a full group of
// lanes or in the tail.
void expect_library_sines(const std::vector<double>& x) {
  double (*volatile lib)(double) = static_cast<double (*)(double)>(std::sin);
  std::vector<double> got(x.size());
  lane_sines(static_cast<int>(x.size()), x.data(), got.data());
  int wrong = 0;
  for (std::size_t k = 0; k < x.size(); ++k)
    if (std::bit_cast<std::uint64_t>(got[k]) != std::bit_cast<std::uint64_t>(lib(x[k])) && ++wrong <= 5)
      ADD_FAILURE() << std::hexfloat << "sin(" << x[k] << ") = " << lib(x[k]) << ", lanes give " << got[k];
  EXPECT_EQ(wrong, 0);
}

// The ends of the ranges the lanes take themselves (x returned below 2^-26, the series below
// 0.126), with their neighbours, both signs, next to values only the library takes.
TEST(KinSines, EndsOfTheRangesAsTheLibrary) {
  const double inf = std::numeric_limits<double>::infinity();
  const double ends[] = {0.0,     0x1p-1074, 0x1p-1022, 1e-300,  0x1p-27, 0x1p-26,
                         0.126,   0.125,     1e-8,      0.5,     0.855,   1.0,
                         3.14159, 100.0,     1e22,      1e300,   inf,     std::numeric_limits<double>::quiet_NaN()};
  std::vector<double> x;
  for (double e : ends)
    for (double v : {std::nextafter(e, 0.0), e, std::nextafter(e, inf)}) {
      x.push_back(v);
      x.push_back(-v);
    }
  for (std::size_t count : {x.size(), std::size_t{8}, std::size_t{7}, std::size_t{5}, std::size_t{4}, std::size_t{3},
                            std::size_t{1}})
    expect_library_sines(std::vector<double>(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(count)));
  // Runs of consecutive arguments on both sides of both ends: past 0.126 the library's other path
  // rounds a few in a thousand otherwise than the series, first some eighty steps on.
  std::vector<double> runs;
  for (double e : {0x1p-26, 0.126})
    for (double toward : {0.0, inf}) {
      double v = e;
      for (int i = 0; i < 4096; ++i, v = std::nextafter(v, toward)) {
        runs.push_back(v);
        runs.push_back(-v);
      }
    }
  expect_library_sines(runs);
}

// Arguments spread over every binade from 2^-30 to 2, with every bit of the mantissa drawn.
TEST(KinSines, SpreadOfArgumentsAsTheLibrary) {
  std::uint64_t seed = 0x9e3779b97f4a7c15ull;
  std::vector<double> x;
  for (int e = -30; e <= 1; ++e)
    for (int i = 0; i < 20000; ++i) {
      seed ^= seed << 13;
      seed ^= seed >> 7;
      seed ^= seed << 17;
      const double v = std::ldexp(1.0 + static_cast<double>(seed >> 12) * 0x1p-52, e);
      x.push_back(i % 2 ? -v : v);
    }
  expect_library_sines(x);
}

// With the library whose sine was read and a processor with FMA and AVX2, the lanes are in use,
// eight at a time with AVX-512 and four without: their check at the first call passed.
TEST(KinSines, LanesInUseWithTheLibraryRead) {
#if defined(__GLIBC__)
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (!__builtin_cpu_supports("fma") || !__builtin_cpu_supports("avx2") ||
      std::strcmp(gnu_get_libc_version(), "2.36") != 0 ||
      (tunables != nullptr && std::strstr(tunables, "hwcaps") != nullptr))
    GTEST_SKIP() << "another processor or library";
  EXPECT_TRUE(lane_sines_reproduced());
  EXPECT_EQ(lane_sines_width(), __builtin_cpu_supports("avx512f") ? 8 : 4);
#else
  GTEST_SKIP() << "another library";
#endif
}

}  // namespace
}  // namespace tarsk::test::kin_sines_test
