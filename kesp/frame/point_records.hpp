#pragma once
// The point-state records of the solid family, held compactly.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "frame/farray.hpp"

namespace kesp {

// A table of point-state records of a fixed number of words. Every caller reads and writes
// whole records (or single words) in their full layout; memory holds less. Each record has a
// kind (the material entry it belongs to). A kind keeps in each record's own row only the words
// that have differed between its records; its other words sit in one of a few patterns the kind
// shares, and the record names its pattern. So an elastic material keeps its stresses and
// strains per point, while the words its law never moves (hardening, damage, a tangent that is
// the same everywhere) are held once. A write whose shared words match no pattern, with no
// room for another, makes the words that differ row words of the kind and lays the table out
// again. Values are kept bit for bit (signed zeros and NaN payloads included).
class PointRecords {
 public:
  // Called when a new layout cannot be had, with the words it asked for; it must not return.
  using OutOfMemory = std::function<void(double words)>;

  // `records` records of `words` words each, all of kind 0 and equal to `start` (`words` long).
  // Throws std::bad_alloc or std::length_error when the memory cannot be had.
  void allocate(std::int64_t records, int words, int kinds, const double* start);
  void on_out_of_memory(OutOfMemory stop) { stop_ = std::move(stop); }
  // Gives record r (from 1) its kind (from 0); before anything is written to it.
  void set_kind(std::int64_t r, int kind);

  std::size_t records() const { return count_; }
  int words() const { return words_; }
  // Words held in each record's own row (the most any kind keeps).
  int row_words() const { return stride_; }
  // Words kind `kind` keeps in each row.
  int kept_words(int kind) const { return static_cast<int>(kinds_[static_cast<std::size_t>(kind)].kept.size()); }

  // Record r (from 1) into full[0 .. words).
  void load(std::int64_t r, double* full) const {
    const std::uint32_t tag = tags_[static_cast<std::size_t>(r - 1)];
    const Kind& k = kinds_[tag >> 8];
    const double* pattern = k.patterns.data() + static_cast<std::size_t>(tag & 0xffu) * words_;
    for (int w = 0; w < words_; ++w) full[w] = pattern[w];
    const double* row = data_.data() + static_cast<std::size_t>(r - 1) * stride_;
    const std::size_t n = k.kept.size();
    for (std::size_t j = 0; j < n; ++j) full[k.kept[j]] = row[j];
  }
  // Record r as a new vector (for reports and checks, not for loops over points).
  std::vector<double> full(std::int64_t r) const {
    std::vector<double> v(static_cast<std::size_t>(words_));
    load(r, v.data());
    return v;
  }
  // Word w (from 1) of record r.
  double word(std::int64_t r, int w) const {
    const std::uint32_t tag = tags_[static_cast<std::size_t>(r - 1)];
    const Kind& k = kinds_[tag >> 8];
    const int j = k.slot[static_cast<std::size_t>(w - 1)];
    if (j >= 0) return data_[static_cast<std::size_t>(r - 1) * stride_ + static_cast<std::size_t>(j)];
    return k.patterns[static_cast<std::size_t>(tag & 0xffu) * words_ + static_cast<std::size_t>(w - 1)];
  }
  // Record r takes full[0 .. words).
  void store(std::int64_t r, const double* full);
  // Word w (from 1) of record r takes v.
  void set_word(std::int64_t r, int w, double v);
  // Record `to` takes the words of record `from`.
  void copy(std::int64_t from, std::int64_t to);
  // Every word of every record takes v; nothing is kept per row any more.
  void fill(double v);

  // The table as it is held, for a restart record: per kind the words its rows keep and its
  // patterns in use (count full records), per record its tag (kind << 8 | pattern) and row.
  int kinds() const { return static_cast<int>(kinds_.size()); }
  const std::vector<int>& held_words(int kind) const { return kinds_[static_cast<std::size_t>(kind)].kept; }
  int held_patterns(int kind) const { return kinds_[static_cast<std::size_t>(kind)].count; }
  const double* patterns(int kind) const { return kinds_[static_cast<std::size_t>(kind)].patterns.data(); }
  const std::uint32_t* tags() const { return tags_.data(); }
  const double* rows() const { return data_.data(); }
  // Takes such a layout back: kind k keeps kept[k] in its rows (increasing, within the record)
  // and has counts[k] patterns (1 to 16), to be read into patterns_to(k); the rows are then
  // row_words() long, zero until read into rows_to(), and the tags are read into tags_to().
  // False, with nothing changed, when the layout does not fit the table. Throws
  // std::bad_alloc when the rows cannot be had.
  bool lay_out(const std::vector<std::vector<int>>& kept, const std::vector<int>& counts);
  double* patterns_to(int kind) { return kinds_[static_cast<std::size_t>(kind)].patterns.data(); }
  std::uint32_t* tags_to() { return tags_.data(); }
  double* rows_to() { return data_.data(); }
  // Whether every tag names a kind and one of its patterns in use.
  bool tags_valid() const;

 private:
  // At most this many shared patterns a kind (the pattern number is a byte of the tag).
  static constexpr int kPatterns = 16;
  struct Kind {
    std::vector<int> kept;          // words held in the rows, increasing (from 0)
    std::vector<int> shared;        // the other words
    std::vector<int> slot;          // per word: its place in the row, or -1 when shared
    std::vector<double> patterns;   // kPatterns full records; only their shared words count
    int count = 0;                  // patterns in use
  };
  bool matches(const Kind& k, int p, const double* full) const;
  // The kind of record r has no room for full's shared words: the words that differ become
  // row words and the table is laid out again, then r takes full.
  void widen(std::int64_t r, const double* full);

  int words_ = 0;
  int stride_ = 0;
  std::size_t count_ = 0;
  std::vector<Kind> kinds_;
  std::vector<std::uint32_t> tags_;  // per record: kind << 8 | pattern
  ZeroPageVector<double> data_;      // count_ rows of stride_ words
  std::vector<double> scratch_;      // one record in full, for single-word writes and copies
  OutOfMemory stop_;
};

}  // namespace kesp
