/*
 * Lets tests call the pointer-based flat functions with plain values and read the resulting files
 * back. The wrappers pass the library's status through unchanged and act on the one shared
 * context, so calls must follow the order of the file being written: open, begin, write, end,
 * close. PfwTest replaces that context before and after each test and provides the folder the
 * files go into. The readers expect a closed file, since an open writer may still hold buffered
 * bytes.
 */
#pragma once
// Helpers of the writer-library tests: a fresh library state and a scratch folder per test,
// value-taking wrappers of the flat functions, and readers of plain and gzip files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "postwriter/pfw.hpp"
#include "postwriter/pfw_context.hpp"

namespace pfw_test {

using veldran::pfw_context;
using veldran::PfwContext;

// A text field that is absent: it begins with four zero bytes.
inline const std::string kAbsent(8, '\0');

// Counts zero bytes as well, so kAbsent is passed with length 8.
inline int32_t len(const std::string& s) { return static_cast<int32_t>(s.size()); }

// The flat functions take numbers by address. Pointing at the by-value parameter is enough for the
// duration of the call, and the same holds for the wrappers below.
inline int32_t open_mesh(const std::string& path, int32_t kind) {
  return pfw_open_mesh_file(path.data(), len(path), &kind);
}
inline int32_t open_results(const std::string& path, int32_t kind) {
  return pfw_open_results_file(path.data(), len(path), &kind);
}
inline int32_t begin_mesh(const std::string& name, int32_t dim, int32_t type, int32_t nnode) {
  return pfw_begin_mesh(name.data(), len(name), &dim, &type, &nnode);
}
inline int32_t coord(int32_t id, double x, double y, double z) {
  return pfw_write_coordinates(&id, &x, &y, &z);
}
// No count is passed on, so the list must hold as many node ids as the mesh header announced, then
// the material number: four entries for a three-node mesh.
inline int32_t element(int32_t id, std::vector<int32_t> nodes_and_material) {
  return pfw_write_element(&id, nodes_and_material.data());
}
inline int32_t begin_gauss(const std::string& name, int32_t type, const std::string& mesh,
                           int32_t npoints, int32_t nodes_included, int32_t internal) {
  return pfw_begin_gauss_points(name.data(), len(name), &type, mesh.data(), len(mesh), &npoints,
                                &nodes_included, &internal);
}
inline int32_t gauss_point(double x, double y, double z) {
  return pfw_write_gauss_point(&x, &y, &z);
}
inline int32_t begin_table(const std::string& name) {
  return pfw_begin_range_table(name.data(), len(name));
}
inline int32_t range(double lo, double hi, const std::string& name) {
  return pfw_write_range(&lo, &hi, name.data(), len(name));
}

// The header fields of a result; every text is a raw field (blank padding, zero bytes).
struct ResultHead {
  // The defaults produce the header Result "R" "A" 1 with OnNodes, with no Gauss-point set or
  // range table.
  std::string name = "R";
  std::string analysis = "A";
  double step = 1.0;
  int32_t location = 0;
  std::string gauss_set = kAbsent;
  std::string range_table = kAbsent;
};

inline int32_t begin_scalar(const ResultHead& h, const std::string& component = kAbsent) {
  return pfw_begin_scalar_result(h.name.data(), len(h.name), h.analysis.data(), len(h.analysis),
                                 &h.step, &h.location, h.gauss_set.data(), len(h.gauss_set),
                                 h.range_table.data(), len(h.range_table), component.data(),
                                 len(component));
}
// Needs four names: three components and the modulus.
inline int32_t begin_vector(const ResultHead& h, const std::vector<std::string>& c) {
  return pfw_begin_vector_result(h.name.data(), len(h.name), h.analysis.data(), len(h.analysis),
                                 &h.step, &h.location, h.gauss_set.data(), len(h.gauss_set),
                                 h.range_table.data(), len(h.range_table), c.at(0).data(),
                                 len(c[0]), c.at(1).data(), len(c[1]), c.at(2).data(), len(c[2]),
                                 c.at(3).data(), len(c[3]));
}
// Needs six names, one per value passed to matrix().
inline int32_t begin_matrix(const ResultHead& h, const std::vector<std::string>& c) {
  return pfw_begin_matrix_result(
      h.name.data(), len(h.name), h.analysis.data(), len(h.analysis), &h.step, &h.location,
      h.gauss_set.data(), len(h.gauss_set), h.range_table.data(), len(h.range_table),
      c.at(0).data(), len(c[0]), c.at(1).data(), len(c[1]), c.at(2).data(), len(c[2]),
      c.at(3).data(), len(c[3]), c.at(4).data(), len(c[4]), c.at(5).data(), len(c[5]));
}
inline int32_t scalar(int32_t id, double v) { return pfw_write_scalar(&id, &v); }
// Takes no modulus, although begin_vector names one; the binary tests expect the library to derive
// it.
inline int32_t vec(int32_t id, double x, double y, double z) {
  return pfw_write_vector(&id, &x, &y, &z);
}
inline int32_t matrix(int32_t id, double a, double b, double c, double d, double e, double f) {
  return pfw_write_matrix(&id, &a, &b, &c, &d, &e, &f);
}

// Binary mode keeps the bytes unchanged. A file that cannot be opened reads as an empty string.
inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The uncompressed content of a gzip file.
inline std::string gunzip_file(const std::filesystem::path& p) {
  std::string out;
  // zlib also passes uncompressed files through as they are, so a test that cares about
  // compression has to look at the raw bytes.
  gzFile f = gzopen(p.c_str(), "rb");
  if (!f) return out;
  char buf[4096];
  int n;
  while ((n = gzread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  // The loop ends on 0 at the end of the data and on -1 for an error, so a damaged file yields
  // what was decoded up to that point.
  gzclose(f);
  return out;
}

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    // A last line without a newline still counts, while a closing newline adds no empty line:
    // "a\n\nb\n" gives "a", "" and "b".
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// A fresh library state and an empty scratch folder for every test; both are cleared
// again afterwards, so that no writer outlives its test.
class PfwTest : public ::testing::Test {
 protected:
  void SetUp() override {
    veldran::pfw_context() = veldran::PfwContext{};
    std::string tmpl = (std::filesystem::temp_directory_path() / "pfwtestXXXXXX").string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable string, and dir_
    // can be set only afterwards.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // Dropping the writers first releases their files before the folder is deleted.
    veldran::pfw_context() = veldran::PfwContext{};
    std::error_code ec;
    // The overload with an error code does not throw, so a failed cleanup does not fail the test.
    std::filesystem::remove_all(dir_, ec);
  }

 public:
  // Public because the step functions in the return-code tests call it through a fixture
  // reference, where a protected member would not be accessible.
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

 protected:
  std::filesystem::path dir_;
};

}  // namespace pfw_test
