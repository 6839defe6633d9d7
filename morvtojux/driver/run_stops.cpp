// Stops of the converter: a console message, then FatalStop (exit status 1).
#include <filesystem>
#include <ostream>

#include "driver/morvtojux.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/list_directed.hpp"

namespace morvtojux {

void stop_run(Morvtojux& m, const std::string& message) {
  if (m.console != nullptr) {
    veldran::write_list(*m.console, message);
    m.console->flush();
  }
  throw veldran::FatalStop(message);
}

void stop_at(Morvtojux& m, const veldran::RecordReader& r, const std::string& what) {
  stop_run(m, "ERROR: file '" + r.name() + "', record " + std::to_string(r.record_number()) + ": " + what);
}

void require_record(Morvtojux& m, veldran::RecordReader& r, const char* what) {
  if (!r.next_record()) {
    stop_run(m, "ERROR: file '" + r.name() + "' ends before record " + std::to_string(r.record_number() + 1) +
                    " (" + what + ")");
  }
}

void require_size(Morvtojux& m, const veldran::RecordReader& r, std::size_t bytes, const char* what) {
  if (r.record_size() != bytes) {
    stop_at(m, r, std::string(what) + " of " + std::to_string(bytes) + " bytes expected, the record holds " +
                      std::to_string(r.record_size()));
  }
}

void check_count(Morvtojux& m, veldran::RecordReader& r, long long count, long long bytes_each, const char* what) {
  if (count < 0) stop_at(m, r, std::string(what) + " " + std::to_string(count) + " is negative");
  std::error_code ec;
  const auto size = std::filesystem::file_size(r.name(), ec);
  if (ec) return;
  const long long rest = static_cast<long long>(size) - static_cast<long long>(r.position());
  if (bytes_each > 0 && count > rest / bytes_each)
    stop_at(m, r, std::string(what) + " " + std::to_string(count) + " is more than the file holds");
}

}  // namespace morvtojux
