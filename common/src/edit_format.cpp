// Edit-list parser and writer, and the free-format line writer.
#include "veldran/edit_format.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <unordered_map>

#include "veldran/list_directed.hpp"
#include "text_buffer.hpp"

namespace veldran {

using detail::ArgKind;
using detail::EditArg;
using detail::EditItem;
using detail::EditOp;
using detail::ElemKind;

// ---------------------------------------------------------------------------------------
// Parsing

namespace {

// These limits size the fixed character buffers and the group stack further down: 1100 characters
// in edit_I hold a sign and up to 999 digits, and run_edit has one frame per nesting level. Raise
// a limit and its buffers together.
constexpr std::uint32_t kMaxWidth = 999;
constexpr std::uint32_t kMaxDecimals = 99;
constexpr int kMaxDepth = 16;

// Recursive-descent parser that appends flat items to the vectors of an EditList. parse_list and
// parse_item call each other for groups, and a group becomes a group_begin and group_end pair in
// the same flat list, so the writer can run it with an index and a small stack instead of a tree.
class Parser {
 public:
  Parser(std::string_view text, std::vector<EditItem>& items, std::string& literals)
      : s_(text), items_(items), literals_(literals) {}

  // Parses the whole list; returns the index of the last top-level group (or 0).
  std::size_t parse() {
    std::size_t begin = 0, end = s_.size();
    while (begin < end && is_blank(s_[begin])) ++begin;
    while (end > begin && is_blank(s_[end - 1])) --end;
    // An outer pair of parentheses around the whole list belongs to the list itself.
    if (begin < end && s_[begin] == '(' && matching_paren(begin) == end - 1) {
      // Stripped once. In "(I5,(F8.2))" the inner group thereby stands at depth 0 and becomes the
      // reuse point. "(I5),(I6)" is left as it is, because its first parenthesis closes before the
      // end.
      ++begin;
      --end;
    }
    pos_ = begin;
    end_ = end;
    std::size_t reversion = 0;
    // parse_list returns at a ')' as well as at the end, so at depth 0 a position short of end_
    // means a closing parenthesis that no group opened.
    parse_list(0, reversion);
    if (pos_ != end_) fail("unbalanced ')'");
    return reversion;
  }

 private:
  std::string_view s_;
  std::vector<EditItem>& items_;
  std::string& literals_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;

  static bool is_blank(char c) { return c == ' ' || c == '\t'; }
  static bool is_digit(char c) { return c >= '0' && c <= '9'; }

  [[noreturn]] void fail(const std::string& why) const {
    throw std::invalid_argument("bad edit list \"" + std::string(s_) + "\": " + why +
                                " at column " + std::to_string(pos_ + 1));
  }

  // Index of the parenthesis that closes the one at open, or npos. Parentheses inside quoted
  // literals are not counted, and a doubled quote keeps the literal open.
  std::size_t matching_paren(std::size_t open) const {
    int depth = 0;
    char quote = 0;
    for (std::size_t i = open; i < s_.size(); ++i) {
      char c = s_[i];
      if (quote) {
        if (c == quote) {
          if (i + 1 < s_.size() && s_[i + 1] == quote) ++i;
          else quote = 0;
        }
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')') {
        if (--depth == 0) return i;
      }
    }
    return std::string_view::npos;
  }

  // Commas are optional and may repeat: "I5I6", "I5,I6" and "I5,,I6" parse to the same items.
  void skip_separators() {
    while (pos_ < end_ && (is_blank(s_[pos_]) || s_[pos_] == ',')) ++pos_;
  }

  // Returns false with v and the position unchanged when no digit stands here, so callers can
  // preset a default in v. The limit is tested after each digit, which keeps n far from overflow
  // and makes the cast to 32 bits exact.
  bool read_number(std::uint32_t& v) {
    if (pos_ >= end_ || !is_digit(s_[pos_])) return false;
    std::uint64_t n = 0;
    while (pos_ < end_ && is_digit(s_[pos_])) {
      n = n * 10 + static_cast<std::uint64_t>(s_[pos_] - '0');
      if (n > 1000000) fail("number too large");
      ++pos_;
    }
    v = static_cast<std::uint32_t>(n);
    return true;
  }

  void push(EditOp op, std::uint32_t repeat, std::uint32_t w = 0, std::uint32_t d = 0) {
    items_.push_back(EditItem{op, repeat, w, d, 0, 0});
  }

