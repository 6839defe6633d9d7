// The zero blocks of the large stores: zeros at allocation, values kept when a store grows,
// and a block the machine cannot give refused as std::bad_alloc (which the stores turn into
// the allocation stop).
#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>

#include "frame/farray.hpp"

namespace kesp::test::zero_blocks_test {

TEST(ZeroBlocks, StoresStartZeroAndKeepTheirValuesWhenGrown) {
  // Below and above the size from which blocks are mapped.
  for (const std::size_t n : {std::size_t(100), std::size_t(3) << 18}) {
    SCOPED_TRACE(n);
    ZeroPageVector<double> v;
    v.resize(10);
    for (std::size_t i = 0; i < 10; ++i) v[i] = 1.0 + static_cast<double>(i);
    v.resize(n);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(v[i], 1.0 + static_cast<double>(i));
    for (std::size_t i = 10; i < n; ++i) ASSERT_EQ(v[i], 0.0) << i;

    FArray<int, 2> a;
    a.allocate({static_cast<std::int64_t>(n), 2}, 0);
    a(n, 2) = 7;
    a.allocate({static_cast<std::int64_t>(n), 2}, 0);
    EXPECT_EQ(a(n, 2), 0);
    a.allocate({static_cast<std::int64_t>(n), 2}, 3);
    EXPECT_EQ(a(1, 1), 3);
    EXPECT_EQ(a(n, 2), 3);

    RecordTable t;
    t.allocate(static_cast<std::int64_t>(n / 50 + 1), 50);
    t(1, 50) = 2.0;
    t.fill(0.0);
    EXPECT_EQ(t(1, 50), 0.0);
  }
  // Texts are no plain values: they are held as before.
  FArray<std::string, 1> names;
  names.allocate({3}, "A");
  EXPECT_EQ(names(3), "A");
}

TEST(ZeroBlocks, ABlockTheMachineCannotGiveIsRefused) {
  EXPECT_THROW(allocate_zero_block(std::size_t(1) << 62), std::bad_alloc);
  ZeroPageVector<double> v;
  EXPECT_THROW(v.resize(std::size_t(1) << 59), std::bad_alloc);
}

}  // namespace kesp::test::zero_blocks_test
