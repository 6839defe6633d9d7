#pragma once
// Reading the problem file (unit 1): free-format records and fixed-column records. A read
// error or an early end of the file stops the run with a message that names the file, the
// record and the item expected.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "veldran/free_format_reader.hpp"

namespace kesp {

struct Kesp;

// Stops the run: the read-error message on the console and in the listing, exit status 1.
[[noreturn]] void stop_read_error(Kesp& k, std::string_view detail, std::string_view expected);
// The same for record `record` of another data file of the run.
[[noreturn]] void stop_file_read_error(Kesp& k, std::string_view file, std::int64_t record,
                                       std::string_view detail, std::string_view expected);

// Free-format and fixed records of a data file other than the problem file (a unit opened by
// the caller); records are counted and a failed read stops the run naming that file. The count
// goes on from where an earlier reader of the same unit left it, unless the unit stands at its
// start.
class UnitRecords {
 public:
  UnitRecords(Kesp& k, int unit, std::string file);
  template <class... Items>
  void read(std::string_view expected, Items&&... items) {
    veldran::detail::ReadTarget targets[] = {veldran::detail::make_read_target(items)...};
    read_targets(expected, targets, sizeof...(Items));
  }
  void read_targets(std::string_view expected, veldran::detail::ReadTarget* targets, std::size_t n);
  std::string read_fixed(std::string_view expected);
  std::int64_t records() const { return records_; }

 private:
  Kesp& k_;
  int unit_;
  std::string file_;
  std::int64_t records_ = 0;
  veldran::FreeFormatReader reader_;
};

// Stops the run when COUNT records (named NAME, just read from the record described by EXPECTED)
// cannot stand in the rest of the problem file: every such record takes a line of its own, so a
// count larger than the file's size in bytes is a damaged record, and sizing tables by it would
// exhaust the memory or overflow.
void check_record_count(Kesp& k, std::string_view name, std::int64_t count, std::string_view expected);

// One free-format record (continued on the next ones until every item has a value).
void read_free_targets(Kesp& k, std::string_view expected, veldran::detail::ReadTarget* targets,
                       std::size_t n);

template <class... Items>
void read_free(Kesp& k, std::string_view expected, Items&&... items) {
  veldran::detail::ReadTarget targets[] = {veldran::detail::make_read_target(items)...};
  read_free_targets(k, expected, targets, sizeof...(Items));
}

// As read_free, for a record that holds nothing but its items (a count that the records after
// it depend on): a value left on its line is another record run into it, and stops the run.
void read_free_whole_targets(Kesp& k, std::string_view expected, veldran::detail::ReadTarget* targets,
                             std::size_t n);

template <class... Items>
void read_free_whole(Kesp& k, std::string_view expected, Items&&... items) {
  veldran::detail::ReadTarget targets[] = {veldran::detail::make_read_target(items)...};
  read_free_whole_targets(k, expected, targets, sizeof...(Items));
}

// The warning of a record read whole but for the values in unread: names the file, the record
// and the values not read.
void warn_unread_values(Kesp& k, std::string_view file, std::int64_t record, std::string_view expected,
                        std::string_view unread);

// One record as it stands; the end of the file stops the run.
std::string read_fixed(Kesp& k, std::string_view expected);

// A free-format record whose length depends on its leading values: head gives the leading
// items; count(), called once they are read, may stop the run and returns how many items
// of tail follow in the same record (tail(i) gives item i, from 0).
void read_counted_record(Kesp& k, std::string_view expected,
                         std::span<veldran::detail::ReadTarget> head,
                         const std::function<std::size_t()>& count,
                         const std::function<veldran::detail::ReadTarget(std::size_t)>& tail);

// After the diagnostics of a data check: the heading of the post-error records and up to 1000
// further records of the problem file, copied to the listing.
void write_post_error_records(Kesp& k);

// Columns first..last (from 1) of a fixed record read as an integer field (blanks are 0);
// false when the field holds anything else.
bool fixed_integer_field(std::string_view record, std::size_t first, std::size_t last, int& value);

}  // namespace kesp
