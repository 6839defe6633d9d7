// Free-format (list-directed) reading of values from text records.
#include "veldran/free_format_reader.hpp"

#include <charconv>
#include <cmath>
#include <istream>
#include <limits>

namespace veldran {

using detail::ReadKind;
using detail::ReadTarget;

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }

// Fortran forms of a real: [sign] digits [. [digits]] | [sign] . digits, then optionally an
// exponent: E, D or Q (either case) with optional sign and digits, or a sign and digits.
bool parse_real(std::string_view s, double& out) {
  char buf[128];
  std::size_t n = 0, i = 0;
  if (s.size() > 100) return false;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  if (neg) buf[n++] = '-';
  std::size_t mant_digits = 0;
  while (i < s.size() && is_digit(s[i])) buf[n++] = s[i++], ++mant_digits;
  if (i < s.size() && s[i] == '.') {
    buf[n++] = s[i++];
    while (i < s.size() && is_digit(s[i])) buf[n++] = s[i++], ++mant_digits;
  }
  if (mant_digits == 0) return false;
  long exponent_sign = 1;
  bool has_exp = false;
  if (i < s.size()) {
    char c = s[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') {
      ++i;
    } else if (c != '+' && c != '-') {
      return false;
    }
    buf[n++] = 'e';
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      if (s[i] == '-') {
        buf[n++] = '-';
        exponent_sign = -1;
      }
      ++i;
    }
    std::size_t exp_digits = 0;
    while (i < s.size() && is_digit(s[i])) buf[n++] = s[i++], ++exp_digits;
    if (exp_digits == 0) return false;
    has_exp = true;
  }
  if (i != s.size()) return false;
  double v = 0;
  auto r = std::from_chars(buf, buf + n, v);
  if (r.ptr != buf + n) return false;
  if (r.ec == std::errc::result_out_of_range) {
    if (has_exp && exponent_sign < 0) {
      v = neg ? -0.0 : 0.0;  // below the smallest real: reads as zero
    } else {
      return false;
    }
  } else if (r.ec != std::errc()) {
    return false;
  }
  out = v;
  return true;
}

template <class Int>
bool parse_integer(std::string_view s, Int& out) {
  std::size_t i = 0;
  if (i < s.size() && s[i] == '+') ++i;
  if (i + 1 < s.size() && s[i] == '-' && s[i + 1] == '+') return false;
  const char* b = s.data() + i;
  const char* e = s.data() + s.size();
  if (b == e) return false;
  Int v{};
  auto r = std::from_chars(b, e, v);
  if (r.ec != std::errc() || r.ptr != e) return false;
  if (*b == '-' && b + 1 < e && !is_digit(b[1])) return false;
  out = v;
  return true;
}

}  // namespace

FreeFormatReader::FreeFormatReader(std::istream& in, std::string name)
    : source_([&in](std::string& line) { return static_cast<bool>(std::getline(in, line)); }),
      name_(std::move(name)) {}

FreeFormatReader::FreeFormatReader(LineSource source, std::string name)
    : source_(std::move(source)), name_(std::move(name)) {}

bool FreeFormatReader::next_line() {
  if (!source_(line_)) {
    line_.clear();
    pos_ = 0;
    return false;
  }
  ++line_number_;
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  pos_ = 0;
  return true;
}

bool FreeFormatReader::read_line(std::string& line) {
  repeat_ = 0;
  if (!next_line()) return false;
  line = line_;
  pos_ = line_.size();
  return true;
}

FreeFormatReader::Tok FreeFormatReader::next_token() {
  if (repeat_ > 0) {
    --repeat_;
    return repeat_null_ ? Tok::null : Tok::value;
  }
  for (;;) {
    while (pos_ < line_.size() && is_blank(line_[pos_])) ++pos_;
    if (pos_ >= line_.size()) {
      if (!next_line()) return Tok::eof;
      continue;
    }
    char c = line_[pos_];
    if (c == ',') {
      ++pos_;
      if (after_value_) {
        after_value_ = false;
        continue;
      }
      return Tok::null;
    }
    if (c == '/') {
      ++pos_;
      return Tok::slash;
    }
    after_value_ = true;
    // r*v and r*: a repeat count
    std::size_t q = pos_;
    while (q < line_.size() && is_digit(line_[q])) ++q;
    std::size_t repeat = 1;
    if (q > pos_ && q < line_.size() && line_[q] == '*') {
      if (!parse_integer(std::string_view(line_).substr(pos_, q - pos_), repeat) || repeat == 0) {
        text_.assign(line_, pos_, q + 1 - pos_);
        error_ = "bad repeat count '" + text_ + "'";
        return Tok::error;
      }
      pos_ = q + 1;
      if (pos_ >= line_.size() || ends_value(line_[pos_])) {
        repeat_ = repeat - 1;
        repeat_null_ = true;
        return Tok::null;
      }
    }
    c = line_[pos_];
    if (c == '\'' || c == '"') {
      // A quoted text; it may go on in the next record.
      text_.clear();
      quoted_ = true;
      ++pos_;
      for (;;) {
        if (pos_ >= line_.size()) {
          if (!next_line()) {
            error_ = "end of file inside a quoted text";
            return Tok::eof;
          }
          continue;
        }
        char t = line_[pos_++];
        if (t == c) {
          if (pos_ < line_.size() && line_[pos_] == c) {
            text_.push_back(c);
            ++pos_;
            continue;
          }
          break;
        }
        text_.push_back(t);
      }
    } else {
      std::size_t b = pos_;
      while (pos_ < line_.size() && !ends_value(line_[pos_])) ++pos_;
      text_.assign(line_, b, pos_ - b);
      quoted_ = false;
    }
    repeat_ = repeat - 1;
    repeat_null_ = false;
    return Tok::value;
  }
}

