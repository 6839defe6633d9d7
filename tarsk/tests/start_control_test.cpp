// Control block and curve reader on data files and short texts.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "input/command_reader.hpp"
#include "model/control_data_restart.hpp"
#include "model/curves_restart.hpp"
#include "run/control_data.hpp"
#include "run/curves.hpp"
#include "run/tarsk.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::start_control_test {
namespace {

// Bundles one Tarsk with string streams that t.c_input points to, so a test can read back what
// went to listing, log and console. The pointers refer to members of this same object, so an
// instance must stay where it was built. Tests that loop over cases build a new one per case,
// which keeps values and printed text of one case out of the next.
struct ControlRun {
  Tarsk t;
  std::ostringstream listing, log, console;
  ControlRun() {
    t.c_input.listing = &listing;
    t.c_input.log = &log;
    t.c_input.console = &console;
  }
  // Has to return void, because ASSERT_TRUE leaves by a plain return. That return ends this helper
  // and not the test that called it.
  void file(const std::string& name) {
    ASSERT_TRUE(open_input_file(t.c_input, std::string(TARSK_TEST_DATA) + "/start/" + name));
  }
  void text(const std::string& s) { open_input_text(t.c_input, s); }
  // Message of the fatal stop that f ends with, "" when none.
  template <class F>
  std::string stop(F&& f) {
    // Only FatalStop is turned into text. Another exception passes through and fails the test in
    // GoogleTest, so it can't be mistaken for "no stop". The state reached before the stop stays
    // in t.
    try {
      f();
    } catch (const veldran::FatalStop& e) {
      return e.what();
    }
    return "";
  }
};

TEST(StartControl, DefaultsOfANewProblem) {
  ControlRun r;
  r.file("ctl_defaults.dat");
  // The action word is blank-filled to six characters, the length of "NSTRA1" used for later
  // strategies.
  CONTOL(r.t, "NEW   ");
  const CTRL_DB& d = r.t.ctrl;
  const OUTP_DB& o = r.t.outp;
  EXPECT_EQ(d.NDIME, 3);
  EXPECT_EQ(d.NDOFN, 3);
  EXPECT_EQ(d.NEULR, 0);
  EXPECT_EQ(d.DTSCAL, 0.75);
  EXPECT_EQ(d.DTUSER, 0.0);
  EXPECT_EQ(d.NCDLT, 100);
  EXPECT_EQ(d.MSCALE, 1.0);
  EXPECT_EQ(d.BEGTM, 0.0);
  EXPECT_EQ(d.ENDTM, 0.01);
  EXPECT_FALSE(d.PSEUDO_STATIC);
  EXPECT_EQ(d.IFUNC, 1);
  EXPECT_EQ(d.NACCE, 1);
  EXPECT_EQ(r.t.npo.ACCGRM.size(), 3u);  // NACCE x NDIME ground accelerations, zero
  EXPECT_EQ(o.OUTKND, 'T');
  EXPECT_EQ(o.KOUTP, 0);
  EXPECT_EQ(o.HSTINT, 0.001);
  // The first entry is the number of values that follow, so {1, 0.002} means one interval of
  // 0.002.
  EXPECT_EQ(o.POSTIN, (std::vector<double>{1.0, 0.002}));
  EXPECT_EQ(o.IWRIT, 1);
  EXPECT_EQ(o.IENER, 0);
  EXPECT_TRUE(o.ENRGAC.empty());
  const std::string l = r.listing.str();
  EXPECT_NE(l.find("\n  C O N T R O L   P A R A M E T E R S \n\n"), std::string::npos);
  EXPECT_NE(l.find("\n  T I M E   P A R A M E T E R S \n\n"), std::string::npos);
  EXPECT_NE(l.find("\n  O U T P U T   P A R A M E T E R S \n\n"), std::string::npos);
  EXPECT_NE(l.find("Number of coordinate Dimension ........ NDIME   =            3\n"),
            std::string::npos);
  // The value 0.75 of DTSCAL draws no warning; the next test shows that 0.9 does.
  EXPECT_TRUE(r.console.str().empty());
}

TEST(StartControl, SecondStrategyKeepsValuesAndStartsAtCurrentTime) {
  ControlRun r;
  r.file("ctl_two_strategies.dat");
  CONTOL(r.t, "NEW   ");
  CTRL_DB& d = r.t.ctrl;
  EXPECT_EQ(d.NEULR, 9);
  // With DTUSER given and no NCDLT, the stored count is 0 and not the 100 of a new problem, and
  // DTIME takes the user value at once.
  EXPECT_EQ(d.NCDLT, 0);
  EXPECT_EQ(d.DTUSER, 1.0E-6);
  EXPECT_EQ(d.DTIME, 1.0E-6);
  EXPECT_EQ(d.DTSCAL, 0.9);
  // Console and log carry the same warning in different forms: the console text starts with a line
  // break and has "Warning!", the log text has "WARNING!". Both are compared whole, so a changed
  // blank fails here.
  EXPECT_EQ(r.console.str(), "\n Warning! Scaling factor DTSCAL might be too HIGH\n");
  EXPECT_EQ(r.log.str(), " WARNING! Scaling factor DTSCAL might be too HIGH\n");
  EXPECT_EQ(r.t.outp.POSTIN, (std::vector<double>{3, 0.1, 0.5, 0.8}));
  EXPECT_EQ(r.t.outp.IWRIT, 0);
  // The second and third list values share a listing line without the first one, 0.1.
  EXPECT_NE(r.listing.str().find("\n    0.50000E+00    0.80000E+00\n"), std::string::npos);
  // Moves the current time by hand, as if the first strategy had run to its end. The next call
  // must take BEGTM from here.
  d.TTIME = 0.01;
  // Reads on from where the first call stopped in the same input, so the order of the two calls
  // decides which block each one gets. Only the end time changes; what the new block leaves out
  // keeps its earlier value.
  CONTOL(r.t, "NSTRA1");
  EXPECT_EQ(d.BEGTM, 0.01);
  EXPECT_EQ(d.ENDTM, 0.02);
  EXPECT_EQ(d.NDIME, 3);
  EXPECT_EQ(d.DTSCAL, 0.9);
  EXPECT_EQ(d.DTUSER, 1.0E-6);
  EXPECT_EQ(r.t.outp.POSTIN, (std::vector<double>{3, 0.1, 0.5, 0.8}));
  EXPECT_EQ(r.t.outp.HSTINT, 0.001);
}

TEST(StartControl, CurveOutputInAPseudoStaticStrategy) {
  ControlRun r;
  r.file("ctl_curve_static.dat");
  // Must be set before CONTOL, whose result for IWRIT depends on it.
  r.t.c_input.CHECK_RUN = true;
  CONTOL(r.t, "NEW   ");
  const OUTP_DB& o = r.t.outp;
  EXPECT_TRUE(r.t.ctrl.PSEUDO_STATIC);
  EXPECT_EQ(r.t.stat.TOLER, 0.001);
  EXPECT_EQ(r.t.stat.NPERI, 500);
  EXPECT_EQ(r.t.stat.MITER, 10000);
  EXPECT_EQ(o.OUTKND, 'C');
  EXPECT_EQ(o.KOUTP, -1);
  EXPECT_EQ(o.CURNAM, "PUNCH");
  EXPECT_EQ(o.HSTINT, 0.05);
  EXPECT_EQ(o.KCONV, 122);
  EXPECT_EQ(o.IWRIT, 0);  // check run
  ASSERT_EQ(r.t.curv.curves.size(), 1u);
  const CURVE_REC& c = r.t.curv.curves[0];
  EXPECT_EQ(c.name, "PUNCH");
  // Five leading values, then time and value pairs: type 3, code 0, start 0, end 1, and 1,
  // followed by (0, 0), (0.5, 2) and (1, 3). That makes 5 + 2 * 3 = 11. The code 0 is also what
  // the reader test below gets for "COUTP", against 1 for "FORCE" and -1 for "VELOC".
  EXPECT_EQ(c.params, (std::vector<double>{3, 0, 0, 1, 1, 0, 0, 0.5, 2, 1, 3}));
  EXPECT_NE(r.listing.str().find("  Sample Point    2 TIME   0.5000E+00 VALUE   0.2000E+01\n"),
            std::string::npos);
}

TEST(StartControl, EveryRefusalComesFromItsDataFile) {
  struct Case {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"ctl_no_control.dat", "CONTOL:  Specify CONTROL Parameters"},
      {"ctl_no_time.dat", "CONTOL:  Specify TIME Parameters"},
      {"ctl_no_output.dat", "CONTOL:  Specify OUTPUT Parameters"},
      {"ctl_no_ndime.dat", "GETINT: COMPULSORY PARAM. NOT FOUND"},
      {"ctl_no_endtm.dat", "GETREA: COMPULSORY PARAM. NOT FOUND"},
      {"ctl_no_interval.dat", "GETREA: COMPULSORY PARAM. NOT FOUND"},
      {"ctl_curve_no_name.dat", " CURVE key word is compulsory"},
      {"ctl_travel_no_node.dat", "CONTOL: check POINT and DOF"},
      {"ctl_two_kinds.dat", "CONTOL: check output control pars"},
      {"ctl_accelerogram.dat", "ACCELEROGRAMs not active presently"},
      {"ctl_zero_mscale.dat", "CONTOL: MSCALE must be positive"},
  };
  // A stop leaves the block half read, so the next file needs a new ControlRun.
  for (const auto& cs : cases) {
    ControlRun r;
    r.file(cs.file);
    // stop() returns a std::string, so this compares characters and not pointers. The match is
    // exact, down to the leading blank of the CURVE message.
    EXPECT_EQ(r.stop([&] { CONTOL(r.t, "NEW   "); }), cs.message) << cs.file;
  }
  // A CONTROL command in a later strategy.
  ControlRun r;
  r.file("ctl_control_again.dat");
  CONTOL(r.t, "NEW   ");
  // The first call has to succeed, because the same CONTROL command is legal in a new problem and
  // refused only in a later strategy. The text is matched as it stands, with its shortened last
  // word.
  EXPECT_EQ(r.stop([&] { CONTOL(r.t, "NSTRA1"); }), "CONTOL: CONTROL Params cannot chang");
}