  // Stops in front of a ')' without consuming it; the caller decides whether it closes a group or
  // is an error.
  void parse_list(int depth, std::size_t& reversion) {
    for (;;) {
      skip_separators();
      if (pos_ >= end_ || s_[pos_] == ')') return;
      parse_item(depth, reversion);
    }
  }

  void parse_item(int depth, std::size_t& reversion) {
    std::uint32_t repeat = 1;
    bool counted = read_number(repeat);
    if (counted && repeat == 0) fail("repeat count 0");
    while (pos_ < end_ && is_blank(s_[pos_])) ++pos_;
    // parse_list has already seen a character here, so the end can be reached only by reading a
    // count and the blanks after it.
    if (pos_ >= end_) fail("count without an item");
    char c = s_[pos_];
    if (c == '(') {
      if (depth + 1 > kMaxDepth) fail("groups nested too deeply");
      std::size_t begin = items_.size();
      // Groups at depth 0 overwrite one another, so the last top-level group stays as the reuse
      // point. Nested groups leave it alone.
      if (depth == 0) reversion = begin;
      push(EditOp::group_begin, repeat);
      ++pos_;
      parse_list(depth + 1, reversion);
      if (pos_ >= end_ || s_[pos_] != ')') fail("missing ')'");
      ++pos_;
      if (items_.size() == begin + 1) fail("empty group");
      push(EditOp::group_end, 1);
      items_[begin].a = static_cast<std::uint32_t>(items_.size() - 1);
      if (depth == 0) reversion = begin;
      return;
    }
    if (c == '\'' || c == '"') {
      if (counted) fail("repeat count before a literal");
      parse_literal(c);
      return;
    }
    if (c == '/') {
      ++pos_;
      push(EditOp::slash, repeat);
      return;
    }
    char u = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    ++pos_;
      std::uint32_t w = 0, d = 0;
    switch (u) {
      case 'X':
        // For X the leading number is the count of blanks, not a repeat: 5X becomes one skip item
        // with w = 5, and a bare X has w = 1.
        push(EditOp::skip, 1, repeat);
        return;
      case 'T':
        if (counted) fail("repeat count before T");
        if (!read_number(w) || w == 0) fail("T needs a column from 1");
        push(EditOp::tab, 1, w);
        return;
      case 'A':
        // Without digits w stays 0, which edit_value takes as "as wide as the text"; an explicit
        // A0 is refused.
        if (read_number(w) && w == 0) fail("field width 0");
        if (w > kMaxWidth) fail("field too wide");
        push(EditOp::A, repeat, w);
        return;
      case 'L':
        if (!read_number(w) || w == 0) fail("L needs a width from 1");
        if (w > kMaxWidth) fail("field too wide");
        push(EditOp::L, repeat, w);
        return;
      case 'I':
        // One minimum digit makes a plain Iw print zero as "0". A ".m" part replaces it, and m may
        // not exceed w.
        d = 1;
        if (read_number(w)) {
          if (w == 0) fail("field width 0");
          if (pos_ < end_ && s_[pos_] == '.') {
            ++pos_;
            if (!read_number(d)) fail("I needs digits after '.'");
            if (d > w) fail("minimum digits wider than the field");
          }
        } else {
          w = 12;
        }
        if (w > kMaxWidth) fail("field too wide");
        push(EditOp::I, repeat, w, d);
        return;
      case 'F':
      case 'E':
      case 'G': {
        if (!read_number(w) || w == 0) fail(std::string(1, u) + " needs a width from 1");
        if (pos_ >= end_ || s_[pos_] != '.') fail(std::string(1, u) + " needs '.d'");
        ++pos_;
        if (!read_number(d)) fail(std::string(1, u) + " needs digits after '.'");
        // E and G pass d to significant_digits, which asks for d - 1 decimals, so d = 0 would give
        // a negative precision. F may have no decimals.
        if (u != 'F' && d == 0) fail(std::string(1, u) + " needs at least one digit");
        if (w > kMaxWidth) fail("field too wide");
        if (d > kMaxDecimals) fail("too many digits");
        push(u == 'F' ? EditOp::F : u == 'E' ? EditOp::E : EditOp::G, repeat, w, d);
        return;
      }
      default:
        // Steps back onto the offending letter so that the reported column points at it.
        --pos_;
        fail(std::string("unknown item '") + c + "'");
    }
  }