bool FreeFormatReader::store(const ReadTarget& t, std::size_t k) {
  const char* what = nullptr;
  switch (t.kind) {
    case ReadKind::i32:
      if (!quoted_ && parse_integer(text_, static_cast<std::int32_t*>(t.p)[k])) return true;
      what = "an integer";
      break;
    case ReadKind::i64:
      if (!quoted_ && parse_integer(text_, static_cast<std::int64_t*>(t.p)[k])) return true;
      what = "an integer";
      break;
    case ReadKind::f64:
    case ReadKind::f32: {
      double v;
      if (!quoted_ && parse_real(text_, v)) {
        if (t.kind == ReadKind::f64) {
          static_cast<double*>(t.p)[k] = v;
          return true;
        }
        if (std::fabs(v) <= std::numeric_limits<float>::max()) {
          static_cast<float*>(t.p)[k] = static_cast<float>(v);
          return true;
        }
      }
      what = "a real number";
      break;
    }
    case ReadKind::logical: {
      std::size_t i = !text_.empty() && text_[0] == '.' ? 1 : 0;
      char c = i < text_.size() ? text_[i] : ' ';
      if (!quoted_ && (c == 'T' || c == 't' || c == 'F' || c == 'f')) {
        static_cast<bool*>(t.p)[k] = c == 'T' || c == 't';
        return true;
      }
      what = "a logical";
      break;
    }
    case ReadKind::text:
      static_cast<std::string*>(t.p)[k] = text_;
      return true;
  }
  error_ = "'" + text_ + "' is not " + what;
  return false;
}

ReadStatus FreeFormatReader::read_targets(ReadTarget* targets, std::size_t n) {
  values_read_ = 0;
  error_.clear();
  unread_.clear();
  repeat_ = 0;
  after_value_ = false;
  auto where = [this]() {
    std::string w = name_.empty() ? std::string() : "'" + name_ + "', ";
    return w + "line " + std::to_string(line_number_) + ": ";
  };
  if (!next_line()) {
    error_ = where() + "end of file";
    return ReadStatus::end_of_file;
  }
  ReadStatus status = ReadStatus::ok;
  bool slash = false;
  for (std::size_t i = 0; i < n && status == ReadStatus::ok; ++i) {
    for (std::size_t k = 0; k < targets[i].count; ++k) {
      Tok tok = next_token();
      if (tok == Tok::value) {
        if (!store(targets[i], k)) {
          error_ = where() + error_;
          status = ReadStatus::error;
          break;
        }
        ++values_read_;
      } else if (tok == Tok::slash) {
        i = n;
        slash = true;
        break;
      } else if (tok == Tok::eof) {
        error_ = where() + (error_.empty() ? "end of file" : error_);
        status = ReadStatus::end_of_file;
        break;
      } else if (tok == Tok::error) {
        error_ = where() + error_;
        status = ReadStatus::error;
        break;
      }
    }
  }
  // The rest of the last record is not read.
  if (status == ReadStatus::ok && !slash) {
    if (repeat_ > 0 && !repeat_null_) {
      unread_ = std::to_string(repeat_) + "*" + (quoted_ ? "'" + text_ + "'" : text_);
    }
    std::string_view rest = std::string_view(line_).substr(pos_ < line_.size() ? pos_ : line_.size());
    rest = rest.substr(0, rest.find('/'));
    std::size_t b = 0, e = rest.size();
    while (b < e && (is_blank(rest[b]) || rest[b] == ',')) ++b;
    while (e > b && (is_blank(rest[e - 1]) || rest[e - 1] == ',')) --e;
    if (b < e) {
      if (!unread_.empty()) unread_ += ' ';
      unread_.append(rest.substr(b, e - b));
    }
  }
  pos_ = line_.size();
  repeat_ = 0;
  return status;
}

}  // namespace veldran