// NEULR sizes the nodal systems of every node: any positive code means "with nodal systems"
// (one angle in 2-D, nine terms in 3-D), a negative one is refused. A huge code once asked for
// gigabytes.
TEST(StartControl, NodalSystemCodes) {
  struct Case {
    const char* control;
    int neulr;            // stored code
    const char* message;  // or the stop
  };
  // The stored code is normalised by dimension: 2147483647 becomes 1 for NDIME=2 and 9 for
  // NDIME=3, while 0 stays 0. Later code can therefore use it as a number of terms per node.
  const Case cases[] = {
      {"NDIME=2 NDOFN=3 NEULR=1", 1, ""},
      {"NDIME=2 NDOFN=3 NEULR=2147483647", 1, ""},
      {"NDIME=3 NDOFN=6 NEULR=2147483647", 9, ""},
      {"NDIME=3 NDOFN=6 NEULR=0", 0, ""},
      {"NDIME=2 NDOFN=3 NEULR=-1", 0, "CONTOL: NEULR must be 0 or 1"},
  };
  for (const auto& cs : cases) {
    ControlRun r;
    // TIME and OUTPUT carry just their compulsory values, so a stop can come only from the CONTROL
    // line under test.
    r.text(std::string("CONTROL ") + cs.control +
           "\nTIME ENDTM=0.01\nOUTPUT TOUTD=0.001 TOUTP=0.002\nEND_CONTROL\n");
    EXPECT_EQ(r.stop([&] { CONTOL(r.t, "NEW   "); }), cs.message) << cs.control;
    // The stored code is compared for accepted rows alone; after a stop the test makes no claim
    // about it.
    if (*cs.message == '\0') {
      EXPECT_EQ(r.t.ctrl.NEULR, cs.neulr) << cs.control;
    }
  }
}