  void parse_literal(char quote) {
    ++pos_;
    // The item stores an offset rather than a pointer, because the pool may reallocate while later
    // literals are added.
    std::size_t offset = literals_.size();
    for (;;) {
      if (pos_ >= end_) fail("unterminated literal");
      char c = s_[pos_++];
      // A doubled quote adds one quote and goes on: 'it''s' is stored as it's. The other kind of
      // quote is an ordinary character here.
      if (c == quote) {
        if (pos_ < end_ && s_[pos_] == quote) {
          literals_.push_back(quote);
          ++pos_;
          continue;
        }
        break;
      }
      literals_.push_back(c);
    }
    EditItem it{EditOp::literal, 1, 0, 0, static_cast<std::uint32_t>(offset),
                static_cast<std::uint32_t>(literals_.size() - offset)};
    items_.push_back(it);
  }
};

bool is_data(EditOp op) {
  return op == EditOp::A || op == EditOp::I || op == EditOp::F || op == EditOp::E ||
         op == EditOp::G || op == EditOp::L;
}

}  // namespace

EditList::EditList(std::string_view text) : text_(text) {
  Parser p(text_, items_, literals_);
  reversion_ = p.parse();
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (is_data(items_[i].op)) {
      has_data_ = true;
      // Reuse runs from the reuse point to the end of the list, so data items after the last group
      // count too, not just those inside it.
      if (i >= reversion_) reversion_has_data_ = true;
    }
  }
}

namespace {
// Together with std::equal_to<> this lets the cache be searched by string_view without building a
// std::string for each lookup.
struct TextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
}  // namespace

const EditList& edit_list(std::string_view text) {
  // Parse cache: each distinct edit list is parsed once per process.
  static std::unordered_map<std::string, EditList, TextHash, std::equal_to<>> cache;
  auto it = cache.find(text);
  if (it != cache.end()) return it->second;
  // Parsed before anything is inserted, so a bad list throws and leaves no entry. The returned
  // reference stays valid for the rest of the run, because the map does not move its elements on a
  // rehash and nothing here erases them.
  EditList parsed(text);
  return cache.emplace(std::string(text), std::move(parsed)).first->second;
}

// ---------------------------------------------------------------------------------------
// Values

namespace {

// One value ready for editing; kind tells which field holds it, and for integers is_u64 chooses u
// over i. The text is a view into the caller's data and must not outlive the write call.
struct Value {
  ArgKind kind;  // integer, real, logical or text
  long long i;
  unsigned long long u;
  bool is_u64;
  double r;
  bool b;
  std::string_view s;
};

// Reads element k of an array argument. The elem tag is the only record of the type behind the
// untyped pointer, so each case must cast to exactly the type that elem_kind_of maps to it.
// Integers other than u64 fit in long long and share one path.
Value element(const EditArg& a, std::size_t k) {
  Value v{};
  const void* p = a.v.arr;
  auto integer = [&](long long x) { v.kind = ArgKind::integer; v.i = x; };
  switch (a.elem) {
    case ElemKind::i8: integer(static_cast<const std::int8_t*>(p)[k]); break;
    case ElemKind::i16: integer(static_cast<const std::int16_t*>(p)[k]); break;
    case ElemKind::i32: integer(static_cast<const std::int32_t*>(p)[k]); break;
    case ElemKind::i64: integer(static_cast<const std::int64_t*>(p)[k]); break;
    case ElemKind::u8: integer(static_cast<const std::uint8_t*>(p)[k]); break;
    case ElemKind::u16: integer(static_cast<const std::uint16_t*>(p)[k]); break;
    case ElemKind::u32: integer(static_cast<const std::uint32_t*>(p)[k]); break;
    case ElemKind::u64:
      v.kind = ArgKind::integer;
      v.is_u64 = true;
      v.u = static_cast<const std::uint64_t*>(p)[k];
      break;
    case ElemKind::f32: v.kind = ArgKind::real; v.r = static_cast<const float*>(p)[k]; break;
    case ElemKind::f64: v.kind = ArgKind::real; v.r = static_cast<const double*>(p)[k]; break;
    case ElemKind::boolean: v.kind = ArgKind::logical; v.b = static_cast<const bool*>(p)[k]; break;
    case ElemKind::string: v.kind = ArgKind::text; v.s = static_cast<const std::string*>(p)[k]; break;
    case ElemKind::string_view:
      v.kind = ArgKind::text;
      v.s = static_cast<const std::string_view*>(p)[k];
      break;
    case ElemKind::cstr: {
      const char* c = static_cast<const char* const*>(p)[k];
      v.kind = ArgKind::text;
      v.s = c ? std::string_view(c) : std::string_view();
      break;
    }
    case ElemKind::chr:
      v.kind = ArgKind::text;
      // Each char is a text of length one, so a std::vector<char> fills one item per character.
      v.s = std::string_view(static_cast<const char*>(p) + k, 1);
      break;
  }
  return v;
}

Value scalar(const EditArg& a) {
  Value v{};
  v.kind = a.kind;
  switch (a.kind) {
    case ArgKind::integer:
      if (a.elem == ElemKind::u64) {
        v.is_u64 = true;
        v.u = a.v.u;
      } else {
        v.i = a.v.i;
      }
      break;
    case ArgKind::real: v.r = a.v.r; break;
    case ArgKind::logical: v.b = a.v.b; break;
    case ArgKind::text: v.s = std::string_view(a.v.s.p, a.v.s.n); break;
    case ArgKind::array: break;
  }
  return v;
}

// Walks the values of the arguments, arrays element by element.
class Cursor {
 public:
  // settle() keeps the rule that arg_ is either at the end or on an argument with at least one
  // value. Empty arrays therefore take no item, and more() is a single comparison. Call next()
  // only while more() is true.
  Cursor(const EditArg* args, std::size_t n) : args_(args), n_(n) { settle(); }
  bool more() const { return arg_ < n_; }
  Value next() {
    const EditArg& a = args_[arg_];
    Value v = a.kind == ArgKind::array ? element(a, elem_) : scalar(a);
    if (++elem_ >= a.count) {
      ++arg_;
      elem_ = 0;
      settle();
    }
    return v;
  }

