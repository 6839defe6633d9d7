// Return codes of the flat interface and of the writers, and what state they leave behind.
#include <functional>

#include "pfw_test_support.hpp"
#include "postwriter/post_writer.hpp"

namespace pfw_test::return_codes_test {
namespace {

// Named as a class of its own so that a Step can take the fixture as its argument and reach
// path().
class ReturnCodes : public PfwTest {};

using Step = std::function<int32_t(ReturnCodes&)>;

// Runs short call sequences and compares every status: 0 for success, 1 for a role that is already
// open or not open, 2 for an unknown kind and 4 for a file that cannot be opened.
TEST_F(ReturnCodes, OpenAndCloseCodes) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<int32_t> codes;
  };
  auto open_m = [](std::string name, int32_t kind) -> Step {
    // Captures by copy, because the step runs long after the arguments of open_m are gone.
    return [=](ReturnCodes& t) { return open_mesh(t.path(name), kind); };
  };
  auto open_r = [](std::string name, int32_t kind) -> Step {
    return [=](ReturnCodes& t) { return open_results(t.path(name), kind); };
  };
  const Step close_m = [](ReturnCodes&) { return pfw_close_mesh_file(); };
  const Step close_r = [](ReturnCodes&) { return pfw_close_results_file(); };
  // The scratch folder starts empty, so these parent folders do not exist and the open fails for
  // each kind.
  const std::string bad = "no/such/folder/f";
  // codes[i] is the status expected from steps[i]. Failed opens must leave the role free: after
  // three results of 4, closing gives 1 and a good open gives 0. The two roles are independent, so
  // a results file and a mesh file can be open together.
  const Case cases[] = {
      {"mesh opened twice", {open_m("a", 0), open_m("b", 0), close_m}, {0, 1, 0}},
      {"results opened twice", {open_r("a", 2), open_r("b", 0), close_r}, {0, 1, 0}},
      {"bad kind, then a good open",
       {open_r("a", 3), open_r("a", -1), open_m("m", 7), open_r("a", 0), open_m("m", 1)},
       {2, 2, 2, 0, 0}},
      {"no file open to close", {close_r, close_m}, {1, 1}},
      {"closed twice", {open_r("a", 1), open_m("m", 0), close_r, close_r, close_m, close_m},
       {0, 0, 0, 1, 0, 1}},
      {"unwritable path, every kind, then a good open of the role",
       {open_r(bad, 0), open_r(bad, 1), open_r(bad, 2), close_r, open_r("a", 0),
        open_m(bad, 0), open_m(bad, 1), open_m(bad, 2), close_m, open_m("m", 2)},
       {4, 4, 4, 1, 0, 4, 4, 4, 1, 0}},
      {"a folder is not a file", {open_r(".", 0), open_m(".", 2)}, {4, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Some cases end with files still open. A new context drops those writers, so the next case
    // starts with both roles free and can reuse the same names.
    pfw_context() = PfwContext{};
    // The loop below indexes both lists with one counter, so a mismatch has to stop the test
    // first.
    ASSERT_EQ(c.steps.size(), c.codes.size());
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(c.steps[i](*this), c.codes[i]) << "step " << i;
    }
  }
}

TEST_F(ReturnCodes, SecondOpenLeavesTheFirstFileOpenAndUntouched) {
  ASSERT_EQ(open_mesh(path("first.msh"), 0), 0);
  EXPECT_EQ(open_mesh(path("second.msh"), 0), 1);
  // The second open is refused before any file is created, so a rejected call cannot truncate an
  // existing file.
  EXPECT_FALSE(std::filesystem::exists(path("second.msh")));
  EXPECT_EQ(begin_mesh("m", 3, 1, 1), 0);
  EXPECT_EQ(pfw_close_mesh_file(), 0);
  EXPECT_EQ(split_lines(read_file(path("first.msh"))),
            (std::vector<std::string>{"Jux Post Results File 1.0",
                                      "MESH \"m\" dimension 3 ElemType Point Nnode 1"}));
}

// Every call that needs a file returns 1 and writes nothing when that file is not open.
TEST_F(ReturnCodes, CallsWithoutTheirFileReturnOne) {
  const std::vector<std::pair<const char*, std::function<int32_t()>>> calls = {
      {"begin_mesh", [] { return begin_mesh("m", 3, 3, 3); }},
      {"begin_coordinates", [] { return pfw_begin_coordinates(); }},
      {"write_coordinates", [] { return coord(1, 0, 0, 0); }},
      {"end_coordinates", [] { return pfw_end_coordinates(); }},
      {"begin_elements", [] { return pfw_begin_elements(); }},
      {"write_element", [] { return element(1, {1, 2, 3, 1}); }},
      {"end_elements", [] { return pfw_end_elements(); }},
      {"begin_gauss_points", [] { return begin_gauss("g", 3, "m", 1, 0, 1); }},
      {"write_gauss_point", [] { return gauss_point(0, 0, 0); }},
      {"end_gauss_points", [] { return pfw_end_gauss_points(); }},
      {"begin_range_table", [] { return begin_table("t"); }},
      {"write_range", [] { return range(0, 1, "r"); }},
      {"end_range_table", [] { return pfw_end_range_table(); }},
      {"begin_scalar_result", [] { return begin_scalar(ResultHead{}, "c"); }},
      {"begin_vector_result", [] { return begin_vector(ResultHead{}, {"a", "b", "c", "d"}); }},
      {"begin_matrix_result",
       [] { return begin_matrix(ResultHead{}, {"a", "b", "c", "d", "e", "f"}); }},
      {"write_scalar", [] { return scalar(1, 1); }},
      {"write_vector", [] { return vec(1, 1, 2, 3); }},
      {"write_matrix", [] { return matrix(1, 1, 2, 3, 4, 5, 6); }},
      {"end_result", [] { return pfw_end_result(); }},
      {"close_results_file", [] { return pfw_close_results_file(); }},
      {"close_mesh_file", [] { return pfw_close_mesh_file(); }},
  };
  // SetUp has just installed an empty context, so neither role is open for these calls.
  for (const auto& [name, call] : calls) EXPECT_EQ(call(), 1) << name;

  // With only a mesh file open, the results-file calls still return 1 and the mesh file
  // receives none of their lines.
  ASSERT_EQ(open_mesh(path("only.msh"), 0), 0);
  // Relies on the order of the table: entries 0 to 6 are mesh calls, which would succeed now, and
  // the last two are the closes. With 22 entries this covers 7 to 19, from begin_gauss_points to
  // end_result. A new entry must be placed with these bounds in mind.
  for (std::size_t i = 7; i < calls.size() - 2; ++i) {
    EXPECT_EQ(calls[i].second(), 1) << calls[i].first;
  }
  EXPECT_EQ(pfw_close_mesh_file(), 0);
  // The header line written at the open is the only content, so none of the refused calls was
  // diverted into the mesh file.
  EXPECT_EQ(read_file(path("only.msh")), "Jux Post Results File 1.0\n");
}

TEST_F(ReturnCodes, MeshTargetFollowsOpensAndCloses) {
  ASSERT_EQ(open_results(path("r"), 0), 0);
  // With no mesh file open, the mesh header goes to the results file, which becomes the mesh
  // target.
  EXPECT_EQ(begin_mesh("inResults", 3, 1, 1), 0);
  ASSERT_EQ(open_mesh(path("m"), 0), 0);
  EXPECT_EQ(pfw_begin_coordinates(), 0);  // the open mesh file is the target now
  EXPECT_EQ(pfw_close_mesh_file(), 0);
  // The target is chosen anew at this call, not remembered from begin_coordinates. The block
  // therefore opens in one file and its end line lands in the other, as the two expected contents
  // show.
  EXPECT_EQ(pfw_end_coordinates(), 0);  // back to the results file
  EXPECT_EQ(pfw_close_results_file(), 0);
  EXPECT_EQ(pfw_begin_elements(), 1);  // nothing left to write to
  EXPECT_EQ(split_lines(read_file(path("r"))),
            (std::vector<std::string>{"Jux Post Results File 1.0",
                                      "MESH \"inResults\" dimension 3 ElemType Point Nnode 1",
                                      "End Coordinates"}));
  EXPECT_EQ(split_lines(read_file(path("m"))),
            (std::vector<std::string>{"Jux Post Results File 1.0", "Coordinates"}));
}

// A writer whose file opens but whose header line is refused.
class HeaderRefusingWriter final : public veldran::PostWriter {
 public:
  // The counter lives in the test, because the writer is owned and destroyed by the library before
  // the test can ask it anything.
  explicit HeaderRefusingWriter(int* closes) : closes_(closes) {}
  int32_t open(const std::string&) override { return 0; }
  int32_t close() override {
    ++*closes_;
    return 0;
  }
  int32_t flush() override { return 0; }
  int32_t vectorsCarryModulus() const override { return 0; }
  // The inherited writeHeader goes through writeLine, so refusing lines here is what makes the
  // header fail after a successful open.
  int32_t writeLine(std::string_view) override { return 1; }
  int32_t writeValues(int32_t, int32_t, const double*) override { return 1; }
  int32_t writeElement(int32_t, int32_t, const int32_t*) override { return 1; }

