#pragma once
// Input records and text layouts used by history: a reader of framed sequential record files,
// the number layouts of the tables (E, I, A fields) and free-format console lines.
#include <cstdint>
#include <cstdio>

#include "veldran/record_file.hpp"
#include <string>
#include <vector>

namespace history {

// Outcome of reading one record. Cut: the file ends inside the record, as the last record of a
// file whose writer is still running, or was stopped while writing, does.
enum class RecordStatus { Ok, End, Cut, Bad };

// Sequential reader of a framed record file (the solver's history files).
class RecordInput {
 public:
  // Opens an existing file for reading; false when it cannot be opened.
  bool open(const std::string& name);
  void close() { reader_.close(); }
  bool is_open() const { return reader_.is_open(); }
  const std::string& name() const { return name_; }
  // Number of records read so far (the one just read included).
  long record_number() const { return static_cast<long>(reader_.record_number()); }

  // Reads the next record. End: clean end of file before a record; Cut: the file ends inside
  // the record; Bad: a record whose framing does not match (error() tells how).
  RecordStatus next();
  const std::string& error() const { return error_; }
  // Length word of a record that was cut short; -1 when the file ended inside it.
  std::int64_t cut_length() const { return reader_.cut_length(); }
  RecordStatus skip() { return next(); }
  // Outcome of the last next() (End before any).
  RecordStatus last_status() const { return last_; }
  // The reals of the output record just read by next_output_record (history_run.hpp).
  const std::vector<double>& values() const { return values_; }
  std::vector<double>& values() { return values_; }
  // Byte length of the record just read.
  std::size_t record_size() const { return reader_.record_size(); }
  veldran::RecordReader& reader() { return reader_; }

 private:
  veldran::RecordReader reader_;
  std::string name_;
  std::string error_;
  RecordStatus last_ = RecordStatus::End;
  std::vector<double> values_;
};

// Reads the items of the record just read, in order; reading past its end clears ok.
class RecordCursor {
 public:
  explicit RecordCursor(RecordInput& in) : in_(in) {}
  bool ok() const { return ok_; }
  std::size_t remaining() const { return ok_ ? in_.reader().remaining() : 0; }
  std::int32_t i4();
  std::string text(std::size_t n);

 private:
  RecordInput& in_;
  bool ok_ = true;
};

// Fixed-column fields used where a line is built item by item.
std::string field_i(int w, long long n);                  // Iw, wider for a longer value
std::string field_a(int w, const std::string& s);         // Aw

std::string rtrim(const std::string& s);
std::string upcase(std::string s);

// Reads the first integer of a text in free format. False when the text holds no value or
// the value is not an integer; a null value or a slash leaves the value as it was.
bool read_free_int(const std::string& text, long long& value);

}  // namespace history
