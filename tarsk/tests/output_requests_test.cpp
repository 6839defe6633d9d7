// History requests: the HISTORY_OUTPUT block, renumbering after a change of mesh, the output
// section of the restart file, and the histories of dependent and prescribed dofs.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "input/command_reader.hpp"
#include "output/history_requests.hpp"
#include "output_fixture.hpp"
#include "run/result_output.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::output_requests_test {
namespace {

using test::OutputModel;
using test::read_records;
using test::Rec;

// Three nodes labelled 10, 20, 30.
struct RequestModel : OutputModel {
  // The base is built first with three nodes, because HISTOR turns the labels in the text into
  // node numbers through its label table.
  explicit RequestModel(std::string_view data) : OutputModel(3) {
    open_input_text(t.c_input, data);
    t.ctrl.MEM = 1000;
  }
};

TEST(HistoryRequests, BlockReplacesEveryListAndDropsUnknownLabels) {
  RequestModel m(
      "HISTORY_OUTPUT\n"
      "  DISPLACEMENTS\n"
      "    10 30 99 20 10\n"
      "  END_DISPLACEMENTS\n"
      "  INTERNAL_FORCES\n"
      "    20\n"
      "  END_INTERNAL_FORCES\n"
      "  CONTACT_FORCES\n"
      "    77\n"
      "  END_CONTACT_FORCES\n"
      "END_HISTORY_OUTPUT\n"
      "NEXT_BLOCK\n");
  OUTP_DB& o = m.t.outp;
  o.IWRIT = 1;
  // An old velocity request is set up so that the test can see it go: the block does not mention
  // velocities, and the count must fall to 0.
  o.NRQVEL = 1;
  o.NODVEL = {2};
  HISTOR(m.t);
  EXPECT_EQ(o.NRQDIS, 4);
  // Labels become node numbers in the order they were typed. Label 99 is no node and drops out,
  // while the repeated 10 stays, so five labels leave four entries.
  EXPECT_EQ(o.NODDIS, (std::vector<int>{1, 3, 2, 1}));
  EXPECT_EQ(o.NRQINT, 1);
  EXPECT_EQ(o.NODINT, (std::vector<int>{2}));
  EXPECT_EQ(o.NRQCON, 0);  // no label is a node
  for (int n : {o.NRQVEL, o.NRQACC, o.NRQPRE, o.NRQTEM}) EXPECT_EQ(n, 0);
  // An empty list keeps one entry, so its length is not the number of requests; the count beside
  // it is.
  for (const auto* l : {&o.NODVEL, &o.NODACC, &o.NODCON, &o.NODPRE, &o.NODTEM}) EXPECT_EQ(l->size(), 1u);
  EXPECT_NE(m.listing.str().find("\n\n      Selective Output Requested for Displacements \n"
                                 "        10   30   20   10\n"
                                 "\n\n      Selective Output Requested for Internal Loads\n"
                                 "        20\n"),
            std::string::npos);
  EXPECT_EQ(m.listing.str().find("Contac Forces"), std::string::npos);
  // The next card read must be the one after END_HISTORY_OUTPUT, which shows that HISTOR took its
  // whole block and no more. The reader drops the underscore from the word.
  LISTEN(m.t.c_input, "NOECHO");
  EXPECT_EQ(m.t.c_input.WORDS[1], "NEXTBLOCK");
}

TEST(HistoryRequests, StrategyWithoutBlockKeepsTheListsAndTheCommand) {
  RequestModel m("DAMPING 0.1\n");
  OUTP_DB& o = m.t.outp;
  o.NRQDIS = 2;
  o.NODDIS = {3, 1};
  // HISTOR has to read a card to learn that there is no block, and must then give it back: the
  // LISTEN below still finds DAMPING.
  HISTOR(m.t);
  EXPECT_EQ(o.NRQDIS, 2);
  EXPECT_EQ(o.NODDIS, (std::vector<int>{3, 1}));
  EXPECT_EQ(o.NODVEL.size(), 1u);  // lists that did not exist get their one entry
  LISTEN(m.t.c_input, "NOECHO");
  EXPECT_EQ(m.t.c_input.WORDS[1], "DAMPING");
}

TEST(HistoryRequests, MissingEndKeyStopsTheRun) {
  struct Case {
    const char* data;
    const char* message;
  };
  // In the first case the end of the outer block arrives while the displacement list is still
  // open; in the other two the list is closed with the key of a different list. The message names
  // the key of the open list.
  const Case cases[] = {
      {"HISTORY_OUTPUT\n DISPLACEMENTS\n 10\nEND_HISTORY_OUTPUT\n", "HISTOR: END_DISPLACEMENT CARD EXPECTED"},
      {"HISTORY_OUTPUT\n VELOCITIES\n 10\n END_ACCELERATIONS\n", "HISTOR: END_VELOCITIES CARD EXPECTED"},
      {"HISTORY_OUTPUT\n TEMPERATURE\n 10\n END_PRESSURE\n", "HISTOR: END_TEMPERATURE CARD EXPECTED"},
  };
  for (const Case& c : cases) {
    RequestModel m(c.data);
    EXPECT_EQ(test::stop_message([&] { HISTOR(m.t); }), c.message);
  }
}

TEST(HistoryRequests, RenumberingDropsDeletedNodesAndKeepsTheOrder) {
  OutputModel m(2);
  NPO_DB& p = m.t.npo;
  // The old labels are the link between the two meshes: an old node number gives its label here,
  // and the label is then looked up in the new table.
  p.OLDLAB.allocate(3);
  p.OLDLAB(1) = 10;
  p.OLDLAB(2) = 20;
  p.OLDLAB(3) = 30;
  p.LABEL(1) = 10;  // node 20 is gone: 30 is now node 2
  p.LABEL(2) = 30;
  OUTP_DB& o = m.t.outp;
  o.NRQDIS = 4;
  // Old node 1 stays 1, old node 3 has label 30 and becomes 2, and old node 2 has no successor. So
  // {1, 3, 2, 3} turns into {1, 2, 2}.
  o.NODDIS = {1, 3, 2, 3};
  o.NRQINT = 1;
  o.NODINT = {2};
  o.NODVEL = o.NODACC = o.NODCON = o.NODPRE = o.NODTEM = {0};
  UPDLON_OUTP(m.t);
  EXPECT_EQ(o.NRQDIS, 3);
  // The list keeps its length of 4 although the count falls to 3, so the comparison stops at the
  // count; what lies beyond it is not a request.
  EXPECT_EQ(std::vector<int>(o.NODDIS.begin(), o.NODDIS.begin() + 3), (std::vector<int>{1, 2, 2}));
  EXPECT_EQ(o.NODDIS.size(), 4u);
  EXPECT_EQ(o.NRQINT, 0);
  EXPECT_TRUE(p.chnode_warning);
  EXPECT_EQ(m.log.str(), "");
}

// Fills the section so that the counts agree with the lists: POSTIN starts with 2 for the two
// times after it, and a list without requests holds a single 0, the form in which it is written
// and read back.
OUTP_DB filled_outputs() {
  OUTP_DB o;
  o.IWRIT = 0;
  o.IENER = 1;
  o.KOUTP = -3;
  o.OUTKND = 'C';
  o.CURNAM = "LIFT CURVE";
  o.HSTINT = 0.25;
  o.POSTIN = {2.0, 0.5, 0.8};
  o.ENRGAC = {1, 2, 3, 4, 5, 6};
  o.TOTMAS = 12.5;
  o.NRQDIS = 2;
  o.NODDIS = {3, 1};
  o.NRQINT = 1;
  o.NODINT = {2};
  o.NODVEL = o.NODACC = o.NODCON = o.NODPRE = o.NODTEM = {0};
  return o;
}

std::string dump(const OUTP_DB& o, double slast, const std::array<double, 40>& times, double cpuref) {
  std::ostringstream out;
  veldran::RecordWriter w(out, "dump");
  dump_outp_records(o, slast, times, cpuref, w);
  // The writer is closed before the string is taken, so that the last record is finished.
  w.close();
  return out.str();
}

TEST(OutputRestart, SectionRedumpsByteIdentical) {
  std::array<double, 40> times{};
  // The 40 times differ from each other, so a shifted or swapped entry would show up in the
  // comparison.
  for (int k = 0; k < 40; ++k) times[static_cast<std::size_t>(k)] = 0.5 * k;
  OUTP_DB filled = filled_outputs();
  filled.LASTPO = true;
  const std::string first = dump(filled, 0.75, times, 3.25);

  std::istringstream in(first);
  veldran::RecordReader r(in, "dump");
  OUTP_DB o;
  std::array<double, 40> times2{};
  double cpuref = 0.0;
  double slast = 0.0;
  // The number of nodes is passed in because the reader checks the lists against it; 3 is the
  // smallest model that can hold the requested node 3.
  rest_outp_records(o, slast, times2, cpuref, 3, r);
  EXPECT_FALSE(r.next_record());
  EXPECT_TRUE(o.LASTPO);
  EXPECT_EQ(slast, 0.75);
  EXPECT_EQ(o.OUTKND, 'C');
  EXPECT_EQ(o.CURNAM, "LIFT CURVE");
  EXPECT_EQ(o.KOUTP, -3);
  EXPECT_EQ(o.NODDIS, (std::vector<int>{3, 1}));
  EXPECT_EQ(o.NODVEL, (std::vector<int>{0}));
  EXPECT_EQ(o.POSTIN, (std::vector<double>{2.0, 0.5, 0.8}));
  EXPECT_EQ(cpuref, 3.25);
  EXPECT_EQ(times2, times);
  EXPECT_EQ(dump(o, slast, times2, cpuref), first);
  // Counts, lists, reals, times, kind of abscissa, last-output flag and last history hit.
  std::vector<std::size_t> sizes;
  std::istringstream again(first);
  veldran::RecordReader r2(again, "dump");
  while (r2.next_record()) sizes.push_back(r2.record_size());
  // The sizes follow from the contents: 11 integers make 44; the lists have 2 + 1 entries and five
  // single zeros, so 8 integers; the reals are 6 energies, mass, interval and 3 output values;
  // then 40 times and the reference time, 1 + 30 characters, and a logical with a real.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{44, 4 * 8, 8 * 11, 8 * 41, 31, 4 + 8}));
}

// An output section written record by record; the defaults make a sound one.
struct RawSection {
  // The counts and lists belong together: counts 2 and 1 stand for {3, 1} and {2}, and each count
  // of 0 still has one 0 in the lists, which gives 8 entries. Changing one of them alone makes the
  // section inconsistent.
  int iener = 1;
  std::vector<int> counts = {0, 0, 2, 1, 0, 0, 0};
  std::vector<int> lists = {0, 0, 3, 1, 2, 0, 0, 0};
  int npost = 3;
  // Six energies, the mass, the history interval and the npost = 3 output values, so reals[8] is
  // the count of output times.
  std::vector<double> reals = {1, 2, 3, 4, 5, 6, 12.5, 0.25, 2.0, 0.5, 0.8};
  std::string kind = "C";
  bool kind_record = true;
  bool last_record = true;

