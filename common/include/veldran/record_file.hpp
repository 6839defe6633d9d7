#pragma once
// Sequential unformatted record files: every record is framed before and after by its
// length in bytes as a 32-bit little-endian integer. Items: 32-bit integers, logicals
// (written -1 for true and 0 for false; any non-zero reads as true), 64-bit IEEE reals and
// blank-padded texts of a fixed length.
//
//   RecordWriter w("run.f17");
//   w.begin().put_int(n).put_real(t).put_text(name, 30).end();
//
//   RecordReader r("run.f17");
//   while (r.next_record()) { int n = r.get_int(); ... }   // false at a clean end of file
//
// A reader may read fewer items than a record holds (next_record() skips the rest);
// reading past the end of a record, a record cut short by the end of the file and a
// record whose two length words differ throw RecordError naming the file and the record.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace veldran {

struct RecordError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class WriteMode { replace, append };

class Unit;

class RecordWriter {
 public:
  RecordWriter();
  // Opens (creates, or empties / continues by mode) the file; RecordError on failure.
  explicit RecordWriter(const std::filesystem::path& path, WriteMode mode = WriteMode::replace);
  // Writes to a stream owned by the caller; name is used in messages.
  RecordWriter(std::ostream& stream, std::string name);
  RecordWriter(RecordWriter&&) noexcept;
  RecordWriter& operator=(RecordWriter&&) noexcept;
  ~RecordWriter();

  void open(const std::filesystem::path& path, WriteMode mode = WriteMode::replace);
  void attach(std::ostream& stream, std::string name);
  void close();  // flushes; RecordError when the data could not be written
  bool is_open() const { return out_ != nullptr; }
  const std::string& name() const { return name_; }

  RecordWriter& begin();  // starts a record (drops items put since the last end())
  RecordWriter& put_int(std::int32_t v);
  RecordWriter& put_logical(bool v);
  RecordWriter& put_real(double v);
  RecordWriter& put_text(std::string_view text, std::size_t length);  // blank-padded or cut
  RecordWriter& put_ints(std::span<const std::int32_t> v);
  RecordWriter& put_logicals(std::span<const bool> v);
  RecordWriter& put_reals(std::span<const double> v);
  void end();    // writes the framed record; RecordError on a failed write
  void flush();  // RecordError on a failed write

  std::int64_t records_written() const { return records_; }
  std::uint64_t position();  // byte offset where the next record goes

 private:
  std::unique_ptr<std::ofstream> own_;
  std::unique_ptr<char[]> buffer_;
  std::ostream* out_ = nullptr;
  std::string name_;
  std::string payload_;
  std::int64_t records_ = 0;
  [[noreturn]] void fail(const char* what) const;
  friend class Unit;  // keeps the record count when the unit steps back
};

class RecordReader {
 public:
  RecordReader();
  // Opens a file that must exist; RecordError when it cannot be opened.
  explicit RecordReader(const std::filesystem::path& path);
  // Reads from a stream owned by the caller; name is used in messages.
  RecordReader(std::istream& stream, std::string name);
  RecordReader(RecordReader&&) noexcept;
  RecordReader& operator=(RecordReader&&) noexcept;
  ~RecordReader();

  void open(const std::filesystem::path& path);
  void attach(std::istream& stream, std::string name);
  void close();
  bool is_open() const { return in_ != nullptr; }
  const std::string& name() const { return name_; }

  // Reads the next record; false at a clean end of file (no byte left).
  bool next_record();
  bool skip_record() { return next_record(); }
  // Length word of the next record, left unread (an optional record is told by its size);
  // -1 when the file ends before a whole length word.
  std::int64_t next_size();
  // After next_record() failed: true when the file ended inside the record, as a file does
  // whose writer is still running or was stopped while writing; false for a mis-framed one.
  bool cut_short() const { return cut_short_; }
  // Length word of the record that was cut short; -1 when the file ended inside it.
  std::int64_t cut_length() const { return cut_length_; }

  std::int32_t get_int();
  bool get_logical();
  double get_real();
  std::string get_text(std::size_t length);
  void get_ints(std::span<std::int32_t> v);
  void get_logicals(std::span<bool> v);
  void get_reals(std::span<double> v);

  std::int64_t record_number() const { return record_; }  // 1 for the first record
  std::size_t record_size() const { return size_; }
  std::size_t remaining() const { return size_ - pos_; }

  std::uint64_t position();  // byte offset of the next record
  // Bytes from the next record to the end of the file (the largest value when the stream cannot
  // tell): bounds a count that sizes a table before the records that fill it are read.
  std::uint64_t bytes_left();
  void rewind();             // back to the first record
  // Throws RecordError "<file>, record <n>: <what>".
  [[noreturn]] void fail(const std::string& what) const;

 private:
  std::unique_ptr<std::ifstream> own_;
  std::unique_ptr<char[]> buffer_;
  std::istream* in_ = nullptr;
  std::string name_;
  std::string data_;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  std::int64_t record_ = 0;
  bool loaded_ = false;
  bool cut_short_ = false;
  std::int64_t cut_length_ = -1;
  const char* take(std::size_t bytes);
  friend class Unit;  // keeps the record count when the unit steps back
};

}  // namespace veldran
