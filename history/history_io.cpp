/*
 * Turns the record reader's exceptions into status values and lays out fixed-width text. A caller
 * opens a RecordInput, calls next() and reads the record's items through a RecordCursor. The
 * cursor has no position of its own: it advances the shared reader, so two cursors on one record
 * continue each other.
 */
#include "history_io.hpp"

#include <functional>

#include "veldran/free_format_reader.hpp"
#include "veldran/fixed_text.hpp"

namespace history {

bool RecordInput::open(const std::string& name) {
  name_ = name;
  last_ = RecordStatus::End;
  try {
    reader_.open(name);
  } catch (const veldran::RecordError&) {
    return false;
  }
  return true;
}

RecordStatus RecordInput::next() {
  if (!reader_.is_open()) return last_ = RecordStatus::End;
  try {
    return last_ = reader_.next_record() ? RecordStatus::Ok : RecordStatus::End;
  } catch (const veldran::RecordError& e) {
    error_ = e.what();
    return last_ = reader_.cut_short() ? RecordStatus::Cut : RecordStatus::Bad;
  }
}

std::int32_t RecordCursor::i4() {
  // After one short read every later one fails too, so callers can read several items and test
  // ok() once.
  if (ok_ && in_.reader().remaining() >= 4) return in_.reader().get_int();
  ok_ = false;
  return 0;
}

std::string RecordCursor::text(std::size_t n) {
  if (ok_ && in_.reader().remaining() >= n) return in_.reader().get_text(n);
  ok_ = false;
  return std::string(n, ' ');
}

std::string field_i(int w, long long n) {
  // A value of more digits than the field widens it: a label of seven digits is written whole.
  std::string s = std::to_string(n);
  if (static_cast<int>(s.size()) >= w) return s;
  return std::string(w - s.size(), ' ') + s;
}

std::string field_a(int w, const std::string& s) {
  if (static_cast<int>(s.size()) >= w) return s.substr(0, w);
  // Short text is right-aligned: width 5 turns "AB" into three blanks and "AB".
  return std::string(w - s.size(), ' ') + s;
}

std::string rtrim(const std::string& s) { return std::string(veldran::trim_right(s)); }

std::string upcase(std::string s) {
  veldran::to_upper_in_place(s);
  return s;
}

bool read_free_int(const std::string& text, long long& value) {
  bool given = false;
  veldran::FreeFormatReader reader([&](std::string& line) {
    // The text is supplied as one line; a request for another reports end of input.
    if (given) return false;
    given = true;
    line = text;
    return true;
  });
  // Starting from the caller's value lets a null item keep it.
  std::int64_t v = value;
  if (reader.read(v) != veldran::ReadStatus::ok) return false;
  if (v > 2147483647LL || v < -2147483648LL) return false;
  value = v;
  return true;
}

}  // namespace history
