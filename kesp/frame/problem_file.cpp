// Records of the problem file, with the read-error stop.
#include "frame/problem_file.hpp"

#include <filesystem>
#include <ostream>
#include <system_error>
#include <utility>
#include <vector>

#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp {

// The problem file's name for messages.
std::string problem_file_name(const Kesp& k) {
  // An empty CAP[1] falls back to general words, so the quotes in the messages still enclose
  // something.
  return k.mat.CAP[1].empty() ? std::string("problem file") : k.mat.CAP[1];
}

// The record named is the current value of dts.records, so call this before any further line is
// read.
void stop_read_error(Kesp& k, std::string_view detail, std::string_view expected) {
  stop_file_read_error(k, problem_file_name(k), k.dts.records, detail, expected);
}

// Does not return: it reports on the console, then in the listing if unit 2 is open, closes the
// units and throws. main catches the FatalStop and returns its exit_status.
void stop_file_read_error(Kesp& k, std::string_view file, std::int64_t record, std::string_view detail,
                          std::string_view expected) {
  // With file 'A', record 12 and detail "end of file" this gives: ERROR READING 'A', RECORD 12:
  // end of file; EXPECTED, then the expected item.
  const std::string line = " ERROR READING '" + std::string(file) + "', RECORD " + std::to_string(record) +
                           ": " + std::string(detail) + "; EXPECTED " + std::string(expected);
  *k.screen << line << '\n';
  k.screen->flush();
  if (k.units.is_open(2)) k.units.at(2).out() << line << '\n';
  // Unit 2 is among the units closed, so the listing line has to be written before this loop.
  for (int unit : {1, 2, 8, 16}) k.units.close(unit);
  throw veldran::FatalStop(line);
}

void check_record_count(Kesp& k, std::string_view name, std::int64_t count, std::string_view expected) {
  std::error_code ec;
  const veldran::Unit* u = k.units.find(1);
  // Without unit 1 there is no file size to compare with, so the count is accepted.
  if (u == nullptr) return;
  const std::uintmax_t bytes = std::filesystem::file_size(u->path(), ec);
  // The sign is tested before the cast, because a negative count would turn into a huge unsigned
  // number. An unreadable size and a count of 0 or less pass. For a file of 500 bytes a count of
  // 500 passes and 501 stops the run.
  if (ec || count <= 0 || static_cast<std::uintmax_t>(count) <= bytes) return;
  stop_read_error(k, std::string(name) + " = " + std::to_string(count) + " is more records than the file holds",
                  expected);
}

// The reader's error text without its "line N: " prefix (records are counted here).
std::string read_error_detail(const veldran::FreeFormatReader& r) {
  const std::string& e = r.error();
  const std::size_t p = e.find(": ");
  return p == std::string::npos ? e : e.substr(p + 2);
}

void warn_unread_values(Kesp& k, std::string_view file, std::int64_t record, std::string_view expected,
                        std::string_view unread) {
  warn_input(k, "RECORD " + std::to_string(record) + " OF '" + std::string(file) + "' HOLDS MORE THAN " +
                    std::string(expected) + ": '" + std::string(unread) + "' NOT READ");
}

void read_free_targets(Kesp& k, std::string_view expected, veldran::detail::ReadTarget* targets,
                       std::size_t n) {
  const veldran::ReadStatus s = k.dts.reader.read_targets(targets, n);
  if (s != veldran::ReadStatus::ok) stop_read_error(k, read_error_detail(k.dts.reader), expected);
  // Leftover values on the line give a warning only, and the run goes on with the items already
  // stored.
  if (!k.dts.reader.unread().empty()) {
    warn_unread_values(k, problem_file_name(k), k.dts.records, expected, k.dts.reader.unread());
  }
}

void read_free_whole_targets(Kesp& k, std::string_view expected, veldran::detail::ReadTarget* targets,
                             std::size_t n) {
  const veldran::ReadStatus s = k.dts.reader.read_targets(targets, n);
  if (s != veldran::ReadStatus::ok) stop_read_error(k, read_error_detail(k.dts.reader), expected);
  // Here a leftover stops the run: the records that follow depend on this one, so going on would
  // read them out of step.
  if (!k.dts.reader.unread().empty()) {
    stop_read_error(k, "'" + k.dts.reader.unread() + "' follows on the same line (each record takes a line of its own)",
                    expected);
  }
}

// The reader's line source captures this, so the object must stay where it was constructed for as
// long as it reads.
UnitRecords::UnitRecords(Kesp& k, int unit, std::string file)
    : k_(k), unit_(unit), file_(std::move(file)), reader_([this](std::string& line) {
        // The unit is looked up again for each line, so a unit that is no longer found ends the
        // input instead of leaving an old pointer in use.
        veldran::Unit* u = k_.units.find(unit_);
        if (u == nullptr || !u->read_line(line)) return false;
        // The count rises only after a line was really read, so at the end of the file it still
        // names the last record. The copy in unit_records lets a later reader of the unit go on
        // from it.
        k_.unit_records[unit_] = ++records_;
        return true;
      }) {
  veldran::Unit* u = k.units.find(unit);
  if (u != nullptr && u->position() > 0) records_ = k.unit_records[unit];
}

