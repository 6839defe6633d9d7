#pragma once
// Line-by-line reading of the two input files with errors that name the file and the line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kernel.hpp"
#include "veldran/fatal_stop.hpp"

namespace quillon {

// Writes "ERROR: Input error in file <name>, line <n>: <what>" and stops the run.
[[noreturn]] void input_error(Quillon& q, const InputFile& file, std::size_t line,
                              const std::string& what);

// Walks the lines of a file in order.
class LineCursor {
 public:
  LineCursor(Quillon& q, const InputFile& file) : q_(q), file_(file) {}

  // The next line, or nullptr at the end of the file.
  const std::string* next_line();
  // Passes over one line; the end of the file here is an input error.
  void skip_line();
  // Lines whose first value is an integer, blank lines passed over, up to the first line whose
  // first value is not (consumed) or the end of the file. With closing_required the end of the
  // file before such a line is an input error. A first value that begins as a number but is
  // no integer ("3x", "1.5", a label beyond 32 bits) is an input error naming it as the `what`,
  // not the end of the block: the lines after it would be lost without a word.
  std::vector<std::size_t> integer_led_lines(bool closing_required, const char* what);
  // The first value of the next non-blank line, which must be an integer; the line is consumed.
  std::int32_t first_integer(const std::string& what);

 private:
  Quillon& q_;
  const InputFile& file_;
  std::size_t next_ = 0;
};

// The values of one line, of which at least `needed` must be present.
class LineValues {
 public:
  LineValues(Quillon& q, const InputFile& file, std::size_t line, std::size_t needed);
  std::int32_t integer(std::size_t i, const char* what) const;
  double real(std::size_t i, const char* what) const;

 private:
  Quillon& q_;
  const InputFile& file_;
  std::size_t line_;
  std::vector<std::string_view> values_;
};

}  // namespace quillon
