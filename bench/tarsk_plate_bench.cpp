// One explicit step of the same plate as SHELQ quadrilaterals, BSQ quadrilaterals, and LBST,
// NBST and six-node SHELT triangles (two per square): N x N squares of 5 mm, 1 mm of steel in five layers, elastic or
// with linear hardening (yield 250 + 500 e_p), bent and stretched as the driven plate is
// mid-run, the elastic one within the yield strain, the other past it and still stretching.
// The plastic plate also with the laws of forming sheets: the power law of the dome of
// examples/forming (Mises, 550 (0.01 + e_p)^0.22), Hill 48 (Lankford 2, 1, 1.5) with the linear
// law, and saturation (yield 200 + 100 e_p + 250 (1 - exp(-15 e_p))).
// The central-difference update and the internal forces of the set, time per element and step
// (ns_per_element), LBST the yardstick; the timed steps must allocate nothing. The lane passes
// at every width and the element pass alone as well. With faces, the plate's bottom face is
// wanted, as by a contact pair on it: its sums cleared before the forces and turned into
// positions after them, as a run does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>
#include <string_view>

#include "allocation_count.hpp"
#include "elements/bsq/bsq_io.hpp"
#include "elements/lbst/lbst_forces.hpp"
#include "elements/lbst/lbst_io.hpp"
#include "elements/lbst/lbst_kinematics.hpp"
#include "elements/nbst/nbst_io.hpp"
#include "elements/shelq/shelq_io.hpp"
#include "elements/shelt/shelt_io.hpp"
#include "input/command_reader.hpp"
#include "materials/material_input.hpp"
#include "run/central_difference.hpp"
#include "run/dispatch.hpp"
#include "run/kinc_db.hpp"
#include "run/lumped_mass.hpp"
#include "run/tarsk.hpp"
#include "shell_plate.hpp"

