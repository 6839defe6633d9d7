// Export records of LBST sets and their import: renumbered nodes, tables carried over or
// released, overwritten layers, and the refusals of a file that does not fit the model.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "lbst_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::test::lbst_export_test {
namespace {

// A patch on section 4 (three Mises layers) whose element 2 holds a table.
struct Exported {
  // Built with its reference pass already run, so the constructor body only adds what the export
  // must carry: one table and one angle.
  LbstModel md{4, 0.0, kPatch, true};
  std::stringstream file;
  Exported() {
    // Each row is a layer number and its four values, so the table of element 2 holds 1 to 12 in
    // layer order and value i can be checked as i + 1.
    open_input_text(md.t().c_input, "INTERNAL\nNUMEL 2\n1 1 2 3 4\n2 5 6 7 8\n3 9 10 11 12\nEND_INTERNAL\n");
    INIG14(md.t(), *md.set, 0);
    // A nonzero angle on one element shows that the angle is read from the file and not left at
    // its default.
    md.set->elems[2].angle = 30.0;
    veldran::RecordWriter w(file, "export");
    EXPO14(md.t(), *md.set, 1, nullptr, &w);
  }
};

// Reads records 1 and 2 as the import does before the elements, and returns the reader.
veldran::RecordReader header_read(std::stringstream& file, int& nelem) {
  veldran::RecordReader r(file, "export");
  // The checks are EXPECT because ASSERT cannot be used in a function that returns a value.
  EXPECT_TRUE(r.next_record());
  EXPECT_EQ(r.get_int(), 14);
  // The name fills a field of 30 characters: 5 letters and 25 blanks.
  EXPECT_EQ(r.get_text(30), "SHEET" + std::string(25, ' '));
  EXPECT_TRUE(r.next_record());
  nelem = r.get_int();
  EXPECT_EQ(r.get_real(), 0.0);
  EXPECT_TRUE(r.get_logical());
  EXPECT_TRUE(r.get_logical());
  return r;
}

TEST(LbstExport, UnformattedRoundTripWithShiftedNodeLabels) {
  Exported x;
  int nelem = 0;
  veldran::RecordReader r = header_read(x.file, nelem);
  ASSERT_EQ(nelem, 4);
  // The importing model numbers the same nodes 1001 to 1006.
  LbstModel to(4, 0.0, {}, true);
  // The file holds the old labels: label 4 plus 1000 gives 1004, which is node 4 here.
  for (int n = 1; n <= 6; ++n) to.t().npo.LABEL(n) = 1000 + n;
  ELE14_SET imported;
  LbstImport imp;
  imp.in = &r;
  imp.renumber = LbstImport::add;
  imp.renumber_value = 1000;
  imp.internal = true;
  IMPO14(to.t(), imported, nelem, imp);
  ASSERT_EQ(imported.NELEM, 4);
  EXPECT_FALSE(imported.patch_done);
  for (std::size_t k = 0; k < 4; ++k) {
    const ELE14_ELM& a = x.md.set->elems[k];
    const ELE14_ELM& b = imported.elems[k];
    EXPECT_EQ(b.NUMEL, a.NUMEL);
    EXPECT_EQ(b.isec, a.isec);
    EXPECT_EQ(b.angle, a.angle);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(to.t().npo.LABEL(b.lnods[j]), 1000 + a.lnods[j]);
    // Index 1 is element 2, the one with a table; a negative gauss means no table.
    EXPECT_EQ(b.gauss >= 0, k == 1) << k;
  }
  // gauss is an offset into the pool of its own set, so it is added to the imported pool and not
  // compared with the exporter's offset.
  const double* g = imported.gauss_pool.data() + imported.elems[1].gauss;
  for (int i = 0; i < 12; ++i) EXPECT_EQ(g[i], i + 1.0);
  // Ten results for each of the four elements.
  EXPECT_EQ(imported.elem_res.size(), 40u);
}

TEST(LbstExport, OverwriteChangesOnlyTheTablesInTheFile) {
  // A file of two elements: element 1 with two of its three layers, element 2 with (0, 0).
  std::stringstream file;
  {
    // The inner block ends the writer before the stream is read.
    veldran::RecordWriter w(file, "export");
    for (int label : {1, 2}) {
      w.begin().put_int(label == 1 ? 7 : 2).put_int(4);
      for (int k = 0; k < 6; ++k) w.put_int(k + 1);
      w.put_real(0.0).end();
      if (label == 1) {
        // Four values on each of two layers: the eight reals -1 to -8 follow, negative to stand
        // apart from the 1 to 12 already in the table.
        w.begin().put_int(4).put_int(2).end();
        w.begin();
        for (int i = 0; i < 8; ++i) w.put_real(-1.0 - i);
        w.end();
      } else {
        w.begin().put_int(0).put_int(0).end();
      }
    }
  }
  LbstModel md(4, 0.0, kPatch, true);
  // Both elements start with a table, so that a kept layer and a released table can each be seen.
  open_input_text(md.t().c_input,
                  "INTERNAL\nNUMEL 1\n1 1 2 3 4\n2 5 6 7 8\n3 9 10 11 12\nNUMEL 2\n1 0 0 0 1\n2 0 0 0 1\n3 0 0 0 1\n"
                  "END_INTERNAL\n");
  INIG14(md.t(), *md.set, 0);
  // A copy, not a reference, or the later comparison would be of the nodes with themselves.
  const auto nodes = md.set->elems[0].lnods;
  veldran::RecordReader r(file, "export");
  LbstImport imp;
  imp.in = &r;
  imp.overwrite = true;
  imp.internal = true;
  IMPO14(md.t(), *md.set, 2, imp);
  const ELE14_ELM& e = md.set->elems[0];
  EXPECT_EQ(e.NUMEL, 1);  // the label of the file (7) is only reported
  EXPECT_EQ(e.lnods, nodes);
  EXPECT_NE(md.m.log.str().find(" import set element label changed from      1 to      7"), std::string::npos)
      << md.m.log.str();
  // Taken after the import, since a pointer into the pool would dangle if the vector grew.
  const double* g = md.set->gauss_pool.data() + e.gauss;
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g[i], -1.0 - i);
  for (int i = 8; i < 12; ++i) EXPECT_EQ(g[i], i + 1.0) << "layer 3 is kept";
  EXPECT_LT(md.set->elems[1].gauss, 0) << "(0, 0) releases the table";
}

