// The beam driver with recording doubles bound to its calls: the order of the calls, the
// stiffness rule, acceptance of the state, listings, the section law, and the stops.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "beam3d/beam_driver.hpp"
#include "beam3d/beam_setup.hpp"
#include "beam3d/compb3d.hpp"
#include "beam_fixture.hpp"
#include "frame/file_service.hpp"
#include "shell/problem_head.hpp"

namespace kesp::test::beam_driver_test {

// What the doubles do: the load cases' kinds and increments, the card's items and the
// iteration that converges.
struct Script {
  // Entry 0 is a filler: the loadpsb3d_ double indexes this vector with ICARG, which counts from
  // 1, and does so without a bounds check. A test with n load cases needs at least n + 1 entries;
  // {0, 1} is enough for one dynamic load case.
  std::vector<int> dynamic = {0, 0, 0};  // per load case (from 1)
  // converge_at is the first IITER at which the conver2_b3d_ double clears NCHEK. The other values
  // are copied into the Kesp by the loadpsb3d_ and increm_b3d_ doubles, so they take effect only
  // when the driver makes those calls.
  int nincs = 1, miter = 5, nalgo = 2, karcl = 0, noutp1 = 0, ipost = 1, converge_at = 1;
  int cards = -1;  // increment cards in each load case; -1: as many as it asks for
};

// Shared state, because the doubles and the script changes in Stops are lambdas without captures.
// BeamDriver::SetUp puts it back to the defaults.
Script script;
std::vector<std::string> calls_made;

void note(const std::string& s) { calls_made.push_back(s); }

// secciv3d_ and inpub3d_ build a small model besides recording their names, and loadpsb3d_,
// increm_b3d_ and conver2_b3d_ feed back the values of `script` that steer the driver's loops. The
// other doubles record the call and its code and change nothing in the Kesp.
BeamCalls recording_calls() {
  BeamCalls c;
  c.secciv3d_ = [](Kesp& k) {
    note("secciv3d_");
    k.compb3d->MASEC = 1;
    k.ent.MATRAP = 1;
    k.compb3d->NTRAP.allocate({1}, 0);
    k.compb3d->NTPMAT.allocate({1, 1}, 0);
  };
  // A chain of two 2-node beams over three nodes of six dofs.
  c.inpub3d_ = [](Kesp& k) {
    note("inpub3d_");
    otabr_b3d_(k);
    aloka_b3d_(k);
    MATRICES& m = k.mat;
    // The identity in both directions, so a node's number and its position coincide.
    for (int i = 1; i <= k.ent.NPOIN; ++i) m.LPNTN(i) = m.LPNINV(i) = i;
    for (int el = 1; el <= k.ent.NELEM; ++el) {
      k.ent.NNODE = 2;
      m.LNODS(1) = el;
      m.LNODS(2) = el + 1;
      m.MATNO(1) = 1;
      m.VAREL(2) = 1;
      m.VAREL(3) = 2;
      m.VAREL(4) = 2;
      m.VAREL(5) = 1;
      // Stores the work arrays filled above as the record of element el. It has to close each
      // pass, since the next element reuses the same LNODS, MATNO and VAREL.
      base5i_b3d_(k, el);
    }
    for (int i = 1; i <= k.ent.NPOIN; ++i) {
      // Row 1 holds the dofs of node i and row 2 the running total up to it: 6, 12, 18 for the
      // three nodes. The last total equals NTOTV, which is set before aloka2_b3d_ is called.
      k.compb3d->BASE6(1, i) = 6;
      k.compb3d->BASE6(2, i) = 6 * i;
    }
    k.ent.NTOTV = 6 * k.ent.NPOIN;
    aloka2_b3d_(k);
  };
  c.geocgme_ = [](Kesp&) { note("geocgme_"); };
  c.geojour_ = [](Kesp&) { note("geojour_"); };
  c.geodist_ = [](Kesp&) { note("geodist_"); };
  c.locvert_ = [](Kesp&, int n) { note("locvert_ " + std::to_string(n)); };
  c.geopost_ = [](Kesp&) { note("geopost_"); };
  c.density_ = [](Kesp&) { note("density_"); };
  c.geotime_ = [](Kesp&, int n) { note("geotime_ " + std::to_string(n)); };
  c.loadpsb3d_ = [](Kesp& k) {
    note("loadpsb3d_");
    k.ent.NIND4 = script.nincs;
    k.ent.IDINA = script.dynamic[static_cast<std::size_t>(k.ent.ICARG)];
    if (k.ent.IDINA == 1) inicial_(k, 5);  // the ".din" file, as the load reader opens it
  };
  c.inpu3_b3d_ = [](Kesp&) { note("inpu3_b3d_"); };
  c.calcin_b3d_ = [](Kesp&) { note("calcin_b3d_"); };
  c.termecb3d_ = [](Kesp&, int code) { note("termecb3d_ " + std::to_string(code)); };
  // Returning true tells the driver that the file ended at this card; the controls of the
  // increment are then left as they were.
  c.increm_b3d_ = [](Kesp& k) {
    note("increm_b3d_");
    // With cards = 1 increment 1 gets its card and increment 2 meets the end of the file; with 0
    // increment 1 already does; with -1 the end never comes.
    if (script.cards >= 0 && k.ent.IINCS > script.cards) return true;
    k.ent.MITER = script.miter;
    k.ent.NALGO = script.nalgo;
    k.ent.KARCL = script.karcl;
    k.mat.NOUTP(1) = script.noutp1;
    k.ent.IPOST = script.ipost;
    return false;
  };
  c.eqfor0_b3d_ = [](Kesp&) { note("eqfor0_b3d_"); };
  c.eqfor0l_b3d_ = [](Kesp&) { note("eqfor0l_b3d_"); };
  // KRESL is recorded as it stands at the moment of the solve, which is how the tests see whether
  // the stiffness is re-formed (1) or reused (2).
  c.solve_b3d = [](Kesp& k, int s) { note("solve_b3d " + std::to_string(s) + " KRESL " + std::to_string(k.ent.KRESL)); };
  c.arcle_b3d = [](Kesp&) { note("arcle_b3d"); };
  c.updat_b3d_ = [](Kesp&, int code) { note("updat_b3d_ " + std::to_string(code)); };
  c.residu_b3d_ = [](Kesp&) { note("residu_b3d_"); };
  c.eqfor1_b3d_ = [](Kesp&) { note("eqfor1_b3d_"); };
  c.eqfor1l_b3d_ = [](Kesp&) { note("eqfor1l_b3d_"); };
  c.conver2_b3d_ = [](Kesp& k) {
    note("conver2_b3d_");
    // NCHEK 0 means converged. With converge_at = 3, iterations 1 and 2 set it to 1 and iteration
    // 3 sets it to 0.
    k.ent.NCHEK = k.ent.IITER >= script.converge_at ? 0 : 1;
    k.ent.RATIO = k.ent.REMAX = 0.5;
  };
  c.finish_b3d_ = [](Kesp&) { note("finish_b3d_"); };
  c.menerg_b3d_ = [](Kesp&) { note("menerg_b3d_"); };
  c.damage_b3d_ = [](Kesp&) { note("damage_b3d_"); };
  c.output_b3d_ = [](Kesp&, int code) { note("output_b3d_ " + std::to_string(code)); };
  c.pospro_b3d_ = [](Kesp&, int code, const std::string& title) {
    // The width check is folded into the recorded name: a title of another width makes the entry
    // differ from "pospro_b3d_ 1", so the comparison of the call lists fails.
    note("pospro_b3d_ " + std::to_string(code) + (title.size() == 72 ? "" : " title not 72 wide"));
  };
  return c;
}

class BeamDriver : public KespRun {
 protected:
  // The table tests call SetUp and TearDown by hand around each case. A case must change `script`
  // after SetUp, or the reset here discards the change.
  void SetUp() override {
    KespRun::SetUp();
    script = Script();
    calls_made.clear();
  }
  // Runs the driver as the main program calls it, on a VIGAS3D head (switches KINDP LARGE
  // ISIME; the size record's NINCM and ISOLVER) followed by `rest`, with the recording calls
  // (less those `change` unbinds). Returns the message of the stop, "" for a normal end.
  std::string drive(const std::string& switches, int nincm, int isolver, const std::string& rest,
                    const std::string& title1 = "'CASO'", void (*change)(BeamCalls&) = nullptr) {
    write("t.sec", "");  // the driver opens it; the recording calls read nothing from it
    // `rest` begins with the number of load cases: "0\n" leaves NCARG at 0 and "2\n" runs two. No
    // load or increment cards need to follow, because the doubles supply those values from
    // `script`.
    write("t.dts", "VIGAS3D\n" + switches + "\n" + title1 + "\n'VIGA'\n3 2 1 1 " + std::to_string(nincm) + " 0 " +
                       std::to_string(isolver) + " 0 0\n" + rest);
    Kesp& k = fresh();
    // The head is read inside stop_of as well, so a stop raised before run_beam3d is returned in
    // the same way as one raised by the driver.
    return stop_of([&] {
      k.ent.CPROB1 = "t.dts";
      k.datos.DATOS1.fill(0);
      inicia_(k);
      k.datos.DATOS1[4] += 1;
      inpu1_(k);
      k.datos.DATOS3[25] = 3;
      k.compb3d->calls = recording_calls();
      // Applied after the binding, so a call that `change` sets to null is still null when
      // run_beam3d starts.
      if (change != nullptr) change(k.compb3d->calls);
      run_beam3d(k);
    });
  }
  // The calls made from the first load case on, those named in `only` when it is not empty.
  static std::vector<std::string> from_load_cases(const std::set<std::string>& only = {}) {
    std::vector<std::string> out;
    bool on = false;
    for (const std::string& s : calls_made) {
      // Stays true once the first loadpsb3d_ is met. This drops the set-up calls, among them the
      // calcin_b3d_ made there.
      on = on || s == "loadpsb3d_";
      // An entry is matched by the text before its first blank: "solve_b3d 1 KRESL 2" is looked up
      // as "solve_b3d". In an entry without a blank, find returns npos and substr keeps the whole
      // name.
      if (on && (only.empty() || only.count(s.substr(0, s.find(' '))) != 0)) out.push_back(s);
    }
    return out;
  }
};

TEST_F(BeamDriver, SetUpRunsThePipelineInOrder) {
  // No load cases; a first title "START2" is a title like any other.
  ASSERT_EQ(drive("1 0 0", 5, 4, "0\n", "'START2 VIGA'"), "");
  // With no load cases the whole record is set-up. Each geotime_ closes the step before it; 5 and
  // 6 stand together because no bound call is made between them.
  const std::vector<std::string> expect = {
      "secciv3d_", "geotime_ 1", "inpub3d_",   "geotime_ 2", "geocgme_", "geotime_ 3", "geojour_",
      "geotime_ 4", "geodist_",  "geotime_ 5", "geotime_ 6", "locvert_ 1", "geotime_ 7", "geopost_",
      "geotime_ 8", "density_",  "geotime_ 9", "calcin_b3d_"};
  EXPECT_EQ(calls_made, expect);
  EXPECT_EQ(k_->ent.MDOFN, 6);
  EXPECT_EQ(k_->ent.MNODE, 3);
  EXPECT_EQ(k_->ent.NCARG, 0);
  EXPECT_TRUE(exists("t.sec"));
  EXPECT_TRUE(exists("t.mec.sec"));
}

TEST_F(BeamDriver, CallOrderOfAnIteration) {
  struct Case {
    std::string name;
    int dynamic, large;
    std::vector<std::string> iteration;  // between the card and the update
    std::vector<std::string> dynamic_terms;  // between the residual and the convergence test
  };
  const std::vector<Case> cases = {
      {"static, LARGE 0", 0, 0, {}, {}},
      {"dynamic, LARGE 0", 1, 0, {"eqfor0_b3d_"}, {"eqfor1_b3d_"}},
      {"static, LARGE 1", 0, 1, {}, {}},
      {"dynamic, LARGE 1", 1, 1, {"eqfor0l_b3d_"}, {"eqfor1l_b3d_"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // One load case, so the filler entry and one kind are enough.
    script.dynamic = {0, c.dynamic};
    script.nalgo = 2;
    // LARGE 1 is driven with ISOLVER 2 and LARGE 0 with ISOLVER 4; the solve_b3d entry expected
    // below is the same for both.
    ASSERT_EQ(drive("1 " + std::to_string(c.large) + " 0", 5, c.large == 1 ? 2 : 4, "1\n"), "");
    std::vector<std::string> expect = {"loadpsb3d_", "inpu3_b3d_"};
    // The section law follows loadpsb3d_ because that call sets IDINA, which decides whether the
    // law is computed again.
    if (c.dynamic == 1) expect.push_back("calcin_b3d_");
    for (const char* s : {"termecb3d_ 1", "increm_b3d_"}) expect.push_back(s);
    expect.insert(expect.end(), c.iteration.begin(), c.iteration.end());
    for (const char* s : {"solve_b3d 1 KRESL 1", "updat_b3d_ 1", "residu_b3d_"}) expect.push_back(s);
    expect.insert(expect.end(), c.dynamic_terms.begin(), c.dynamic_terms.end());
    // The first iteration converges, so the closing calls follow once. output_b3d_ 1 comes from
    // NOUTP(1) = 0 and pospro_b3d_ 1 goes with IPOST = 1, both defaults of Script.
    for (const char* s : {"conver2_b3d_", "finish_b3d_", "menerg_b3d_", "damage_b3d_", "output_b3d_ 1",
                          "pospro_b3d_ 1", "termecb3d_ 2"}) {
      expect.push_back(s);
    }
    EXPECT_EQ(from_load_cases(), expect);
    TearDown();
  }
}

TEST_F(BeamDriver, StiffnessRuleAcrossIncrementsAndLoadCases) {
  // NALGO 1: re-formed at the first iteration of the first increment of each load case only.
  script.nalgo = 1;
  script.nincs = 2;
  script.converge_at = 2;
  ASSERT_EQ(drive("1 0 0", 9, 4, "2\n"), "");
  const std::vector<std::string> solves = from_load_cases({"solve_b3d"});
  // Two load cases of two increments of two iterations make eight solves. KRESL is 1 at the first
  // and the fifth, where a load case begins; the second increment of a load case starts with the
  // old stiffness.
  EXPECT_EQ(solves, (std::vector<std::string>{"solve_b3d 1 KRESL 1", "solve_b3d 1 KRESL 2", "solve_b3d 1 KRESL 2",
                                              "solve_b3d 1 KRESL 2", "solve_b3d 1 KRESL 1", "solve_b3d 1 KRESL 2",
                                              "solve_b3d 1 KRESL 2", "solve_b3d 1 KRESL 2"}));
}

TEST_F(BeamDriver, AcceptanceOfTheStateByKindp) {
  struct Case {
    int kindp;
    std::vector<std::string> expect;
  };
  // Convergence comes at iteration 3. KINDP 2 accepts the state after each iteration, converged or
  // not; KINDP 1 accepts it once, after convergence; KINDP 3 does not accept it at all.
  // menerg_b3d_ closes the increment in all three.
  const std::vector<Case> cases = {
      {2, {"conver2_b3d_", "finish_b3d_", "conver2_b3d_", "finish_b3d_", "conver2_b3d_", "finish_b3d_",
           "menerg_b3d_"}},
      {1, {"conver2_b3d_", "conver2_b3d_", "conver2_b3d_", "finish_b3d_", "menerg_b3d_"}},
      {3, {"conver2_b3d_", "conver2_b3d_", "conver2_b3d_", "menerg_b3d_"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kindp);
    SetUp();
    script.converge_at = 3;
    ASSERT_EQ(drive(std::to_string(c.kindp) + " 0 0", 5, 4, "1\n"), "");
    EXPECT_EQ(from_load_cases({"conver2_b3d_", "finish_b3d_", "menerg_b3d_"}), c.expect);
    TearDown();
  }
}

TEST_F(BeamDriver, ListingsByOutputCode) {
  struct Case {
    int noutp1;
    std::vector<std::string> expect;
  };
  // Code 3 lists after each iteration and not again at the end, code 0 lists once after
  // menerg_b3d_, and -1 lists nothing. Two iterations are needed to tell the first two apart.
  const std::vector<Case> cases = {
      {3, {"conver2_b3d_", "output_b3d_ 2", "conver2_b3d_", "output_b3d_ 2", "menerg_b3d_"}},
      {0, {"conver2_b3d_", "conver2_b3d_", "menerg_b3d_", "output_b3d_ 1"}},
      {-1, {"conver2_b3d_", "conver2_b3d_", "menerg_b3d_"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.noutp1);
    SetUp();
    script.noutp1 = c.noutp1;
    script.converge_at = 2;
    ASSERT_EQ(drive("1 0 0", 5, 4, "1\n"), "");
    EXPECT_EQ(from_load_cases({"conver2_b3d_", "output_b3d_", "menerg_b3d_"}), c.expect);
    // One progress line per iteration.
    k_.reset();
    // The Kesp is released before its output is read back. The 0.50E+00 figures are the RATIO and
    // REMAX of 0.5 set by the conver2_b3d_ double.
    const std::string con = read("con");
    EXPECT_NE(con.find("  PASO :    1  ITER :   1   RATIO:0.50E+00  REMAX:0.50E+00"), std::string::npos) << con;
    EXPECT_NE(con.find("  PASO :    1  ITER :   2   RATIO:"), std::string::npos);
    TearDown();
  }
}

TEST_F(BeamDriver, SectionLawAtSetUpAndInEveryDynamicLoadCase) {
  // At set-up, before the gravity of the first load case needs the sections' masses.
  struct Case {
    std::vector<int> dynamic;
    std::vector<std::string> expect;
  };
  // The leading calcin_b3d_ is the one at set-up, made whatever the load cases are. A second
  // follows the loadpsb3d_ of the dynamic load case, and a static one adds none.
  const std::vector<Case> cases = {
      {{0, 0, 0}, {"calcin_b3d_", "loadpsb3d_", "loadpsb3d_"}},
      {{0, 1, 0}, {"calcin_b3d_", "loadpsb3d_", "calcin_b3d_", "loadpsb3d_"}},
      {{0, 0, 1}, {"calcin_b3d_", "loadpsb3d_", "loadpsb3d_", "calcin_b3d_"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dynamic[2]);
    SetUp();
    script.dynamic = c.dynamic;
    ASSERT_EQ(drive("1 0 0", 5, 4, "2\n"), "");
    std::vector<std::string> made;
    // Filters calls_made directly, since from_load_cases would drop the call at set-up.
    for (const std::string& s : calls_made) {
      if (s == "loadpsb3d_" || s == "calcin_b3d_") made.push_back(s);
    }
    EXPECT_EQ(made, c.expect);
    TearDown();
  }
}

// An end at the first card is a normal end of the load case: no solve is made, the next load case
// is read and the run returns no message. An end after a completed increment is a stop instead;
// see Stops.
TEST_F(BeamDriver, TheEndOfTheFileAtACardEndsTheLoadCase) {
  script.cards = 0;
  script.nincs = 3;
  ASSERT_EQ(drive("1 0 0", 5, 4, "2\n"), "");
  EXPECT_EQ(from_load_cases({"loadpsb3d_", "increm_b3d_", "solve_b3d", "termecb3d_"}),
            (std::vector<std::string>{"loadpsb3d_", "termecb3d_ 1", "increm_b3d_", "loadpsb3d_", "termecb3d_ 1",
                                      "increm_b3d_"}));
}

TEST_F(BeamDriver, Stops) {
  struct Case {
    std::string name;
    std::string switches;
    int nincm, isolver;
    // Plain function pointers, so the lambdas in the table cannot capture and reach the run
    // through the global `script` or the BeamCalls passed in.
    void (*script_it)();
    void (*change)(BeamCalls&);
    std::string stop, listing;  // the stop's message and a line of the listing
    // False where the stop comes before secciv3d_, the first bound call, so that nothing at all is
    // recorded.
    bool model_read;
  };
  const std::vector<Case> cases = {
      {"more increments than NINCM", "1 0 0", 1, 4, [] { script.nincs = 2; }, nullptr,
       ">>>> NUMERO DE INCREMENTOS MAYOR QUE NINCM", "0.2000E+01     0.1000E+01", true},
      {"MITER 0", "1 0 0", 5, 4, [] { script.miter = 0; }, nullptr, ">>>> MITER MENOR QUE 1: NINGUNA ITERACION",
       "AN ERROR HAS BEEN DETECTED", true},
      {"NALGO 5", "1 0 0", 5, 4, [] { script.nalgo = 5; }, nullptr, "VARIABLE KRESL IS NOT WELL DEFINED.",
       " STOP IN SUBROUTINE :------ ALGOR_B3D", true},
      {"arc length with the Gauss solver", "1 0 0", 5, 10, [] { script.karcl = 1; }, nullptr,
       "** ARC-LENGTH NO DISPONIBLE CON ISOLVER 10 **", "*** KARCL 1 CON EL SOLVER DE GAUSS", true},
      {"ISOLVER 7", "1 0 0", 5, 7, [] {}, nullptr, "** SOLVER NO DISPONIBLE TODAVIA **", "*** ISOLVER 7 SIN SOLVER",
       false},
      {"LARGE 2", "1 2 0", 5, 4, [] {}, nullptr, ">>>> ERROR EN GRANDES DEF. LARGE NO VALIDO",
       "*** LARGE 2: SOLO 0 O 1", false},
      {"cards end after the first increment", "1 0 0", 5, 4, [] { script.nincs = 3, script.cards = 1; }, nullptr,
       ">>>> FALTAN TARJETAS DE INCREMENTO", "*** CARGA 1: EL FICHERO TERMINA ANTES DEL INCREMENTO 2", true},
      {"an unbound call", "1 0 0", 5, 4, [] {}, [](BeamCalls& c) { c.residu_b3d_ = nullptr; },
       "** RUTINA DE VIGAS NO DISPONIBLE TODAVIA **", "*** residu_b3d_ SIN CONSTRUIR", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // Comes after SetUp, which would otherwise undo it, and before drive, whose doubles read it.
    c.script_it();
    EXPECT_EQ(drive(c.switches, c.nincm, c.isolver, "1\n", "'CASO'", c.change), c.stop);
    EXPECT_EQ(!calls_made.empty(), c.model_read);
    k_.reset();
    EXPECT_NE(read("t.mec.sal").find(c.listing), std::string::npos) << read("t.mec.sal");
    TearDown();
  }
  // Converged increments keep their results: the first increment ran to its end.
  SetUp();
  // Two increments against NINCM 1: the first runs through to termecb3d_ 2 and the stop comes at
  // the second. The message itself is checked by the first row of the table.
  script.nincs = 2;
  drive("1 0 0", 1, 4, "1\n");
  EXPECT_EQ(from_load_cases({"termecb3d_"}), (std::vector<std::string>{"termecb3d_ 1", "termecb3d_ 2"}));
}

// No recording calls are bound here, so the run goes through the program's own routines.
class BeamProgram : public BeamStores {};

TEST_F(BeamProgram, RunsAnIncrementToItsEnd) {
  struct Case {
    std::string type;
    int mnode;
  };
  // The problem type decides MNODE, 3 for VIGAS3D and 6 for SUBPROG, while MDOFN is 6 for both.
  for (const Case& c : {Case{"VIGAS3D", 3}, Case{"SUBPROG", 6}}) {
    SCOPED_TRACE(c.type);
    BeamModel m;
    m.type = c.type;
    // One increment of an unloaded chain: it converges at once and the run ends normally.
    m.load_cases += "1 1.0 0 0.01 5 0 0 0 0 2 0 0 0 0 0\n";
    EXPECT_EQ(run_beam(m), "");
    EXPECT_EQ(k_->ent.MNODE, c.mnode);
    EXPECT_EQ(k_->ent.MDOFN, 6);
    for (const char* message : {"GEOMETRICAL PROPERTIES OF SECTIONS", "INPUT MESH AND MATERIALS", "CALCULATING SHEAR CENTERS"}) {
      EXPECT_NE(console_.str().find(std::string("--> MESSAGE :") + message), std::string::npos) << message;
    }
    k_.reset();
    EXPECT_NE(read("t.mec.sal").find("0 IITER.=  1  COD. DE CONVERG.=   0"), std::string::npos);
  }
  // Runs the built executable on the t.dts left in the folder by the last case of the loop.
  const ProgramRun r = FolderTest::run(KESP_EXE, "t.dts");
  EXPECT_EQ(r.status, 0);
  // Without a cross-section file the run stops naming it, and makes none.
  std::filesystem::remove(dir_ / "t.sec");
  // Only the model's text is passed, so the deleted section file stays absent. Opening unit 10
  // must fail on it and must not create an empty one.
  const std::string stop = run_model(BeamModel().text());
  EXPECT_EQ(stop.find("STOP:  ERROR : cannot open unit 10 ("), 0u) << stop;
  EXPECT_NE(stop.find("t.sec'): the file does not exist"), std::string::npos) << stop;
  EXPECT_FALSE(std::filesystem::exists(dir_ / "t.sec"));
}

}  // namespace kesp::test::beam_driver_test
