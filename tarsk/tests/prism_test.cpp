// PRISM sets: input, start values and local axes, masses and increment, internal forces,
// boundary faces, records and the restart block.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "elements/prism/prism_io.hpp"
#include "elements/solid_sets/solid_forces.hpp"
#include "run/surfaces.hpp"
#include "solag_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::prism_test {
namespace {

using Nodes = std::vector<std::array<double, 3>>;

// The unit right wedge (nodes 1 to 6) and the nodes of its mirror image over the face 2-3-6-5.
Nodes wedge_nodes() { return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 0}, {1, 1, 1}}; }
const char* const kWedge = "1 1 1 2 3 4 5 6\n";
// The mirror wedge over the face 2-3-6-5: nodes 2, 7, 3 below, 5, 8, 6 above.
const char* const kMirror = "2 1 2 7 3 5 8 6\n";

// Materials and sections of the prism tests besides the fixture's: 11 an isotropic unit
// material (E = rho = 1), 12 a damage material; section 11 of material 11, section 12 of two
// layers (plastic material 3, damage material 12).
const char* const kPrismMaterials =
    "MATERIAL\nDEFINITION MATNO 11 MATYPE 1\nYOUNG 1 POISS 0 DENS 1\n"
    "DEFINITION MATNO 12 MATYPE 7\nYOUNG 1000 POISS 0 DENS 1\nSIGAS 30 ENE 10\nEND_MATERIAL\n"
    "SECTION\nDEFINITION SECNO 11 SECTYP SOLID\nNUMAT 11\n"
    "DEFINITION SECNO 12 SECTYP SOLID\nNLAYR 2\nNUMAT 3 THICKL 50\nNUMAT 12 THICKL 50\nEND_SECTION\n";

struct PrismModel : test::SolagModel {
  explicit PrismModel(const std::string& data, const Nodes& nodes = wedge_nodes())
      : SolagModel(nodes, std::string(kPrismMaterials) + data) {
    MAT_INP(t.c_input, t.mat, 3);
    t.npo.RESNOD.allocate(3, static_cast<int>(nodes.size()));
  }
  std::string read16(const std::string& name = "W", int iwrit = 0) {
    return test::stop_message([&] {
      int nelem = 0;
      INPD16(t, "INPUT ", nelem, iwrit, name, nsets);
    });
  }
  ELE16_SET& pset(std::size_t i = 0) { return t.ele16.sets[i]; }
  std::string task16(const char* code, const FamilyTaskArgs& a = {}, const std::string& name = "") {
    return test::stop_message([&] { ELEM16(t, code, name, a); });
  }
  std::string setup() {
    int istop = 0;
    return task16("GAUSSC", {.istop = &istop});
  }
  std::string pass(int& istop) {
    t.npo.RESNOD.fill(0.0);
    return task16("RESVPL", {.istop = &istop});
  }
  void move(const std::function<std::array<double, 3>(const std::array<double, 3>&)>& map) {
    for (int n = 1; n <= t.ctrl.NPOIN; ++n) {
      const auto y = map({t.npo.COORIN(1, n), t.npo.COORIN(2, n), t.npo.COORIN(3, n)});
      for (int d = 1; d <= 3; ++d) t.npo.COORCU(d, n) = y[static_cast<std::size_t>(d - 1)];
    }
  }
};

TEST(PrismInput, RefusedInput) {
  struct Case {
    std::string data, message;
  };
  const std::vector<Case> cases = {
      {"NGAUS 1\n" + std::string(kWedge) + "END_ELEMENTS\n", "PRISM: NGAUS must be 2"},
      {"NNODE 8\n" + std::string(kWedge) + "END_ELEMENTS\n", "PRISM: NNODE must be 6"},
      {"BTSCAL 0\n" + std::string(kWedge) + "END_ELEMENTS\n", "PRISM: BTSCAL must be positive"},
      {"NREQS 0\n1 1 1 2 3 4 5 99\nEND_ELEMENTS\n", "ELMD16: element 1: node label not found: 99"},
      {"NREQS 0\n1 77 1 2 3 4 5 6\nEND_ELEMENTS\n", "ELMD16: Invalid Section Number used"},
      {"NREQS 0\n1 5 1 2 3 4 5 6\nEND_ELEMENTS\n", "ELMD16: Invalid sect. type for SOLID"},
      {"NREQS 0\n1 8 1 2 3 4 5 6\nEND_ELEMENTS\n", "ELMD16: Density must be positive for PRISM, section 8"},
      {"NREQS 1\n" + std::string(kWedge) + "END_ELEMENTS\nGAUSS_POINTS\n5\n", "INPD16: requested point 5 names no element of the set"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.data);
    PrismModel m(k.data);
    EXPECT_EQ(m.read16(), k.message);
  }
}