namespace {

using namespace tarsk;

enum Kind { kShelq, kBsq, kLbst, kNbst, kShelt };

constexpr double kSize = 5.0;  // mm

void family(Tarsk& t, std::string_view task, double&, double&, int&) {
  FamilyTaskArgs a;
  a.totmas = &t.cms.TOTMAS;
  if (!t.ele06.sets.empty()) ELEMT6(t, task, "", a);
  if (!t.ele25.sets.empty()) ELEM25(t, task, "", a);
  if (!t.ele14.sets.empty()) ELEM14(t, task, "", a);
  if (!t.ele13.sets.empty()) ELEM13(t, task, "", a);
  if (!t.ele07.sets.empty()) ELEMT7(t, task, "", a);
}

// The plate, stretched by STRETCH along x and bent to CURVATURE about y, stretching at RATE
// (per second, of the x coordinate). The directors of the shells with rotations stay upright,
// so the slope of the bent plate is a transverse shear strain: past yield, a slope beyond that
// of the ends at N = 100 (0.05) is more than the layers' return takes, and the larger plastic
// plates are bent less, to that slope at their ends.
// The material of LAW: 0 elastic, 1 linear hardening, 2 the dome's power law, 3 Hill 48, 4 saturation.
std::string plate_material(int law) {
  const std::string elastic = "YOUNG 210000 POISS 0.3 DENS 7.85E-9\n";
  switch (law) {
    case 0: return " ISOTROPIC ELASTIC\n" + elastic;
    case 2: return " ISOTROPIC MISES IHLUDW\n" + elastic + "CONS0 550 EFREF 0.01 CONSN 0.22\n";
    case 3: return " ISOTROPIC HILL48 IHLINE ASSOCIATED\n" + elastic + "UNIAX 250 HARDS 500 R0 2 R45 1 R90 1.5\n";
    case 4: return " ISOTROPIC MISES IHSATU\n" + elastic + "UNIAX 200 HARDS 100 SATEXP 15 REFLST 450\n";
    default: return " ISOTROPIC MISES IHLINE\n" + elastic + "UNIAX 250 HARDS 500\n";
  }
}

void build_plate(Tarsk& t, Kind kind, int n, int law, std::ostream& sink) {
  const bool plastic = law != 0;
  const int m = n + 1, nvert = m * m;
  // SHELT: the mid-side nodes of the horizontal, vertical and diagonal sides after the vertices.
  const int hor = nvert, ver = hor + n * m, dia = ver + m * n;
  const int npoin = kind == kShelt ? dia + n * n : nvert;
  const bool rotations = kind == kShelq || kind == kShelt;
  const double stretch = plastic ? 0.004 : 0.0005, rate = plastic ? 1.0 : 0.0;
  const double curvature = rotations && plastic ? std::min(2e-4, 0.1 / (kSize * n)) : 2e-4;
  start_shell_plate(t, npoin, rotations ? 5 : 3, sink);
  NPO_DB& p = t.npo;
  // The deformed place of the point (x, y) of the flat plate.
  auto place = [&](int k, double x, double y) {
    const double c = x - 0.5 * kSize * n;
    p.COORCU(1, k) = p.COORPR(1, k) = (1.0 + stretch) * x;
    p.COORCU(2, k) = p.COORPR(2, k) = y;
    p.COORCU(3, k) = p.COORPR(3, k) = 0.5 * curvature * c * c;
    p.VELNOD(1, k) = rate * x;
  };
  if (!rotations) {
    t.esets.ROTATION_FREE = true;
    p.COORPR.allocate(3, npoin);
    p.VELNOD.allocate(3, npoin);
    p.RFSFIX.allocate(npoin);
    p.NODSYS.allocate(1, 1);
  }
  for (int k = 1; k <= npoin; ++k) p.LABEL(k) = k;
  if (kind == kShelt)
    for (int k = 1; k <= npoin; ++k)
      for (int c = 0; c < 3; ++c) p.NODSYS(4 * c + 1, k) = 1.0;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < m; ++i) {
      const int k = j * m + i + 1;
      const double x = kSize * i, y = kSize * j;
      p.COORIN(1, k) = x;
      p.COORIN(2, k) = y;
      place(k, x, y);
    }
  std::string text = "MATERIAL\nDEFINITION MATNO 1 MATYPE 1";
  text += plate_material(law);
  text += "END_MATERIAL\nSECTION\nDEFINITION SECNO 1 SECTYP ";
  text += rotations ? "SHELL4" : "SHELL2";
  text += "\nNUMAT 1 THICK 1.0 NLAYR 5\nEND_SECTION\nNREQS 0";
  text += kind == kShelt ? " NGAUS 3\n" : "\n";
  int label = 0;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * m + i + 1, b = a + 1, c = a + m + 1, d = a + m;
      auto card = [&](std::initializer_list<int> nodes) {
        text += std::to_string(++label) + " 1";
        for (int v : nodes) text += " " + std::to_string(v);
        text += "\n";
      };
      if (kind == kShelt) {
        const int h0 = hor + j * n + i + 1, h1 = h0 + n, v0 = ver + j * m + i + 1, v1 = v0 + 1, dg = dia + j * n + i + 1;
        card({a, b, c, h0, v1, dg});
        card({a, c, d, dg, h1, v0});
      } else if (kind == kShelq || kind == kBsq) {
        card({a, b, c, d});
      } else if ((i + j) % 2 == 0) {
        card({a, b, c});
        card({a, c, d});
      } else {
        card({a, b, d});
        card({b, c, d});
      }
    }
  text += "END_ELEMENTS\nEND_DATA\n";
  open_input_text(t.c_input, text);
  MAT_INP(t.c_input, t.mat, 3);
  int nelem = 0, nsets = 0;
  switch (kind) {
    case kShelq:
      INPDA6(t, "INPUT ", nelem, 0, "PLATE", nsets);
      t.esets.NSET_TYPE[5] = 1;
      break;
    case kBsq:
      INPD25(t, "INPUT ", 0, "PLATE", nelem, nsets);
      t.esets.NSET_TYPE[24] = 1;
      break;
    case kLbst:
      INPD14(t, "INPUT ", 0, "PLATE", nelem, nsets);
      t.esets.NSET_TYPE[13] = 1;
      break;
    case kNbst:
      INPD13(t, "INPUT ", 0, "PLATE", nelem, nsets);
      t.esets.NSET_TYPE[12] = 1;
      break;
    case kShelt:
      INPDA7(t, "INPUT ", nelem, 0, "PLATE", nsets);
      t.esets.NSET_TYPE[6] = 1;
      // The reader put the mid-side nodes in the middle of their sides; the plate moves them.
      for (int k = hor + 1; k <= npoin; ++k) place(k, p.COORIN(1, k), p.COORIN(2, k));
      break;
  }
  t.calls.elemnt = family;
  EQNUMS(t, "NEW   ");
  int ierr = 0;
  switch (kind) {
    case kShelq: GAUSS6(t.ele06.sets[0], p.COORIN, p.EULANG, ierr, sink); break;
    case kBsq:
      NGHB25(t.ele25.sets[0]);
      GAUS25(t, t.ele25.sets[0]);
      break;
    case kLbst: GAUS14(t, t.ele14.sets[0]); break;
    case kNbst:
      TOAR13(t.c_input, t.ele13.sets[0]);
      GAUS13(t, t.ele13.sets[0]);
      break;
    case kShelt: GAUSS7(t.c_input, t.ele07.sets[0], p.COORIN, p.EULANG, ierr, sink); break;
  }
  LUMASS(t);
  t.ctrl.DTIME = t.ctrl.DTOLD = 2e-8;
}

