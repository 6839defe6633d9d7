/*
 * Walks the stored lines of an input file and converts their values, stopping the run through
 * input_error at the first one that does not fit. LineCursor moves forward only and finds which
 * lines hold data; LineValues then takes one of those line indexes and reads its fields by
 * position. Line indexes count from 0 inside and from 1 in messages.
 */
#include "reading.hpp"

#include <ostream>

#include "free_values.hpp"

namespace quillon {

void input_error(Quillon& q, const InputFile& file, std::size_t line, const std::string& what) {
  const std::string message = "ERROR: Input error in file " + file.name + ", line " +
                              std::to_string(line + 1) + ": " + what;
  q.out << message << '\n';
  throw veldran::FatalStop(message);
}

const std::string* LineCursor::next_line() {
  if (next_ >= file_.lines.size()) return nullptr;
  return &file_.lines[next_++];
}

void LineCursor::skip_line() {
  if (next_ >= file_.lines.size()) input_error(q_, file_, next_, "unexpected end of file");
  ++next_;
}

// Returns indexes rather than values, so the caller can read each line again in full and still
// name it in an error.
std::vector<std::size_t> LineCursor::integer_led_lines(bool closing_required, const char* what) {
  std::vector<std::size_t> found;
  for (; next_ < file_.lines.size(); ++next_) {
    const auto values = split_values(file_.lines[next_]);
    if (values.empty()) continue;
    std::int32_t v;
    if (!parse_int(values.front(), v)) {
      if (looks_numeric(values.front()))
        input_error(q_, file_, next_,
                    std::string("cannot read the ") + what + " '" + std::string(values.front()) + "'");
      ++next_;
      return found;
    }
    found.push_back(next_);
  }
  if (closing_required) {
    input_error(q_, file_, next_, "unexpected end of file, the closing line is missing");
  }
  return found;
}

std::int32_t LineCursor::first_integer(const std::string& what) {
  for (; next_ < file_.lines.size(); ++next_) {
    const auto values = split_values(file_.lines[next_]);
    if (values.empty()) continue;
    std::int32_t v;
    if (!parse_int(values.front(), v)) {
      input_error(q_, file_, next_, "cannot read the " + what + " '" +
                                        std::string(values.front()) + "'");
    }
    ++next_;
    return v;
  }
  // input_error does not return, which is why no value follows.
  input_error(q_, file_, next_, "unexpected end of file");
}

LineValues::LineValues(Quillon& q, const InputFile& file, std::size_t line, std::size_t needed)
    : q_(q), file_(file), line_(line), values_(split_values(file.lines[line])) {
  // Checking the count once here is what lets integer() and real() index without a test; callers
  // must keep i below needed.
  if (values_.size() < needed) {
    input_error(q_, file_, line_, std::to_string(needed) + " values expected, " +
                                      std::to_string(values_.size()) + " found");
  }
}

std::int32_t LineValues::integer(std::size_t i, const char* what) const {
  std::int32_t v = 0;
  if (!parse_int(values_[i], v)) {
    input_error(q_, file_, line_,
                std::string("cannot read the ") + what + " '" + std::string(values_[i]) + "'");
  }
  return v;
}

double LineValues::real(std::size_t i, const char* what) const {
  double v = 0.0;
  if (!parse_real(values_[i], v)) {
    input_error(q_, file_, line_,
                std::string("cannot read the ") + what + " '" + std::string(values_[i]) + "'");
  }
  return v;
}

}  // namespace quillon
