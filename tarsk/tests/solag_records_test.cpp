// What SOLAG sets write for viewing and histories (".f17" block, ".f16" point records, the
// results listing, the stress-history file), their boundary faces and node lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "driver/positioning.hpp"
#include "elements/solag/solag_forces.hpp"
#include "materials/fixed_format.hpp"
#include "run/named_objects.hpp"
#include "run/surfaces.hpp"
#include "solag_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::solag_records_test {
namespace {

using test::SolagModel;
using Nodes = std::vector<std::array<double, 3>>;

// A row of N unit cubes along x: nodes 4 k + 1 .. 4 k + 4 form the section x = k.
Nodes row(int n) {
  Nodes x;
  for (int k = 0; k <= n; ++k)
    for (const auto& yz : {std::array<double, 2>{0, 0}, {1, 0}, {1, 1}, {0, 1}}) x.push_back({double(k), yz[0], yz[1]});
  return x;
}

// Element line of cube k (1-based) of the row, with section SEC.
std::string row_element(int k, int sec, const std::string& angles = "") {
  const int a = 4 * (k - 1);
  // Bottom face (z = 0): a+1, a+5, a+6, a+2; top: a+4, a+8, a+7, a+3.
  std::string l = std::to_string(k) + " " + std::to_string(sec);
  for (int n : {1, 5, 6, 2, 4, 8, 7, 3}) l += " " + std::to_string(a + n);
  return l + angles + "\n";
}

// Materials and sections of the record tests besides the fixture's: 5 a damage material,
// section 4 of it alone and section 7 of two layers of it (25 % and 75 %); 9 a composite of
// matrix 5 (40 %) and fibre 5 (60 %), 10 one of matrix 5 and the elastic fibre 1; sections 10
// of 9 alone, 11 of a layer of 9 (25 %) and a layer of 5 (75 %), 12 of 10 alone.
const char* const kDamage =
    "MATERIAL\nDEFINITION MATNO 5 MATYPE 7\nYOUNG 1000 POISS 0 DENS 1\nSIGAS 30 ENE 10\n"
    "DEFINITION MATNO 9 MATYPE 92\nMMATER 5 MFRACT 0.4 FMATER 5 FFRACT 0.6\n"
    "DEFINITION MATNO 10 MATYPE 92\nMMATER 5 MFRACT 0.4 FMATER 1 FFRACT 0.6\nEND_MATERIAL\n"
    "SECTION\nDEFINITION SECNO 4 SECTYP SOLID\nNUMAT 5\n"
    "DEFINITION SECNO 7 SECTYP SOLID\nNLAYR 2\nNUMAT 5 THICKL 25\nNUMAT 5 THICKL 75 ANGLE 90\n"
    "DEFINITION SECNO 10 SECTYP SOLID\nNUMAT 9\n"
    "DEFINITION SECNO 11 SECTYP SOLID\nNLAYR 2\nNUMAT 9 THICKL 25\nNUMAT 5 THICKL 75\n"
    "DEFINITION SECNO 12 SECTYP SOLID\nNUMAT 10\nEND_SECTION\n";

struct Records {
  std::ostringstream s17, s16, sh;
  veldran::RecordWriter f17{s17, "f17"}, f16{s16, "f16"}, hist{sh, "p21"};
  void flush() {
    f17.flush();
    f16.flush();
    hist.flush();
  }
};

// A model of N cubes in a row, read from SETDATA (after the damage materials).
struct RowModel : SolagModel {
  RowModel(int n, const std::string& setdata) : SolagModel(row(n), std::string(kDamage) + setdata) {
    MAT_INP(t.c_input, t.mat, 3);
    EXPECT_EQ(read("BLOCK"), "");
    int istop = 0;
    EXPECT_EQ(task("GAUSSC", {.istop = &istop}), "");
  }
  void write(Records& r, bool histnow, bool resnow, int iwrit, double time) {
    MASE18(t.c_input, set(), t.mat, r.f17, [&](int& unit) -> veldran::RecordWriter& {
      unit = 21;
      return r.hist;
    });
    OUTD18(t.c_input, set(), t.mat, histnow, resnow, iwrit, time, r.f16, set().HUNIT > 0 ? &r.hist : nullptr);
    r.flush();
  }
};

std::vector<double> reals(veldran::RecordReader& rd) {
  std::vector<double> v(rd.record_size() / 8);
  for (double& x : v) x = rd.get_real();
  return v;
}

TEST(SolagRecords, MeshBlock) {
  struct Case {
    const char* what;
    std::string set;
    int values;      // values per point announced
    int sec_first;   // section position of the first element
  };
  // Section positions: fixture sections 1, 2, 3, 5, 8, 6, 9 come first, then 4 and 7.
  const std::vector<Case> cases = {
      {"elastic", "NGAUS 8 LOCAL 2\n" + row_element(1, 1, " 10 20 30") + row_element(2, 1) + "END_ELEMENTS\n", 8, 1},
      {"damage", "NGAUS 4\n" + row_element(1, 4) + row_element(2, 4) + "END_ELEMENTS\n", 13, 8},
      // The first element's section has no post values; the set still announces the
      // second one's, with its descriptors.
      {"mixed", "NGAUS 8\n" + row_element(1, 1) + row_element(2, 7) + "END_ELEMENTS\n", 13, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    RowModel m(2, k.set);
    Records r;
    m.write(r, false, true, 0, 0.0);
    std::istringstream is(r.s17.str());
    veldran::RecordReader rd(is, "f17");
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), 18);
    EXPECT_EQ(rd.get_int(), 2);
    EXPECT_EQ(rd.get_text(30), "BLOCK" + std::string(25, ' '));
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(rd.get_int(), m.set().NGAUS);
    EXPECT_EQ(rd.get_int(), 8);
    EXPECT_EQ(rd.get_int(), k.values);
    EXPECT_EQ(rd.get_int(), m.set().LOCAL);
    if (k.values > 8) {
      ASSERT_TRUE(rd.next_record());
      EXPECT_EQ(rd.get_int(), 5);
      for (const char* name : {"Damage//Average", "Damage//Maximum", "Damage//Layers", "Damage//Matrix", "Damage//Fiber"}) {
        ASSERT_TRUE(rd.next_record());
        ASSERT_EQ(rd.record_size(), 8u + 7u * 15u);
        EXPECT_EQ(rd.get_int(), 0);
        EXPECT_EQ(rd.get_int(), 1);
        std::string n = rd.get_text(15);
        EXPECT_EQ(n.substr(0, n.find_last_not_of(' ') + 1), name);
      }
    }
    for (int e = 0; e < 2; ++e) {
      ASSERT_TRUE(rd.next_record());
      ASSERT_EQ(rd.record_size(), 36u);
      EXPECT_EQ(rd.get_int(), m.set().elems[static_cast<std::size_t>(e)].ISEC);
      for (int n : m.set().elems[static_cast<std::size_t>(e)].LNODS) EXPECT_EQ(rd.get_int(), n);
    }
    EXPECT_EQ(m.set().elems[0].ISEC, k.sec_first);
    ASSERT_TRUE(rd.next_record());
    EXPECT_EQ(reals(rd), std::vector<double>(m.set().ANGLE.begin(), m.set().ANGLE.end()));
    for (int e = 0; e < 2; ++e) {
      ASSERT_TRUE(rd.next_record());
      const auto& a = m.set().elems[static_cast<std::size_t>(e)].EANGL;
      EXPECT_EQ(reals(rd), std::vector<double>(a.begin(), a.end()));
    }
    EXPECT_FALSE(rd.next_record());
    // No requested points: no history file.
    EXPECT_EQ(m.set().HUNIT, 0);
    EXPECT_TRUE(r.sh.str().empty());
    // ".f16": one record per point of the announced length, zeros past a section's own values.
    std::istringstream is16(r.s16.str());
    veldran::RecordReader rd16(is16, "f16");
    int records = 0;
    while (rd16.next_record()) {
      EXPECT_EQ(rd16.record_size(), 8u * static_cast<std::size_t>(k.values));
      ++records;
    }
    EXPECT_EQ(records, 2 * m.set().NGAUS);
  }
}

