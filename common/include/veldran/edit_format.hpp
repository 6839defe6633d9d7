#pragma once
// Laid-out text lines written by Fortran-style edit lists ("I10, 3E15.5").
//
//   write_edit(out, "'+ Step ', I8, 2X, 'DelT=', E11.4", step, dt);
//
// Items: 'text' and "text" literals (a doubled quote stands for one), nX (n blanks),
// Tn (to column n), A / Aw, I / Iw / Iw.m (a bare I is 12 columns), Fw.d, Ew.d, Gw.d, Lw,
// "/" (ends the line), repeat counts on items and on parenthesised groups (3E15.5,
// 2(':', A), 34('* ')). One call writes one or more complete lines, each ended by '\n'.
// When values outlast the list, a new line starts and the list is used again from its
// last top-level parenthesised group (or from its start when it has none). When values
// run out, output stops at the first data item without a value (literals, blanks and
// slashes before it are written). A number too wide for its field fills it with '*'.
// Gw.d writes magnitudes from 0.1 up to below 10^d (after rounding to d digits) in the
// fixed form with d significant digits in w-4 columns and 4 blanks, anything else (zero
// too) as Ew.d. Negative zero, and negative values that print as zero, print without a sign.
// Output does not depend on the locale.
//
// Values: any integer type, float/double, bool (for L), char, const char*, std::string,
// std::string_view, and contiguous containers (std::vector, std::span, std::array) of
// numbers, bools or texts, which give one item per element. A value whose type does not
// suit its edit (a real for I, a text for F, ...) throws std::invalid_argument; an integer
// given to F/E is converted to a real, and G of an integer, logical or text edits it as
// Iw, Lw or Aw.
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace veldran {

namespace detail {

enum class EditOp : std::uint8_t {
  literal, skip, tab, slash, group_begin, group_end, A, I, F, E, G, L
};

struct EditItem {
  EditOp op;
  std::uint32_t repeat;  // repeat count of the item or group
  std::uint32_t w;       // field width (A: 0 = text length); nX: n; Tn: n
  std::uint32_t d;       // decimals (F, E), significant digits (G), minimum digits (I)
  std::uint32_t a;       // literal: offset in the literal pool; group_begin: index of its end
  std::uint32_t n;       // literal: length
};

enum class ArgKind : std::uint8_t { integer, real, logical, text, array };
enum class ElemKind : std::uint8_t {
  i8, i16, i32, i64, u8, u16, u32, u64, f32, f64, boolean, string, string_view, cstr, chr
};

// One value (or one contiguous array of values) handed to a writer, without copying.
struct EditArg {
  ArgKind kind;
  ElemKind elem;
  std::size_t count;
  union {
    long long i;
    unsigned long long u;
    double r;
    bool b;
    struct { const char* p; std::size_t n; } s;
    const void* arr;
  } v;
};

template <class E>
constexpr ElemKind elem_kind_of() {
  using T = std::remove_cv_t<E>;
  if constexpr (std::is_same_v<T, bool>) return ElemKind::boolean;
  else if constexpr (std::is_same_v<T, char>) return ElemKind::chr;
  else if constexpr (std::is_same_v<T, double>) return ElemKind::f64;
  else if constexpr (std::is_same_v<T, float>) return ElemKind::f32;
  else if constexpr (std::is_same_v<T, std::string>) return ElemKind::string;
  else if constexpr (std::is_same_v<T, std::string_view>) return ElemKind::string_view;
  else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) return ElemKind::cstr;
  else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
    if constexpr (sizeof(T) == 1) return ElemKind::i8;
    else if constexpr (sizeof(T) == 2) return ElemKind::i16;
    else if constexpr (sizeof(T) == 4) return ElemKind::i32;
    else return ElemKind::i64;
  } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
    if constexpr (sizeof(T) == 1) return ElemKind::u8;
    else if constexpr (sizeof(T) == 2) return ElemKind::u16;
    else if constexpr (sizeof(T) == 4) return ElemKind::u32;
    else return ElemKind::u64;
  } else {
    static_assert(sizeof(T) == 0, "unsupported element type for a formatted writer");
  }
}

template <class T>
concept ContiguousValues = requires(const T& c) {
  { c.data() };
  { c.size() } -> std::convertible_to<std::size_t>;
} && !std::is_convertible_v<const T&, std::string_view>;

