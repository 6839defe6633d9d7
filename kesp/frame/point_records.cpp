// Compact point-state records: row words per record, shared patterns per kind.
#include "frame/point_records.hpp"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

namespace kesp {

namespace {

// Compares representations, not values: == would take 0.0 and -0.0 as equal and lose the sign, and
// would find a NaN different from itself, so a record holding one could never match its own
// pattern.
bool same_bits(double a, double b) {
  std::uint64_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  return x == y;
}

}  // namespace

// Starts with every word shared and rows of length zero, so a record costs only its tag until its
// kind has to widen.
void PointRecords::allocate(std::int64_t records, int words, int kinds, const double* start) {
  if (kinds < 1) kinds = 1;
  // The kind number has the 24 bits of the tag above the pattern byte, which limits the kinds to
  // 2^24.
  if (kinds > (1 << 24) || words < 0) throw std::length_error("point records");
  words_ = words;
  count_ = records < 0 ? 0 : static_cast<std::size_t>(records);
  stride_ = 0;
  // Swapping with an empty vector gives the old rows back at once; clearing would keep their
  // capacity.
  ZeroPageVector<double>().swap(data_);
  Kind k;
  for (int w = 0; w < words; ++w) k.shared.push_back(w);
  k.slot.assign(static_cast<std::size_t>(words), -1);
  // Room for all sixteen patterns is taken here, so store can add one without reallocating.
  k.patterns.assign(static_cast<std::size_t>(kPatterns) * static_cast<std::size_t>(words), 0.0);
  std::copy(start, start + words, k.patterns.begin());
  k.count = 1;
  kinds_.assign(static_cast<std::size_t>(kinds), k);
  tags_.assign(count_, 0u);
  scratch_.assign(static_cast<std::size_t>(words), 0.0);
}

// Kind 3 gives the tag 0x300, which also selects pattern 0. After allocate every kind has the same
// pattern 0 and no row words, so the change leaves the record's values as they were, provided
// nothing has been written yet.
void PointRecords::set_kind(std::int64_t r, int kind) {
  tags_[static_cast<std::size_t>(r - 1)] = static_cast<std::uint32_t>(kind) << 8;
}

// Only shared words are compared, since a pattern's entries for row words are never kept up to
// date.
bool PointRecords::matches(const Kind& k, int p, const double* full) const {
  const double* pattern = k.patterns.data() + static_cast<std::size_t>(p) * words_;
  for (const int w : k.shared) {
    if (!same_bits(pattern[w], full[w])) return false;
  }
  return true;
}

// Tries the record's present pattern first, then the others in use, then adds a new one. Only when
// all sixteen are taken and none matches does it widen the kind, which costs a pass over the whole
// table.
void PointRecords::store(std::int64_t r, const double* full) {
  std::uint32_t& tag = tags_[static_cast<std::size_t>(r - 1)];
  Kind& k = kinds_[tag >> 8];
  int p = static_cast<int>(tag & 0xffu);
  if (!matches(k, p, full)) {
    p = -1;
    for (int q = 0; q < k.count && p < 0; ++q) {
      if (matches(k, q, full)) p = q;
    }
    if (p < 0) {
      if (k.count == kPatterns) return widen(r, full);
      p = k.count++;
      std::copy(full, full + words_, k.patterns.begin() + static_cast<std::ptrdiff_t>(p) * words_);
    }
    tag = (tag & ~0xffu) | static_cast<std::uint32_t>(p);
  }
  double* row = data_.data() + static_cast<std::size_t>(r - 1) * stride_;
  const std::size_t n = k.kept.size();
  for (std::size_t j = 0; j < n; ++j) row[j] = full[k.kept[j]];
}

// Goes through the full record because the word may lie in a pattern that other records use;
// writing it there directly would change them too.
void PointRecords::set_word(std::int64_t r, int w, double v) {
  load(r, scratch_.data());
  scratch_[static_cast<std::size_t>(w - 1)] = v;
  store(r, scratch_.data());
}

void PointRecords::copy(std::int64_t from, std::int64_t to) {
  const std::uint32_t tag = tags_[static_cast<std::size_t>(from - 1)];
  // Rows of two kinds may hold different words, so a copy across kinds goes through the full
  // layout. Within a kind the tag and the row words are enough.
  if ((tag >> 8) != (tags_[static_cast<std::size_t>(to - 1)] >> 8)) {
    load(from, scratch_.data());
    return store(to, scratch_.data());
  }
  tags_[static_cast<std::size_t>(to - 1)] = tag;
  const std::size_t n = kinds_[tag >> 8].kept.size();
  const double* a = data_.data() + static_cast<std::size_t>(from - 1) * stride_;
  std::copy(a, a + n, data_.data() + static_cast<std::size_t>(to - 1) * stride_);
}

void PointRecords::fill(double v) {
  for (Kind& k : kinds_) {
    k.kept.clear();
    k.shared.clear();
    for (int w = 0; w < words_; ++w) k.shared.push_back(w);
    std::fill(k.slot.begin(), k.slot.end(), -1);
    std::fill(k.patterns.begin(), k.patterns.begin() + words_, v);
    k.count = 1;
  }
  // Clears the pattern byte only, so each record keeps its kind.
  for (std::uint32_t& tag : tags_) tag &= ~0xffu;
  stride_ = 0;
  ZeroPageVector<double>().swap(data_);
}

bool PointRecords::lay_out(const std::vector<std::vector<int>>& kept, const std::vector<int>& counts) {
  if (kept.size() != kinds_.size() || counts.size() != kinds_.size()) return false;
  int stride = 0;
  for (std::size_t c = 0; c < kept.size(); ++c) {
    if (counts[c] < 1 || counts[c] > kPatterns) return false;
    for (std::size_t j = 0; j < kept[c].size(); ++j) {
      // Kept words must strictly increase, so {1, 4, 4} is refused as well as {4, 1}.
      if (kept[c][j] < 0 || kept[c][j] >= words_ || (j > 0 && kept[c][j] <= kept[c][j - 1])) return false;
    }
    stride = std::max(stride, static_cast<int>(kept[c].size()));
  }
  // The rows are obtained before any kind is touched, so a failure here leaves the table as it
  // was.
  ZeroPageVector<double> rows;
  rows.resize(count_ * static_cast<std::size_t>(stride));
  for (std::size_t c = 0; c < kept.size(); ++c) {
    Kind& k = kinds_[c];
    k.kept = kept[c];
    k.shared.clear();
    std::fill(k.slot.begin(), k.slot.end(), -1);
    for (std::size_t j = 0; j < k.kept.size(); ++j) k.slot[static_cast<std::size_t>(k.kept[j])] = static_cast<int>(j);
    for (int w = 0; w < words_; ++w) {
      if (k.slot[static_cast<std::size_t>(w)] < 0) k.shared.push_back(w);
    }
    std::fill(k.patterns.begin(), k.patterns.end(), 0.0);
    // The tags still hold their earlier values, so patterns, tags and rows all have to be read in
    // before records are loaded again.
    k.count = counts[c];
  }
  stride_ = stride;
  data_.swap(rows);
  return true;
}

// The other methods index with the tag unchecked. The kind is tested first because it is then used
// to find the pattern count.
bool PointRecords::tags_valid() const {
  for (const std::uint32_t tag : tags_) {
    if ((tag >> 8) >= kinds_.size() || static_cast<int>(tag & 0xffu) >= kinds_[tag >> 8].count) return false;
  }
  return true;
}

void PointRecords::widen(std::int64_t r, const double* given) {
  // A copy of the new record (it may be the scratch record) and a record to lay out with.
  const std::vector<double> incoming(given, given + words_);
  const double* full = incoming.data();
  std::vector<double> work(static_cast<std::size_t>(words_));
  const std::uint32_t widened = tags_[static_cast<std::size_t>(r - 1)] >> 8;
  // A copy of the former layout is needed because the kind is overwritten below while the rows are
  // still arranged the old way.
  const Kind old = kinds_[widened];
  // The shared words on which the patterns and the new record do not all agree.
  std::vector<int> kept = old.kept;
  for (const int w : old.shared) {
    // Comparing everything with pattern 0 is enough: if all equal it, they equal each other. A
    // single difference moves the word into the rows.
    bool differ = !same_bits(old.patterns[static_cast<std::size_t>(w)], full[w]);
    for (int q = 1; q < old.count && !differ; ++q) {
      differ = !same_bits(old.patterns[static_cast<std::size_t>(q) * words_ + w], old.patterns[static_cast<std::size_t>(w)]);
    }
    if (differ) kept.push_back(w);
  }
  std::sort(kept.begin(), kept.end());
  Kind& k = kinds_[widened];
  k.kept = kept;
  k.shared.clear();
  std::fill(k.slot.begin(), k.slot.end(), -1);
  for (std::size_t j = 0; j < kept.size(); ++j) k.slot[static_cast<std::size_t>(kept[j])] = static_cast<int>(j);
  for (int w = 0; w < words_; ++w) {
    if (k.slot[static_cast<std::size_t>(w)] < 0) k.shared.push_back(w);
  }
  // The shared words now agree in every pattern: the first one stands for all.
  k.count = 1;
  // The stride is the most any kind keeps. If two kinds keep 6 and 2 words and the second grows to
  // 4, the stride stays 6 and the rows are rearranged in place.
  int stride = 0;
  for (const Kind& c : kinds_) stride = std::max(stride, static_cast<int>(c.kept.size()));

  ZeroPageVector<double> grown;
  const bool regrow = stride != stride_;
  if (regrow) {
    try {
      grown.resize(count_ * static_cast<std::size_t>(stride));
    } catch (const std::exception&) {
      const double words = static_cast<double>(count_) * stride;
      if (stop_) stop_(words);
      throw;
    }
  }
  // Each word of the new row comes from the old row (its place there) or, when it was shared,
  // from the record's pattern: a row is laid out again without the record in full.
  std::vector<int> from_row(kept.size());
  // With old row words {1, 5} and new ones {1, 3, 5} this gives {0, -1, 1}: word 3 has no old
  // place and comes from the pattern.
  for (std::size_t j = 0; j < kept.size(); ++j) from_row[j] = old.slot[static_cast<std::size_t>(kept[j])];
  double* into = regrow ? grown.data() : data_.data();
  for (std::size_t i = 0; i < count_; ++i) {
    std::uint32_t& tag = tags_[i];
    const double* from = data_.data() + i * static_cast<std::size_t>(stride_);
    double* to = into + i * static_cast<std::size_t>(stride);
    if ((tag >> 8) != widened) {
      // Other kinds keep their word order, so their rows only move when the stride changes.
      if (regrow) std::copy(from, from + kinds_[tag >> 8].kept.size(), to);
      continue;
    }
    const double* pattern = old.patterns.data() + static_cast<std::size_t>(tag & 0xffu) * words_;
    std::copy(from, from + old.kept.size(), work.begin());  // the row may be laid out in place
    for (std::size_t j = 0; j < kept.size(); ++j) {
      to[j] = from_row[j] >= 0 ? work[static_cast<std::size_t>(from_row[j])] : pattern[kept[j]];
    }
    tag &= ~0xffu;
  }
  // Rows and stride change together after the last read, as the loop finds the old rows with the
  // old stride.
  if (regrow) data_.swap(grown);
  stride_ = stride;
  // Every word in dispute is now a row word, so this call matches pattern 0 and cannot widen
  // again.
  store(r, full);
}

}  // namespace kesp
