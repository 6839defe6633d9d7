#pragma once
// SHELT sets on the shell run context: reading a set, setting it up and the forces of one
// element at the current coordinates and nodal systems.
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "elements/shelt/shelt_io.hpp"
#include "shelq_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::test {

struct SheltRun : ShellRun {
  int ierr = 0;
  using ShellRun::ShellRun;
  std::string read_shelt(const std::string& name, int iwrit = 0) {
    return stop_message([&] {
      int nelem = 0;
      INPDA7(t, "INPUT ", nelem, iwrit, name, nsets);
    });
  }
  ELE07_SET& set(std::size_t k = 0) { return t.ele07.sets[k]; }
  ELE07_ELM& elem(std::size_t k = 0) { return set().elems[k]; }
  double* real(std::size_t k = 0) { return set().real(elem(k)); }
  std::string setup() {
    return stop_message([&] { GAUSS7(t.c_input, set(), t.npo.COORIN, t.npo.EULANG, ierr, listing); });
  }
  // Forces F(15) (24 with QUAD) of element K.
  std::array<double, 24> forces(std::size_t k = 0, bool store = true) {
    std::array<double, 24> f{};
    ELE07_ELM& e = elem(k);
    const SheltSection sec = shelt_section(t.mat.section_at(e.ISEC));
    double x[18] = {}, v[27], nbar[3];
    bool side[3] = {false, false, false};
    for (int a = 0; a < 3; ++a) {
      for (int i = 0; i < 3; ++i) x[3 * a + i] = t.npo.COORCU(i + 1, e.LNODS[static_cast<std::size_t>(a)]);
      for (int i = 0; i < 9; ++i) v[9 * a + i] = t.npo.NODSYS(i + 1, e.LNODS[static_cast<std::size_t>(3 + a)]);
      const int q = set().NNODE == 9 ? e.LNODS[static_cast<std::size_t>(6 + a)] : 0;
      side[a] = q > 0;
      if (side[a])
        for (int i = 0; i < 3; ++i) x[9 + 3 * a + i] = t.npo.COORCU(i + 1, q);
    }
    double h = sec.h0;
    double* plas = e.PLOFF >= 0 ? set().POOL.data() + e.PLOFF : nullptr;
    const SheltStateMode mode{store, &t.stat.STATE_PENDING};
    INTR07(sec, set(), e, plas, f.data(), x, v, side, nbar, h, ierr, t.c_input, mode);
    return f;
  }
};

// Rotation by ANGLE about the unit axis U, by columns.
inline void axis_rotation(const double* u, double angle, double* r) {
  const double c = std::cos(angle), s = std::sin(angle);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      double v = (1.0 - c) * u[i] * u[j] + (i == j ? c : 0.0);
      const int k = 3 - i - j;
      if (i != j) v += ((i + 1) % 3 == j ? -1.0 : 1.0) * s * u[k];
      r[i + 3 * j] = v;
    }
}

// Moves every node of the run rigidly (a turn about a skew axis after a shift by SHIFT along
// every axis) with its nodal system.
inline void rigid_motion(ShellRun& r, double shift) {
  const double axis[3] = {1.0 / std::sqrt(14.0), 2.0 / std::sqrt(14.0), 3.0 / std::sqrt(14.0)};
  double rot[9];
  axis_rotation(axis, 0.7, rot);
  for (int n = 1; n <= r.t.ctrl.NPOIN; ++n) {
    double x[3], s[9];
    for (int i = 0; i < 3; ++i) x[i] = r.t.npo.COORIN(i + 1, n) + shift;
    for (int i = 0; i < 9; ++i) s[i] = r.t.npo.NODSYS(i + 1, n);
    for (int i = 0; i < 3; ++i) {
      r.t.npo.COORCU(i + 1, n) = rot[i] * x[0] + rot[i + 3] * x[1] + rot[i + 6] * x[2];
      for (int c = 0; c < 3; ++c)
        r.t.npo.NODSYS(i + 1 + 3 * c, n) = rot[i] * s[3 * c] + rot[i + 3] * s[3 * c + 1] + rot[i + 6] * s[3 * c + 2];
    }
  }
}

// The restart block of a set.
inline std::string dump_set(SheltRun& r, const ELE07_SET& set) {
  std::ostringstream out;
  veldran::RecordWriter w(out, "dump");
  DUMP07(r.t, set, w);
  w.flush();
  return out.str();
}

// Bytes of records of the given sizes, with their framing.
inline std::size_t framed_size(std::initializer_list<std::size_t> sizes) {
  std::size_t total = 0;
  for (std::size_t b : sizes) total += b + 8;
  return total;
}

// Restores set NAME into Q from a restart block (the driver reads its first three records) and
// returns the stop message ("" when none); AT_END tells whether the block was read to its end.
inline std::string restore_set(SheltRun& q, const std::string& dump, const std::string& name, bool* at_end = nullptr) {
  std::istringstream is(dump);
  veldran::RecordReader rd(is, "dump");
  for (int k = 0; k < 3; ++k) rd.next_record();
  int nelem = rd.get_int();
  const std::string m = stop_message([&] { INPDA7(q.t, "RESTAR", nelem, 0, name, q.nsets, &rd); });
  if (at_end != nullptr) *at_end = !rd.next_record();
  return m;
}

}  // namespace tarsk::test