TEST(PrismInput, OptionsAndAppendedBlock) {
  struct Case {
    const char* options;
    int local;
    bool noted;  // the listing notes an invalid axis
  };
  for (const Case& k : {Case{"NREQS 0", 0, false}, Case{"LOCAL 0", 3, true}, Case{"LOCAL 4", 3, true}, Case{"LOCAL 2", 2, false}}) {
    SCOPED_TRACE(k.options);
    PrismModel m(std::string(k.options) + "\n1 1 1 2 3 4 5 6 10 20\nEND_ELEMENTS\n" + kMirror + "END_ELEMENTS\n");
    ASSERT_EQ(m.read16(), "");
    EXPECT_EQ(m.pset().LOCAL, k.local);
    EXPECT_EQ(m.listing.str().find("Invalid axis") != std::string::npos, k.noted);
    EXPECT_EQ(m.pset().elems[0].EANGL, (std::array<double, 3>{10, 20, 0}));
    // A second block of the same name: no options, its line is an element.
    ASSERT_EQ(m.read16(), "");
    ASSERT_EQ(m.t.ele16.sets.size(), 1u);
    EXPECT_EQ(m.pset().NELEM, 2);
    EXPECT_EQ(m.nsets, 1);
    EXPECT_EQ(m.pset().elems[1].NUMEL, 2);
  }
}

TEST(PrismStart, UnitWedge) {
  PrismModel m("LOCAL 3\n" + std::string(kWedge) + "END_ELEMENTS\n");
  ASSERT_EQ(m.read16(), "");
  ASSERT_EQ(m.setup(), "");
  const ELE16_ELM& e = m.pset().elems[0];
  EXPECT_DOUBLE_EQ(e.DVOLU[0], 0.25);
  EXPECT_DOUBLE_EQ(e.DVOLU[1], 0.25);
  // LOCAL 3 on a wedge whose mid-surface normal is e3: the local axes are the global ones, and
  // the derivatives of N1 = (1 - s - t)(1 - z)/2 at (1/3, 1/3, -1/sqrt 3) are those of the
  // global coordinates (x = s, y = t, z = (1 + zeta)/2).
  const double a = (1.0 + 0.577350269189626) / 2.0;
  EXPECT_NEAR(e.CARTD[0], -a, 1e-12);
  EXPECT_NEAR(e.CARTD[6], -a, 1e-12);
  EXPECT_NEAR(e.CARTD[12], -1.0 / 3.0, 1e-12);
  // Lumped mass: 1/12 per node, 0.5 in all.
  double total = 0.0;
  ASSERT_EQ(m.task16("LUMASS", {.totmas = &total}), "");
  EXPECT_NEAR(total, 0.5, 1e-12);
  for (int n = 1; n <= 6; ++n) EXPECT_NEAR(m.t.npo.MASNOD(1, n), 1.0 / 12.0, 1e-12) << n;
  // A second set-up leaves the start values as they are.
  m.pset().elems[0].STRES[0] = 7.0;
  ASSERT_EQ(m.setup(), "");
  EXPECT_EQ(m.pset().elems[0].STRES[0], 7.0);
}

