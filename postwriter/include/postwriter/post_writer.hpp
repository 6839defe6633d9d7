#pragma once
// Writers of the post-processor's mesh and results files. One abstract writer, PostWriter,
// stands for one open output file; three back ends write the same sequence of lines and
// records as plain text, as text inside a gzip stream, or as the compressed binary stream.
// Only the flat pfw_* interface (pfw.hpp) uses them; the back ends live in the sources.
//
// Every operation returns an int32 status: 0 success, non-zero failure. A writer whose
// stream is not open writes nothing and reports 1. A stream that refuses bytes (disk full,
// broken device) makes the write that noticed it, every later write and the close report
// failure.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace veldran {

class PostWriter {
 public:
  PostWriter() = default;
  PostWriter(const PostWriter&) = delete;
  PostWriter& operator=(const PostWriter&) = delete;
  virtual ~PostWriter() = default;

  // Opens the named file (replacing an existing one); closes a stream still open first.
  // 0 when the stream is open, 1 otherwise.
  virtual int32_t open(const std::string& name) = 0;
  // Closes the stream: 0 on success, the stream's non-zero error otherwise, 1 with no stream.
  virtual int32_t close() = 0;
  virtual int32_t flush() = 0;
  // 1 when vector records carry the modulus as a fourth value.
  virtual int32_t vectorsCarryModulus() const = 0;
  // One header or block line.
  virtual int32_t writeLine(std::string_view text) = 0;
  virtual int32_t beginCoordinates();
  virtual int32_t beginElements();
  virtual int32_t beginValues();
  virtual int32_t endValues();
  // A node or value record: the id (left out when it equals lastId) and n reals.
  virtual int32_t writeValues(int32_t id, int32_t n, const double* values) = 0;
  int32_t writeValues(int32_t id, std::initializer_list<double> values) {
    return writeValues(id, static_cast<int32_t>(values.size()), values.begin());
  }
  virtual int32_t writePair(double a, double b);
  virtual int32_t writeTriple(double a, double b, double c);
  // An element record: the id and n integers (node ids, then the material number).
  virtual int32_t writeElement(int32_t id, int32_t n, const int32_t* ids) = 0;
  virtual int32_t writeHeader();

  // Id of the last node or value record written; -1 at the start of a block.
  int32_t lastId = -1;
  // Nodes per element of the mesh being written.
  int32_t nnode = 0;
};

// A new writer, not yet open: kind 0 AsciiPostWriter, 1 GzAsciiPostWriter, 2 BinaryPostWriter;
// none for any other kind or when memory runs out.
std::unique_ptr<PostWriter> createPostWriter(int32_t kind);

}  // namespace veldran
