/*
 * Passes the arguments after the program name to run_locaxes and returns its exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "locaxes_program.hpp"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv + 1, argv + argc);
  const int status = locaxes::run_locaxes(args, std::cout);
  std::cout.flush();
  return status;
}