// The increment of a dynamic strategy must move the time forward: a negative DTUSER, or no
// increment at all when none is ever computed (NCDLT <= 0), once stepped forever at DelT = 0.
TEST(StartControl, TimeIncrementThatCannotMoveTheTimeIsRefused) {
  struct Case {
    const char* time;
    int ncdlt;            // stored count
    double dtime;         // increment in hand
    const char* message;  // or the stop
  };
  // The first row keeps the default count 100 with DTIME still 0, which is accepted because the
  // increment is to be computed later. An explicit NCDLT=-1 is stored unchanged when DTUSER
  // supplies 1e-6, but without DTUSER nothing would supply an increment, so the last row stops.
  const Case cases[] = {
      {"TIME ENDTM=0.01", 100, 0.0, ""},
      {"TIME ENDTM=0.01 DTUSER=1E-6 NCDLT=-1", -1, 1e-6, ""},
      {"TIME ENDTM=0.01 DTUSER=1E-6", 0, 1e-6, ""},
      {"TIME ENDTM=0.01 DTUSER=-1E-6", 0, 0.0, "CONTOL: DTUSER must not be negative"},
      {"TIME ENDTM=0.01 DTUSER=-1E-6 NCDLT=10", 0, 0.0, "CONTOL: DTUSER must not be negative"},
      {"TIME ENDTM=0.01 NCDLT=-1", 0, 0.0, "CONTOL: NCDLT must be >0 without DTUSER"},
  };
  for (const auto& cs : cases) {
    ControlRun r;
    r.text(std::string("CONTROL NDIME=3 NDOFN=3\n") + cs.time + "\nOUTPUT TOUTD=0.001 TOUTP=0.002\nEND_CONTROL\n");
    EXPECT_EQ(r.stop([&] { CONTOL(r.t, "NEW   "); }), cs.message) << cs.time;
    if (*cs.message == '\0') {
      EXPECT_EQ(r.t.ctrl.NCDLT, cs.ncdlt) << cs.time;
      EXPECT_EQ(r.t.ctrl.DTIME, cs.dtime) << cs.time;
    }
  }
  // A later strategy without recomputations keeps the increment of the one before.
  ControlRun r;
  // Three blocks in one text, one per CONTOL call below. The later ones hold only TIME, since a
  // later strategy may leave out CONTROL and OUTPUT.
  r.text("CONTROL NDIME=3 NDOFN=3\nTIME ENDTM=0.01 DTUSER=1E-6\nOUTPUT TOUTD=0.001 TOUTP=0.002\nEND_CONTROL\n"
         "TIME ENDTM=0.02 NCDLT=-1\nEND_CONTROL\nTIME ENDTM=0.03 DTUSER=-1\nEND_CONTROL\n");
  CONTOL(r.t, "NEW   ");
  // NCDLT=-1 without DTUSER stops a new problem in the table above. Here it passes, because the
  // 1e-6 of the first strategy is still in force.
  EXPECT_EQ(r.stop([&] { CONTOL(r.t, "NSTRA1"); }), "");
  EXPECT_EQ(r.t.ctrl.DTIME, 1e-6);
  EXPECT_EQ(r.stop([&] { CONTOL(r.t, "NSTRA1"); }), "CONTOL: DTUSER must not be negative");
}