void UnitRecords::read_targets(std::string_view expected, veldran::detail::ReadTarget* targets, std::size_t n) {
  if (reader_.read_targets(targets, n) != veldran::ReadStatus::ok) {
    stop_file_read_error(k_, file_, records_, read_error_detail(reader_), expected);
  }
  if (!reader_.unread().empty()) warn_unread_values(k_, file_, records_, expected, reader_.unread());
}

std::string UnitRecords::read_fixed(std::string_view expected) {
  std::string line;
  if (!reader_.read_line(line)) stop_file_read_error(k_, file_, records_, "end of file", expected);
  return line;
}

std::string read_fixed(Kesp& k, std::string_view expected) {
  std::string line;
  if (!k.dts.reader.read_line(line)) stop_read_error(k, "end of file", expected);
  return line;
}

// Reads the head with one reader to learn the length, then the whole record with a second one over
// the same lines. With a head of 2 values and count() returning 3, the second pass reads 5
// targets, the first 2 again with the same values.
void read_counted_record(Kesp& k, std::string_view expected,
                         std::span<veldran::detail::ReadTarget> head,
                         const std::function<std::size_t()>& count,
                         const std::function<veldran::detail::ReadTarget(std::size_t)>& tail) {
  // The record's lines are kept so that it can be read twice: once for its leading values,
  // once whole.
  std::vector<std::string> lines;
  std::size_t next = 0;
  // Kept lines are served first and new ones are taken from the file only after them, so a
  // replayed line does not go through next_record twice.
  auto source = [&](std::string& line) {
    if (next < lines.size()) {
      line = lines[next++];
      return true;
    }
    if (!k.dts.next_record(line)) return false;
    lines.push_back(line);
    ++next;
    return true;
  };
  {
    veldran::FreeFormatReader first(source);
    if (first.read_targets(head.data(), head.size()) != veldran::ReadStatus::ok) {
      stop_read_error(k, read_error_detail(first), expected);
    }
  }
  // count() needs the head values, and tail(i) is called only after it, so count() is the place to
  // check the length and size the storage the tail points to.
  const std::size_t n = count();
  std::vector<veldran::detail::ReadTarget> all(head.begin(), head.end());
  for (std::size_t i = 0; i < n; ++i) all.push_back(tail(i));
  // Goes back to the first kept line. A fresh reader is used below so that nothing left over from
  // the first pass is carried into the second.
  next = 0;
  veldran::FreeFormatReader whole(source);
  if (whole.read_targets(all.data(), all.size()) != veldran::ReadStatus::ok) {
    stop_read_error(k, read_error_detail(whole), expected);
  }
  if (!whole.unread().empty()) warn_unread_values(k, problem_file_name(k), k.dts.records, expected, whole.unread());
}

void write_post_error_records(Kesp& k) {
  veldran::write_edit(k.units.at(2).out(), "/, /, ' SIGUE LA LISTA DE TARJETAS POST-ERROR ', /");
  std::string line;
  // The limit is tested before the read, so no line beyond the 1000th is taken from the file. The
  // end of the file just ends the copy.
  for (int i = 0; i < 1000 && k.dts.reader.read_line(line); ++i) {
    veldran::write_edit(k.units.at(2).out(), "20X, A80", veldran::pad_text(line, 80));
  }
}

// Needs first to be at least 1. On false, value keeps what it held before.
bool fixed_integer_field(std::string_view record, std::size_t first, std::size_t last, int& value) {
  std::string digits;
  // Columns past the end of a short record count as blanks.
  for (std::size_t c = first; c <= last && c <= record.size(); ++c) {
    const char ch = record[c - 1];
    // Blanks are dropped wherever they stand, so "1 2" reads as 12. The carriage return of a CR LF
    // line end is dropped too.
    if (ch != ' ' && ch != '\r') digits.push_back(ch);
  }
  if (digits.empty()) {
    value = 0;
    return true;
  }
  std::size_t i = 0;
  bool negative = false;
  if (digits[0] == '+' || digits[0] == '-') {
    negative = digits[0] == '-';
    i = 1;
  }
  // A sign with no digit after it is not a number.
  if (i == digits.size()) return false;
  long long v = 0;
  for (; i < digits.size(); ++i) {
    if (digits[i] < '0' || digits[i] > '9') return false;
    v = v * 10 + (digits[i] - '0');
    // Testing after each digit keeps v far from overflowing, however long the field. The limit is
    // applied before the sign, so the range is -2147483647 to 2147483647.
    if (v > 2147483647LL) return false;
  }
  value = static_cast<int>(negative ? -v : v);
  return true;
}

}  // namespace kesp
