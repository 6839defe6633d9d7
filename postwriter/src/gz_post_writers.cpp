/*
 * Writes the post files through zlib, either as compressed text lines or as a compressed sequence
 * of binary items. The base class owns the gzip stream and turns its results into statuses; the
 * two writers above it only compose bytes in line_ or record_ and pass them to put(). Text records
 * are composed by the post_text helpers, while binary records are built here from little-endian
 * int32 and float32 items. In both, lastId carries the id of the previous record from one
 * writeValues call to the next.
 */
#include <zlib.h>

#include "back_ends.hpp"
#include "number_text.hpp"
#include "text_records.hpp"
#include "veldran/little_endian.hpp"

namespace veldran {

namespace {

// The stream is kept as void* so that back_ends.hpp does not need zlib.h; each zlib call that
// takes the stream casts it back here.
gzFile as_gz(void* p) { return static_cast<gzFile>(p); }

}  // namespace

// ---- gzip stream shared by both compressed back ends ----

GzPostWriterBase::~GzPostWriterBase() { close(); }

int32_t GzPostWriterBase::open(const std::string& name) {
  close();
  // Raw bytes (no line-end translation) at compression level 1.
  stream_ = gzopen(name.c_str(), "wb1");
  return stream_ ? 0 : 1;
}

int32_t GzPostWriterBase::close() {
  if (!stream_) return 1;
  // A write error seen earlier counts even when the final flush succeeds.
  int earlier = Z_OK;
  // gzclose frees the stream, so the earlier error has to be fetched first.
  gzerror(as_gz(stream_), &earlier);
  const int rc = gzclose(as_gz(stream_));
  stream_ = nullptr;
  if (rc != Z_OK) return rc;
  return earlier;
}

int32_t GzPostWriterBase::put(const void* bytes, std::size_t count) {
  if (!stream_) return 1;
  if (count == 0) return 0;
  // gzwrite reports the count as an int and gives 0 on error, so a count has to stay within the
  // int range.
  const int written = gzwrite(as_gz(stream_), bytes, static_cast<unsigned>(count));
  return written == static_cast<int>(count) ? 0 : 1;
}

int32_t GzPostWriterBase::flushWith(int mode) {
  if (!stream_) return 1;
  // Z_FINISH completes the gzip stream, and a later write starts a new one in the same file;
  // Z_FULL_FLUSH pushes the data out and lets the stream go on.
  return gzflush(as_gz(stream_), mode);
}

// ---- gzip text ----

int32_t GzAsciiPostWriter::flush() { return flushWith(Z_FINISH); }

int32_t GzAsciiPostWriter::writeLine(std::string_view text) {
  line_.assign(text);
  line_ += '\n';
  return put(line_.data(), line_.size());
}

int32_t GzAsciiPostWriter::writeValues(int32_t id, int32_t n, const double* values) {
  if (!isOpen()) return 1;
  post_text::compose_values(line_, lastId, id, n, values);
  lastId = id;
  return put(line_.data(), line_.size());
}

int32_t GzAsciiPostWriter::writeElement(int32_t id, int32_t n, const int32_t* ids) {
  if (!isOpen()) return 1;
  post_text::compose_element(line_, id, n, ids);
  return put(line_.data(), line_.size());
}

// ---- binary ----

namespace {

constexpr int32_t kBinaryMagic = 2333;
constexpr int32_t kEndOfValues = -1;

void append_int32(std::vector<unsigned char>& out, int32_t value) { append_int32_le(out, value); }

// Narrows through to_float32, so a value beyond the float32 range, such as 1e39, is stored as
// infinity.
void append_float32(std::vector<unsigned char>& out, double value) {
  append_float32_le(out, post_text::to_float32(value));
}

}  // namespace

int32_t BinaryPostWriter::open(const std::string& name) {
  if (GzPostWriterBase::open(name) != 0) return 1;
  record_.clear();
  append_int32(record_, kBinaryMagic);
  return put(record_.data(), record_.size());
}

int32_t BinaryPostWriter::flush() { return flushWith(Z_FULL_FLUSH); }

int32_t BinaryPostWriter::writeLine(std::string_view text) {
  if (!isOpen()) return 1;
  // A string item: its length including the closing zero byte, the text, the zero byte.
  record_.clear();
  // "End Values" has 10 characters, so its length item is 11 and the whole record takes 15 bytes.
  append_int32(record_, static_cast<int32_t>(text.size() + 1));
  record_.insert(record_.end(), text.begin(), text.end());
  record_.push_back(0);
  return put(record_.data(), record_.size());
}

int32_t BinaryPostWriter::beginCoordinates() { return writeLine("Coordinates -1 Indexed"); }
int32_t BinaryPostWriter::beginElements() { return writeLine("Elements -1 Indexed"); }
int32_t BinaryPostWriter::beginValues() { return writeLine("Values -1 Indexed"); }

// The marker stands where a record would carry its id, so it has to come before the closing line;
// if it cannot be written, the line is not tried.
int32_t BinaryPostWriter::endValues() {
  if (!isOpen()) return 1;
  record_.clear();
  append_int32(record_, kEndOfValues);
  if (put(record_.data(), record_.size()) != 0) return 1;
  return writeLine("End Values");
}

int32_t BinaryPostWriter::writeValues(int32_t id, int32_t n, const double* values) {
  if (!isOpen()) return 1;
  record_.clear();
  // Consecutive records of one id store it once: four scalar records for id 7 take 8 + 4 + 4 + 4
  // bytes.
  if (id != lastId) append_int32(record_, id);
  lastId = id;
  for (int32_t i = 0; i < n; ++i) append_float32(record_, values[i]);
  return put(record_.data(), record_.size());
}

int32_t BinaryPostWriter::writePair(double a, double b) {
  if (!isOpen()) return 1;
  record_.clear();
  append_float32(record_, a);
  append_float32(record_, b);
  return put(record_.data(), record_.size());
}

// Three bare reals: no id is stored, and lastId is left as it was.
int32_t BinaryPostWriter::writeTriple(double a, double b, double c) {
  if (!isOpen()) return 1;
  record_.clear();
  append_float32(record_, a);
  append_float32(record_, b);
  append_float32(record_, c);
  return put(record_.data(), record_.size());
}

int32_t BinaryPostWriter::writeElement(int32_t id, int32_t n, const int32_t* ids) {
  if (!isOpen()) return 1;
  record_.clear();
  append_int32(record_, id);
  for (int32_t i = 0; i < n; ++i) append_int32(record_, ids[i]);
  // Every element record carries nnode + 1 integers after its id: without a material
  // number the default material 1 is added. Any other count is reported.
  int32_t status = 0;
  // With nnode 4, five integers are written as given and four get the default added, 24 bytes in
  // both cases; three integers are still written, as 16 bytes, but the call reports 1.
  if (n == nnode) {
    append_int32(record_, 1);
  } else if (n != nnode + 1) {
    status = 1;
  }
  const int32_t written = put(record_.data(), record_.size());
  return written != 0 ? written : status;
}

int32_t BinaryPostWriter::writeHeader() { return writeLine("JuxPostEx1.1"); }

}  // namespace veldran
