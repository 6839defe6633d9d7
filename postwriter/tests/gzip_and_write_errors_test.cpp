// Compressed files read back with the system's gzip tools, files finished at program end,
// and write failures reported instead of lost.
#include <cstdio>
#include <cstdlib>

#include "pfw_test_support.hpp"

namespace pfw_test::gzip_and_write_errors_test {
namespace {

class GzipFiles : public PfwTest {};

// One stage as the converter writes it: a mesh, a Gauss-point set, a range table and
// results of the three kinds.
void write_stage() {
  begin_mesh("Plate \"A\"", 3, 3, 3);
  pfw_begin_coordinates();
  for (int32_t i = 1; i <= 50; ++i) coord(i, i * 0.125, -i / 3.0, 1e-5 * i);
  pfw_end_coordinates();
  pfw_begin_elements();
  for (int32_t e = 1; e <= 40; ++e) element(e, {e, e + 1, e + 2, 1 + e % 3});
  pfw_end_elements();
  begin_gauss("GP3", 3, "Plate \"A\"", 3, 0, 0);
  gauss_point(1.0 / 6, 1.0 / 6, 0);
  gauss_point(2.0 / 3, 1.0 / 6, 0);
  gauss_point(1.0 / 6, 2.0 / 3, 0);
  pfw_end_gauss_points();
  begin_table("Zones");
  range(0, 0.5, "low");
  range(0.5, 1, "high");
  pfw_end_range_table();
  ResultHead h;
  h.name = "Damage";
  h.analysis = "Stage 1";
  h.step = 0.0001;
  h.location = 1;
  h.gauss_set = "GP3";
  h.range_table = "Zones";
  begin_scalar(h, "d");
  for (int32_t e = 1; e <= 40; ++e) {
    for (int p = 0; p < 3; ++p) scalar(e, e * 0.01 + p);
  }
  pfw_end_result();
  begin_vector(ResultHead{}, {"X", "Y", "Z", "M"});
  for (int32_t i = 1; i <= 50; ++i) vec(i, i, -2.0 * i, 123456789.0);
  pfw_end_result();
  begin_matrix(ResultHead{}, {"a", "b", "c", "d", "e", "f"});
  matrix(3, 1, 2, 3, 4, 5, 6);
  pfw_end_result();
}

std::string zcat(const std::string& file) {
  std::string out;
  const std::string cmd = "zcat '" + file + "'";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  EXPECT_EQ(pclose(p), 0) << cmd;
  return out;
}

TEST_F(GzipFiles, GzipTextReadsBackWithZcatAsThePlainText) {
  for (int32_t kind : {0, 1}) {
    const std::string stem = kind == 0 ? "plain" : "gz";
    ASSERT_EQ(open_mesh(path(stem + ".post.msh"), kind), 0);
    ASSERT_EQ(open_results(path(stem + ".post.res"), kind), 0);
    write_stage();
    EXPECT_EQ(pfw_close_results_file(), 0);
    EXPECT_EQ(pfw_close_mesh_file(), 0);
  }
  const std::string plain_mesh = read_file(path("plain.post.msh"));
  const std::string plain_res = read_file(path("plain.post.res"));
  ASSERT_GT(plain_mesh.size(), 1000u);
  ASSERT_GT(plain_res.size(), 1000u);
  EXPECT_EQ(zcat(path("gz.post.msh")), plain_mesh);
  EXPECT_EQ(zcat(path("gz.post.res")), plain_res);
}

TEST_F(GzipFiles, BinaryFileHoldsTheSameHeaderLinesAsTheText) {
  ASSERT_EQ(open_results(path("t.post.res"), 0), 0);
  write_stage();
  ASSERT_EQ(pfw_close_results_file(), 0);
  ASSERT_EQ(open_results(path("b.post.bin"), 2), 0);
  write_stage();
  ASSERT_EQ(pfw_close_results_file(), 0);
  const std::string stream = zcat(path("b.post.bin"));
  // Every text line that is not a number line appears in the binary stream as a string
  // item: its length (text + zero byte), the text and the zero byte.
  for (const std::string& line : split_lines(read_file(path("t.post.res")))) {
    if (line.empty() || line[0] == ' ' || (line[0] >= '0' && line[0] <= '9') || line[0] == '-')
      continue;
    std::string text = line;
    if (line == "Coordinates" || line == "Elements" || line == "Values") text += " -1 Indexed";
    if (line == "Jux Post Results File 1.0") text = "JuxPostEx1.1";
    std::string item(4, '\0');
    const auto n = static_cast<uint32_t>(text.size() + 1);
    for (int b = 0; b < 4; ++b) item[b] = static_cast<char>((n >> (8 * b)) & 0xFF);
    item += text;
    item += '\0';
    EXPECT_NE(stream.find(item), std::string::npos) << line;
  }
}

// A compressed mesh file that the program never closes is still finished, with its gzip
// trailer, when the program ends.
TEST_F(GzipFiles, OpenCompressedMeshFileIsFinishedAtProgramEnd) {
  for (int32_t kind : {1, 2}) {
    const std::string file = path("end" + std::to_string(kind) + ".msh");
    EXPECT_EXIT(
        {
          pfw_context() = PfwContext{};
          if (open_mesh(file, kind) != 0) std::exit(3);
          begin_mesh("m", 3, 1, 1);
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string content = zcat(file);
    EXPECT_NE(content.find("MESH \"m\" dimension 3 ElemType Point Nnode 1"), std::string::npos)
        << kind;
  }
}

class WriteErrors : public PfwTest {};

// A full disk: the open succeeds, the failure shows once buffered bytes reach the device.
// It must come back from the writing calls and from the close, never as success.
TEST_F(WriteErrors, FullDeviceIsReportedByWritesAndByTheClose) {
  for (int32_t kind : {0, 1, 2}) {
    for (bool mesh_role : {false, true}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << (mesh_role ? " mesh" : " results"));
      pfw_context() = PfwContext{};
      const int32_t open_rc =
          mesh_role ? open_mesh("/dev/full", kind) : open_results("/dev/full", kind);
      ASSERT_EQ(open_rc, 0);
      if (mesh_role) {
        // Little data: only the close can find out.
        EXPECT_EQ(begin_mesh("m", 3, 1, 1), 0);
        EXPECT_NE(pfw_close_mesh_file(), 0);
        continue;
      }
      begin_scalar(ResultHead{});
      int32_t failures = 0;
      uint32_t x = 12345;
      for (int32_t i = 1; i <= 200000 && failures == 0; ++i) {
        x = x * 1103515245u + 12345u;  // values that do not compress away
        failures += scalar(i, static_cast<double>(x) / 7.0) != 0;
      }
      EXPECT_GT(failures, 0);
      EXPECT_NE(pfw_end_result(), 0);  // every later write fails as well
      EXPECT_NE(pfw_close_results_file(), 0);
      EXPECT_EQ(pfw_close_results_file(), 1);
    }
  }
}

}  // namespace
}  // namespace pfw_test::gzip_and_write_errors_test