// A plastic pull of two cubes: point records, the results listing and the stress history of
// requested points (codes (e - 1) NGAUS + p; the same point twice gives two equal records).
TEST(SolagRecords, PointRecordsAndHistory) {
  // Section 6: Mises, yield 0.01, linear hardening.
  RowModel m(2, "NGAUS 8 NREQS 3\n" + row_element(1, 6) + row_element(2, 6) +
                    "END_ELEMENTS\nGAUSS_POINTS\n11 3 11\n");
  ASSERT_EQ(m.set().REQPT, (std::vector<int>{11, 3, 11}));
  m.t.npo.RESNOD.allocate(3, m.t.ctrl.NPOIN);
  for (int n = 1; n <= m.t.ctrl.NPOIN; ++n) m.t.npo.COORCU(1, n) = 1.05 * m.t.npo.COORIN(1, n);
  int istop = 0;
  double dt = 0.01;
  ASSERT_EQ(m.task("RESVPL", {.dt = &dt, .istop = &istop}), "");
  ASSERT_EQ(istop, 0);
  ASSERT_TRUE(m.set().elems[1].VARON);
  Records r;
  m.write(r, true, true, 1, 0.75);
  EXPECT_EQ(m.set().HUNIT, 21);

  const std::size_t st = static_cast<std::size_t>(m.set().NVARP);
  auto point = [&](int e, int p) {
    const double* s = m.set().elems[static_cast<std::size_t>(e)].STRES.data() + 6 * (p - 1);
    const double mean = (s[0] + s[1] + s[2]) / 3.0;
    const double vms = std::sqrt(1.5 * ((s[0] - mean) * (s[0] - mean) + (s[1] - mean) * (s[1] - mean) +
                                        (s[2] - mean) * (s[2] - mean) + 2 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5])));
    const double eps = m.set().VARIN[(static_cast<std::size_t>(e) * 8 + static_cast<std::size_t>(p - 1)) * st + 6];
    return std::vector<double>{s[0], s[1], s[2], s[3], s[4], s[5], eps, vms};
  };
  EXPECT_GT(point(1, 3)[6], 0.0);
  EXPECT_NEAR(point(1, 3)[7], 0.01 + 0.1 * point(1, 3)[6], 1e-9);  // on the hardened yield surface

  std::istringstream ih(r.sh.str());
  veldran::RecordReader h(ih, "p21");
  ASSERT_TRUE(h.next_record());
  EXPECT_EQ(h.get_int(), 3);
  EXPECT_EQ(h.get_int(), 9);
  for (int q : {11, 3, 11}) EXPECT_EQ(h.get_int(), q);
  ASSERT_TRUE(h.next_record());
  EXPECT_EQ(h.get_int(), 18);
  EXPECT_EQ(h.get_text(30), "BLOCK" + std::string(25, ' '));
  EXPECT_EQ(h.get_text(45), "S_xx S_yy S_zz S_xy S_xz S_yz Eps  Eqs  S_y  ");
  ASSERT_TRUE(h.next_record());
  EXPECT_EQ(h.get_real(), 0.75);
  for (const auto& [e, p] : {std::pair{1, 3}, std::pair{0, 3}, std::pair{1, 3}}) {
    ASSERT_TRUE(h.next_record());
    std::vector<double> want = point(e, p);
    want.push_back(0.0);
    EXPECT_EQ(reals(h), want) << e << " " << p;
  }
  EXPECT_FALSE(h.next_record());

  std::istringstream i16(r.s16.str());
  veldran::RecordReader f(i16, "f16");
  for (int e = 0; e < 2; ++e)
    for (int p = 1; p <= 8; ++p) {
      ASSERT_TRUE(f.next_record());
      EXPECT_EQ(reals(f), point(e, p));
    }
  EXPECT_FALSE(f.next_record());

  const std::string lst = m.listing.str();
  const std::vector<double> v = point(1, 3);
  std::string line = "    2 3";
  for (double x : v) line += fixfmt::E(13, 4, x);
  EXPECT_NE(lst.find("     STRESSES FOR 3-D SOLID ELEMENTS in MATERIAL AXES\n\n ELEM G   S-XX         S-YY"), std::string::npos) << lst;
  EXPECT_NE(lst.find("\n" + line + "\n"), std::string::npos) << lst;

  // History only: no ".f16" record, no listing.
  Records later;
  OUTD18(m.t.c_input, m.set(), m.t.mat, true, false, 1, 1.0, later.f16, &later.hist);
  later.flush();
  EXPECT_TRUE(later.s16.str().empty());
}

