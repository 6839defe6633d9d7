#pragma once
// A command-reader state whose listing, log and console are captured in memory.
#include <sstream>
#include <string>
#include <string_view>

#include "input/command_reader.hpp"
#include "veldran/fatal_stop.hpp"

namespace tarsk::test {

struct ReaderFixture {
  C_INPUT c;
  std::ostringstream listing, log, console;
  explicit ReaderFixture(std::string_view data = {}) {
    c.listing = &listing;
    c.log = &log;
    c.console = &console;
    open_input_text(c, data);
  }
};

// Runs f and returns the message of the fatal stop it must end with ("" when none came).
template <class F>
std::string stop_message(F&& f) {
  try {
    f();
  } catch (const veldran::FatalStop& e) {
    return e.what();
  }
  return "";
}

}  // namespace tarsk::test
