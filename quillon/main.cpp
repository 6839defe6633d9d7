/*
 * Passes the command-line arguments and standard output to run_quillon and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "kernel.hpp"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  const int status = quillon::run_quillon(args, std::cout);
  std::cout.flush();
  return status;
}