// Damage values of the point records, with internal variables set by hand at the last point
// of the last element: a damage material's D is its second variable (the first is its loading
// flag); a composite's D = 0.6 Df + 0.4 Dm from the second variables of its matrix (from 25) and
// of its fibre (after the matrix's seven), F = 1 when either is damaged; a layered section
// writes the thickness-weighted means of D, Dm and Df, the largest D and the count of damaged
// composite layers. A fibre without internal variables has no damage value (nothing is read
// past the point's variables). Every other point writes zeros.
TEST(SolagRecords, DamageValues) {
  struct Var {
    int layer;  // 0: a section of one material; else the layer whose variables these are
    int k;      // 0-based place among them
    double value;
  };
  struct Case {
    const char* what;
    int sec;
    std::vector<Var> vars;
    std::vector<double> expected;  // EPS, PV(1..5)
  };
  const std::vector<Case> cases = {
      {"damage", 4, {{0, 0, 1.0}, {0, 1, 0.3}}, {0.3, 0.3, 0.3, 0, 0, 0}},
      {"damage layers", 7, {{1, 0, 1.0}, {1, 1, 0.2}, {2, 0, 1.0}, {2, 1, 0.6}},
       {0.25 * 0.2 + 0.75 * 0.6, 0.25 * 0.2 + 0.75 * 0.6, 0.6, 0, 0, 0}},
      {"composite", 10, {{0, 24, 1.0}, {0, 25, 0.2}, {0, 31, 1.0}, {0, 32, 0.5}},
       {0.38, 0.38, 0.38, 1, 0.2, 0.5}},
      {"composite and damage layers", 11, {{1, 25, 0.2}, {1, 32, 0.5}, {2, 1, 0.6}},
       {0.25 * 0.38 + 0.75 * 0.6, 0.25 * 0.38 + 0.75 * 0.6, 0.6, 1, 0.25 * 0.2, 0.25 * 0.5}},
      {"elastic fibre", 12, {{0, 25, 0.2}, {0, 31, 7.0}}, {0.08, 0.08, 0.08, 1, 0.2, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    RowModel m(2, "NGAUS 4\n" + row_element(1, k.sec) + row_element(2, k.sec) + "END_ELEMENTS\n");
    const SECT_RECORD& sec = m.t.mat.section_at(m.set().elems[0].ISEC);
    const int nvar = sec.IPROP(2);
    ASSERT_GT(nvar, 0);
    solag_varin_stride(m.set(), nvar);
    ASSERT_EQ(m.set().VARIN.size(), 8u * static_cast<std::size_t>(nvar));
    m.set().elems[1].VARON = true;
    double* v = m.set().VARIN.data() + 7 * static_cast<std::size_t>(nvar);  // element 2, point 4
    for (const Var& x : k.vars) {
      const int first = x.layer == 0 ? 0 : sec.IPROP(4 + 2 + x.layer) - 1;
      v[first + x.k] = x.value;
    }
    Records r;
    m.write(r, false, true, 0, 0.0);
    std::istringstream is(r.s16.str());
    veldran::RecordReader f(is, "f16");
    for (int e = 0; e < 2; ++e)
      for (int p = 1; p <= 4; ++p) {
        ASSERT_TRUE(f.next_record());
        const std::vector<double> rec = reals(f);
        ASSERT_EQ(rec.size(), 13u);
        std::vector<double> tail(rec.begin() + 8, rec.end());
        tail.insert(tail.begin(), rec[6]);
        const std::vector<double> want = e == 1 && p == 4 ? k.expected : std::vector<double>(6, 0.0);
        for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(tail[i], want[i], 1e-15) << e << " " << p << " " << i;
      }
  }
}

// The pairwise rule as documented: faces of each element in table order against every face of
// every later element; a face that finds none is a segment.
std::vector<std::array<int, 4>> pairwise_faces(const ELE18_SET& set) {
  constexpr int face[6][4] = {{1, 4, 3, 2}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}, {5, 6, 7, 8}};
  const std::size_t n = set.elems.size();
  std::vector<int> mark(6 * n, 0);
  std::vector<std::array<int, 4>> out;
  auto nodes = [&](std::size_t e, int k) {
    std::array<int, 4> f{};
    for (int j = 0; j < 4; ++j) f[static_cast<std::size_t>(j)] = set.elems[e].LNODS[static_cast<std::size_t>(face[k][j] - 1)];
    return f;
  };
  for (std::size_t m = 0; m < n; ++m)
    for (int k = 0; k < 6; ++k) {
      if (mark[6 * m + static_cast<std::size_t>(k)] != 0) continue;
      const auto a = nodes(m, k);
      bool found = false;
      for (std::size_t v = m + 1; v < n && !found; ++v)
        for (int i = 0; i < 6 && !found; ++i) {
          if (mark[6 * v + static_cast<std::size_t>(i)] != 0) continue;
          const auto b = nodes(v, i);
          if (std::all_of(a.begin(), a.end(), [&](int x) { return std::find(b.begin(), b.end(), x) != b.end(); })) {
            mark[6 * m + static_cast<std::size_t>(k)] = mark[6 * v + static_cast<std::size_t>(i)] = -1;
            found = true;
          }
        }
      if (!found) {
        mark[6 * m + static_cast<std::size_t>(k)] = 1;
        out.push_back(a);
      }
    }
  return out;
}

TEST(SolagRecords, BoundaryFaces) {
  auto segments = [](const SURFACE_REC& s) {
    std::vector<std::array<int, 4>> out;
    for (const SEGMENT_REC& g : s.segs) out.push_back({g.n[0], g.n[1], g.n[2], g.n[3]});
    EXPECT_EQ(s.NSEG, static_cast<int>(out.size()));
    return out;
  };
  {
    RowModel m(1, "NGAUS 8\n" + row_element(1, 1) + "END_ELEMENTS\n");
    SURFACE_REC s;
    s.segs.resize(3);  // segments of an earlier use are replaced
    SURF18(m.set(), s);
    EXPECT_EQ(segments(s), pairwise_faces(m.set()));
    EXPECT_EQ(s.NSEG, 6);
  }
  {
    RowModel m(2, "NGAUS 8\n" + row_element(1, 1) + row_element(2, 1) + "END_ELEMENTS\n");
    SURFACE_REC s;
    SURF18(m.set(), s);
    const auto got = segments(s);
    EXPECT_EQ(got.size(), 10u);
    EXPECT_EQ(got, pairwise_faces(m.set()));
    // The shared face x = 1 (nodes 5 to 8) is none of them.
    for (const auto& f : got) EXPECT_FALSE(std::all_of(f.begin(), f.end(), [](int n) { return n >= 5 && n <= 8; }));
  }
  {
    // A 3 x 3 x 2 block, elements in a scrambled order, one of them collapsed to a wedge (a
    // face with a repeated node), against the rule itself.
    const int nx = 3, ny = 3, nz = 2;
    Nodes x;
    for (int k = 0; k <= nz; ++k)
      for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) x.push_back({double(i), double(j), double(k)});
    auto id = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
    std::vector<std::string> lines;
    int label = 0;
    for (int k = 0; k < nz; ++k)
      for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
          std::array<int, 8> n = {id(i, j, k), id(i + 1, j, k), id(i + 1, j + 1, k), id(i, j + 1, k),
                                  id(i, j, k + 1), id(i + 1, j, k + 1), id(i + 1, j + 1, k + 1), id(i, j + 1, k + 1)};
          if (label == 4) n[6] = n[7];  // top edge collapsed
          std::string l = std::to_string(++label) + " 1";
          for (int v : n) l += " " + std::to_string(v);
          lines.push_back(l + "\n");
        }
    std::string data = "NGAUS 8\n";
    for (std::size_t s = 0; s < lines.size(); ++s) data += lines[(s * 7) % lines.size()];
    SolagModel m(x, data + "END_ELEMENTS\n");
    ASSERT_EQ(m.read("BLOCK"), "");
    SURFACE_REC s;
    SURF18(m.set(), s);
    const auto want = pairwise_faces(m.set());
    EXPECT_EQ(segments(s), want);
    EXPECT_GT(want.size(), 2u * (nx * ny + ny * nz + nz * nx) - 4);
  }
}