// The bottom face wanted, as a contact pair on it asks for.
void want_bottom_face(Tarsk& t) {
  t.ctrl.shell_face[1] = true;
  t.npo.NODAV1.allocate(3, t.ctrl.NPOIN);
  t.npo.NODAV2.allocate(3, t.ctrl.NPOIN);
  t.npo.NAVCNT.allocate(t.ctrl.NPOIN);
}

// One explicit step: the nodal update and the set's internal forces.
int step(Tarsk& t, Kind kind, bool& first) {
  EXPLIT(t, first);
  t.npo.RESNOD.fill(0.0);
  const bool face = t.ctrl.shell_face[1];
  if (face) clear_shell_face_sums(t);
  int stop = 0;
  switch (kind) {
    case kShelq: RESVP6(t, t.ele06.sets[0], stop); break;
    case kBsq: RESV25(t, t.ele25.sets[0], 0.0, stop); break;
    case kLbst: RESV14(t, t.ele14.sets[0], 0.0, stop); break;
    case kNbst: RESV13(t, t.ele13.sets[0], 0.0, stop); break;
    case kShelt: RESVP7(t, t.ele07.sets[0], stop); break;
  }
  if (face) finish_shell_face_positions(t);
  return stop;
}

void BM_PlateStep(benchmark::State& state) {
  const Kind kind = static_cast<Kind>(state.range(0));
  const int law = static_cast<int>(state.range(1));
  const int n = static_cast<int>(state.range(2));
  const int width = static_cast<int>(state.range(3));
  Tarsk t;
  std::ostringstream sink;
  build_plate(t, kind, n, law, sink);
  if (state.range(4) != 0) want_bottom_face(t);
  t.ele06.lane_width = t.ele14.lane_width = t.ele25.lane_width = t.ele13.lane_width = t.ele07.lane_width = width;
  bool first = true;
  int stop = 0;
  // Two steps before timing: tables, pools and lane blocks exist.
  for (int k = 0; k < 2; ++k) stop |= step(t, kind, first);
  const long long allocs = g_allocations.load(std::memory_order_relaxed);
  for (auto _ : state) {
    stop |= step(t, kind, first);
    benchmark::DoNotOptimize(t.npo.RESNOD.data());
  }
  const long long timed = g_allocations.load(std::memory_order_relaxed) - allocs;
  if (stop != 0) state.SkipWithError(sink.str().substr(0, 300).c_str());
  const double elements = (kind == kLbst || kind == kNbst || kind == kShelt ? 2.0 : 1.0) * n * n;
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(elements));
  state.counters["ns_per_element"] = benchmark::Counter(static_cast<double>(state.iterations()) * elements,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocations"] = static_cast<double>(timed);
  // The share of the elements the last pass took in lanes.
  const int lanes = kind == kShelq  ? t.ele06.lane_elements
                    : kind == kLbst ? t.ele14.lane_elements
                    : kind == kBsq  ? t.ele25.lane_elements
                    : kind == kShelt ? t.ele07.lane_elements
                                    : t.ele13.lane_elements;
  state.counters["lane_share"] = lanes / elements;
}
// law: elastic (0), linear hardening (1), the other laws (2 to 4, plate_material); lanes: the
// widest the processor runs (-1), the element pass alone (0), or 2, 4, 8 elements; faces: the
// bottom face wanted (1) or not (0).
BENCHMARK(BM_PlateStep)
    ->ArgsProduct({{kShelq, kBsq, kLbst, kNbst, kShelt}, {0, 1}, {100, 200}, {-1}, {0}})
    ->ArgsProduct({{kShelq, kBsq, kLbst, kNbst, kShelt}, {0, 1}, {100}, {0, 2, 4}, {0}})
    ->ArgsProduct({{kShelq, kBsq, kLbst, kNbst, kShelt}, {1}, {40}, {-1}, {0, 1}})
    ->ArgsProduct({{kShelq, kBsq, kLbst, kNbst, kShelt}, {1}, {100}, {-1}, {1}})
    ->ArgsProduct({{kShelq, kBsq, kLbst, kNbst, kShelt}, {2, 3, 4}, {40, 100}, {-1}, {0}})
    ->ArgNames({"kind", "law", "n", "lanes", "faces"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
