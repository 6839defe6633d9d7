// Contact files written from a run context: the initial check's report and pair post files,
// and the averaging of the pair forces and pressures in ".ctc" and ".fc4", with the files
// continued after a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contact/contact_files.hpp"
#include "contact/contact_step.hpp"
#include "contact_fixture.hpp"
#include "input/file_manager.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::contact_files_test {
namespace {

using test::ContactNode;
using test::ContactRun;
using test::grid_nodes;

// DIE: the 3 x 3 grid (z = 0, normal +z). SKIN: a square of nodes 10..13 (two segments)
// over it with node 10 at depth Z10 and the others 0.5 above; FOLD: a surface against itself.
std::vector<ContactNode> nodes(double z10) {
  std::vector<ContactNode> v = grid_nodes(3, 3);
  for (const ContactNode& n : std::vector<ContactNode>{{10, 0.3, 0.2, z10}, {11, 1.3, 0.2, 0.5}, {12, 1.3, 1.2, 0.5},
                                                        {13, 0.3, 1.2, 0.5}})
    v.push_back(n);
  return v;
}

const std::string kBlock =
    "CONTROL IWRIC=1\n"
    "PAIR_INFO\n"
    "IPAIR='FIRST PAIR' SLAVE=SKIN MASTER=DIE INDCON=0 NPENAL=1 TPENAL=1 STATIC=0 PRESS\n"
    "IPAIR=SECOND SLAVE=SKIN MASTER=DIE INDCON=0 NPENAL=1 TPENAL=1 STATIC=0 CUTOFF=0.04\n"
    "IPAIR=SELF SLAVE=DIE MASTER=DIE INDCON=0 NPENAL=1 TPENAL=1 STATIC=0\n"
    "END_PAIR_INFO\n"
    "ISURF=SKIN\nDENSIT=0 NCNOD=0 NSEGM=1\nELEMENTS\n10 11 12 13\nEND_ELEMENTS\nEND_SURFACE\n"
    "ISURF=DIE\nDENSIT=0\nELEMENTS\n1 2 5 4\n2 3 6 5\n4 5 8 7\n5 6 9 8\nEND_ELEMENTS\nEND_SURFACE\n"
    "NEXT_BLOCK\n";

struct FileRun : ContactRun {
  test::TempDir d;
  explicit FileRun(double z10) : ContactRun(nodes(z10)) {
    t.c_input.FILE_PREFIX = d.prefix();
    t.c_input.BASE_NAME = "run_s1";
    t.c_input.console = &console;
  }
};

TEST(ContactInitialCheck, ReportAndPairPostFiles) {
  FileRun r(-0.01);
  ASSERT_EQ(r.read(kBlock), "");
  CONTA4(r.t, "INITIA", 0);
  for (const PAIR4& p : r.t.cont4.pairs) EXPECT_TRUE(p.INITED) << p.NAME;
  // The same penetration in both two-surface pairs, reported in pair order in one file; the
  // self-contact of a flat die has none.
  const std::string pad = std::string(30, ' ');
  auto block = [&](const std::string& pair) {
    return " Initial penetrations in pair:" + cont4_name30(pair) + "\n   Master Surface            :" +
           cont4_name30("DIE") + "\n   Slave Surface             :" + cont4_name30("SKIN") +
           "\n   Number of penetrated nodes:       1\n\n   Node   Penetration\n" + std::string(11, ' ') +
           "10 -1.000000000000000E-002\n";
  };
  EXPECT_EQ(r.d.read("run_s1.pai"), block("FIRST PAIR") + block("SECOND"));
  EXPECT_EQ(r.console.str(), "\n WARNING Initial Penetrations in pair: FIRST PAIR\n\n WARNING Initial Penetrations in pair: SECOND\n");
  // Node 11 lies 0.5 above the die: near within the check distance 1, far beyond 10 cut-offs.
  EXPECT_GT(r.pair(0).ISTATE(1, 2), 0);
  EXPECT_LT(r.pair(1).ISTATE(1, 2), -1000000);

  // The pair name keeps its inner blank; the master block lists its distinct nodes.
  const std::string msh = r.d.read("run_s1-PAIR-FIRST PAIR.msh");
  EXPECT_EQ(msh.substr(0, msh.find('\n')), " MESH \"SKIN\"  dimension = 3 ElemType Triangle    Nnode =  3");
  EXPECT_NE(msh.find("\n Coordinates\n        10   0.300000E+00   0.200000E+00  -0.100000E-01\n"), std::string::npos);
  EXPECT_NE(msh.find("\n Elements\n       1      10      11      13\n       2      11      12      13\n end elements\n"),
            std::string::npos);
  EXPECT_NE(msh.find(" MESH \"DIE\""), std::string::npos);
  EXPECT_NE(msh.find("         9   0.200000E+01   0.200000E+01   0.000000E+00\n End Coordinates"), std::string::npos);
  const std::string res = r.d.read("run_s1-PAIR-FIRST PAIR.res");
  EXPECT_EQ(res.substr(0, res.find("Values")),
            " Jux Post Results File 1.0\n Result \"Penetration\" \"Time Step \"  0.000000000000000E+000  Scalar OnNodes\n"
            " ComponentNames \"Gap\"\n ");
  EXPECT_NE(res.find(" Values\n      10 -0.1000E-01\n      11  0.0000E+00\n"), std::string::npos);
  EXPECT_NE(res.find("ComponentNames \"Distance\"\n Values\n      10 -0.1000E-01\n      11  0.5000E+00\n"),
            std::string::npos);
  // A self-contact pair writes one mesh block.
  const std::string self = r.d.read("run_s1-PAIR-SELF.msh");
  EXPECT_EQ(self.find(" MESH "), 0u);
  EXPECT_EQ(self.find(" MESH ", 1), std::string::npos);

  // A second check does nothing: the pairs are treated.
  CONTA4(r.t, "INITIA", 0);
  EXPECT_EQ(r.d.read("run_s1.pai"), block("FIRST PAIR") + block("SECOND"));
}

TEST(ContactInitialCheck, NoPenetrationNoReport) {
  FileRun r(1e-9);
  ASSERT_EQ(r.read(kBlock), "");
  r.t.npo.COORCU(3, 10) = -1e-9;  // does not count
  CONTA4(r.t, "INITIA", 0);
  EXPECT_FALSE(r.d.exists("run_s1.pai"));
  EXPECT_EQ(r.console.str(), "");
  EXPECT_TRUE(r.d.exists("run_s1-PAIR-SECOND.res"));
}

std::vector<std::vector<double>> real_records(const std::filesystem::path& f, int skip) {
  veldran::RecordReader r(f);
  std::vector<std::vector<double>> v;
  for (int k = 0; k < skip; ++k) EXPECT_TRUE(r.next_record());
  while (r.next_record()) {
    std::vector<double> x(r.record_size() / 8);
    for (double& a : x) a = r.get_real();
    v.push_back(x);
  }
  return v;
}

TEST(ContactResultFiles, MeansOverTheHistoryIntervalAndResume) {
  FileRun r(-0.01);
  ASSERT_EQ(r.read(kBlock), "");
  r.step_ready(1.0, 0.1);
  PRSUR4(r.t, 0);
  // Two contact steps of 0.1: the first pair's force is the mean impulse per time.
  CONTA4(r.t, "FORCES", 0);
  CONTA4(r.t, "FORCES", 0);
  const double pf = r.t.cont4.PFORCE(3, 1), acc = r.t.cont4.ACCTIM, presn = r.pair(0).PRESN(1);
  ASSERT_DOUBLE_EQ(acc, 0.2);
  ASSERT_LT(pf, 0.0);
  contact_outdy1(r.t, 0.1, 0.2);
  // The pressure sum now stands for its mean held over one step.
  EXPECT_NEAR(r.pair(0).PRESN(1), presn / 0.3 * 0.1, 1e-15);
  contact_outdy2(r.t, 0.1, 0.2);
  contact_outdy1(r.t, 0.1, 0.3);  // no step in between: zero means
  close_unit(r.t.c_input, 41);
  close_unit(r.t.c_input, 44);
  // A resumed run continues the files without a second head.
  PRSUR4(r.t, 1);
  contact_outdy1(r.t, 0.1, 0.4);
  close_unit(r.t.c_input, 41);
  close_unit(r.t.c_input, 44);

  const std::vector<std::vector<double>> ctc = real_records(r.d.dir / "run_s1.ctc", 4);
  ASSERT_EQ(ctc.size(), 12u);  // three times, each s and three pairs
  EXPECT_EQ(ctc[0], std::vector<double>{0.2});
  EXPECT_NEAR(ctc[1][2], pf / acc, 1e-12);
  EXPECT_EQ(ctc[4], std::vector<double>{0.3});
  EXPECT_EQ(ctc[5], (std::vector<double>{0.0, 0.0, 0.0}));
  EXPECT_EQ(ctc[8], std::vector<double>{0.4});
  // ".fc4": the head of the PRESS pair, then its pressure record divided by DTC + ACCTIM.
  const std::vector<std::vector<double>> fc4 = real_records(r.d.dir / "run_s1.fc4", 5);
  ASSERT_EQ(fc4.size(), 1u);
  EXPECT_NEAR(fc4[0][0], presn / 0.3 * 0.1 / 0.1, 1e-15);
}

}  // namespace
}  // namespace tarsk::contact_files_test
