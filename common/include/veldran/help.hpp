#pragma once
// The --help option: every program answers it with its usage and the files it reads and
// writes, before it takes any argument for a run or a file name.
#include <string>
#include <vector>

namespace veldran {

inline bool help_requested(const std::vector<std::string>& args) {
  for (const std::string& a : args)
    if (a == "--help" || a == "-h") return true;
  return false;
}

}  // namespace veldran
