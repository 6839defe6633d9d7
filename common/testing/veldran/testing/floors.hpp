#pragma once
// Floors of a program's source tree: its folders stand in an order, from the ground floor up, and
// a file may include headers of its own folder and of the floors below, never of a floor above it
// nor of another folder on its own floor. `upward_includes` reads every source file's quoted
// includes and names each one that breaks the order.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace veldran_testing {

// One floor: the folders (paths below the program's folder, such as "elements" or
// "elements/lbst") that stand side by side on it.
using Floor = std::vector<std::string>;

struct FloorPlace {
  int floor = -1;      // index in the order, -1 when no folder of the order holds the file
  std::string folder;  // the folder of the order that holds it
};

// The floor of a path below the program folder: the longest folder of the order that holds it.
inline FloorPlace floor_of(const std::string& rel, const std::vector<Floor>& order) {
  FloorPlace place;
  for (std::size_t f = 0; f < order.size(); ++f) {
    for (const std::string& folder : order[f]) {
      const bool holds = rel.size() > folder.size() && rel.compare(0, folder.size(), folder) == 0 &&
                         rel[folder.size()] == '/';
      if (holds && folder.size() > place.folder.size()) place = {static_cast<int>(f), folder};
    }
  }
  return place;
}

// Every quoted include of every .hpp/.cpp below `root`, except those under the folders named in
// `skip` (tests, say) and files at the top (main.cpp stands above every floor), that points to a
// header of a floor above the file's own or to another folder of its own floor; and every source
// file that lies in no folder of the order. One line each: "file: include \"x\" (why)".
// An include is looked up beside the including file first, then from `root`; one found in
// neither (a header of another library) is not the program's and is let be.
inline std::vector<std::string> upward_includes(const std::filesystem::path& root,
                                                const std::vector<Floor>& order,
                                                const std::vector<std::string>& skip = {"tests"}) {
  namespace fs = std::filesystem;
  std::vector<std::string> found;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const auto ext = entry.path().extension();
    if (entry.is_regular_file() && (ext == ".hpp" || ext == ".cpp" || ext == ".h")) {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string rel = fs::relative(file, root).generic_string();
    if (rel.find('/') == std::string::npos) continue;
    const std::string top = rel.substr(0, rel.find('/'));
    if (std::find(skip.begin(), skip.end(), top) != skip.end()) continue;
    const FloorPlace own = floor_of(rel, order);
    if (own.floor < 0) {
      found.push_back(rel + ": lies in no folder of the order");
      continue;
    }
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
      const auto hash = line.find_first_not_of(" \t");
      if (hash == std::string::npos || line[hash] != '#') continue;
      const auto word = line.find_first_not_of(" \t", hash + 1);
      if (word == std::string::npos || line.compare(word, 7, "include") != 0) continue;
      const auto open = line.find('"', word + 7);
      const auto close = open == std::string::npos ? open : line.find('"', open + 1);
      if (close == std::string::npos) continue;
      const std::string name = line.substr(open + 1, close - open - 1);
      fs::path target = file.parent_path() / name;
      if (!fs::exists(target)) target = root / name;
      if (!fs::exists(target)) continue;
      const std::string target_rel =
          fs::relative(fs::weakly_canonical(target), fs::weakly_canonical(root)).generic_string();
      const FloorPlace to = floor_of(target_rel, order);
      std::string why;
      if (to.floor < 0) {
        why = "a header in no folder of the order";
      } else if (to.floor > own.floor) {
        why = "\"" + to.folder + "\" stands above \"" + own.folder + "\"";
      } else if (to.floor == own.floor && to.folder != own.folder) {
        why = "\"" + to.folder + "\" stands beside \"" + own.folder + "\" on one floor";
      }
      if (!why.empty()) found.push_back(rel + ": include \"" + name + "\" (" + why + ")");
    }
  }
  return found;
}

}  // namespace veldran_testing
