// Particle sets: their nodal stresses averaged over the sets that reach a node (nodes
// outside the particle sets passed over), the wear, the records of a skipped step, and
// the results of both forms in 3-D and 2-D; the element layout of sets handed as type 16,
// with its bond-graph steps.
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gauss/gauss_points.hpp"
#include "post_files.hpp"
#include "result_fixture.hpp"
#include "veldran/testing/run_in_folder.hpp"

namespace particle_results_test {

namespace {

using namespace morvtojux_test;

class ParticleRun : public FolderTest {
 protected:
  // Four nodes; particle sets P1 on nodes 1, 2 and P2 on nodes 2, 3 (node 4 on neither);
  // two steps. In step k each set writes for every model node n the stress f k n (first
  // component; f = 1 for P1, 10 for P2), then the wear 0.1 n k.
  void write_stage(int ndime) {
    RecordWriter w(dir_ / "pt_s1.f17");
    w.begin().put_int(ndime).put_int(ndime).put_int(0).put_int(0).end();
    w.begin().put_int(4).put_int(0).put_text("balls", 99).end();
    for (int n = 1; n <= 4; ++n) {
      w.begin().put_int(n);
      for (int k = 0; k < 2 * ndime; ++k) w.put_real(k % ndime == 0 ? double(n) : 0.0);
      w.end();
    }
    ints(w, {1});
    ints(w, {0, 0});
    for (const auto& [name, first] : {std::pair{"P1", 1}, std::pair{"P2", 2}}) {
      set_header(w, 19, 2, name);
      for (int n = first; n <= first + 1; ++n) w.begin().put_int(3).put_int(n).put_real(0.25 * n).end();
    }
    end_sets(w);
    RecordWriter g(dir_ / "pt_s1.f16");
    const int ns = ndime == 2 ? 3 : 6;
    for (int step = 1; step <= 2; ++step) {
      step_header(w, step, double(step), 'T');
      for (int n = 0; n < 4; ++n) {
        w.begin();
        for (int k = 0; k < ndime; ++k) w.put_real(0.0);
        w.end();
      }
      for (double f : {1.0, 10.0}) {
        for (int n = 1; n <= 4; ++n) {
          std::vector<double> v(static_cast<std::size_t>(ns), 0.0);
          v[0] = f * step * n;
          g.begin().put_reals(v).end();
        }
        g.begin().put_reals(std::vector<double>{0.1 * step, 0.2 * step, 0.3 * step, 0.4 * step}).end();
      }
    }
  }
  ProgramRun convert(const std::string& cfg) {
    write("mrv.cfg", cfg);
    write("answers.txt", "");
    return run(MORVTOJUX_EXE, "pt 2 < answers.txt");
  }
};

TEST_F(ParticleRun, StressesAveragedOverTheSetsAndWear) {
  write_stage(3);
  const ProgramRun r = convert("#TOOL A\n#SPHER\nSTRES N\nWEAR Y\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  const auto all = text_results(read("pt_s1.post.res"));
  const auto forces = named(all, "Sph_Forces"), wear = named(all, "Wear_on_Spher");
  ASSERT_EQ(forces.size(), 1u);
  ASSERT_EQ(wear.size(), 1u);
  std::map<int, std::vector<double>> f, w;
  for (const PostRow& row : forces[0]->rows) f[row.id] = row.values;
  for (const PostRow& row : wear[0]->rows) w[row.id] = row.values;
  ASSERT_EQ(f.size(), 3u);  // node 4 belongs to no particle set
  // Every set writes every model node: each node of the group is the mean of the two sets.
  EXPECT_NEAR(f.at(1)[0], (2.0 + 20.0) / 2.0, 1e-9);
  EXPECT_NEAR(f.at(2)[0], (4.0 + 40.0) / 2.0, 1e-9);
  EXPECT_NEAR(f.at(3)[0], (6.0 + 60.0) / 2.0, 1e-9);
  EXPECT_EQ(f.at(1).size(), 6u);
  ASSERT_EQ(w.size(), 3u);
  EXPECT_NEAR(w.at(3)[0], 0.6, 1e-9);  // the step's own wear record
  EXPECT_NE(forces[0]->header.find(" Matrix OnNodes"), std::string::npos);
}

TEST_F(ParticleRun, TwoDimensionalStressesInBothForms) {
  write_stage(2);
  ProgramRun r = convert("#TOOL A\n#SPHER\nSTRES N\nWEAR Y\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  const auto all = text_results(read("pt_s1.post.res"));
  const auto forces = named(all, "Sph_Forces");
  ASSERT_EQ(forces.size(), 1u);
  EXPECT_EQ(forces[0]->rows.at(0).values, (std::vector<double>{11, 0, 0, 0, 0, 0}));
  r = convert("#TOOL G\n#SPHER\nSTRES N\nWEAR Y\n#END\n");
  ASSERT_EQ(r.status, 0) << r.console;
  const std::string res = read("pt_s1.post.res");
  EXPECT_NE(res.find("Result \"Sph_Forces\" \"Time Step \"   0.2000E+01 Matrix OnNodes\n"
                     "ComponentNames \"S_xx\",\"S_yy\",\"S_zz\",\"S_xy\"\nValues\n"
                     "       1    0.11000E+02    0.00000E+00    0.00000E+00\n"),
            std::string::npos)
      << res;
  EXPECT_NE(res.find("Ball_radii         1  0.0000E+00    1    1    1\nRadius\n       1 0.2500000E+00\n"),
            std::string::npos)
      << res;
}

class ParticleElements : public FolderTest {
 protected:
  // Three nodes; one set of two particles on nodes 1 and 3. Each step of ".f16": the bonds
  // (one between nodes 1 and 3 of force 5 k in step k, then the end record), then per particle
  // its six stresses (k times 1..6 and k times 10..60) and its count (4 and 2) with a flag.
  void write_steps(int steps) {
    RecordWriter g(dir_ / "pe.f16");
    for (int k = 1; k <= steps; ++k) {
      g.begin().put_int(1).put_int(3).put_real(5.0 * k).put_real(0.0).end();
      g.begin().put_int(0).put_int(0).put_real(0.0).put_real(0.0).end();
      for (int e = 1; e <= 2; ++e) {
        std::vector<double> v;
        for (int i = 1; i <= 6; ++i) v.push_back(k * i * (e == 1 ? 1.0 : 10.0));
        g.begin().put_reals(v).end();
        g.begin().put_int(e == 1 ? 4 : 2).put_logical(e == 1).end();
      }
    }
  }
  void set_up(Converter& c, bool bonds) {
    morvtojux::POST_MODEL& d = c.m.model;
    d.NDIME = 3;
    d.NPOIN = 3;
    d.LABEL = {1, 2, 3};
    d.COORC.assign(3, 3, 0.0);
    for (int n = 1; n <= 3; ++n) d.COORC(1, n) = n;
    morvtojux::CONFIG_SECTION& sec = c.m.config.SPHER;
    sec.set("STRES", 1);
    sec.set("BETA", 1);
    sec.set("BONDG", bonds ? 1 : 0);
    morvtojux::GROUP_STORE& g = c.m.sets.groups[16];
    g.NNC = 7;
    g.NUSED = 2;
    g.NODMAP.assign(3, 2, 0);
    g.NODMAP(1, 1) = 1;
    g.NODMAP(3, 1) = 2;
    g.VNODE.assign(7, 2, 0.0);
    g.WNODE.assign(2, 0.0);
    set.NELEM = 2;
    set.NCOMP = 6;
    set.ETYPE = 16;
    set.LNODS.assign(1, 2, 0);
    set.LNODS(1, 1) = 1;
    set.LNODS(1, 2) = 3;
    c.m.f16.open(dir_ / "pe.f16");
  }
  // The group's sums of node N after a step.
  std::vector<double> sums(Converter& c, int col) {
    const morvtojux::GROUP_STORE& g = c.m.sets.groups[16];
    std::vector<double> v;
    for (int k = 1; k <= 7; ++k) v.push_back(g.VNODE(k, col));
    v.push_back(g.WNODE[static_cast<std::size_t>(col - 1)]);
    return v;
  }
  morvtojux::POST_SET set;
};

TEST_F(ParticleElements, StressesAndCountsPerParticleWithBondGraphsEverySecondStep) {
  write_steps(2);
  // Answers: the file stem, then frequencies 0 and "x" refused before 2.
  Converter c((dir_ / "bg").string() + "\n0\nx\n2\n");
  set_up(c, true);
  morvtojux::GAUS16(c.m, set, true, 16);
  EXPECT_EQ(sums(c, 1), (std::vector<double>{1, 2, 3, 4, 5, 6, 4, 1}));
  EXPECT_EQ(sums(c, 2), (std::vector<double>{10, 20, 30, 40, 50, 60, 2, 1}));
  EXPECT_FALSE(exists("bg_bg001_f.msh")) << "the first step's bonds are read past";
  morvtojux::GAUS16(c.m, set, true, 16);
  EXPECT_EQ(sums(c, 2), (std::vector<double>{20, 40, 60, 80, 100, 120, 2, 1})) << "each step sums anew";
  EXPECT_FALSE(c.m.model.LEOF);
  ASSERT_TRUE(exists("bg_bg001_f.res"));
  EXPECT_NE(read("bg_bg001_f.res").find("       1  0.1000000000E+02\n"), std::string::npos) << read("bg_bg001_f.res");
  const std::string console = c.console.str();
  EXPECT_EQ(console.find(" Enter bond graph output file name \n"), 0u) << console;
  std::size_t asked = 0;
  for (std::size_t p = 0; (p = console.find(" Enter Frequency to write bond graph files \n", p)) != std::string::npos; ++p)
    ++asked;
  EXPECT_EQ(asked, 3u) << "asked once, and again after each refused answer";
}

TEST_F(ParticleElements, WithoutBondGraphsAndCutShort) {
  // Without "BONDG" there are no bond records and nothing is asked.
  {
    RecordWriter g(dir_ / "pe.f16");
    for (int e = 1; e <= 2; ++e) {
      g.begin().put_reals(std::vector<double>(6, e)).end();
      g.begin().put_int(3).put_logical(false).end();
    }
  }
  Converter c;
  set_up(c, false);
  morvtojux::GAUS16(c.m, set, true, 16);
  EXPECT_EQ(sums(c, 2), (std::vector<double>{2, 2, 2, 2, 2, 2, 3, 1}));
  EXPECT_TRUE(c.console.str().empty());
  // The next step ends with the file: the step is the last one.
  morvtojux::GAUS16(c.m, set, true, 16);
  EXPECT_TRUE(c.m.model.LEOF);
}

}  // namespace

}  // namespace particle_results_test
