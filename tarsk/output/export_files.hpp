#pragma once
// The export block of a strategy, the export files written at its end, and the lines of the
// data-file form.
#include <iosfwd>
#include <string>
#include <string_view>

namespace veldran {
class RecordWriter;
class RecordReader;
}  // namespace veldran

namespace tarsk {

struct Tarsk;

// A real of the data-file form: the shortest text of at most 20 characters (what the command
// reader converts of a number) that reads back as V; when no such text exists (a negative
// value of 17 digits below 0.01, say), V rounded to the most digits that fit.
std::string data_real(double v);

// One line of the data-file form: integers in 12 columns (any int32 fits), reals in 21 columns
// (data_real), so that the data file read back gives the values written. A line that would
// pass the 88 columns the command reader keeps goes on in the next line after " /".
class DataLine {
 public:
  explicit DataLine(std::ostream& out) : out_(out) {}
  DataLine& text(std::string_view s);
  DataLine& i(long long v, int width = 12);
  DataLine& r(double v);
  void end();  // a failed write stops the run (RUNEN2) through the caller's check of the stream

 private:
  void field(const std::string& f);
  std::ostream& out_;
  std::string line_;
};

// Reads the strategy's export block (the requests replace those of the previous strategy).
void EXP_DATA(Tarsk& t);
// Writes one export file per request of the strategy.
void EXPORT(Tarsk& t);
// The export requests in the restart file.
void DUMP_EXP_DATA(Tarsk& t, veldran::RecordWriter& w);
void REST_EXP_DATA(Tarsk& t, veldran::RecordReader& r);

}  // namespace tarsk