template <class T>
EditArg make_edit_arg(const T& v) {
  EditArg a{};
  if constexpr (std::is_same_v<T, bool>) {
    a.kind = ArgKind::logical;
    a.v.b = v;
  } else if constexpr (std::is_same_v<T, char>) {
    a.kind = ArgKind::text;
    a.v.s = {&v, 1};
  } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T> && sizeof(T) == 8) {
    a.kind = ArgKind::integer;
    a.elem = ElemKind::u64;
    a.v.u = v;
  } else if constexpr (std::is_integral_v<T>) {
    a.kind = ArgKind::integer;
    a.elem = ElemKind::i64;
    a.v.i = static_cast<long long>(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    a.kind = ArgKind::real;
    a.v.r = static_cast<double>(v);
  } else if constexpr (std::is_same_v<std::decay_t<T>, const char*> ||
                       std::is_same_v<std::decay_t<T>, char*>) {
    const char* p = v;
    std::string_view s = p ? std::string_view(p) : std::string_view();
    a.kind = ArgKind::text;
    a.v.s = {s.data(), s.size()};
  } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
    std::string_view s = v;
    a.kind = ArgKind::text;
    a.v.s = {s.data(), s.size()};
  } else if constexpr (ContiguousValues<T>) {
    using E = std::remove_cv_t<std::remove_pointer_t<decltype(v.data())>>;
    a.kind = ArgKind::array;
    a.elem = elem_kind_of<E>();
    a.count = v.size();
    a.v.arr = static_cast<const void*>(v.data());
    return a;
  } else {
    static_assert(sizeof(T) == 0, "unsupported value type for a formatted writer");
  }
  a.count = 1;
  return a;
}

}  // namespace detail

// A parsed edit list; parse once, write many times. Parse errors throw
// std::invalid_argument whose message quotes the list.
class EditList {
 public:
  EditList() = default;
  explicit EditList(std::string_view text);

  const std::string& text() const { return text_; }

  // Internal representation, read by the writer.
  const std::vector<detail::EditItem>& items() const { return items_; }
  const std::string& literals() const { return literals_; }
  std::size_t reversion() const { return reversion_; }
  bool has_data() const { return has_data_; }
  bool reversion_has_data() const { return reversion_has_data_; }

 private:
  std::string text_;
  std::string literals_;
  std::vector<detail::EditItem> items_;
  std::size_t reversion_ = 0;
  bool has_data_ = false;
  bool reversion_has_data_ = false;
};

// The parsed form of an edit list given as text, parsed on first use and kept.
const EditList& edit_list(std::string_view text);

// The descriptor Fw.d for `value`, or, when the value does not fit in w columns, one wide enough
// for a blank and all of it: a listing field shows the value, never a row of '*'.
std::string fitted_f(int w, int d, double value);
// The same for a field that must stand apart from the one before it (a file read by blanks):
// widened also for a value that would fill all w columns.
std::string spaced_f(int w, int d, double value);
// The descriptor Iw for `value`, or one wide enough for a blank and all its digits when it does
// not fit in w columns (a node label of six digits in an I5 field).
std::string fitted_i(int w, long long value);

namespace detail {
void write_edit_args(std::ostream& out, const EditList& list, const EditArg* args, std::size_t n);
void append_edit_args(std::string& out, const EditList& list, const EditArg* args, std::size_t n);
}  // namespace detail

template <class... Args>
void write_edit(std::ostream& out, const EditList& list, const Args&... values) {
  if constexpr (sizeof...(Args) == 0) {
    detail::write_edit_args(out, list, nullptr, 0);
  } else {
    const detail::EditArg args[] = {detail::make_edit_arg(values)...};
    detail::write_edit_args(out, list, args, sizeof...(Args));
  }
}

template <class... Args>
void write_edit(std::ostream& out, std::string_view list, const Args&... values) {
  write_edit(out, edit_list(list), values...);
}

// The same text as write_edit writes, trailing '\n' included.
template <class... Args>
std::string format_edit(const EditList& list, const Args&... values) {
  std::string s;
  if constexpr (sizeof...(Args) == 0) {
    detail::append_edit_args(s, list, nullptr, 0);
  } else {
    const detail::EditArg args[] = {detail::make_edit_arg(values)...};
    detail::append_edit_args(s, list, args, sizeof...(Args));
  }
  return s;
}

template <class... Args>
std::string format_edit(std::string_view list, const Args&... values) {
  return format_edit(edit_list(list), values...);
}

}  // namespace veldran