 private:
  int* closes_;
};

TEST_F(ReturnCodes, RefusedHeaderClosesTheFileAndFreesTheRole) {
  using veldran::PfwRole;
  int closes = 0;
  PfwContext& c = pfw_context();
  // Gives the mesh target something to fall back to when the mesh writer is refused.
  ASSERT_EQ(open_results(path("r"), 0), 0);
  // Status 5 marks a refused header and differs from 4, an open that failed. The writer's own
  // status of 1 is not passed through.
  EXPECT_EQ(veldran::pfw_install_writer(c, PfwRole::mesh,
                                        std::make_unique<HeaderRefusingWriter>(&closes), "m"),
            5);
  // The file was opened, so it must be closed explicitly, and exactly once, before the writer is
  // dropped.
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(c.meshFile, nullptr);
  // The target must not keep pointing at the discarded writer; it returns to the open results
  // file.
  EXPECT_EQ(c.meshTarget, c.resultsFile.get());
  // This mesh file stays open and serves as the mesh target in the second half.
  EXPECT_EQ(open_mesh(path("m"), 0), 0);  // the role is free again

  EXPECT_EQ(pfw_close_results_file(), 0);
  EXPECT_EQ(veldran::pfw_install_writer(c, PfwRole::results,
                                        std::make_unique<HeaderRefusingWriter>(&closes), "r"),
            5);
  // One close for each of the two refused writers.
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(c.resultsFile, nullptr);
  // Losing the results writer leaves the open mesh file as the target.
  EXPECT_EQ(c.meshTarget, c.meshFile.get());
  EXPECT_EQ(open_results(path("r"), 0), 0);
}

TEST_F(ReturnCodes, WritersMadeByKind) {
  for (int32_t kind : {-1, 3, 100}) EXPECT_EQ(veldran::createPostWriter(kind), nullptr) << kind;
  struct Case {
    int32_t kind;
    // 1 when a vector record carries the modulus as a fourth number, which holds only for the
    // binary kind.
    int32_t carries_modulus;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}}) {
    SCOPED_TRACE(c.kind);
    auto w = veldran::createPostWriter(c.kind);
    ASSERT_NE(w, nullptr);
    // An id equal to lastId is left out of a record. Starting from -1 makes a first id such as 1
    // count as new.
    EXPECT_EQ(w->lastId, -1);
    EXPECT_EQ(w->nnode, 0);
    EXPECT_EQ(w->vectorsCarryModulus(), c.carries_modulus);
    // Never opened: nothing is written and every operation reports it.
    const double v[3] = {1, 2, 3};
    const int32_t n[2] = {1, 2};
    // These calls run before any open, and each must return 1 rather than touch a stream that does
    // not exist.
    EXPECT_EQ(w->close(), 1);
    EXPECT_EQ(w->flush(), 1);
    EXPECT_EQ(w->writeHeader(), 1);
    EXPECT_EQ(w->writeLine("x"), 1);
    EXPECT_EQ(w->beginValues(), 1);
    EXPECT_EQ(w->endValues(), 1);
    EXPECT_EQ(w->writeValues(1, 3, v), 1);
    EXPECT_EQ(w->writeTriple(1, 2, 3), 1);
    EXPECT_EQ(w->writePair(1, 2), 1);
    EXPECT_EQ(w->writeElement(1, 2, n), 1);
    // Opened, flushed and closed once; the second close finds no stream.
    ASSERT_EQ(w->open(path("k")), 0);
    EXPECT_EQ(w->writeHeader(), 0);
    EXPECT_EQ(w->flush(), 0);
    EXPECT_EQ(w->close(), 0);
    EXPECT_EQ(w->close(), 1);
  }
}

}  // namespace
}  // namespace pfw_test::return_codes_test
