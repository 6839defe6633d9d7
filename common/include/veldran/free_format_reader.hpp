#pragma once
// Free-format reading of values from text records (Fortran list-directed input).
//
//   FreeFormatReader in(stream, "run.dat");
//   int n; double x, y;
//   if (in.read(n, x, y) != ReadStatus::ok) ...   // in.error() tells what went wrong
//
// Each read() starts on a new record and takes values until every item has one; values
// may span records; the rest of the last record used is dropped. Values are separated by
// blanks or by one comma; two commas with nothing between them (or a comma first in the
// read) give a null value, which leaves its item unchanged; r*v repeats v r times and r*
// gives r null values; a "/" ends the read early, leaving the remaining items unchanged.
// Reals accept E, D (and Q) exponents and an exponent without its letter (1.5-3). Texts
// may be quoted with ' or " (a doubled quote stands for one) or unquoted. Logicals are T
// or F, optionally after a point (.TRUE.). Integer items reject a point or an exponent.
// A trailing carriage return of every record is dropped.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace veldran {

enum class ReadStatus {
  ok,           // every item got a value, or a "/" ended the read
  end_of_file,  // the records ran out before the items were satisfied
  error,        // a value could not be read into its item (see error())
};

namespace detail {
enum class ReadKind : std::uint8_t { i32, i64, f32, f64, logical, text };
struct ReadTarget {
  ReadKind kind;
  void* p;
  std::size_t count;
};

template <class T>
constexpr ReadKind read_kind_of() {
  using E = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<E, bool>) return ReadKind::logical;
  else if constexpr (std::is_same_v<E, std::string>) return ReadKind::text;
  else if constexpr (std::is_same_v<E, double>) return ReadKind::f64;
  else if constexpr (std::is_same_v<E, float>) return ReadKind::f32;
  else if constexpr (std::is_integral_v<E> && std::is_signed_v<E> && sizeof(E) == 4) return ReadKind::i32;
  else if constexpr (std::is_integral_v<E> && std::is_signed_v<E> && sizeof(E) == 8) return ReadKind::i64;
  else static_assert(sizeof(E) == 0, "unsupported item type for free-format reading");
}

template <class T>
ReadTarget make_read_target(T& v) {
  if constexpr (requires { v.data(); v.size(); } && !std::is_same_v<std::remove_cv_t<T>, std::string>) {
    using E = std::remove_pointer_t<decltype(v.data())>;
    return ReadTarget{read_kind_of<E>(), static_cast<void*>(v.data()), v.size()};
  } else {
    return ReadTarget{read_kind_of<T>(), static_cast<void*>(&v), 1};
  }
}
}  // namespace detail

class FreeFormatReader {
 public:
  // Gives the next record into the string; false at end of file.
  using LineSource = std::function<bool(std::string&)>;

  // Reads the records of a stream; name is used in messages.
  explicit FreeFormatReader(std::istream& in, std::string name = {});
  explicit FreeFormatReader(LineSource source, std::string name = {});

  // One read: items are int32, int64, float, double, bool, std::string, or a std::span /
  // std::vector of those (one value per element, the vector keeps its size).
  template <class... Items>
  ReadStatus read(Items&&... items) {
    if constexpr (sizeof...(Items) == 0) {
      return read_targets(nullptr, 0);
    } else {
      detail::ReadTarget targets[] = {detail::make_read_target(items)...};
      return read_targets(targets, sizeof...(Items));
    }
  }

  // The next record as it is (trailing carriage return dropped); false at end of file.
  bool read_line(std::string& line);

  // Values given to items by the last read() (nulls not counted).
  std::size_t values_read() const { return values_read_; }
  // Number of records taken so far (the line number of the last record).
  std::int64_t line_number() const { return line_number_; }
  // What went wrong in the last read() that returned error (or end_of_file).
  const std::string& error() const { return error_; }
  // The values of the last record that the last read() left unread (a repeat's rest as
  // "r*v", then the record's rest up to a "/"), blanks and separators trimmed; empty when the
  // read took every value, ended at a "/" or failed.
  const std::string& unread() const { return unread_; }

  ReadStatus read_targets(detail::ReadTarget* targets, std::size_t n);

 private:
  enum class Tok { value, null, slash, eof, error };
  LineSource source_;
  std::string name_;
  std::string line_;
  std::size_t pos_ = 0;
  std::int64_t line_number_ = 0;
  std::size_t values_read_ = 0;
  std::string error_;
  std::string unread_;
  std::string text_;         // the current value (quoted texts unescaped)
  bool quoted_ = false;
  std::size_t repeat_ = 0;   // values still to give from a repeat
  bool repeat_null_ = false;
  bool after_value_ = false; // a value or null was just taken (a comma then separates)
  bool next_line();
  Tok next_token();
  bool store(const detail::ReadTarget& t, std::size_t index);
};

}  // namespace veldran
