// Result and history files of a strategy on small models: heads, records at output times,
// pseudo-static strategies, element-set blocks of a truss set, rotations, energies, and the
// continuation of every file after a resume.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "elements/truss/truss_io.hpp"
#include "output/history_requests.hpp"
#include "output_fixture.hpp"
#include "run/result_output.hpp"
#include "veldran/unit_table.hpp"

namespace tarsk::output_files_test {
namespace {

using test::OutputModel;
using test::read_records;
using test::Rec;

// Steps 1..n of a loop with a fixed increment: the first call before the loop, the last one
// forced.
void run_steps(OutputModel& m, int first, int last, bool initial_call) {
  Tarsk& t = m.t;
  // This call gives the histories their record of the starting time; a run that passes false for
  // it, such as the pseudo-static test, has its first record at step 10.
  if (initial_call) OUTDYN(t, true, false, 0);
  for (int k = first; k <= last; ++k) {
    t.ctrl.ISTEP = k;
    // Time is the product k * DTIME rather than a running sum, so rounding does not pile up over
    // the loop. It is set before OUTDYN because the output reads positions and time from the
    // model.
    m.move_to(k * t.ctrl.DTIME);
    OUTDYN(t, false, k == last, 0);
  }
}

// Reads the first npoin + 4 records of ".f17": two with sizes, one for each node and two that
// close the fixed part. With two nodes these are records 0 to 5, so a caller finds what follows at
// index 6. The read position in each record advances, so a record checked here cannot be read
// again from its start.
void expect_head(std::vector<Rec>& r, int ndime, int ndofn, int npoin, int kdyna) {
  ASSERT_GE(r.size(), static_cast<std::size_t>(npoin) + 4);
  EXPECT_EQ(r[0].i(), ndime);
  EXPECT_EQ(r[0].i(), ndofn);
  EXPECT_EQ(r[0].i(), 0);
  EXPECT_EQ(r[0].i(), 0);
  EXPECT_EQ(r[1].i(), npoin);
  EXPECT_EQ(r[1].i(), kdyna);
  // The title is padded with blanks to a fixed width: 11 characters of text and 88 blanks make 99.
  EXPECT_EQ(r[1].a(99), std::string("small model") + std::string(88, ' '));
  for (int n = 1; n <= npoin; ++n) {
    Rec& node = r[static_cast<std::size_t>(1 + n)];
    // A node record is a 4-byte label and two sets of ndime doubles, the reference and the current
    // coordinates: 4 + 16 * 3 = 52 bytes in space.
    ASSERT_EQ(node.size(), 4u + 16u * ndime);
    EXPECT_EQ(node.i(), 10 * n);
    EXPECT_EQ(node.r(), n);  // reference x
  }
  EXPECT_EQ(r[static_cast<std::size_t>(npoin + 2)].i(), 0);  // no materials
  EXPECT_EQ(r[static_cast<std::size_t>(npoin + 3)].size(), 4u);
}

// The end record has the layout of a set header, two integers and a 30-character name (4 + 4 + 30
// = 38 bytes), but with zeros and blanks. A reader can therefore tell it from the header of a real
// set.
void expect_end_record(Rec& r) {
  ASSERT_EQ(r.size(), 38u);
  EXPECT_EQ(r.i(), 0);
  EXPECT_EQ(r.i(), 0);
  EXPECT_EQ(r.a(30), std::string(30, ' '));
}

TEST(OutputFiles, DynamicRunWritesHistoriesAndCompleteOutputsAtTheirTimes) {
  OutputModel m;
  Tarsk& t = m.t;
  // The first entry counts the output times that follow it, here two. With this list there is no
  // complete output at t = 0, unlike the single value 0.05 of the fixture, which gives one at the
  // initial call.
  t.outp.POSTIN = {2.0, 0.05, 0.08};
  t.outp.NRQDIS = 2;
  // The nodes are requested in descending order on purpose of the checks below: the labels in the
  // head and the values in each record must follow the request, 20 before 10.
  t.outp.NODDIS = {2, 1};
  WRTPOS(t, 0);
  run_steps(m, 1, 100, true);
  m.close_all();

  // ".p11": head, then one record at t = 0 and at every 10th step.
  std::vector<Rec> p11 = read_records(m.file(".p11"));
  // Interval 0.01 over 100 steps of 0.001 gives 11 records, t = 0 included, and the head makes 12.
  ASSERT_EQ(p11.size(), 12u);
  EXPECT_EQ(p11[0].a(1), "T");
  EXPECT_EQ(p11[0].i(), 2);
  EXPECT_EQ(p11[0].i(), 3);
  EXPECT_EQ(p11[0].i(), 20);
  EXPECT_EQ(p11[0].i(), 10);
  for (int r = 1; r <= 11; ++r) {
    Rec& rec = p11[static_cast<std::size_t>(r)];
    // One double for the time and three displacements for each of the two requested nodes: 56
    // bytes.
    ASSERT_EQ(rec.size(), 8u + 6 * 8);
    const double time = rec.r();
    EXPECT_NEAR(time, (r - 1) * 0.01, 1e-12);
    for (int node : {2, 1})
      for (int k = 1; k <= 3; ++k) EXPECT_NEAR(rec.r(), node * k * time, 1e-12);
  }

  // ".f17": head, end of the set list, then a group at 0.05, 0.08 and the closing step.
  std::vector<Rec> f17 = read_records(m.file(".f17"));
  expect_head(f17, 3, 3, 2, 1);
  expect_end_record(f17[6]);
  // A group is a step record, then two records each of displacements, velocities and
  // accelerations, so 7 records; three groups follow the 7 records of head and end mark.
  ASSERT_EQ(f17.size(), 7u + 3 * 7);
  const int steps[] = {50, 80, 100};
  for (int g = 0; g < 3; ++g) {
    std::size_t r = 7 + 7 * static_cast<std::size_t>(g);
    // Step number, time and kind letter: 4 + 8 + 1 bytes.
    ASSERT_EQ(f17[r].size(), 13u);
    EXPECT_EQ(f17[r].i(), steps[g]);
    const double s = f17[r].r();
    EXPECT_NEAR(s, steps[g] * 0.001, 1e-12);
    EXPECT_EQ(f17[r].a(1), "T");
    for (int n = 1; n <= 2; ++n)
      for (int k = 1; k <= 3; ++k) EXPECT_NEAR(f17[r + static_cast<std::size_t>(n)].r(), n * k * s, 1e-12);
    for (int n = 1; n <= 2; ++n)
      for (int k = 1; k <= 3; ++k) EXPECT_EQ(f17[r + 2 + static_cast<std::size_t>(n)].r(), n * k);
    // The fixture sets each equation's acceleration to minus its velocity, so a mix-up of the two
    // blocks would show as a wrong sign.
    for (int n = 1; n <= 2; ++n)
      for (int k = 1; k <= 3; ++k) EXPECT_EQ(f17[r + 4 + static_cast<std::size_t>(n)].r(), -n * k);
  }
  // The element results file is created even though this model has no element set to write into
  // it, while ".p12" stays away because no internal forces were requested.
  EXPECT_TRUE(m.exists(".f16"));
  EXPECT_FALSE(m.exists(".p12"));
  EXPECT_NE(m.console.str().find("     Results have been reported for postprocess\n"), std::string::npos);
  EXPECT_NE(m.listing.str().find("Results are reported for postprocess at:\n          Istep=       50"),
            std::string::npos);
}

TEST(OutputFiles, PseudoStaticStrategyWritesDisplacementsOnly) {
  OutputModel m(2, 3, 3, false);
  Tarsk& t = m.t;
  // Energies, velocities and accelerations are all requested here, so the absence of ".p15",
  // ".p19" and ".p20" comes from the strategy and not from empty requests.
  t.outp.IENER = 1;
  t.outp.ENRGAC.assign(6, 0.0);
  t.outp.NRQVEL = t.outp.NRQACC = t.outp.NRQDIS = 1;
  t.outp.NODVEL = t.outp.NODACC = t.outp.NODDIS = {1};
  WRTPOS(t, 0);
  run_steps(m, 1, 20, false);
  m.close_all();
  EXPECT_FALSE(m.exists(".p15"));
  EXPECT_FALSE(m.exists(".p19"));
  EXPECT_FALSE(m.exists(".p20"));
  EXPECT_EQ(read_records(m.file(".p11")).size(), 1u + 2);  // steps 10 and 20
  std::vector<Rec> f17 = read_records(m.file(".f17"));
  expect_head(f17, 3, 3, 2, 0);
  // The run ends at 0.02, before the complete output due at 0.05, so the forced output of step 20
  // is the one group in the file. It has no velocity or acceleration blocks and shrinks from 7
  // records to 3.
  ASSERT_EQ(f17.size(), 7u + 3);  // the closing step: step record and two displacements
  EXPECT_EQ(f17[7].i(), 20);
  EXPECT_EQ(f17[8].size(), 24u);
}

// A truss set of two bars: its block goes between the head and the end of the set list,
// its results to ".f16" and its requested element to the first per-set history.
void truss_blocks(Tarsk& t) {
  // Sets are taken by plain reference because MASEL2 works on the set itself. The callback must
  // open the file before it looks up the writer: OPENFI hands back the allocated unit through the
  // reference, and the lookup uses that number.
  for (ELE02_SET& s : t.ele02.sets)
    MASEL2(t.c_input, s, t.c_input.units.at(17, veldran::FileForm::record).records_out(),
           [&t](int& unit) -> veldran::RecordWriter& {
             OPENFI(t.c_input, 21, "", {.allocated = &unit});
             return t.c_input.units.at(unit, veldran::FileForm::record).records_out();
           });
}
void truss_results(Tarsk& t, double, double s, bool hist, bool comp) {
  veldran::RecordWriter& f16 = t.c_input.units.at(16, veldran::FileForm::record).records_out();
  for (const ELE02_SET& set : t.ele02.sets) {
    // A set without a history unit, or whose unit is not found, passes a null writer to OUTDY2;
    // the complete results still have their own writer, ".f16".
    veldran::Unit* h = set.HUNIT > 0 ? t.c_input.units.find(set.HUNIT) : nullptr;
    OUTDY2(t.c_input, set, hist, comp, t.outp.IWRIT, s, f16, h ? &h->records_out() : nullptr);
  }
}

// Fills one set and installs the two links through which WRTPOS and OUTDYN reach it, so it has to
// run before WRTPOS. The request {8} is an element number, not a position: it means the second
// bar, whose state is 200 and 20.
void add_truss_set(Tarsk& t) {
  ELE02_SET set;
  set.SNAME = "BARS";
  set.NELEM = 2;
  set.NREQS = 1;
  set.REQPT = {8};
  for (int e = 0; e < 2; ++e) {
    ELE02_ELM el;
    el.NUMEL = 7 + e;
    el.ISEC = 1;
    el.LNODS = {1, 2};
    el.STATE[2] = 100.0 * (e + 1);  // stress
    el.STATE[3] = 10.0 * (e + 1);   // axial force
    set.elems.push_back(el);
  }
  t.ele02.sets.push_back(set);
  t.outst.links.elements_wrtpos = truss_blocks;
  t.outst.links.elements_outdyn = truss_results;
}

TEST(OutputFiles, TrussSetBlockAndGaussPointRecords) {
  OutputModel m;
  Tarsk& t = m.t;
  add_truss_set(t);
  WRTPOS(t, 0);
  run_steps(m, 1, 60, true);  // complete outputs at 0, 0.05 and the closing step 0.06
  m.close_all();

  std::vector<Rec> f17 = read_records(m.file(".f17"));
  expect_head(f17, 3, 3, 2, 1);
  // Without a set, index 6 holds the end record. The set puts four records in front of it, a
  // header, a size record and one for each bar, which moves the end mark to index 10.
  EXPECT_EQ(f17[6].i(), 2);
  EXPECT_EQ(f17[6].i(), 2);
  EXPECT_EQ(f17[6].a(30), "BARS" + std::string(26, ' '));
  EXPECT_EQ(f17[7].i(), 2);
  EXPECT_EQ(f17[7].i(), 3);
  for (int e = 0; e < 2; ++e) {
    Rec& el = f17[8 + static_cast<std::size_t>(e)];
    // After the first integer come the bar's nodes as node numbers 1 and 2, not as labels 10 and
    // 20.
    EXPECT_EQ(el.i(), 1);
    EXPECT_EQ(el.i(), 1);
    EXPECT_EQ(el.i(), 2);
  }
  expect_end_record(f17[10]);
  EXPECT_EQ(f17.size(), 11u + 3 * 7);

  std::vector<Rec> f16 = read_records(m.file(".f16"));
  ASSERT_EQ(f16.size(), 6u);  // two bars at each of the three complete outputs
  for (std::size_t r = 0; r < 6; ++r) {
    // Records alternate between the bars within each output, so r % 2 picks the bar: 10 and 100
    // for even r, 20 and 200 for odd r. The force is written before the stress, the reverse of
    // their order in STATE.
    const double k = static_cast<double>(r % 2 + 1);
    EXPECT_EQ(f16[r].r(), 10.0 * k);
    EXPECT_EQ(f16[r].r(), 100.0 * k);
    EXPECT_EQ(f16[r].r(), 0.0);
  }
  std::vector<Rec> p21 = read_records(m.file(".p21"));
  ASSERT_EQ(p21.size(), 2u + 2 * 7);  // head, then time and bar 8 at t = 0, 0.01, ..., 0.06
  // Each history time takes two records after the two of the head, so the seventh time is at 2 + 2
  // * 6 = 14 and the values of bar 8 follow at 15.
  EXPECT_NEAR(p21[14].r(), 0.06, 1e-12);
  EXPECT_EQ(p21[15].r(), 20.0);
}

TEST(OutputFiles, ResumeContinuesEveryFileWithoutASecondHead) {
  OutputModel m;
  Tarsk& t = m.t;
  t.outp.NRQDIS = 1;
  t.outp.NODDIS = {1};
  add_truss_set(t);
  WRTPOS(t, 0);
  run_steps(m, 1, 30, true);
  m.close_all();
  // The sizes are taken after the units are closed, since the reader works on the files on disk;
  // they mark where the continued output has to begin.
  const std::size_t f17_before = read_records(m.file(".f17")).size();
  const std::size_t f16_before = read_records(m.file(".f16")).size();

  // The restart reader hands back the set with its history unit; the files are reopened.
  t.outp.LASTPO = false;
  // Mode 1 continues the existing files, where mode 0 starts them with a head. The model keeps its
  // set and links, as it would after a restart.
  WRTPOS(t, 1);
  t.ctrl.ISTEP = 30;
  // The initial call of the resumed run is made here with ISTEP at 30, so run_steps is told not to
  // make another. It repeats the history record of t = 0.03 but adds no complete output.
  OUTDYN(t, true, false, 0);
  run_steps(m, 31, 50, false);
  m.close_all();

  std::vector<Rec> f17 = read_records(m.file(".f17"));
  EXPECT_EQ(f17.size(), f17_before + 7);  // one group at 0.05 (the closing step), no head
  int heads = 0;
  // The first head record is four integers, 16 bytes, a size no other record of this model's file
  // has, so counting that size counts heads.
  for (Rec& r : f17)
    if (r.size() == 16) ++heads;
  EXPECT_EQ(heads, 1);
  EXPECT_EQ(f17[f17_before].i(), 50);
  EXPECT_EQ(read_records(m.file(".f16")).size(), f16_before + 2);
  std::vector<Rec> p11 = read_records(m.file(".p11"));
  ASSERT_EQ(p11.size(), 1u + 4 + 3);  // head; t = 0 .. 0.03; 0.03 again at the resume, 0.04, 0.05
  // Records 1 to 4 hold t = 0 to 0.03 from the first run, so index 5 is the repeated 0.03 and
  // index 7 the last step.
  EXPECT_NEAR(p11[5].r(), 0.03, 1e-12);
  EXPECT_NEAR(p11[7].r(), 0.05, 1e-12);
  std::vector<Rec> p21 = read_records(m.file(".p21"));
  EXPECT_EQ(p21.size(), 2u + 2 * 7);
}

TEST(OutputFiles, RotationsFollowTheRotationFlagOfEachNode) {
  OutputModel m(2, 3, 6);
  Tarsk& t = m.t;
  t.ctrl.NEULR = 9;
  t.outp.IWRIT = 1;
  t.outp.NRQDIS = 2;
  t.outp.NODDIS = {1, 2};
  NPO_DB& p = t.npo;
  // The fixture allocates a single entry; nine rows hold a full 3 x 3 matrix by columns. For node
  // 1 the first column is (0, 1, 0), so x turns into y, which is a rotation of +90 degrees.
  p.NODSYS.allocate(9, 2);
  // Node 1: rotated by 90 degrees about z; node 2 has no system (its column is not a rotation).
  const double rz[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (int k = 1; k <= 9; ++k) {
    p.NODSYS(k, 1) = rz[k - 1];
    p.NODSYS(k, 2) = 5.0;
  }
  p.ROTFLG(1) = true;
  WRTPOS(t, 0);
  t.ctrl.ISTEP = 1;
  m.move_to(0.001);
  OUTDYN(t, false, true, 0);
  m.close_all();

  const double half_pi = std::numbers::pi / 2;
  std::vector<Rec> p11 = read_records(m.file(".p11"));
  ASSERT_EQ(p11.size(), 2u);
  p11[1].r();
  std::vector<double> v;
  // Each node has six values, three displacements and then three angles, so v[3] to v[5] belong to
  // node 1 and v[9] to v[11] to node 2. The zeros of node 2 show that its column of fives was not
  // read as a rotation.
  for (int i = 0; i < 12; ++i) v.push_back(p11[1].r());
  EXPECT_EQ(v[3], 0.0);
  EXPECT_EQ(v[4], 0.0);
  EXPECT_NEAR(v[5], half_pi, 1e-15);
  for (int k = 9; k < 12; ++k) EXPECT_EQ(v[static_cast<std::size_t>(k)], 0.0);

  std::vector<Rec> f17 = read_records(m.file(".f17"));
  // Head of 7 records, step record, 2 displacements, then the rotations.
  ASSERT_EQ(f17.size(), 7u + 1 + 2 + 2 + 2 + 2);
  ASSERT_EQ(f17[10].size(), 24u);
  EXPECT_EQ(f17[10].r(), 0.0);
  EXPECT_EQ(f17[10].r(), 0.0);
  EXPECT_NEAR(f17[10].r(), half_pi, 1e-15);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(f17[11].r(), 0.0);
  // Displacements and rotations go into separate blocks of 3 values, but velocities stay together
  // with all 6 dofs in a record.
  EXPECT_EQ(f17[12].size(), 48u);  // velocities: NDOFN values
  const std::string out = m.listing.str();
  EXPECT_NE(out.find("  Nodal cartesyan systems (Euler angles in rads) \n\n         10   0.0000  0.0000  1.5708\n"),
            std::string::npos);
  EXPECT_EQ(out.find("         20   "), std::string::npos);
}

TEST(OutputFiles, EnergyHistory) {
  struct Case {
    double totmas;
    double rms;
  };
  // The third value of the record is sqrt(2 * 35 / mass): 1 for a mass of 70 and 2 for 17.5. A
  // mass of zero gives 0 instead of a division by zero.
  for (const Case c : {Case{0.0, 0.0}, Case{70.0, 1.0}, Case{17.5, 2.0}}) {
    SCOPED_TRACE(c.totmas);
    OutputModel m;
    Tarsk& t = m.t;
    t.outp.IENER = 1;
    t.outp.ENRGAC = {5.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    t.outp.TOTMAS = c.totmas;
    WRTPOS(t, 0);
    m.move_to(0.01);
    OUTDYN(t, true, false, 0);
    m.close_all();
    std::vector<Rec> p15 = read_records(m.file(".p15"));
    ASSERT_EQ(p15.size(), 2u);
    EXPECT_EQ(p15[0].a(1), "T");
    EXPECT_EQ(p15[0].i(), 11);
    ASSERT_EQ(p15[1].size(), 12u * 8);
    // Unit masses: sum of v^2 over both nodes is 14 + 56 = 70.
    const double expected[12] = {0.01, 35.0, c.rms, 0.001, 35.0, 0.0, 5.0, 0.0, 1.0 - 5.0 / 35.0, 35.0, 0.0, 0.0};
    for (double e : expected) EXPECT_NEAR(p15[1].r(), e, 1e-12);
  }
}

TEST(OutputFiles, TravelControlDofMustBeACoordinate) {
  OutputModel m(2, 3, 6);
  WRTPOS(m.t, 0);
  // The control code is 10 * node + dof. Code 14 asks for dof 4 of node 1, which exists among the
  // 6 dofs but is a rotation without a coordinate to measure travel on; code 13 is the last one
  // accepted.
  EXPECT_EQ(test::stop_message([&] { OUTDYN(m.t, false, false, 14); }),
            "OUTDYN: check POINT and DOF of the output control");
  EXPECT_EQ(test::stop_message([&] { OUTDYN(m.t, false, false, 13); }), "");
}

}  // namespace
}  // namespace tarsk::output_files_test

namespace tarsk::output_files_test {
namespace {

int wrtsur_mode = -1;
int outdy1_calls = 0, outdy2_calls = 0;

TEST(OutputFiles, ContactForceHistoryOnlyWhileContactIsActive) {
  for (int ncont : {0, 1}) {
    SCOPED_TRACE(ncont);
    OutputModel m;
    Tarsk& t = m.t;
    t.ctrl.NCONT = ncont;
    t.outp.NRQCON = 1;
    t.outp.NODCON = {2};
    t.npo.CONFRC.allocate(3, 2);
    t.npo.CONFRC(1, 2) = 1.5;
    t.npo.CONFRC(3, 2) = -2.5;
    // The variables outlive a pass of the loop, so each case has to reset them or it would see the
    // calls of the one before.
    wrtsur_mode = -1;
    outdy1_calls = outdy2_calls = 0;
    t.outst.links.contact_wrtsur = [](Tarsk&, int mode) { wrtsur_mode = mode; };
    t.outst.links.contact_outdy1 = [](Tarsk&, double, double) { ++outdy1_calls; };
    t.outst.links.contact_outdy2 = [](Tarsk&, double, double) { ++outdy2_calls; };
    WRTPOS(t, 0);
    OUTDYN(t, false, true, 0);
    m.close_all();
    // The request is the same in both cases; the file and the three contact calls depend on NCONT
    // alone.
    EXPECT_EQ(m.exists(".p14"), ncont == 1);
    EXPECT_EQ(wrtsur_mode, ncont == 1 ? 0 : -1);
    EXPECT_EQ(outdy1_calls, ncont);
    EXPECT_EQ(outdy2_calls, ncont);
    if (ncont == 0) continue;
    std::vector<Rec> p14 = read_records(m.file(".p14"));
    ASSERT_EQ(p14.size(), 2u);
    ASSERT_EQ(p14[0].size(), 12u);  // no kind letter
    EXPECT_EQ(p14[0].i(), 1);
    EXPECT_EQ(p14[0].i(), 3);
    EXPECT_EQ(p14[0].i(), 20);
    EXPECT_EQ(p14[1].r(), 0.0);
    EXPECT_EQ(p14[1].r(), 1.5);
    EXPECT_EQ(p14[1].r(), 0.0);
    EXPECT_EQ(p14[1].r(), -2.5);
  }
}

TEST(OutputFiles, GroundMotionRecordWhileTheAccelerogramIsActive) {
  for (int ifunc : {0, 1}) {
    OutputModel m;
    m.t.ctrl.IFUNC = ifunc;
    m.t.ctrl.ground = {0.5, 0.25, 0.125};
    WRTPOS(m.t, 0);
    OUTDYN(m.t, false, true, 0);
    OUTDYN(m.t, false, true, 0);
    m.close_all();
    std::vector<Rec> f17 = read_records(m.file(".f17"));
    // IFUNC = 0 switches the accelerogram on and adds one record of three doubles right after the
    // step record, so a group grows from 7 records to 8. Two forced outputs check that the second
    // group, at index 15, has it as well.
    const std::size_t group = ifunc == 0 ? 8 : 7;
    ASSERT_EQ(f17.size(), 7u + 2 * group);
    if (ifunc == 0) {
      for (std::size_t g : {7u, 7u + 8u}) {
        ASSERT_EQ(f17[g + 1].size(), 24u);
        EXPECT_EQ(f17[g + 1].r(), 0.5);
        EXPECT_EQ(f17[g + 1].r(), 0.25);
        EXPECT_EQ(f17[g + 1].r(), 0.125);
      }
    }
  }
}

TEST(OutputFiles, PlaneModelWritesTheNodalAngle) {
  OutputModel m(2, 2, 3);
  Tarsk& t = m.t;
  t.ctrl.NEULR = 1;
  t.outp.IWRIT = 1;
  t.outp.NRQDIS = 2;
  t.outp.NODDIS = {1, 2};
  t.npo.NODSYS.allocate(1, 2);
  t.npo.NODSYS(1, 1) = 0.75;
  t.npo.NODSYS(1, 2) = 0.5;  // node 2 carries no rotation
  t.npo.ROTFLG(1) = true;
  WRTPOS(t, 0);
  m.move_to(0.002);
  t.ctrl.ISTEP = 2;
  OUTDYN(t, false, true, 0);
  m.close_all();
  std::vector<Rec> p11 = read_records(m.file(".p11"));
  ASSERT_EQ(p11.size(), 2u);
  p11[1].r();
  // At t = 0.002 node n has moved by n * (0.002, 0.004). The third value is the angle: 0.75 for
  // node 1, and 0 for node 2 in spite of its stored 0.5, because its flag is not set.
  const double expected[6] = {0.002, 0.004, 0.75, 0.004, 0.008, 0.0};
  for (double e : expected) EXPECT_NEAR(p11[1].r(), e, 1e-15);
  std::vector<Rec> f17 = read_records(m.file(".f17"));
  ASSERT_EQ(f17.size(), 7u + 1 + 2 + 2 + 2 + 2);
  EXPECT_EQ(f17[10].size(), 8u);
  EXPECT_EQ(f17[10].r(), 0.75);
  EXPECT_EQ(f17[11].r(), 0.0);
  const std::string out = m.listing.str();
  EXPECT_NE(out.find("     Displacements at time step          2     Time    0.20000000000E-02\n"
                     "     Nnode   X-disp      Y-disp      Z-disp\n\n"
                     "        10  0.20000E-02  0.40000E-02\n"),
            std::string::npos);
  // The blank line straight after node 10 shows that node 20, which has no rotation, gets no line
  // of its own.
  EXPECT_NE(out.find("  Nodal angles \n\n     10     0.7500000E+00\n\n"), std::string::npos);
  EXPECT_NE(out.find("     Nnode   X-vel       Y-vel       Omega\n"), std::string::npos);
  EXPECT_NE(out.find("          Stresses \n"), std::string::npos);
}

TEST(OutputFiles, InitialDisplacementsEnterTheOutputCoordinates) {
  OutputModel m;
  Tarsk& t = m.t;
  t.npo.COORPR(2, 1) = 0.25;  // left there by the initial conditions
  t.outst.INIDSP = true;
  t.outp.NRQDIS = 1;
  t.outp.NODDIS = {1};
  WRTPOS(t, 0);
  // WRTPOS adds the displacements in COORPR to the reference coordinates and clears the flag, so a
  // later call does not apply them again. In y, 0 + 0.25 gives 0.25, and x stays at 1.
  EXPECT_FALSE(t.outst.INIDSP);
  EXPECT_EQ(t.npo.COORCU(2, 1), 0.25);
  EXPECT_EQ(t.npo.COORPR(2, 1), 0.25);
  OUTDYN(t, true, false, 0);
  m.close_all();
  std::vector<Rec> f17 = read_records(m.file(".f17"));
  f17[2].i();
  for (double e : {1.0, 0.0, 0.0, 1.0, 0.25, 0.0}) EXPECT_EQ(f17[2].r(), e);
  std::vector<Rec> p11 = read_records(m.file(".p11"));
  p11[1].r();
  for (double e : {0.0, 0.25, 0.0}) EXPECT_EQ(p11[1].r(), e);
}

KinematicView no_dependencies(Tarsk&) { return {}; }

TEST(OutputFiles, RestartSectionThroughTheRestartUnits) {
  OutputModel m;
  Tarsk& t = m.t;
  t.outp.NRQINT = 2;
  t.outp.NODINT = {2, 1};
  t.outp.NODDIS = t.outp.NODVEL = t.outp.NODACC = t.outp.NODCON = t.outp.NODPRE = t.outp.NODTEM = {0};
  t.outp.POSTIN = {1.0, 0.05};
  t.clock.TIMES[3] = 4.5;
  t.start.CPUREF = 1.25;
  const std::string path = m.tmp.prefix() + "dump";
  t.c_input.units.open(50, path, veldran::FileForm::record, veldran::OpenMode::replace);
  DUMP_OUTP(t);
  m.close_all();

  OutputModel back;
  // REST_OUTP asks this link for the dependency tables, so it has to be set first; an empty view
  // stands for a model without dependent dofs.
  back.t.outst.links.kinematics = no_dependencies;
  back.t.c_input.units.open(51, path, veldran::FileForm::record, veldran::OpenMode::must_exist);
  REST_OUTP(back.t);
  EXPECT_EQ(back.t.outp.NODINT, (std::vector<int>{2, 1}));
  // The history forces are given their shape on reading: one row for each of the 3 dofs and one
  // column for each of the 2 requested nodes.
  EXPECT_EQ(back.t.outp.HSTFRC.extent(1), 3);
  EXPECT_EQ(back.t.outp.HSTFRC.extent(2), 2);
  EXPECT_EQ(back.t.clock.TIMES[3], 4.5);
  EXPECT_EQ(back.t.start.CPUREF, 1.25);
  // A file that ends inside the section stops the run.
  back.t.c_input.units.close_all();
  // The first record alone carries 44 bytes and the node lists another 32, so a cut at 60 bytes
  // cannot leave the section whole. The unit is closed before the file is shortened.
  std::filesystem::resize_file(path, 60);
  back.t.c_input.units.open(51, path, veldran::FileForm::record, veldran::OpenMode::must_exist);
  EXPECT_NE(test::stop_message([&] { REST_OUTP(back.t); }).find("REST_OUTP: "), std::string::npos);
}

}  // namespace
}  // namespace tarsk::output_files_test
