// history: time-history tables from the history files of an explicit run.
#include <iostream>
#include <string>
#include <vector>

#include "history_run.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return history::history_main(args, std::cin, std::cout);
}
