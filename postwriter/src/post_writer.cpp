/*
 * Base versions of the line-writing operations, plus the factory that picks a back end by kind
 * number. Each operation builds one line of text without a newline and hands it to writeLine,
 * whose status comes back unchanged, so the back end behind writeLine decides how the line is
 * stored.
 */
#include "postwriter/post_writer.hpp"

#include <new>

#include "back_ends.hpp"
#include "number_text.hpp"

namespace veldran {

int32_t PostWriter::beginCoordinates() { return writeLine("Coordinates"); }
int32_t PostWriter::beginElements() { return writeLine("Elements"); }
int32_t PostWriter::beginValues() { return writeLine("Values"); }
int32_t PostWriter::endValues() { return writeLine("End Values"); }
int32_t PostWriter::writeHeader() { return writeLine("Jux Post Results File 1.0"); }

int32_t PostWriter::writePair(double a, double b) {
  std::string line;
  post_text::append_g(line, a);
  line += ' ';
  post_text::append_g(line, b);
  return writeLine(line);
}

int32_t PostWriter::writeTriple(double a, double b, double c) {
  std::string line;
  post_text::append_g(line, a);
  line += ' ';
  post_text::append_g(line, b);
  line += ' ';
  post_text::append_g(line, c);
  return writeLine(line);
}

// The result is null for a kind outside 0 to 2 and also when memory runs out, so test it before
// calling open.
std::unique_ptr<PostWriter> createPostWriter(int32_t kind) {
  switch (kind) {
    case 0: return std::unique_ptr<PostWriter>(new (std::nothrow) AsciiPostWriter);
    case 1: return std::unique_ptr<PostWriter>(new (std::nothrow) GzAsciiPostWriter);
    case 2: return std::unique_ptr<PostWriter>(new (std::nothrow) BinaryPostWriter);
    default: return nullptr;
  }
}

}  // namespace veldran