TEST(StartControl, CompleteOutputList) {
  struct Case {
    const char* command;
    std::vector<double> list;
  };
  // The result is a count followed by the values. Reading ends at the next key word or at a zero:
  // "0.1 0 0.5" keeps one value and gives {1, 0.1}. A zero in first place leaves nothing to keep,
  // and the list becomes {1, 1.0}.
  const Case cases[] = {
      {"TOUTP = 0.1 0.5 0.8 IWRIT = 0", {3, 0.1, 0.5, 0.8}},
      {"TOUTP = 0.1 0 0.5", {1, 0.1}},
      {"TOUTP = 0", {1, 1.0}},
      {"DOUTP = 2 4", {2, 2, 4}},
  };
  for (const auto& cs : cases) {
    ControlRun r;
    r.text(cs.command);
    // LISTEN must come first, because READTP takes its values from the command line already read.
    LISTEN(r.t.c_input, "TEST");
    std::vector<double> list;
    // The first letter of the command, 'T' or 'D', is also the output kind that selects TOUTP or
    // DOUTP. The last argument is the strategy number; with 2, a missing key is allowed.
    READTP(r.t, list, cs.command[0], 1);
    EXPECT_EQ(list, cs.list) << cs.command;
  }
  // Later strategy without the key keeps the list.
  ControlRun r;
  r.text("IWRIT = 0");
  LISTEN(r.t.c_input, "TEST");
  std::vector<double> list = {2, 0.5, 0.7};
  READTP(r.t, list, 'T', 2);
  EXPECT_EQ(list, (std::vector<double>{2, 0.5, 0.7}));
}

