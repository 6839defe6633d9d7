// The built program on the problem files kept under data/reference/: every listing, post file
// and curve file it writes equals, byte for byte, the one kept with the problem file (written
// by an earlier build whose results were checked). Only the clock lines of the listing (whole
// seconds of wall time) may differ, as a loaded machine may take a second longer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "veldran/testing/run_in_folder.hpp"

namespace kesp::test::reference_runs_test {

namespace fs = std::filesystem;

struct ReferenceCase {
  const char* folder;
  int status;  // the exit status of the run
};

// Examples, models of every solver (symmetric or not, renumbered, large strains, arc-length
// types, stiffness policies, curves) and runs that end in a stop of the solution.
const ReferenceCase kCases[] = {
    {"column", 0},
    {"bridge", 0},
    {"frontal_12nodes_stop", 1},
    {"frontal_36nodes_nalgo1", 0},
    {"frontal_36nodes_symmetric_nalgo1", 0},
    {"frontal_renumbered_36nodes", 0},
    {"lu_12nodes", 0},
    {"lu_36nodes_nalgo1", 0},
    {"lu_36nodes_symmetric_nalgo1", 0},
    {"gmres_8nodes", 0},
    {"gmres_12nodes", 0},
    {"gmres_12nodes_stop", 1},
    {"gmres_36nodes_nalgo1", 0},
    {"gmres_36nodes_symmetric_nalgo1", 0},
    {"gmres_renumbered_36nodes", 0},
    {"cholesky_12nodes", 0},
    {"cholesky_36nodes_nalgo1", 0},
    {"cholesky_36nodes_symmetric_nalgo1", 0},
    {"ldlt_8nodes_large", 0},
    {"ldlt_8nodes_large_arc1_curves", 0},
    {"ldlt_8nodes_large_arc3_curves", 0},
    {"ldlt_8nodes_large_arc4_curves", 0},
    {"ldlt_8nodes_large_curves", 0},
    {"ldlt_8nodes_stop", 1},
    {"ldlt_12nodes", 0},
    {"ldlt_12nodes_arc1", 0},
    {"ldlt_12nodes_arc3", 0},
    {"ldlt_12nodes_arc4", 0},
    {"ldlt_12nodes_arc4_stop", 1},
    {"ldlt_12nodes_curves", 0},
    {"ldlt_12nodes_curves_2", 0},
    {"ldlt_12nodes_large_nlag2_curves", 0},
    {"ldlt_12nodes_stop", 1},
    {"ldlt_16nodes", 0},
    {"ldlt_27nodes", 0},
    {"ldlt_27nodes_large", 0},
    {"ldlt_27nodes_large_ncons2", 0},
    {"ldlt_27nodes_symmetric_large_ncons2", 0},
    {"ldlt_36nodes", 0},
    {"ldlt_36nodes_arc3", 0},
    {"ldlt_36nodes_arc4", 0},
    {"ldlt_36nodes_large", 0},
    {"ldlt_36nodes_large_arc2", 0},
    {"ldlt_36nodes_large_arc4", 0},
    {"ldlt_36nodes_large_nalgo3", 0},
    {"ldlt_36nodes_large_nalgo3_stop", 1},
    {"ldlt_36nodes_large_nalgo4", 0},
    {"ldlt_36nodes_nalgo1", 0},
    {"ldlt_36nodes_symmetric_nalgo1", 0},
    {"ldlt_153nodes", 0},
    {"ldlt_renumbered_16nodes", 0},
    {"ldlt_renumbered_36nodes", 0},
    // A cube pulled past yield and unloaded, one run per elasto-plastic law (its curves are
    // checked against the uniaxial solution by the plasticity tests): the laws' point records.
    {"plastic_code1_cube", 0},
    {"plastic_code2_cube", 0},
    {"plastic_code8_cube", 0},
    {"plastic_code8_nmatx2_cube", 0},
    {"plastic_code9_cube", 0},
    {"plastic_code10_cube", 0},
    {"plastic_code14_cube", 0},
};

std::string reference_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> reference_lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

bool reference_clock_line(const std::string& line) { return line.rfind(" -->>> TIEMPO ", 0) == 0; }

// "" when the files agree; else the first line that differs, both ways.
std::string reference_difference(const std::string& kept, const std::string& written) {
  if (kept == written) return "";
  const std::vector<std::string> a = reference_lines(kept), b = reference_lines(written);
  for (std::size_t i = 0; i < a.size() || i < b.size(); ++i) {
    const std::string x = i < a.size() ? a[i] : "<end of file>", y = i < b.size() ? b[i] : "<end of file>";
    if (x == y || (reference_clock_line(x) && reference_clock_line(y))) continue;
    return "line " + std::to_string(i + 1) + "\n kept:    " + x + "\n written: " + y;
  }
  // Equal lines but other bytes (line ends).
  return a.size() == b.size() && kept.size() == written.size() ? "" : "bytes differ";
}

class ReferenceRuns : public FolderTest {};

TEST_F(ReferenceRuns, ListingsPostAndCurveFilesAsKept) {
  for (const ReferenceCase& c : kCases) {
    SCOPED_TRACE(c.folder);
    const fs::path kept = fs::path(KESP_TEST_DATA) / "reference" / c.folder;
    ASSERT_TRUE(fs::is_directory(kept));
    for (const fs::directory_entry& f : fs::directory_iterator(dir_)) fs::remove_all(f.path());
    std::string problem;
    std::vector<std::string> compared;
    for (const fs::directory_entry& f : fs::directory_iterator(kept)) {
      const std::string name = f.path().filename().string();
      if (f.path().extension() == ".dts") {
        problem = name;
        fs::copy_file(f.path(), dir_ / name);
      } else {
        compared.push_back(name);
      }
    }
    ASSERT_FALSE(problem.empty());
    ASSERT_FALSE(compared.empty());
    const ProgramRun r = run(KESP_EXE, problem);
    EXPECT_EQ(r.status, c.status) << r.console;
    // The run writes no listing, post or curve file that was not kept.
    for (const fs::directory_entry& f : fs::directory_iterator(dir_)) {
      const std::string name = f.path().filename().string();
      const std::string base = problem.substr(0, problem.find('.') + 1);
      // The restart record is binary state, checked by the restart tests.
      if (name == problem || name.rfind(base, 0) != 0 || f.path().extension() == ".log" ||
          f.path().extension() == ".arc" || f.path().extension() == ".rst") {
        continue;
      }
      EXPECT_NE(std::find(compared.begin(), compared.end(), name), compared.end()) << name;
    }
    for (const std::string& name : compared) {
      ASSERT_TRUE(exists(name)) << name;
      EXPECT_EQ(reference_difference(reference_text(kept / name), read(name)), "") << name;
    }
  }
}

}  // namespace kesp::test::reference_runs_test
