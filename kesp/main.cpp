// The implicit solver: reads a problem file and runs its problem class; a stop ends with
// exit status 1.
#include <memory>
#include <string>
#include <vector>

#include "frame/kesp.hpp"
#include "shell/program_shell.hpp"
#include "veldran/fatal_stop.hpp"

int main(int argc, char** argv) {
  auto k = std::make_unique<kesp::Kesp>();
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    return kesp::PMATRIX(*k, args);
  } catch (const veldran::FatalStop& e) {
    return e.exit_status;
  }
}
