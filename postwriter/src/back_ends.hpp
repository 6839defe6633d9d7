#pragma once
// The three back ends of PostWriter. Made only through createPostWriter.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "postwriter/post_writer.hpp"

namespace veldran {

// Plain text file (kind 0).
class AsciiPostWriter final : public PostWriter {
 public:
  ~AsciiPostWriter() override;
  int32_t open(const std::string& name) override;
  int32_t close() override;
  int32_t flush() override;
  int32_t vectorsCarryModulus() const override { return 0; }
  int32_t writeLine(std::string_view text) override;
  int32_t writeValues(int32_t id, int32_t n, const double* values) override;
  using PostWriter::writeValues;
  int32_t writeElement(int32_t id, int32_t n, const int32_t* ids) override;

 private:
  int32_t put(const std::string& bytes);
  std::FILE* stream_ = nullptr;
  std::string line_;  // reused line buffer
};

// Shared gzip stream handling of the two compressed back ends.
class GzPostWriterBase : public PostWriter {
 public:
  ~GzPostWriterBase() override;
  int32_t open(const std::string& name) override;
  int32_t close() override;

 protected:
  bool isOpen() const { return stream_ != nullptr; }
  // Writes the bytes; 0 when the gzip stream accepted all of them, 1 otherwise.
  int32_t put(const void* bytes, std::size_t count);
  int32_t flushWith(int mode);
  std::vector<unsigned char> record_;  // reused record buffer
  std::string line_;                   // reused line buffer

 private:
  void* stream_ = nullptr;  // gzFile
};

// Text inside a gzip stream (kind 1): the same bytes as AsciiPostWriter, line end "\n".
class GzAsciiPostWriter final : public GzPostWriterBase {
 public:
  int32_t flush() override;
  int32_t vectorsCarryModulus() const override { return 0; }
  int32_t writeLine(std::string_view text) override;
  int32_t writeValues(int32_t id, int32_t n, const double* values) override;
  using PostWriter::writeValues;
  int32_t writeElement(int32_t id, int32_t n, const int32_t* ids) override;
};

// Binary stream inside gzip (kind 2): length-prefixed strings and raw little-endian items.
class BinaryPostWriter final : public GzPostWriterBase {
 public:
  int32_t open(const std::string& name) override;
  int32_t flush() override;
  int32_t vectorsCarryModulus() const override { return 1; }
  int32_t writeLine(std::string_view text) override;
  int32_t beginCoordinates() override;
  int32_t beginElements() override;
  int32_t beginValues() override;
  int32_t endValues() override;
  int32_t writeValues(int32_t id, int32_t n, const double* values) override;
  using PostWriter::writeValues;
  int32_t writePair(double a, double b) override;
  int32_t writeTriple(double a, double b, double c) override;
  int32_t writeElement(int32_t id, int32_t n, const int32_t* ids) override;
  int32_t writeHeader() override;
};

}  // namespace veldran
