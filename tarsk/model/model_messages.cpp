#include "model/model_messages.hpp"

#include <iostream>
#include <string>

#include "driver/tarsk.hpp"
#include "veldran/fatal_stop.hpp"

namespace tarsk {

namespace {
std::string_view rtrim(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
}  // namespace

void model_stop(Tarsk&, std::string_view message) {
  throw veldran::FatalStop(std::string(rtrim(message)));
}

void model_console_log(Tarsk&, std::string_view line) { std::cout << line << '\n'; }

void model_listing(Tarsk&, std::string_view line) { std::cout << line << '\n'; }

}  // namespace tarsk
