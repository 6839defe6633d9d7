// The floors of kesp's source tree. The order is written here once, from the ground floor up; a
// file includes headers of its own folder or of the floors below it, never of a floor above nor
// of another folder on its own floor.
#include "veldran/testing/floors.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kesp::floors_test {
namespace {

using veldran_testing::Floor;

const std::vector<Floor> kOrder = {
    // The run context (Kesp with its global scalars and arrays), the stops, the readers of the
    // problem file, the run's files and clock, the store layouts (allocation, element records)
    // and the task calls every part makes (ElementAccess).
    {"frame"},
    // The equation solvers and the arc-length control; beside them the numerical kernels
    // (shape functions, Jacobians, inversion, principal values) the element and law routines use.
    {"solvers", "numerics"},
    // The material laws of points, 3D and 2D, with the tensor maps between their forms.
    {"constitutive"},
    // The composites: mixing of their components' laws.
    {"composite"},
    // What the element families share: the input readers by dialect, load cases, fixities,
    // curves, equation numbering and bandwidth, the increment, update, convergence and energy
    // steps and the hand-over of the control blocks.
    {"elements"},
    // The results: listings, post-processor files, curves and restart records.
    {"output"},
    // The element families, side by side: none includes another.
    {"solid3d", "plane2d", "beam3d"},
    // The program shell: main program, file service, problem head and the choice of driver.
    {"shell"},
};

TEST(KespFloors, NoFileIncludesAHeaderOfAFloorAboveItsOwn) {
  const std::filesystem::path root = std::filesystem::path(KESP_TEST_DATA).parent_path().parent_path();
  const std::vector<std::string> found = veldran_testing::upward_includes(root, kOrder);
  std::string listed;
  for (const std::string& line : found) listed += line + "\n";
  EXPECT_TRUE(found.empty()) << found.size() << " includes break the order:\n" << listed;
}

}  // namespace
}  // namespace kesp::floors_test
