#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "veldran/testing/floors.hpp"

namespace tarsk::floors_test {
namespace {

using veldran_testing::Floor;

// The order of tarsk's folders, from the ground floor up. A file includes headers of its own
// folder and of the floors below it only; folders on one floor do not include each other.
const std::vector<Floor> kOrder = {
    // The command reader, keyword access, the file and unit manager and the fatal stops: they
    // need no run context.
    {"input"},
    // Vector, matrix, rotation and shape-function utilities, strain kernels.
    {"numerics"},
    // The material and section database and the stress updates.
    {"materials"},
    // The run context, the task calls between the driver and the families (ELEMNT, the family
    // frame, the calls the driver binds) and the store layouts of the modules the context owns
    // by value: nodes, sets, surfaces, curves, control data, kinematic tables, loads, contact,
    // output controls, time integration.
    {"run"},
    // Results, history and export files, nodal systems, the state guard before writing.
    {"output"},
    // Dof codes, equation numbering, fixities, dependencies, prescribed motion, shell ties.
    {"kinematics"},
    // Readers of the model data: mesh blocks, node sets, surfaces, curves, import of sets,
    // restart of the model.
    {"model"},
    // Load sets, load vectors, follower and fluid loads.
    {"loads"},
    // Contact algorithm 4.
    {"contact"},
    // What every element family uses alike: the set record, the set lists, the family frame.
    {"elements"},
    // Kernels shared by the shell families: section integration, lane widths, rotation sets.
    {"elements/shell_kernels"},
    // Set-level work shared by the shell families and by the solid families.
    {"elements/shell_sets", "elements/solid_sets"},
    // The element families, side by side: none includes another.
    {"elements/beam", "elements/bsq", "elements/lbst", "elements/nbst", "elements/prism", "elements/rigid",
     "elements/shelq", "elements/shelt", "elements/solag", "elements/spot", "elements/tetra", "elements/truss"},
    // The main program's parts: start-up, dispatchers, time integration, restart, reports.
    {"driver"},
};

TEST(Floors, NoFileIncludesAHeaderOfAFloorAboveItsOwn) {
  const std::vector<std::string> found =
      veldran_testing::upward_includes(std::filesystem::canonical(TARSK_TEST_DATA "/../.."), kOrder);
  std::string list;
  for (const std::string& line : found) list += line + "\n";
  EXPECT_TRUE(found.empty()) << list;
}

}  // namespace
}  // namespace tarsk::floors_test