TEST(StartCurveReader, TypesValuesAndRefusals) {
  ControlRun r;
  r.text(
      "CURVE_DATA LTYPE=2 FREQ=6.0 AMPLI=2 START=0.5\n"
      "CURVE_DATA LTYPE=12\n"
      "CURVE_DATA LTYPE=9 AMPLI=10 STINC=1 FREQ=2\n");
  // The three calls consume the three CURVE_DATA lines in order. The second value stored follows
  // the kind passed in: 1 for "FORCE", -1 for "VELOC", 0 for "COUTP".
  RDCURV(r.t, "FORCE", "SINE");
  RDCURV(r.t, "VELOC", "RAMP");
  RDCURV(r.t, "COUTP", "BUMP");
  const auto& cv = r.t.curv.curves;
  ASSERT_EQ(cv.size(), 3u);
  // Type, kind code, start and end, then the values of the type. START=0.5 is stored third, the
  // missing end becomes 1e9, AMPLI=2 and FREQ=6 go to places six and seven, and the missing
  // constant and phase are 0. Type 12 below gets 1e20 as its end instead.
  EXPECT_EQ(cv[0].params, (std::vector<double>{2, 1, 0.5, 1e9, 0, 2, 6, 0}));
  EXPECT_EQ(cv[1].params, (std::vector<double>{12, -1, 0, 1e20, 1}));
  EXPECT_EQ(cv[2].params, (std::vector<double>{9, 0, 0, 1e9, 1, 10, 1, 2}));
  EXPECT_NE(r.listing.str().find(" END     =    0.10000E+10\n"),
            std::string::npos);
  GEN_CURPA(r.t.curv);
  // Curves are numbered from one in the order they were read.
  EXPECT_EQ(GETCUN(r.t, "RAMP"), 2);
  // Deleting an unknown curve just writes to the log, while looking one up is fatal. The stop
  // message doesn't contain the label, which is why it is checked on the console.
  DEL_CUR(r.t, "NOPE");
  EXPECT_EQ(r.log.str(), " curve NOPE does not exists \n");
  EXPECT_EQ(r.stop([&] { GETCUN(r.t, "NOPE"); }), "GETCUN: Curve Label not found");
  EXPECT_NE(r.console.str().find("Curve label NOPE\n"), std::string::npos);

  struct Case {
    const char* text;
    const char* stype;
    const char* message;
  };
  // In the NUMPTS=3 row that stops, the third point is taken from the node line "2 1.0 0.0 0.0".
  // Its time 2 comes after 4, and that decrease is what gives the mistake away. Equal times, 1.0
  // and 1.0, must still pass, because that is how a jump is written.
  const Case cases[] = {
      {"LOAD_DATA LTYPE=1\n", "FORCE", "RDCUR1: CURVE_DATA CARD EXPECTED"},
      {"CURVE_DATA LTYPE=6\n", "FORCE", "RDCURV: CURVE TYPE 6 not ALLOWED."},
      {"CURVE_DATA LTYPE=13\n", "FORCE", "RDCUR1: ERROR IN CURVE TYPE ......."},
      {"CURVE_DATA LTYPE=1\n", "HEAT", "RDCURV: not recognizable STYPE"},
      {"CURVE_DATA LTYPE=3 NUMPTS=2\nTIME=0 VALUE=1\nPOINT 1 2\n", "FORCE",
       "RDCUR1: Error in the curve input."},
      {"CURVE_DATA LTYPE=3 NUMPTS=0\n", "FORCE", "RDCUR1: NUMPTS MUST BE POSITIVE"},
      // NUMPTS larger than the points given: the node line after them is no sample point.
      {"CURVE_DATA LTYPE=3 NUMPTS=3\n0.0 2.0\n4.0 2.0\n2 1.0 0.0 0.0\n", "VELOC",
       "RDCUR1: SAMPLE TIMES MUST NOT DECREASE"},
      {"CURVE_DATA LTYPE=3 NUMPTS=3\n0.0 2.0\n1.0 2.0\n1.0 1.6\n", "VELOC", ""},  // a jump
      {"CURVE_DATA LTYPE=2 AMPLI=1\n", "FORCE", "GETREA: COMPULSORY PARAM. NOT FOUND"},
      {"CURVE_DATA LTYPE=10 FREQ=0\n", "FORCE", "RDCURV: FREQ must not be zero"},
  };
  for (const auto& cs : cases) {
    ControlRun q;
    q.text(cs.text);
    EXPECT_EQ(q.stop([&] { RDCURV(q.t, cs.stype, "C"); }), cs.message) << cs.text;
  }
}

