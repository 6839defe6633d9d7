#include "history_io.hpp"

#include <cctype>
#include <cmath>
#include <cstring>

namespace history {

RecordInput::~RecordInput() { close(); }

bool RecordInput::open(const std::string& name) {
  close();
  name_ = name;
  records_ = 0;
  file_ = std::fopen(name.c_str(), "rb");
  return file_ != nullptr;
}

void RecordInput::close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
}

static bool read_len(std::FILE* f, std::uint32_t& len, bool& clean_end) {
  unsigned char b[4];
  std::size_t got = std::fread(b, 1, 4, f);
  clean_end = got == 0;
  if (got != 4) return false;
  len = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
        std::uint32_t(b[3]) << 24;
  return true;
}

RecordStatus RecordInput::next(std::vector<unsigned char>& bytes) {
  bytes.clear();
  if (!file_) return RecordStatus::End;
  std::uint32_t len = 0, tail = 0;
  bool clean = false;
  if (!read_len(file_, len, clean)) return clean ? RecordStatus::End : RecordStatus::Bad;
  // The record is read in pieces so that a damaged length cannot claim memory the file lacks.
  const std::size_t chunk = 1u << 20;
  std::size_t done = 0;
  while (done < len) {
    std::size_t part = std::min<std::size_t>(chunk, len - done);
    bytes.resize(done + part);
    if (std::fread(bytes.data() + done, 1, part, file_) != part) return RecordStatus::Bad;
    done += part;
  }
  if (!read_len(file_, tail, clean) || tail != len) return RecordStatus::Bad;
  ++records_;
  return RecordStatus::Ok;
}

RecordStatus RecordInput::skip() {
  std::vector<unsigned char> scratch;
  return next(scratch);
}

std::int32_t RecordCursor::i4() {
  if (!ok_ || bytes_.size() - pos_ < 4) {
    ok_ = false;
    return 0;
  }
  std::uint32_t u = std::uint32_t(bytes_[pos_]) | std::uint32_t(bytes_[pos_ + 1]) << 8 |
                    std::uint32_t(bytes_[pos_ + 2]) << 16 | std::uint32_t(bytes_[pos_ + 3]) << 24;
  pos_ += 4;
  std::int32_t v;
  std::memcpy(&v, &u, 4);
  return v;
}

double RecordCursor::r8() {
  if (!ok_ || bytes_.size() - pos_ < 8) {
    ok_ = false;
    return 0.0;
  }
  std::uint64_t u = 0;
  for (int k = 7; k >= 0; --k) u = u << 8 | bytes_[pos_ + k];
  pos_ += 8;
  double v;
  std::memcpy(&v, &u, 8);
  return v;
}

std::string RecordCursor::text(std::size_t n) {
  if (!ok_ || bytes_.size() - pos_ < n) {
    ok_ = false;
    return std::string(n, ' ');
  }
  std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
  pos_ += n;
  return s;
}

std::string field_e(int w, int d, double x) {
  std::string s;
  if (std::isnan(x)) {
    s = "NaN";
  } else if (std::isinf(x)) {
    s = x < 0 ? "-Infinity" : "Infinity";
  } else {
    if (x == 0.0) x = 0.0;  // no negative zero
    std::string mant(d, '0');
    int exp = 0;
    if (x != 0.0) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.*e", d > 0 ? d - 1 : 0, std::fabs(x));
      // buf: D.DDDDe+XX
      std::string digits;
      const char* p = buf;
      for (; *p && *p != 'e'; ++p)
        if (std::isdigit(static_cast<unsigned char>(*p))) digits += *p;
      exp = std::atoi(p + 1) + 1;
      mant = digits.substr(0, d);
      if (d == 0) mant.clear();
    }
    s = x < 0 ? "-0." : "0.";
    s += mant;
    int ae = std::abs(exp);
    char eb[16];
    if (ae <= 99)
      std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', ae);
    else if (ae <= 999)
      std::snprintf(eb, sizeof eb, "%c%03d", exp < 0 ? '-' : '+', ae);
    else
      return std::string(w, '*');
    s += eb;
  }
  if (static_cast<int>(s.size()) > w) return std::string(w, '*');
  return std::string(w - s.size(), ' ') + s;
}

std::string field_i(int w, long long n) {
  std::string s = std::to_string(n);
  if (static_cast<int>(s.size()) > w) return std::string(w, '*');
  return std::string(w - s.size(), ' ') + s;
}

std::string field_a(int w, const std::string& s) {
  if (static_cast<int>(s.size()) >= w) return s.substr(0, w);
  return std::string(w - s.size(), ' ') + s;
}

std::string rows_e(int per_line, int w, int d, const std::vector<double>& values) {
  std::string out;
  int on_line = 0;
  for (double v : values) {
    out += field_e(w, d, v);
    if (++on_line == per_line) {
      out += '\n';
      on_line = 0;
    }
  }
  if (on_line > 0 || values.empty()) out += '\n';
  return out;
}

std::string rtrim(const std::string& s) {
  std::size_t e = s.find_last_not_of(' ');
  return e == std::string::npos ? std::string() : s.substr(0, e + 1);
}

std::string upcase(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

FreeLine& FreeLine::t(const std::string& s) {
  if (after_number_) line_ += ' ';
  line_ += s;
  after_number_ = false;
  return *this;
}

FreeLine& FreeLine::i(long long n) {
  line_ += field_i(12, n);
  after_number_ = true;
  return *this;
}

bool read_free_int(const std::string& text, long long& value) {
  std::size_t p = 0;
  while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
  if (p == text.size()) return false;
  if (text[p] == '/' || text[p] == ',') return true;  // no value given: unchanged
  std::size_t e = p;
  while (e < text.size() && text[e] != ' ' && text[e] != '\t' && text[e] != ',' && text[e] != '/')
    ++e;
  std::string tok = text.substr(p, e - p);
  std::size_t star = tok.find('*');
  if (star != std::string::npos) {
    std::string rep = tok.substr(0, star);
    if (rep.empty() || rep.find_first_not_of("0123456789") != std::string::npos) return false;
    tok = tok.substr(star + 1);
    if (tok.empty()) return true;  // r* : null values
  }
  std::size_t k = 0;
  if (k < tok.size() && (tok[k] == '+' || tok[k] == '-')) ++k;
  if (k == tok.size() || tok.find_first_not_of("0123456789", k) != std::string::npos) return false;
  if (tok.size() - k > 10) return false;
  long long v = std::stoll(tok);
  if (v > 2147483647LL || v < -2147483648LL) return false;
  value = v;
  return true;
}

}  // namespace history
