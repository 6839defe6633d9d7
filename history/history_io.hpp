#pragma once
// Input records and text layouts used by history: a reader of framed sequential record files,
// the number layouts of the tables (E, I, A fields) and free-format console lines.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace history {

// Outcome of reading one record.
enum class RecordStatus { Ok, End, Bad };

// Sequential reader of a framed record file: every record carries its byte length as a 32-bit
// little-endian integer before and after it.
class RecordInput {
 public:
  RecordInput() = default;
  RecordInput(const RecordInput&) = delete;
  RecordInput& operator=(const RecordInput&) = delete;
  ~RecordInput();

  // Opens an existing file for reading; false when it cannot be opened.
  bool open(const std::string& name);
  void close();
  bool is_open() const { return file_ != nullptr; }
  const std::string& name() const { return name_; }
  // Number of records read so far (the one just read included).
  long record_number() const { return records_; }

  // Reads the next record into `bytes`. End: clean end of file before a record; Bad: a record
  // cut short or whose framing does not match.
  RecordStatus next(std::vector<unsigned char>& bytes);
  // Skips the next record.
  RecordStatus skip();

 private:
  std::FILE* file_ = nullptr;
  std::string name_;
  long records_ = 0;
};

// Reads the items of one record in order; reading past its end clears ok.
class RecordCursor {
 public:
  explicit RecordCursor(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  std::size_t remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }
  std::int32_t i4();
  double r8();
  std::string text(std::size_t n);

 private:
  const std::vector<unsigned char>& bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// Fixed-column fields.
std::string field_e(int w, int d, double x);             // Ew.d
std::string field_i(int w, long long n);                  // Iw
std::string field_a(int w, const std::string& s);         // Aw
// Reals of a row, `per_line` fields of Ew.d to a line; each line ends with '\n'.
std::string rows_e(int per_line, int w, int d, const std::vector<double>& values);

std::string rtrim(const std::string& s);
std::string upcase(std::string s);

// A free-format console line: one leading blank, texts joined as they are, integers
// right-aligned in 12 columns, one extra blank before a text that follows a number.
class FreeLine {
 public:
  FreeLine& t(const std::string& s);
  FreeLine& i(long long n);
  std::string str() const { return line_ + "\n"; }

 private:
  std::string line_ = " ";
  bool after_number_ = false;
};

// Reads the first integer of a text in free format (blanks and commas separate values, r*v
// repeats, a slash ends the list and leaves the value as it was). False when the text holds no
// value or the value is not an integer.
bool read_free_int(const std::string& text, long long& value);

}  // namespace history
