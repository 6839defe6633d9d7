#include "veldran/testing/floors.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace veldran::floors_test {
namespace {

namespace fs = std::filesystem;
using veldran_testing::Floor;
using veldran_testing::upward_includes;

// A small program tree: run/ on the ground, elements/ above it with two families side by side,
// driver/ on top.
class FloorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("veldran-floors-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    put("run/context.hpp", "#pragma once\n#include <vector>\n");
    put("elements/frame.hpp", "#pragma once\n#include \"run/context.hpp\"\n");
    put("elements/lbst/lbst.hpp", "#pragma once\n#include \"elements/frame.hpp\"\n");
    put("elements/bsq/bsq.cpp", "#include \"bsq.hpp\"\n#include \"../frame.hpp\"\n");
    put("elements/bsq/bsq.hpp", "#pragma once\n");
    put("driver/main_loop.cpp", "#include \"elements/lbst/lbst.hpp\"\n#include \"zlib.h\"\n");
    put("main.cpp", "#include \"driver/main_loop.cpp\"\n");
    put("tests/any_test.cpp", "#include \"driver/main_loop.cpp\"\n");
  }
  void TearDown() override { fs::remove_all(root_); }

  void put(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / rel).parent_path());
    std::ofstream(root_ / rel) << text;
  }

  const std::vector<Floor> order_ = {{"run"}, {"elements"}, {"elements/lbst", "elements/bsq"},
                                     {"driver"}};
  fs::path root_;
};

TEST_F(FloorsTest, ATreeThatKeepsItsOrderHasNoFinding) {
  EXPECT_TRUE(upward_includes(root_, order_).empty());
}

// Each case adds one file to the tree above and names the one finding it must give.
TEST_F(FloorsTest, EachBreachIsNamedWithFileAndInclude) {
  struct Case {
    const char* file;
    const char* text;
    const char* finding;
  };
  const Case cases[] = {
      {"run/up.hpp", "#include \"driver/main_loop.cpp\"\n",
       "run/up.hpp: include \"driver/main_loop.cpp\" (\"driver\" stands above \"run\")"},
      {"elements/lbst/side.cpp", "  #  include \"elements/bsq/bsq.hpp\"\n",
       "elements/lbst/side.cpp: include \"elements/bsq/bsq.hpp\" (\"elements/bsq\" stands beside "
       "\"elements/lbst\" on one floor)"},
      {"elements/family.cpp", "#include \"lbst/lbst.hpp\"\n",
       "elements/family.cpp: include \"lbst/lbst.hpp\" (\"elements/lbst\" stands above "
       "\"elements\")"},
      {"output/writer.cpp", "#include \"run/context.hpp\"\n",
       "output/writer.cpp: lies in no folder of the order"},
      {"run/stray.cpp", "#include \"misc/x.hpp\"\n",
       "run/stray.cpp: include \"misc/x.hpp\" (a header in no folder of the order)"},
  };
  put("misc/x.hpp", "#pragma once\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    put(c.file, c.text);
    const auto found = upward_includes(root_, order_, {"tests", "misc"});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], c.finding);
    fs::remove(root_ / c.file);
  }
}

}  // namespace
}  // namespace veldran::floors_test