 private:
  const EditArg* args_;
  std::size_t n_;
  std::size_t arg_ = 0;
  std::size_t elem_ = 0;
  void settle() {
    while (arg_ < n_ && args_[arg_].count == 0) ++arg_;
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Field editing

namespace {

using detail::TextBuffer;

void stars(char* f, std::size_t w) { std::memset(f, '*', w); }

// Right-aligns text of length n in field f of width w; stars when it does not fit.
void right(char* f, std::size_t w, const char* text, std::size_t n) {
  if (n > w) {
    stars(f, w);
    return;
  }
  std::memset(f, ' ', w - n);
  if (n > 0) std::memcpy(f + (w - n), text, n);
}

// The spelling depends on the width: a field of 8 holds "Infinity", but a negative infinity there
// becomes "-Inf", since "-Infinity" needs 9. Fields too narrow for the short form are filled with
// stars by right().
void edit_nonfinite(char* f, std::size_t w, double x) {
  if (std::isnan(x)) {
    right(f, w, "NaN", 3);
  } else if (x < 0) {
    if (w >= 9) right(f, w, "-Infinity", 9);
    else right(f, w, "-Inf", 4);
  } else {
    if (w >= 8) right(f, w, "Infinity", 8);
    else right(f, w, "Inf", 3);
  }
}

// Iw.m: at least m digits (Iw is Iw.1; Iw.0 of zero is all blanks).
void edit_I(char* f, std::size_t w, std::size_t m, const Value& v) {
  char digits[32];
  char* end;
  bool neg = false;
  if (v.is_u64) {
    end = std::to_chars(digits, digits + sizeof digits, v.u).ptr;
  } else {
    // Negating in unsigned arithmetic gives the right magnitude even for the smallest long long,
    // whose negation would overflow as a signed value.
    unsigned long long mag = v.i < 0 ? 0ULL - static_cast<unsigned long long>(v.i)
                                     : static_cast<unsigned long long>(v.i);
    neg = v.i < 0;
    end = std::to_chars(digits, digits + sizeof digits, mag).ptr;
  }
  std::size_t nd = static_cast<std::size_t>(end - digits);
  if (m == 0 && nd == 1 && digits[0] == '0') nd = 0;
  char text[1100];
  std::size_t n = 0;
  if (neg) text[n++] = '-';
  // Zeros go between the sign and the digits: -42 with I6.4 gives "-0042", right-aligned in six
  // columns.
  for (std::size_t k = nd; k < m; ++k) text[n++] = '0';
  std::memcpy(text + n, digits, nd);
  n += nd;
  right(f, w, text, n);
}

// Fixed point with d decimals; sets text/n. Drops the sign of a value that prints as zero.
std::size_t fixed_text(char* text, double x, std::size_t d, bool& neg) {
  neg = std::signbit(x);
  double a = std::fabs(x);
  // The largest double has 309 digits before the point; with the point and at most 99 decimals
  // that makes 409 characters, within the 480 allowed here.
  auto r = std::to_chars(text, text + 480, a, std::chars_format::fixed, static_cast<int>(d));
  std::size_t n = static_cast<std::size_t>(r.ptr - text);
  // to_chars writes no point at precision 0, but an F field shows one: 100 with d = 0 is "100.".
  if (d == 0) text[n++] = '.';
  bool all_zero = true;
  for (std::size_t k = 0; k < n; ++k) {
    if (text[k] >= '1' && text[k] <= '9') {
      all_zero = false;
      break;
    }
  }
  // -0.001 with two decimals prints as "0.00", so the sign is dropped before the width is checked.
  if (all_zero) neg = false;
  return n;
}

void edit_F_into(char* f, std::size_t w, std::size_t d, double x) {
  if (!std::isfinite(x)) {
    edit_nonfinite(f, w, x);
    return;
  }
  char text[512];
  bool neg;
  // The text starts at index 1 to leave room for a minus sign in front. Traced for -0.25 with
  // F5.3: "0.250" and a sign need 6 columns, so the zero goes and "-.250" fits. The test n >= 3
  // keeps the lone digit of "0.".
  std::size_t n = fixed_text(text + 1, x, d, neg);
  char* t = text + 1;
  // The zero before the point is optional when the field is one column short.
  if ((neg ? 1 : 0) + n > w && n >= 3 && t[0] == '0' && t[1] == '.') {
    ++t;
    --n;
  }
  if (neg) {
    --t;
    *t = '-';
    ++n;
  }
  right(f, w, t, n);
}

// Decimal digits of |x| rounded to nd significant digits: digits[0..nd), and the
// exponent e with |x| ~ 0.d1d2... x 10^e. x is finite and non-zero.
int significant_digits(double x, int nd, char* digits) {
  char buf[160];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, nd - 1);
  const char* p = buf;
  const char* end = r.ptr;
  int k = 0;
  digits[k++] = *p++;
  if (p < end && *p == '.') {
    ++p;
    while (p < end && *p != 'e') digits[k++] = *p++;
  }
  ++p;  // 'e'
  int e = 0;
  // from_chars accepts a minus sign but not a plus, so the plus is skipped.
  std::from_chars(*p == '+' ? p + 1 : p, end, e);
  // Scientific form has one digit before the point and this form has none, hence the added 1.
  // Rounding is already included: 999.6 to three digits is 1.00e+03, which gives digits "100" and
  // exponent 4.
  return e + 1;
}

void edit_E_into(char* f, std::size_t w, std::size_t d, double x) {
  if (!std::isfinite(x)) {
    edit_nonfinite(f, w, x);
    return;
  }
  char digits[160];
  int e = 0;
  bool neg = false;
  if (x == 0) {
    // Zero has no significant digits to extract; with e left at 0 it prints as 0.0000E+00 for d =
    // 4.
    std::memset(digits, '0', d);
  } else {
    e = significant_digits(x, static_cast<int>(d), digits);
    neg = x < 0;
  }
  char exp[8];
  std::size_t ne = 0;
  int ae = e < 0 ? -e : e;
  // Both forms take four characters. A three-digit exponent gives up its letter: 1e-120 with d = 4
  // prints as 0.1000-119.
  if (ae <= 99) {
    exp[ne++] = 'E';
    exp[ne++] = e < 0 ? '-' : '+';
    exp[ne++] = static_cast<char>('0' + ae / 10);
    exp[ne++] = static_cast<char>('0' + ae % 10);
  } else if (ae <= 999) {
    exp[ne++] = e < 0 ? '-' : '+';
    exp[ne++] = static_cast<char>('0' + ae / 100);
    exp[ne++] = static_cast<char>('0' + ae / 10 % 10);
    exp[ne++] = static_cast<char>('0' + ae % 10);
  } else {
    stars(f, w);
    return;
  }
  char text[200];
  std::size_t n = 0;
  if (neg) text[n++] = '-';
  // Width needed with the leading zero. For -1234 with E10.4 that is 1 + 2 + 4 + 4 = 11, so the
  // zero is left out and "-.1234E+04" fills the 10 columns.
  std::size_t full = n + 2 + d + ne;
  if (full <= w) text[n++] = '0';  // the leading zero is dropped when the field is short
  text[n++] = '.';
  std::memcpy(text + n, digits, d);
  n += d;
  std::memcpy(text + n, exp, ne);
  n += ne;
  right(f, w, text, n);
}

void edit_G_into(char* f, std::size_t w, std::size_t d, double x) {
  if (!std::isfinite(x)) {
    edit_nonfinite(f, w, x);
    return;
  }
  // The fixed form gives its last four columns to blanks. This exit also keeps the unsigned w - 4
  // from wrapping.
  if (w <= 4) {
    stars(f, w);
    return;
  }
  char digits[160];
  // Zero lies outside the fixed range [0.1, 10^d) and so takes the E form.
  int k = x == 0 ? -1 : significant_digits(x, static_cast<int>(d), digits);
  if (k >= 0 && k <= static_cast<int>(d)) {
    // k digits stand before the point, so d - k remain after it. 25.0 with G12.4 has k = 2 and is
    // edited as F8.2 followed by four blanks. Using the rounded exponent sends 999.6 with d = 3 to
    // the E form, as it rounds to 1000.
    edit_F_into(f, w - 4, d - static_cast<std::size_t>(k), x);
    // If the number overflowed the narrower field, the four trailing columns must show stars as
    // well.
    if (f[0] == '*') stars(f, w);
    else std::memset(f + (w - 4), ' ', 4);
    return;
  }
  edit_E_into(f, w, d, x);
}

void edit_L(char* f, std::size_t w, bool b) {
  // Needs w of at least 1; the parser refuses smaller widths and run_list passes 2.
  std::memset(f, ' ', w - 1);
  f[w - 1] = b ? 'T' : 'F';
}

[[noreturn]] void mismatch(const EditList& list, const EditItem& it, const char* got) {
  // Indexed by the numeric value of EditOp, so the order must follow the enum; the six empty names
  // stand for the operations before A.
  static const char* const names[] = {"", "", "", "", "", "", "A", "I", "F", "E", "G", "L"};
  throw std::invalid_argument("edit list \"" + list.text() + "\": " +
                              names[static_cast<int>(it.op)] + " edit given " + got);
}

const char* kind_name(ArgKind k) {
  switch (k) {
    case ArgKind::integer: return "an integer";
    case ArgKind::real: return "a real";
    case ArgKind::logical: return "a logical";
    case ArgKind::text: return "a text";
    default: return "an array";
  }
}

double as_real(const Value& v) {
  return v.is_u64 ? static_cast<double>(v.u) : static_cast<double>(v.i);
}

// Edits one value with one data item. The kind is checked before a field is requested, and a
// mismatch throws.
void edit_value(TextBuffer& out, const EditList& list, const EditItem& it, const Value& v) {
  std::size_t w = it.w;
  switch (it.op) {
    case EditOp::A: {
      if (v.kind != ArgKind::text) mismatch(list, it, kind_name(v.kind));
      if (w == 0) {
        out.put(v.s.data(), v.s.size());
      } else if (v.s.size() >= w) {
        // A text longer than its field keeps its first w characters, while a shorter one is
        // right-aligned: "AB" with A5 has three blanks in front.
        out.put(v.s.data(), w);
      } else {
        char* f = out.field(w);
        right(f, w, v.s.data(), v.s.size());
      }
      return;
    }
    case EditOp::I:
      if (v.kind != ArgKind::integer) mismatch(list, it, kind_name(v.kind));
      edit_I(out.field(w), w, it.d, v);
      return;
    case EditOp::F:
    case EditOp::E: {
      double x;
      if (v.kind == ArgKind::real) x = v.r;
      else if (v.kind == ArgKind::integer) x = as_real(v);
      else mismatch(list, it, kind_name(v.kind));
      if (it.op == EditOp::F) edit_F_into(out.field(w), w, it.d, x);
      else edit_E_into(out.field(w), w, it.d, x);
      return;
    }
    case EditOp::G:
      switch (v.kind) {
        case ArgKind::real: edit_G_into(out.field(w), w, it.d, v.r); return;
        // For G the item's d means significant digits, so the minimum digit count of an integer is
        // given as 1 instead.
        case ArgKind::integer: edit_I(out.field(w), w, 1, v); return;
        case ArgKind::logical: edit_L(out.field(w), w, v.b); return;
        case ArgKind::text: {
          char* f = out.field(w);
          if (v.s.size() >= w) std::memcpy(f, v.s.data(), w);  // w >= 1
          else right(f, w, v.s.data(), v.s.size());
          return;
        }
        default: mismatch(list, it, kind_name(v.kind));
      }
    case EditOp::L:
      if (v.kind != ArgKind::logical) mismatch(list, it, kind_name(v.kind));
      edit_L(out.field(w), w, v.b);
      return;
    default:
      return;
  }
}

// Runs the flat item list like a small program: pc is the current item, the stack holds the open
// groups and the cursor supplies values. Literals after the last value are still written, up to
// the next data item that finds no value or the end of the list.
void run_edit(TextBuffer& out, const EditList& list, const EditArg* args, std::size_t nargs) {
  Cursor cur(args, nargs);
  const std::vector<EditItem>& items = list.items();
  const char* lit = list.literals().data();
  if (cur.more() && !list.has_data()) {
    throw std::invalid_argument("edit list \"" + list.text() + "\" has no item for values");
  }
  struct Frame {
    std::size_t begin;
    std::uint32_t left;
  };
  // The parser limits nesting to kMaxDepth, so pushes need no check here.
  Frame stack[kMaxDepth + 1];
  int sp = 0;
  std::size_t pc = 0;
  const std::size_t count = items.size();
  for (;;) {
    if (pc == count) {
      if (!cur.more()) break;
      // Without this test the loop would not end: in "I5,('x')" with two values, reuse starts at
      // the group, which takes no value, so the second one would stay pending forever.
      if (!list.reversion_has_data()) {
        throw std::invalid_argument("edit list \"" + list.text() +
                                    "\" has no item for values when reused");
      }
      out.end_line();
      // The reuse point is a top-level group_begin or the start of the list, so no group is open
      // and the stack restarts empty. Landing on group_begin makes the group's repeat count apply
      // again.
      pc = list.reversion();
      sp = 0;
      continue;
    }
    const EditItem& it = items[pc];
    switch (it.op) {
      case EditOp::group_begin:
        stack[sp++] = Frame{pc, it.repeat};
        ++pc;
        break;
      case EditOp::group_end: {
        Frame& fr = stack[sp - 1];
        if (--fr.left > 0) {
          // Jumps to the first item inside the group, past group_begin, so that the frame is not
          // pushed a second time.
          pc = fr.begin + 1;
        } else {
          --sp;
          ++pc;
        }
        break;
      }
      case EditOp::literal:
        out.put(lit + it.a, it.n);
        ++pc;
        break;
      case EditOp::skip:
        out.skip(it.w);
        ++pc;
        break;
      case EditOp::tab:
        out.tab(it.w);
        ++pc;
        break;
      case EditOp::slash:
        for (std::uint32_t r = 0; r < it.repeat; ++r) out.end_line();
        ++pc;
        break;
      default:
        for (std::uint32_t r = 0; r < it.repeat; ++r) {
          // Checked before every repetition, so 3I5 with two values writes two fields and ends the
          // line there.
          if (!cur.more()) goto done;
          edit_value(out, list, it, cur.next());
        }
        ++pc;
        break;
    }
  }
done:
  out.end_line();
}

}  // namespace

namespace detail {

void write_edit_args(std::ostream& out, const EditList& list, const EditArg* args, std::size_t n) {
  // The whole text is built first, so an exception from a mismatched value leaves the stream
  // without a partial line.
  TextBuffer buf;
  run_edit(buf, list, args, n);
  out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
}

void append_edit_args(std::string& out, const EditList& list, const EditArg* args, std::size_t n) {
  TextBuffer buf;
  run_edit(buf, list, args, n);
  out.append(buf.data(), buf.size());
}

}  // namespace detail

// ---------------------------------------------------------------------------------------
// Free-format lines

namespace {

void list_real(TextBuffer& out, double x) {
  char* f = out.field(24);
  if (!std::isfinite(x)) {
    edit_nonfinite(f, 24, x);
    return;
  }
  if (x == 0) {
    // Zero lies below 0.1, so it takes the exponent form; negative zero has no sign.
    static constexpr char zero[] = "0.000000000000000E+000";
    right(f, 24, zero, sizeof zero - 1);
    return;
  }
  char digits[160];
  int k = significant_digits(x, 15, digits);
  if (k >= 0 && k <= 15) {
    // 2.5 has k = 1 and is edited as F19.14, then five blanks complete the 24 columns. k = 0 needs
    // 15 decimals and k = 15 none.
    edit_F_into(f, 19, static_cast<std::size_t>(15 - k), x);
    std::memset(f + 19, ' ', 5);
    return;
  }
  // d.ddddddddddddddddE+ddd
  k = significant_digits(x, 16, digits);
  int e = k - 1;
  char text[32];
  std::size_t n = 0;
  if (x < 0) text[n++] = '-';
  text[n++] = digits[0];
  text[n++] = '.';
  std::memcpy(text + n, digits + 1, 15);
  n += 15;
  text[n++] = 'E';
  text[n++] = e < 0 ? '-' : '+';
  int ae = e < 0 ? -e : e;
  text[n++] = static_cast<char>('0' + ae / 100);
  text[n++] = static_cast<char>('0' + ae / 10 % 10);
  text[n++] = static_cast<char>('0' + ae % 10);
  right(f, 24, text, n);
}

void run_list(TextBuffer& out, const EditArg* args, std::size_t nargs) {
  Cursor cur(args, nargs);
  out.put(" ", 1);
  // Remembers whether the last item was a number or a logical, since a text then needs a
  // separating blank, while a text after a text follows directly.
  bool after_number = false;
  while (cur.more()) {
    Value v = cur.next();
    switch (v.kind) {
      case ArgKind::text:
        if (after_number) out.put(" ", 1);
        out.put(v.s.data(), v.s.size());
        after_number = false;
        break;
      case ArgKind::integer: {
        char digits[32];
        char* end = v.is_u64 ? std::to_chars(digits, digits + 32, v.u).ptr
                             : std::to_chars(digits, digits + 32, v.i).ptr;
        std::size_t n = static_cast<std::size_t>(end - digits);
        std::size_t w = n > 12 ? n : 12;
        right(out.field(w), w, digits, n);
        after_number = true;
        break;
      }
      case ArgKind::real:
        list_real(out, v.r);
        after_number = true;
        break;
      case ArgKind::logical:
        edit_L(out.field(2), 2, v.b);
        after_number = true;
        break;
      default:
        break;
    }
  }
  out.end_line();
}

}  // namespace

namespace detail {

void write_list_args(std::ostream& out, const EditArg* args, std::size_t n) {
  TextBuffer buf;
  run_list(buf, args, n);
  out.write(buf.data(), static_cast<std::streamsize>(buf.size()));
}

void append_list_args(std::string& out, const EditArg* args, std::size_t n) {
  TextBuffer buf;
  run_list(buf, args, n);
  out.append(buf.data(), buf.size());
}

}  // namespace detail

namespace {

// Fw.d for value, widened to hold a blank and the value when it takes more than w - room columns.
std::string widened_f(int w, int d, double value, int room) {
  std::string f = "F" + std::to_string(w) + "." + std::to_string(d);
  // A non-finite value keeps the requested width; edit_nonfinite then picks a spelling that suits
  // the field.
  if (!std::isfinite(value)) return f;
  char text[400];
  int n = std::snprintf(text, sizeof text, "%.*f", d, value);
  if (std::fabs(value) < 1.0 && room == 0) --n;  // the zero before the point may be left out
  // 123.45 with w = 6 and d = 2 takes 6 characters: with room 0 it stays F6.2, with room 1 it
  // becomes F7.2, a blank and the six characters.
  if (n + room > w) f = "F" + std::to_string(n + 1) + "." + std::to_string(d);
  return f;
}

}  // namespace

std::string fitted_f(int w, int d, double value) { return widened_f(w, d, value, 0); }

std::string spaced_f(int w, int d, double value) { return widened_f(w, d, value, 1); }

std::string fitted_i(int w, long long value) {
  // The length includes a minus sign. 123456 with w = 5 gives I7, one blank and six digits; 12345
  // stays I5.
  const int n = static_cast<int>(std::to_string(value).size());
  return "I" + std::to_string(n > w ? n + 1 : w);
}

}  // namespace veldran