TEST(PrismStart, LocalAxes) {
  const double elcod[18] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 0, 1, 1};
  struct Case {
    int local;
    std::array<double, 9> axes;  // a1, a2, n
  };
  for (const Case& k : {Case{3, {1, 0, 0, 0, 1, 0, 0, 0, 1}}, Case{1, {0, -1, 0, 1, 0, 0, 0, 0, 1}},
                        Case{2, {1, 0, 0, 0, 1, 0, 0, 0, 1}}}) {
    SCOPED_TRACE(k.local);
    double t[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    LCSY16(t, k.local, elcod, false);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(t[i], k.axes[static_cast<std::size_t>(i)], 1e-15) << i;
  }
  // Turned towards an incoming first axis (1, 1, 0)/sqrt 2; an incoming axis along n keeps
  // the axes unturned.
  double t[9] = {std::sqrt(0.5), std::sqrt(0.5), 0, 0, 0, 0, 0, 0, 0};
  LCSY16(t, 3, elcod, true);
  EXPECT_NEAR(t[0], std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(t[1], std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(t[3], -std::sqrt(0.5), 1e-15);
  double u[9] = {0, 0, 1, 0, 0, 0, 0, 0, 0};
  LCSY16(u, 3, elcod, true);
  EXPECT_NEAR(u[0], 1.0, 1e-15);
  EXPECT_NEAR(u[4], 1.0, 1e-15);
}

TEST(PrismStart, IncrementAndAppendedElements) {
  // Unit wedge, E = rho = 1: the shortest edge is 1, so the increment is 1; BTSCAL 0.5 halves it.
  for (const double bt : {1.0, 0.5}) {
    PrismModel m("BTSCAL " + std::to_string(bt) + "\n1 11 1 2 3 4 5 6\nEND_ELEMENTS\n");
    ASSERT_EQ(m.read16(), "");
    ASSERT_EQ(m.setup(), "");
    double dt = 10.0;
    ASSERT_EQ(m.task16("INCDLT", {.dt = &dt}), "");
    EXPECT_NEAR(dt, bt, 1e-12);
    // Fictitious mass: the node's volume share (1/12) over (BTSCAL^2 * shortest edge^2 / E).
    m.t.stat.FMASS.allocate(3, 8);
    ASSERT_EQ(m.task16("SLUMAS"), "");
    for (int n = 1; n <= 6; ++n) EXPECT_NEAR(m.t.stat.FMASS(2, n), 1.0 / 12.0 / (bt * bt), 1e-12) << n;
  }
  {
    // With nu 0.25 the wedge runs at its dilatational modulus lambda + 2 mu = 1.2.
    PrismModel m("NREQS 0\n1 11 1 2 3 4 5 6\nEND_ELEMENTS\n");
    ASSERT_EQ(m.read16(), "");
    ASSERT_EQ(m.setup(), "");
    MAT_RECORD* mat = nullptr;
    ASSERT_TRUE(MAT_SEARCH(m.t.mat, 11, mat));
    mat->PROPE(2) = 0.25;
    double dt = 10.0;
    ASSERT_EQ(m.task16("INCDLT", {.dt = &dt}), "");
    EXPECT_NEAR(dt, std::sqrt(1.0 / 1.2), 1e-12);
    m.t.stat.FMASS.allocate(3, 8);
    ASSERT_EQ(m.task16("SLUMAS"), "");
    EXPECT_NEAR(m.t.stat.FMASS(2, 1), 1.2 / 12.0, 1e-12);
  }
  // A block appended after the set-up: its element gets its start values, the first keeps its own.
  PrismModel m(std::string("NREQS 0\n") + kWedge + "END_ELEMENTS\n" + kMirror + "END_ELEMENTS\n");
  ASSERT_EQ(m.read16(), "");
  ASSERT_EQ(m.setup(), "");
  m.pset().elems[0].STRES[0] = 3.0;
  ASSERT_EQ(m.read16(), "");
  ASSERT_EQ(m.setup(), "");
  EXPECT_EQ(m.pset().elems[0].STRES[0], 3.0);
  EXPECT_DOUBLE_EQ(m.pset().elems[1].DVOLU[0] + m.pset().elems[1].DVOLU[1], 0.5);
  double total = 0.0;
  ASSERT_EQ(m.task16("LUMASS", {.totmas = &total}), "");
  EXPECT_NEAR(total, 1.0, 1e-12);
}

TEST(PrismForces, RigidMotionsAndStretch) {
  PrismModel m(std::string("NREQS 0\n") + kWedge + kMirror + "END_ELEMENTS\n");
  ASSERT_EQ(m.read16(), "");
  ASSERT_EQ(m.setup(), "");
  auto turn = [](const std::array<double, 3>& x) {
    const double a = 0.7;
    return std::array<double, 3>{std::cos(a) * x[0] - std::sin(a) * x[2] + 3.0, x[1] - 1.0, std::sin(a) * x[0] + std::cos(a) * x[2]};
  };
  for (int k = 0; k < 2; ++k) {
    if (k == 1) m.move(turn);
    int istop = 0;
    ASSERT_EQ(m.pass(istop), "");
    EXPECT_EQ(istop, 0);
    for (double f : m.t.npo.RESNOD.storage()) EXPECT_NEAR(f, 0.0, 1e-12);
  }
  // A stretch of 1.1 along x of material 1 (E 4, nu 0): S11 = E ln 1.1 at every point, and the
  // forces balance.
  m.move([](const std::array<double, 3>& x) { return std::array<double, 3>{1.1 * x[0], x[1], x[2]}; });
  int istop = 0;
  ASSERT_EQ(m.pass(istop), "");
  for (const ELE16_ELM& e : m.pset().elems)
    for (int g = 0; g < 2; ++g) {
      EXPECT_NEAR(e.STRES[static_cast<std::size_t>(6 * g)], 4.0 * std::log(1.1), 1e-12);
      for (int i = 1; i < 6; ++i) EXPECT_NEAR(e.STRES[static_cast<std::size_t>(6 * g + i)], 0.0, 1e-12);
    }
  for (int d = 1; d <= 3; ++d) {
    double sum = 0.0;
    for (int n = 1; n <= 8; ++n) sum += m.t.npo.RESNOD(d, n);
    EXPECT_NEAR(sum, 0.0, 1e-12);
  }
  // Face x = 0 (nodes 1, 3, 4, 6, area 1) carries -S11 * area / stretch-free first Piola force.
  double fx = 0.0;
  for (int n : {1, 3, 4, 6}) fx += m.t.npo.RESNOD(1, n);
  EXPECT_NEAR(fx, -4.0 * std::log(1.1) / 1.1, 1e-12);
}

TEST(PrismFaces, SegmentsAndNodeList) {
  struct Case {
    std::string elements;
    int segments;
  };
  for (const Case& k : {Case{kWedge, 5}, Case{std::string(kWedge) + kMirror, 8}}) {
    PrismModel m("NREQS 0\n" + k.elements + "END_ELEMENTS\n");
    ASSERT_EQ(m.read16(), "");
    bool found = false;
    ASSERT_EQ(m.task16("SURFAC", {.found = &found}, "W"), "");
    EXPECT_TRUE(found);
    EXPECT_EQ(m.t.surf.CURRENT_SURFACE.NSEG, k.segments);
    std::vector<std::array<int, 4>> segs;
    for (const SEGMENT_REC& s : m.t.surf.CURRENT_SURFACE.segs) segs.push_back({s.n[0], s.n[1], s.n[2], s.n[3]});
    ASSERT_EQ(segs.size(), static_cast<std::size_t>(k.segments));
    EXPECT_EQ(segs.front(), (std::array<int, 4>{1, 3, 2, 2}));
    std::vector<int> nodes;
    found = false;
    ASSERT_EQ(m.task16("NODSET", {.found = &found, .nodes = &nodes}, "W"), "");
    EXPECT_EQ(nodes.size(), k.segments == 5 ? 6u : 8u);
  }
  // A prism set has no section list or export records to give: it is found and nothing is
  // written; another set's name is not found, and a set found before is left alone.
  PrismModel m(std::string("NREQS 0\n") + kWedge + "END_ELEMENTS\n");
  ASSERT_EQ(m.read16(), "");
  for (const char* task : {"SECDAT", "EXPORT"}) {
    SCOPED_TRACE(task);
    std::vector<int> list(4, -1);
    bool found = false;
    ASSERT_EQ(m.task16(task, {.found = &found, .sections = &list}, "W"), "");
    EXPECT_TRUE(found);
    EXPECT_EQ(list, std::vector<int>(4, -1));
    found = false;
    ASSERT_EQ(m.task16(task, {.found = &found, .sections = &list}, "OTHER"), "");
    EXPECT_FALSE(found);
  }
}

std::vector<double> reals(veldran::RecordReader& rd) {
  std::vector<double> v(rd.record_size() / 8);
  for (double& x : v) x = rd.get_real();
  return v;
}

TEST(PrismRecords, LayeredDamageAndPlasticLayers) {
  // Two layers of equal thickness, o the first variable of each: the plastic one with
  // VARIN(o + 6) = 0.02, the damage one with damage VARIN(o + 1) = 0.4 (its loading flag
  // VARIN(o) = 1 before it): PV(1) = 0.2 (the average over the layers), PV(2) = 0.4, EPS = PV(1).
  PrismModel m("NREQS 2\n1 12 1 2 3 4 5 6\nEND_ELEMENTS\nGAUSS_POINTS\n2 1\n");
  ASSERT_EQ(m.read16(), "");
  ASSERT_EQ(m.setup(), "");
  const SECT_RECORD& sec = m.t.mat.section_at(m.pset().elems[0].ISEC);
  ASSERT_EQ(sec.NPVAL, 5);
  const int nvar = sec.IPROP(2);
  ASSERT_GT(nvar, 0);
  solid_varin_stride(m.pset(), nvar);
  m.pset().elems[0].VARON = true;
  double* v = m.pset().VARIN.data();  // point 1
  v[sec.IPROP(4 + 2 + 1) - 1 + 6] = 0.02;
  v[sec.IPROP(4 + 2 + 2) - 1] = 1.0;
  v[sec.IPROP(4 + 2 + 2) - 1 + 1] = 0.4;
  m.pset().elems[0].STRES[6] = 1.0;  // point 2: S11 = 1
  std::ostringstream s17, s16, sh;
  veldran::RecordWriter f17{s17, "f17"}, f16{s16, "f16"}, hist{sh, "p21"};
  MASE16(m.t.c_input, m.pset(), m.t.mat, f17, [&](int& unit) -> veldran::RecordWriter& {
    unit = 21;
    return hist;
  });
  OUTD16(m.t.c_input, m.pset(), m.t.mat, true, true, 1, 0.5, f16, &hist);
  f17.flush();
  f16.flush();
  hist.flush();
  std::istringstream i16(s16.str());
  veldran::RecordReader r16(i16, "f16");
  ASSERT_TRUE(r16.next_record());
  const std::vector<double> p1 = reals(r16);
  ASSERT_EQ(p1.size(), 13u);
  EXPECT_DOUBLE_EQ(p1[6], 0.2);
  EXPECT_DOUBLE_EQ(p1[8], 0.2);
  EXPECT_DOUBLE_EQ(p1[9], 0.4);
  for (int k = 10; k < 13; ++k) EXPECT_EQ(p1[static_cast<std::size_t>(k)], 0.0);
  // Mesh block: type 16, six nodes, 13 values per point.
  std::istringstream i17(s17.str());
  veldran::RecordReader r17(i17, "f17");
  ASSERT_TRUE(r17.next_record());
  EXPECT_EQ(r17.get_int(), 16);
  ASSERT_TRUE(r17.next_record());
  EXPECT_EQ(r17.get_int(), 2);
  EXPECT_EQ(r17.get_int(), 6);
  EXPECT_EQ(r17.get_int(), 13);
  // History: head, then per time one time record and one record per request (point 2 first).
  std::istringstream ih(sh.str());
  veldran::RecordReader h(ih, "p21");
  ASSERT_TRUE(h.next_record());
  EXPECT_EQ(h.get_int(), 2);
  ASSERT_TRUE(h.next_record());
  EXPECT_EQ(h.get_int(), 16);
  ASSERT_TRUE(h.next_record());
  EXPECT_EQ(reals(h), std::vector<double>{0.5});
  ASSERT_TRUE(h.next_record());
  EXPECT_EQ(reals(h)[0], 1.0);
  ASSERT_TRUE(h.next_record());
  EXPECT_EQ(reals(h)[0], 0.0);
  EXPECT_FALSE(h.next_record());
  // The listing holds 12 values on the first line of a point.
  EXPECT_NE(m.listing.str().find("    1 1"), std::string::npos);
}

TEST(PrismRecords, RestartRoundTrip) {
  PrismModel m("NREQS 1 LOCAL 2 ALPHA 30 SMALL\n" + std::string(kWedge) + kMirror + "END_ELEMENTS\nGAUSS_POINTS\n3\n");
  ASSERT_EQ(m.read16(), "");
  ASSERT_EQ(m.setup(), "");
  solid_varin_stride(m.pset(), 7);
  m.pset().elems[1].VARON = true;
  m.pset().VARIN[7 * 2 + 3] = 0.125;
  m.pset().elems[0].STRES[4] = -2.5;
  auto dump = [](PrismModel& model, std::size_t set) {
    std::ostringstream os;
    veldran::RecordWriter w(os, "rst");
    DUMP16(model.t.c_input, model.t.ele16.sets[set], w);
    w.flush();
    return os.str();
  };
  const std::string first = dump(m, 0);
  std::istringstream is(first);
  veldran::RecordReader r(is, "rst");
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(r.next_record());
  int nelem = 0, nsets = 0;
  EXPECT_EQ(test::stop_message([&] { INPD16(m.t, "RESTAR", nelem, 0, "W", nsets, &r); }), "");
  EXPECT_EQ(nelem, 2);
  ASSERT_EQ(m.t.ele16.sets.size(), 2u);
  EXPECT_EQ(m.t.ele16.sets[1].LOCAL, 2);
  EXPECT_EQ(dump(m, 1), first);
  // A changed count in the header stops the reading with a message.
  std::string bad = first;
  bad[(4 + 6 + 4) + (4 + 36 + 4) + (4 + 4 + 4) + 4] = 9;  // NELEM of the header
  std::istringstream ib(bad);
  veldran::RecordReader rb(ib, "rst");
  for (int k = 0; k < 3; ++k) ASSERT_TRUE(rb.next_record());
  EXPECT_NE(test::stop_message([&] { INPD16(m.t, "RESTAR", nelem, 0, "W", nsets, &rb); }), "");
}

}  // namespace
}  // namespace tarsk::prism_test