TEST(SolagRecords, NodeListAndPositioning) {
  // Three cubes in a row; the set takes the first two: nodes 1 to 12, each once.
  RowModel m(3, "NGAUS 8\n" + row_element(1, 1) + row_element(2, 1) + "END_ELEMENTS\n"
                "TRAVEC = 0 0 1\nELM_SET = BLOCK\nEND_SET\nEND_STRATEGY\n");
  for (int n = 1; n <= m.t.ctrl.NPOIN; ++n) m.t.npo.LABEL(n) = 100 + 2 * n;
  m.t.esets.NSET_TYPE[17] = 1;  // the driver's dispatch reaches the family
  ELSETS(m.t.esets);
  std::vector<int> list = {7};
  bool found = false;
  ASSERT_EQ(m.task("NODSET", {.found = &found, .nodes = &list}, "BLOCK"), "");
  EXPECT_TRUE(found);
  std::vector<int> want;
  for (int n = 1; n <= 12; ++n) want.push_back(100 + 2 * n);
  EXPECT_EQ(list, want);

  // The positioning strategy moves the set's nodes, and only those.
  for (int n = 1; n <= m.t.ctrl.NPOIN; ++n) m.t.npo.LABEL(n) = n;
  ASSERT_EQ(test::stop_message([&] { TRAROT(m.t); }), "");
  for (int n = 1; n <= m.t.ctrl.NPOIN; ++n)
    EXPECT_EQ(m.t.npo.COORCU(3, n), m.t.npo.COORIN(3, n) + (n <= 12 ? 1.0 : 0.0)) << n;
}

}  // namespace
}  // namespace tarsk::solag_records_test