TEST(LbstExport, FormattedForms) {
  LbstModel md(1, 0.0, {{1, 2, 3}}, true);  // elastic: no tables
  // The header expected below still shows NREQS = 0 and ANGLE 0; only the element line carries the
  // 12.5.
  md.set->NREQS = 1;
  md.set->elems[0].angle = 12.5;
  std::ostringstream text;
  EXPO14(md.t(), *md.set, 1, &text, nullptr);
  EXPECT_EQ(text.str(), "INTERNAL\nEND_INTERNAL\n");
  text.str("");
  EXPO14(md.t(), *md.set, 0, &text, nullptr);
  EXPECT_EQ(text.str(),
            "  ELS_NAME:SHEET  ELM_TYPE: LBST   NELEM:           1\n"
            "          NREQS = 0   ANGLE:                     0\n"
            "           1           1              1           2           3                 12.5\n");
}

TEST(LbstExport, DataFileTablesReadBackAsInternalVariables) {
  // The internal-variable block of the data-file form, read by the set's initial values, gives
  // each layer its four values back (as plastic strains, never as stresses).
  Exported x;
  double* table = x.md.set->gauss_pool.data() + x.md.set->elems[1].gauss;
  // A value such as 1/7 has no finite decimal form, so the exact comparison below holds only if
  // the text carries enough digits to restore each double.
  for (int i = 0; i < 12; ++i) table[i] = (i + 1) / 7.0;
  std::ostringstream text;
  EXPO14(x.md.t(), *x.md.set, 1, &text, nullptr);
  LbstModel to(4, 0.0, kPatch, true);
  open_input_text(to.t().c_input, text.str());
  INIG14(to.t(), *to.set, 0);
  EXPECT_EQ(to.set->init_pending, 0);
  const ELE14_ELM& e = to.set->elems[1];
  ASSERT_GE(e.gauss, 0);
  // The loop below uses one stride, e.nvar, for both tables, so the two must agree first.
  ASSERT_EQ(e.nvar, x.md.set->elems[1].nvar);
  const double* back = to.set->gauss_pool.data() + e.gauss;
  for (int l = 0; l < 3; ++l)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back[l * e.nvar + i], table[l * e.nvar + i]) << l << " " << i;
}

TEST(LbstExport, RefusedImports) {
  struct Case {
    const char* what;
    LbstImport::Renumber renumber;
    int value;
    // Values per layer and number of layers, in file order; section 4 takes 4 and 3, so (4, 4) and
    // (5, 1) each break one limit.
    int nvar, ncol;
    std::string message;
  };
  const Case cases[] = {
      {"node unknown after renumbering", LbstImport::add, 50, 0, 0, "IMPO14: element 1 names node 51, which is not in the mesh"},
      {"more layers than the section", LbstImport::none, 0, 4, 4, "error in NLAYR or NVARE"},
      {"more values than the section", LbstImport::none, 0, 5, 1, "error in NLAYR or NVARE"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    std::stringstream file;
    {
      veldran::RecordWriter w(file, "export");
      // Nodes 1, 2, 3 and three empty slots; adding 50 turns node 1 into 51, beyond the six nodes
      // of the mesh.
      w.begin().put_int(1).put_int(4).put_int(1).put_int(2).put_int(3).put_int(0).put_int(0).put_int(0).put_real(0.0).end();
      // No record of values follows, so the refusal has to come from the two counts alone.
      w.begin().put_int(k.nvar).put_int(k.ncol).end();
    }
    LbstModel md(4, 0.0, {}, true);
    ELE14_SET set;
    veldran::RecordReader r(file, "export");
    LbstImport imp;
    imp.in = &r;
    imp.renumber = k.renumber;
    imp.renumber_value = k.value;
    imp.internal = true;
    EXPECT_EQ(stop_message([&] { IMPO14(md.t(), set, 1, imp); }), k.message);
  }
}

}  // namespace
}  // namespace tarsk::test::lbst_export_test