  std::string bytes() const {
    std::ostringstream out;
    veldran::RecordWriter w(out, "dump");
    w.begin().put_int(0).put_int(iener).put_ints(counts).put_int(-3).put_int(npost).end();
    w.begin().put_ints(lists).end();
    w.begin().put_reals(reals).end();
    w.begin().put_reals(std::vector<double>(41, 1.0)).end();
    if (kind_record) w.begin().put_text(kind, 1).put_text("LIFT", 30).end();
    // The last record comes after the kind record, so leaving out the kind drops both and the
    // section ends early.
    if (kind_record && last_record) w.begin().put_logical(false).put_real(0.0).end();
    w.close();
    return out.str();
  }
};

TEST(OutputRestart, SectionThatDoesNotMatchItsCountsIsRefused) {
  struct Case {
    const char* what;
    int npoin;
    void (*spoil)(RawSection&);
    bool refused;
  };
  // Each case makes one change to a sound section, and the first case makes none; that one has to
  // be accepted, or the refusals would prove nothing. In the second the data are untouched, but
  // node 3 is beyond a model of 2 nodes. Count 5.0 promises five output times where two are
  // present.
  const Case cases[] = {
      {"sound section", 3, [](RawSection&) {}, false},
      {"node beyond the model", 2, [](RawSection&) {}, true},
      {"list longer than its counts", 3, [](RawSection& r) { r.lists.push_back(1); }, true},
      {"negative count", 3, [](RawSection& r) { r.counts[0] = -1; }, true},
      {"energy switch 2", 3, [](RawSection& r) { r.iener = 2; }, true},
      {"energy table of another size", 3, [](RawSection& r) { r.reals.push_back(0.0); }, true},
      {"complete-output count beyond its list", 3, [](RawSection& r) { r.reals[8] = 5.0; }, true},
      {"unknown kind of abscissa", 3, [](RawSection& r) { r.kind = "X"; }, true},
      {"section cut short", 3, [](RawSection& r) { r.kind_record = false; }, true},
      {"section of an older layout, without the last-output record", 3,
       [](RawSection& r) { r.last_record = false; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawSection raw;
    c.spoil(raw);
    std::istringstream in(raw.bytes());
    veldran::RecordReader r(in, "dump");
    OUTP_DB back;
    std::array<double, 40> times{};
    double cpuref = 0.0, slast = 0.0;
    if (c.refused) {
      EXPECT_THROW(rest_outp_records(back, slast, times, cpuref, c.npoin, r), veldran::RecordError);
    } else {
      EXPECT_NO_THROW(rest_outp_records(back, slast, times, cpuref, c.npoin, r));
      EXPECT_EQ(back.NODDIS, (std::vector<int>{3, 1}));
      // The name was written in a field of 30 characters and comes back without the padding.
      EXPECT_EQ(back.CURNAM, "LIFT");
    }
  }
}

// Node 1: dof 1 equation 1, dof 2 prescribed (row 1, value 7), dof 3 equation 2.
// Node 2: dof 1 = 0.5 x equation 1, dof 2 equation 3, dof 3 = 2 x prescribed row 1.
KinematicView two_dependency_tables() {
  // The pointers count from 1: dependent dof s uses the entries from slptr(s) up to slptr(s + 1) -
  // 1, here one entry each. A positive code is an equation and -1000001 is prescribed row 1. The
  // vectors are static, so their storage outlives the call.
  static const std::vector<int> slptr = {1, 2, 3};
  static const std::vector<int> mscode = {1, -1000001, 0};
  static const std::vector<double> msfact = {0.5, 2.0, 0.0};
  static const std::vector<double> presvl = {7.0};
  return {slptr, mscode, msfact, presvl};
}
KinematicView two_dependencies(Tarsk&) { return two_dependency_tables(); }

// The same tables in the kinematic module of the run.
void fill_kinematics(KINC_DB& k) {
  k.NSLAV = 2;
  k.NMAST = 3;
  k.NPRES = 1;
  k.NVSET = 1;
  k.SLPTR.allocate(3);
  k.MSCODE.allocate(3);
  k.MSFACT.allocate(3);
  const KinematicView v = two_dependency_tables();
  // The view counts from 0 and the arrays of the run from 1, hence the shift by one in each line.
  for (int i = 1; i <= 3; ++i) {
    k.SLPTR(i) = v.SLPTR[static_cast<std::size_t>(i - 1)];
    k.MSCODE(i) = v.MSCODE[static_cast<std::size_t>(i - 1)];
    k.MSFACT(i) = v.MSFACT[static_cast<std::size_t>(i - 1)];
  }
  k.PRESTB.allocate(2, 2);
  k.PRESTB(1, 1) = 1.0;  // the set's own value; the current value is in the last column
  k.PRESTB(1, 2) = 7.0;
}

TEST(OutputHistories, DependentAndPrescribedDofs) {
  OutputModel m;
  Tarsk& t = m.t;
  NPO_DB& p = t.npo;
  const int codes[6] = {1, -1000001, 2, -1, 3, -2};
  // k runs through the dofs of node 1 and then of node 2: k = 3 gives dof 1 of node 2, with code
  // -1 for the first dependent dof. This replaces the fixture's numbering, and the equations fall
  // from 6 to 3.
  for (int k = 0; k < 6; ++k) p.DOFCOD(k % 3 + 1, k / 3 + 1) = codes[k];
  t.ctrl.NEQ = 3;
  p.EQVEL(1) = 4.0;
  p.EQVEL(2) = 5.0;
  p.EQVEL(3) = 6.0;
  for (int n = 1; n <= 2; ++n)
    for (int k = 1; k <= 3; ++k) p.RESNOD(k, n) = 10.0 * n + k;
  fill_kinematics(t.kinc);
  OUTP_DB& o = t.outp;
  o.NRQINT = 1;
  o.NODINT = {1};
  o.NRQVEL = 2;
  o.NODVEL = {1, 2};
  // The list is built from the requested nodes and the dof codes, so both must be in place before
  // this call. The pointers for the 3 dofs of node 1 rise by 1, 1 and 0: one dependent dof loads
  // each of the first two, and none the third.
  CMP_SLIST(o, p, 3, 2, kinematic_view(t.kinc));
  EXPECT_EQ(o.SLSPTR, (std::vector<int>{0, 1, 2, 2}));
  WRTPOS(t, 0);
  OUTDYN(t, true, false, 0);
  m.close_all();

  std::vector<Rec> p12 = read_records(m.file(".p12"));
  ASSERT_EQ(p12.size(), 2u);
  EXPECT_EQ(p12[0].a(1), "T");
  EXPECT_EQ(p12[0].i(), 1);
  EXPECT_EQ(p12[0].i(), 3);
  EXPECT_EQ(p12[0].i(), 10);
  p12[1].r();
  // Forces of dependent dofs are carried to the dof they follow, times their factor: 11 + 10.5 =
  // 21.5 here and 12 + 46 = 58 for the prescribed dof.
  EXPECT_EQ(p12[1].r(), 11.0 + 0.5 * 21.0);  // loaded by the dependent dof 1 of node 2
  EXPECT_EQ(p12[1].r(), 12.0 + 2.0 * 23.0);  // prescribed: loaded by dof 3 of node 2
  EXPECT_EQ(p12[1].r(), 13.0);

  std::vector<Rec> p19 = read_records(m.file(".p19"));
  ASSERT_EQ(p19.size(), 2u);
  p19[1].r();
  // By node and dof: equation 1, prescribed 7, equation 2, then half of equation 1, equation 3 and
  // twice the prescribed value.
  const double expected[6] = {4.0, 7.0, 5.0, 0.5 * 4.0, 6.0, 2.0 * 7.0};
  for (double e : expected) EXPECT_EQ(p19[1].r(), e);
}

}  // namespace
}  // namespace tarsk::output_requests_test

namespace tarsk::output_requests_test {
namespace {

TEST(OutputHistories, TravelToleranceFollowsTheControlDof) {
  struct Case {
    const char* what;
    int code;
    double travel;
    bool record;
  };
  // History interval 0.01, dt 0.001. Prescribed dof: e = 7 dt 1.01 / 2 = 0.0035350;
  // dependent dof: e = |0.5 x 4| dt 1.05 / 2 = 0.00105.
  const Case cases[] = {
      {"prescribed, inside", 12, 0.0130, true},
      {"prescribed, outside", 12, 0.0140, false},
      {"dependent, inside", 21, 0.0110, true},
      {"dependent, outside", 21, 0.0115, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::OutputModel m;
    Tarsk& t = m.t;
    NPO_DB& p = t.npo;
    const int codes[6] = {1, -1000001, 2, -1, 3, -2};
    for (int k = 0; k < 6; ++k) p.DOFCOD(k % 3 + 1, k / 3 + 1) = codes[k];
    p.EQVEL(1) = 4.0;
    // The link supplies the tables in place of the run's own kinematic module, which stays empty
    // in this test.
    t.outst.links.kinematics = two_dependencies;
    t.outp.NRQDIS = 1;
    t.outp.NODDIS = {1};
    t.outp.POSTIN = {0.0};
    WRTPOS(t, 0);
    const int node = c.code / 10, dof = c.code % 10;
    p.COORCU(dof, node) = p.COORIN(dof, node) - c.travel;  // the travel is a distance
    OUTDYN(t, false, false, c.code);
    m.close_all();
    // The head is always there, so one record means that no history output was made.
    EXPECT_EQ(read_records(m.file(".p11")).size(), c.record ? 2u : 1u);
  }
}

TEST(HistoryRequests, AccelerogramsOfTheExcitedDirections) {
  struct Case {
    int ifixd;
    int iwrit;
    std::vector<int> read;  // directions read
  };
  // IFIXD = 2 reads the second direction alone; 0 reads the three of them.
  const Case cases[] = {{2, 1, {2}}, {0, 0, {1, 2, 3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ifixd);
    RequestModel m("NEXT_BLOCK\n");
    Tarsk& t = m.t;
    t.ctrl.IFUNC = 0;
    t.ctrl.IFIXD = c.ifixd;
    t.ctrl.NACCE = 3;
    t.ctrl.DTREC = 0.02;
    t.ctrl.TTIME = 1.5;
    t.outp.IWRIT = c.iwrit;
    t.npo.ACCGRM.allocate(3, 3);
    // The three values may be spread over lines or separated by commas; the files differ in this
    // so that both forms are read.
    m.tmp.write("accel.x", "1 2\n3\n");
    m.tmp.write("accel.y", "4.5, 5.5 6.5\n");
    m.tmp.write("accel.z", "7 8 9\n");
    HISTOR(t);
    EXPECT_EQ(t.ctrl.accel_start, 1.5);
    for (int d = 1; d <= 3; ++d) {
      const bool read = std::find(c.read.begin(), c.read.end(), d) != c.read.end();
      // The x and z files run 1 to 3 and 7 to 9, so the first value is 3d - 2 and the last 3d; y
      // has its own numbers. The column of a direction that is not read stays at zero.
      EXPECT_EQ(t.npo.ACCGRM(1, d), read ? (d == 2 ? 4.5 : 3.0 * d - 2.0) : 0.0);
      EXPECT_EQ(t.npo.ACCGRM(3, d), read ? (d == 2 ? 6.5 : 3.0 * d) : 0.0);
    }
    if (c.iwrit == 1)
      EXPECT_NE(m.listing.str().find("     Acceleration Ordinates at   0.0200 sec in dir. 2\n\n"
                                     "     4.500     5.500     6.500\n"),
                std::string::npos);
    else
      EXPECT_EQ(m.listing.str(), "");
    // The unit used for the files must be free again after HISTOR.
    EXPECT_FALSE(t.c_input.units.is_open(8));
  }
}

}  // namespace
}  // namespace tarsk::output_requests_test
