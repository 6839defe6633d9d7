// Stops of the converter: a console message, then FatalStop (exit status 1).
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "driver/morvtojux.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/list_directed.hpp"

namespace morvtojux {

// Does not return: control leaves by the exception, so callers put no error path after it. The
// side files are dropped first, which also prints what was and was not written ahead of the
// message. The message travels in the exception too, so it survives a null console.
void stop_run(Morvtojux& m, const std::string& message) {
  discard_stage_files(m);
  if (m.console != nullptr) {
    veldran::write_list(*m.console, message);
    m.console->flush();
  }
  throw veldran::FatalStop(message);
}

void stop_at(Morvtojux& m, const veldran::RecordReader& r, const std::string& what) {
  stop_run(m, "ERROR: file '" + r.name() + "', record " + std::to_string(r.record_number()) + ": " + what);
}

void stop_not_finite(Morvtojux& m, const veldran::RecordReader& r, const std::string& what, double value) {
  const std::string where = m.step > 0 ? "step " + std::to_string(m.step) : "the head of the results";
  // NaN has to be tested first: it compares false with 0 and would otherwise be reported as
  // -Infinity.
  const char* is = std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
  stop_run(m, "ERROR: " + where + ": " + what + " is " + is + ", not a finite number (file '" + r.name() +
                  "', record " + std::to_string(r.record_number()) + "): the results are damaged");
}

void require_record(Morvtojux& m, veldran::RecordReader& r, const char* what) {
  if (!r.next_record()) {
    stop_run(m, "ERROR: file '" + r.name() + "' ends before record " + std::to_string(r.record_number() + 1) +
                    " (" + what + ")");
  }
}

// True leaves the record ready to read. False ends the stage with LEOF set, whether the file ended
// between records or inside one; only the first cut is kept in m.cut.
bool next_step_record(Morvtojux& m, veldran::RecordReader& r, std::size_t bytes) {
  try {
    if (r.next_record()) return true;
  } catch (const veldran::RecordError&) {
    // A length word that does not announce the step's record is damage, not a cut.
    const std::int64_t announced = r.cut_length();
    // The sign is tested before the cast, since a negative length would turn into a huge unsigned
    // value and never match.
    if (!r.cut_short() || (announced >= 0 && static_cast<std::size_t>(announced) != bytes)) throw;
    const std::string where = r.name() + " ends inside record " + std::to_string(r.record_number());
    if (m.cut.empty()) m.cut = where;
    if (m.console != nullptr) veldran::write_list(*m.console, " File " + where + ": the stage ends before it");
  }
  m.model.LEOF = true;
  return false;
}

// Looks ahead through a stream of its own, so the reader stays where it is. A record takes 8 bytes
// more than its data: with 24 expected, 32 remaining bytes are enough, while 20 count as cut if
// the length word says 24.
bool next_record_cut_short(veldran::RecordReader& r, std::size_t bytes) {
  const std::uint64_t start = r.position();
  std::error_code ec;
  const auto size = std::filesystem::file_size(r.name(), ec);
  // Nothing left after the position is a plain end, not a cut.
  if (ec || size <= start) return false;
  const std::uint64_t rest = size - start;
  if (rest >= 8 + static_cast<std::uint64_t>(bytes)) return false;
  if (rest >= 4) {
    std::ifstream in(r.name(), std::ios::binary);
    unsigned char word[4] = {0, 0, 0, 0};
    in.seekg(static_cast<std::streamoff>(start));
    in.read(reinterpret_cast<char*>(word), 4);
    const std::uint32_t announced = static_cast<std::uint32_t>(word[0]) | static_cast<std::uint32_t>(word[1]) << 8 |
                                    static_cast<std::uint32_t>(word[2]) << 16 | static_cast<std::uint32_t>(word[3]) << 24;
    if (!in || announced != bytes) return false;
  }
  return true;
}

void require_size(Morvtojux& m, const veldran::RecordReader& r, std::size_t bytes, const char* what) {
  if (r.record_size() != bytes) {
    stop_at(m, r, std::string(what) + " of " + std::to_string(bytes) + " bytes expected, the record holds " +
                      std::to_string(r.record_size()));
  }
}

// Bounds a count from the file before tables are sized by it. Zero passes.
void check_count(Morvtojux& m, veldran::RecordReader& r, long long count, long long bytes_each, const char* what) {
  if (count < 0) stop_at(m, r, std::string(what) + " " + std::to_string(count) + " is negative");
  std::error_code ec;
  const auto size = std::filesystem::file_size(r.name(), ec);
  if (ec) return;
  const long long rest = static_cast<long long>(size) - static_cast<long long>(r.position());
  // Dividing avoids the overflow a product could give: 100 bytes left at 24 each admit 4, and 5
  // stops the run.
  if (bytes_each > 0 && count > rest / bytes_each)
    stop_at(m, r, std::string(what) + " " + std::to_string(count) + " is more than the file holds");
}

}  // namespace morvtojux
