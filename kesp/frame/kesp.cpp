// The run context, its clock and the record source of the problem file.
#include "frame/kesp.hpp"

#include <chrono>
#include <cmath>
#include <iostream>

namespace kesp {

// Gives the run context its time base, its counted reading of the problem file and its initial
// family states. The first clock reading sets the origin and returns 0.
double RunClock::read() {
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
  if (!started) {
    started = true;
    start_ns = now;
  }
  // Rounded down: 3.9 s reads as 3.
  return std::floor(static_cast<double>(now - start_ns) * 1e-9);
}

// The reader's callback holds this object's address, so the object must stay where it was built.
ProblemFile::ProblemFile(veldran::UnitTable& u)
    : units(u), reader([this](std::string& line) { return next_record(line); }) {}

bool ProblemFile::next_record(std::string& line) {
  veldran::Unit* unit = units.find(1);
  if (unit == nullptr || !unit->read_line(line)) return false;
  ++records;
  return true;
}

Kesp::Kesp(std::filesystem::path work_folder)
    : folder(std::move(work_folder)), units(folder), dts(units), screen(&std::cout),
      keyboard(&std::cin) {
  make_family_state(composite_cache);
  make_family_state(plane);
  make_family_state(sp2d);
  make_family_state(compb3d);
  make_family_state(plane_calls);
}

}  // namespace kesp
