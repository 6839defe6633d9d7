#pragma once
// BSQ sets on a fresh run context: the materials and sections of the LBST tests (and a
// four-layer yielding section 12), neighbours built and the start values computed.
#include <array>
#include <string>
#include <vector>

#include "elements/bsq/bsq_io.hpp"
#include "elements/bsq/bsq_kinematics.hpp"
#include "lbst_fixture.hpp"

namespace tarsk::test {

inline std::string bsq_data() {
  std::string d = kData;
  const std::string end = "END_SECTION\n";
  d.replace(d.find(end), end.size(), "DEFINITION SECNO 12 SECTYP SHELL2\nNUMAT 5 NLAYR 4 THICK 0.1\n" + end);
  return d;
}

// A set of BSQ quadrilaterals QUADS over the nodes XYZ on section ISEC, its materials and
// sections read from DATA.
struct BsqModel {
  KinModel m;
  ELE25_SET* set = nullptr;
  BsqModel(int isec, const std::vector<std::array<double, 3>>& xyz, const std::vector<std::array<int, 4>>& quads,
           bool large = false, bool start = true, const std::string& data = bsq_data())
      : m(static_cast<int>(xyz.size()), 3, 3) {
    Tarsk& t = m.t;
    const int npoin = t.ctrl.NPOIN;
    open_input_text(t.c_input, data);
    MAT_INP(t.c_input, t.mat, 3);
    t.npo.RESNOD.allocate(3, npoin);
    t.npo.RFSFIX.allocate(npoin);
    t.esets.ROTATION_FREE = true;
    for (int n = 1; n <= npoin; ++n)
      for (int d = 1; d <= 3; ++d)
        t.npo.COORIN(d, n) = t.npo.COORCU(d, n) = xyz[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d - 1)];
    ELE25_SET s;
    s.SNAME = "PLATE";
    s.large = large;
    int label = 0;
    for (const auto& q : quads) {
      ELE25_ELM e;
      e.NUMEL = ++label;
      e.isec = isec;
      for (int k = 0; k < 4; ++k) e.lnods[static_cast<std::size_t>(k)] = q[static_cast<std::size_t>(k)];
      s.elems.push_back(e);
    }
    s.NELEM = label;
    s.elem_res.assign(10 * static_cast<std::size_t>(label), 0.0);
    t.ele25.sets.push_back(s);
    set = &t.ele25.sets.back();
    NGHB25(*set);
    if (start) GAUS25(t, *set);
  }
  Tarsk& t() { return m.t; }
  ELE25_ELM& elem(int p) { return set->elems[static_cast<std::size_t>(p - 1)]; }
  // Current coordinates: the reference ones moved by U(x, y, z) per node.
  template <class U>
  void move(U u) {
    for (int n = 1; n <= t().ctrl.NPOIN; ++n) {
      double d[3];
      u(t().npo.COORIN(1, n), t().npo.COORIN(2, n), t().npo.COORIN(3, n), d);
      for (int k = 1; k <= 3; ++k) t().npo.COORCU(k, n) = d[k - 1];
    }
  }
  // Current coordinates XYZ, node by node.
  void place(const std::vector<std::array<double, 3>>& xyz) {
    for (int n = 1; n <= t().ctrl.NPOIN; ++n)
      for (int d = 1; d <= 3; ++d) t().npo.COORCU(d, n) = xyz[static_cast<std::size_t>(n - 1)][static_cast<std::size_t>(d - 1)];
  }
  // The force pass; with SYNC the state the lanes hold goes back to the records, as before the
  // run's next task.
  int pass(bool sync = true) {
    t().npo.RESNOD.fill(0.0);
    clear_shell_faces(t());
    int istop = 0;
    RESV25(t(), *set, 0.0, istop);
    if (sync) bsq_lane_sync(*set);
    return istop;
  }
  double force(int d, int n) { return t().npo.RESNOD(d, n); }
  // Strains of element P at the current coordinates (side_angle of the element updated).
  std::array<double, 9> strains(int p) {
    double x[36], e[9];
    BsqSides sd;
    BsqKin k;
    bsq_patch(t(), elem(p), t().npo.COORCU.data(), false, x, sd);
    STRA25(x, elem(p), sd, k, nullptr, e, nullptr, nullptr);
    std::array<double, 9> out{};
    for (int i = 0; i < 9; ++i) out[static_cast<std::size_t>(i)] = e[i];
    return out;
  }
};

// A grid of NX x NY squares of side S: nodes row by row from (0, 0), element (i, j) with
// corners counter-clockwise.
inline std::vector<std::array<double, 3>> grid_nodes(int nx, int ny, double s) {
  std::vector<std::array<double, 3>> xyz;
  for (int j = 0; j <= ny; ++j)
    for (int i = 0; i <= nx; ++i) xyz.push_back({i * s, j * s, 0.0});
  return xyz;
}
inline std::vector<std::array<int, 4>> grid_quads(int nx, int ny) {
  std::vector<std::array<int, 4>> q;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const int a = j * (nx + 1) + i + 1;
      q.push_back({a, a + 1, a + nx + 2, a + nx + 1});
    }
  return q;
}

}  // namespace tarsk::test
