// morvtojux: the results converter.
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "driver/converter.hpp"
#include "driver/morvtojux.hpp"
#include "veldran/fatal_stop.hpp"

int main(int argc, char** argv) {
  auto m = std::make_unique<morvtojux::Morvtojux>();
  m->keyboard = &std::cin;
  m->console = &std::cout;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
  // If the link cannot be resolved, argv[0] is taken relative to the current folder, so this must
  // run before anything changes that folder. With no arguments at all the path stays empty.
  if (ec && argc > 0) exe = std::filesystem::absolute(argv[0], ec);
  m->exe_dir = exe.parent_path();
  const std::vector<std::string> args(argv, argv + argc);
  try {
    return morvtojux::MAIN__(*m, args);
  } catch (const veldran::FatalStop& e) {
    // The exception carries the exit status, and no message is added here.
    std::cout.flush();
    return e.exit_status;
  } catch (const veldran::RecordError& e) {
    std::cout << " ERROR: " << e.what() << '\n';
    std::cout.flush();
    return 1;
  }
}
