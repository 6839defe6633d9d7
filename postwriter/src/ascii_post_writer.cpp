/*
 * Writes the post files as plain text through a buffered C stream. Each write composes its bytes
 * in the reused line_ buffer and hands them to put(), where the status of the write is decided;
 * open() and close() start and end the life of the stream.
 */
#include <cstdio>

#include "back_ends.hpp"
#include "text_records.hpp"

namespace veldran {

AsciiPostWriter::~AsciiPostWriter() { close(); }

int32_t AsciiPostWriter::open(const std::string& name) {
  close();
  stream_ = std::fopen(name.c_str(), "w");
  return stream_ ? 0 : 1;
}

int32_t AsciiPostWriter::close() {
  if (!stream_) return 1;
  // A write error seen earlier counts even when the final flush succeeds.
  const bool had_error = std::ferror(stream_) != 0;
  // fclose invalidates the stream, so ferror has to be asked before this call.
  const int rc = std::fclose(stream_);
  stream_ = nullptr;
  if (rc != 0) return rc;
  return had_error ? EOF : 0;
}

int32_t AsciiPostWriter::flush() {
  if (!stream_) return 1;
  return std::fflush(stream_);
}

int32_t AsciiPostWriter::put(const std::string& bytes) {
  if (!stream_) return 1;
  const std::size_t n = std::fwrite(bytes.data(), 1, bytes.size(), stream_);
  // The error flag of the stream stays set after a failure, so later writes report 1 even when the
  // buffer takes their bytes.
  return (n == bytes.size() && !std::ferror(stream_)) ? 0 : 1;
}

int32_t AsciiPostWriter::writeLine(std::string_view text) {
  line_.assign(text);
  line_ += '\n';
  return put(line_);
}

int32_t AsciiPostWriter::writeValues(int32_t id, int32_t n, const double* values) {
  if (!stream_) return 1;
  post_text::compose_values(line_, lastId, id, n, values);
  lastId = id;
  return put(line_);
}

int32_t AsciiPostWriter::writeElement(int32_t id, int32_t n, const int32_t* ids) {
  if (!stream_) return 1;
  post_text::compose_element(line_, id, n, ids);
  return put(line_);
}

}  // namespace veldran
