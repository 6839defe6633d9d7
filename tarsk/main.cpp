// The explicit solver: runs the strategies of a data file; a fatal stop ends with its status.
#include <memory>
#include <string>
#include <vector>

#include "driver/strategy_loop.hpp"
#include "run/tarsk.hpp"
#include "veldran/fatal_stop.hpp"

int main(int argc, char** argv) {
  auto t = std::make_unique<tarsk::Tarsk>();
  const std::vector<std::string> args(argv, argv + argc);
  try {
    return tarsk::MAIN__(*t, args);
  } catch (const veldran::FatalStop& e) {
    return e.exit_status;
  }
}
