#pragma once
// A fatal stop: the routine that found the failure has already written what the run must
// show (console, log, listing); main catches this, closes up and returns the exit status.
#include <stdexcept>
#include <string>

namespace veldran {

struct FatalStop : std::runtime_error {
  explicit FatalStop(const std::string& what, int status = 1)
      : std::runtime_error(what), exit_status(status) {}
  int exit_status;
};

}  // namespace veldran
