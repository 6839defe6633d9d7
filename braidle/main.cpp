// braidle: combines two history tables into one x-y table.
#include <iostream>
#include <string>
#include <vector>

#include "braidle.hpp"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return braidle::braidle_main(args, std::cout);
}