TEST(StartRestart, ControlDataAndCurvesRoundTrip) {
  ControlRun r;
  r.file("ctl_two_strategies.dat");
  CONTOL(r.t, "NEW   ");
  // These values differ from what the data file gave, so a field lost between writing and reading
  // shows up in the comparisons below.
  r.t.ctrl.TITLE = "Deep drawing: run 2";
  r.t.ctrl.TTIME = 0.004;
  r.t.ctrl.contact_pairs[3] = 2;
  r.t.ctrl.NCONT = 1;
  r.t.ctrl.contact_used[0] = 4;
  r.t.ctrl.contact_active[3] = true;
  r.t.ctrl.shell_face[1] = true;
  r.t.ctrl.NCDLT = -1;  // a fixed user increment, never recomputed: a run may resume with it
  // The count must equal the length of the parameter list: 5 for the constant curve, 5 + 2 * 3 =
  // 11 for the table with three points.
  ADD_CUR({"LOAD", 5, {1, 1, 0, 1e9, 2}}, r.t.curv.curves);
  ADD_CUR({"TAB", 11, {3, -1, 0, 2, 1, 0, 0, 1, 10, 2, 0}}, r.t.curv.curves);
  // Packing comes before both the evaluation and the dump, which work on the packed data.
  GEN_CURPA(r.t.curv);
  FUNCTS(r.t.curv, 2, 1.5);  // moves the search of the tabulated curve

  std::stringstream file;
  veldran::RecordWriter w(file, "run_s1.001");
  DUMP_CTRL(r.t.c_input, r.t.ctrl, w);
  DUMP_CURV(r.t.c_input, r.t.curv, w);
  // Needed before the reader opens the same stream.
  w.flush();

  ControlRun back;
  veldran::RecordReader rd(file, "run_s1.001");
  // Sections must be read in the order they were written, control data first and then curves.
  REST_CTRL(back.t.c_input, back.t.ctrl, rd);
  REST_CURV(back.t.c_input, back.t.curv, rd);
  const CTRL_DB& a = r.t.ctrl;
  const CTRL_DB& b = back.t.ctrl;
  EXPECT_EQ(b.NDIME, a.NDIME);
  EXPECT_EQ(b.NDOFN, 6);
  EXPECT_EQ(b.NEULR, 9);
  EXPECT_EQ(b.MEM, a.MEM);
  EXPECT_EQ(b.TITLE, "Deep drawing: run 2");
  EXPECT_EQ(b.STRATEGY_TYPE, "EXPLCT");
  EXPECT_EQ(b.DTIME, 1.0E-6);
  EXPECT_EQ(b.TTIME, 0.004);
  EXPECT_EQ(b.DTSCAL, 0.9);
  EXPECT_EQ(b.NCDLT, -1);
  EXPECT_EQ(b.contact_pairs, a.contact_pairs);
  EXPECT_EQ(b.contact_used, a.contact_used);
  EXPECT_EQ(b.contact_active, a.contact_active);
  EXPECT_EQ(b.shell_face, a.shell_face);
  EXPECT_EQ(b.IFUNC, 1);
  EXPECT_EQ(back.t.curv.CURPA, r.t.curv.CURPA);
  ASSERT_EQ(back.t.curv.curves.size(), 2u);
  EXPECT_EQ(back.t.curv.curves[1].name, "TAB");
  EXPECT_EQ(back.t.curv.curves[1].count, 11);
  // The search was left between times 1 and 2 when the curve was dumped. It has to walk back to
  // the first segment, where halfway between (0, 0) and (1, 10) gives 5.
  EXPECT_DOUBLE_EQ(FUNCTS(back.t.curv, 2, 0.5), 5.0);

  // Damaged counts, counters or time increments: the run would size tables of gigabytes, read
  // nodal systems of the wrong size, overflow its counters or step forever.
  struct Damage {
    const char* what;
    void (*set)(CTRL_DB&);
    const char* message;
  };
  // 1 << 28 is 268435456, a valid positive int that a plain sign check would let through; it is
  // caught by comparing it with the size of the file. The subnormal increments are likewise above
  // zero, yet too small to move the time.
  const Damage damages[] = {
      {"one nodal-system term in 3-D", [](CTRL_DB& d) { d.NEULR = 1; },
       "record 1: control-data counts out of range"},
      {"more nodes than the file holds", [](CTRL_DB& d) { d.NPOIN = 1 << 28; },
       "record 1: control-data counts larger than the file holds"},
      {"more equations than the file holds", [](CTRL_DB& d) { d.NEQ = 1 << 28; },
       "record 2: control-data sizes out of range"},
      {"step at the int limit", [](CTRL_DB& d) { d.ISTEP = 2147483647; }, "record 4: control-data counters out of range"},
      {"negative step", [](CTRL_DB& d) { d.ISTEP = -1; }, "record 4: control-data counters out of range"},
      {"subnormal increment", [](CTRL_DB& d) { d.DTIME = 3.5e-322; }, "record 5: time increment out of range"},
      {"NaN increment", [](CTRL_DB& d) { d.DTIME = std::nan(""); }, "record 5: time increment out of range"},
      {"negative increment", [](CTRL_DB& d) { d.DTIME = -1e-6; }, "record 5: time increment out of range"},
      {"subnormal user increment", [](CTRL_DB& d) { d.DTUSER = 1e-314; },
       "record 5: time increment out of range"},
      {"infinite previous increment", [](CTRL_DB& d) { d.DTOLD = HUGE_VAL; },
       "record 5: time increment out of range"},
  };
  for (const Damage& dm : damages) {
    // Damages a copy, so each row starts from the good control data and has one bad field.
    CTRL_DB d = r.t.ctrl;
    dm.set(d);
    std::stringstream f;
    veldran::RecordWriter dw(f, "run_s1.002");
    DUMP_CTRL(r.t.c_input, d, dw);
    dw.flush();
    veldran::RecordReader dr(f, "run_s1.002");
    ControlRun q;
    const std::string m = q.stop([&] { REST_CTRL(q.t.c_input, q.t.ctrl, dr); });
    EXPECT_EQ(m, std::string("REST_CTRL: file 'run_s1.002', ") + dm.message) << dm.what;
  }

  // A damaged curve section: positions that run past the packed array.
  std::stringstream bad;
  veldran::RecordWriter bw(bad, "bad");
  // One curve and six packed values. The array starts with the one-based position of the curve's
  // parameters, which is 2 here for a sound array: one position, then five parameters. The stored
  // 4 leaves just three values up to the end, fewer than the five of the shortest curve type.
  bw.begin().put_int(1).put_int(6).end();
  bw.begin().put_text("X", 30).put_reals(std::vector<double>{4, 1, 1, 0, 1e9, 2}).end();
  bw.flush();
  veldran::RecordReader br(bad, "bad");
  ControlRun q;
  // rfind with start 0 returns 0 only when the message begins with the prefix, so the rest of the
  // wording stays free.
  EXPECT_EQ(q.stop([&] { REST_CURV(q.t.c_input, q.t.curv, br); }).rfind("REST_CURV: ", 0), 0u);
}

}  // namespace
}  // namespace tarsk::start_control_test
