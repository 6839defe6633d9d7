#pragma once
// One point of a 2D solid in a context set up by hand for a law of material 1, its elastic
// matrix and mappings; and a 2D problem file read and run by the 2D driver in-process.
#include <string>

#include "frame/kesp.hpp"
#include "kesp_fixture.hpp"
#include "plane2d/driver_v2d.hpp"
#include "plane2d/plane_calls.hpp"
#include "plane_fixture.hpp"
#include "shell/problem_head.hpp"
#include "shell/program_shell.hpp"

namespace kesp::test {

// Material 1 of a context: PROPS and the model codes allocated and zero but NCRIT and NCRIP
// (both ncrit) and NTINT; VAREL allocated, zero.
inline void plane_point_material(Kesp& k, int ncrit, int ntint) {
  MATRICES& m = k.mat;
  m.PROPS.allocate({1, 100}, 0.0);
  for (auto* a : {&m.NCRIT, &m.NCRIP, &m.NTINT, &m.NFLUG, &m.NHARD, &m.NMATX}) a->allocate({1}, 0);
  m.NCRIT(1) = m.NCRIP(1) = ncrit;
  m.NTINT(1) = ntint;
  m.VAREL.allocate({5}, 0.0);
}

// Point 3 of element 7, plane strain (four components), of material 1 as above; the element's
// volume 4, the deformation gradient's determinant 1, no thermal coupling.
inline void plane_strain_point(Kesp& k, int ncrit, int ntint) {
  ENTEROS& e = k.ent;
  e.NTYPE = 4;
  e.NSTR1 = e.NSTRE = 4;
  e.NMATS = e.KPROP = 1;
  e.IELEM = 7;
  e.KGASP = 3;
  e.DFGRAD = 1.0;
  e.TVOLU = 4.0;
  e.ICOUP = 1;
  plane_point_material(k, ncrit, ntint);
}

// The plane-strain elastic matrix of modulus e and Poisson's ratio nu (4x4 column-major,
// components xx, yy, xy, zz, engineering shear).
inline void plane_strain_matrix(double e, double nu, double* d) {
  const double lambda = e * nu / ((1 + nu) * (1 - 2 * nu)), mu = e / (2 * (1 + nu));
  for (int i = 0; i < 16; ++i) d[i] = 0.0;
  for (int i : {0, 1, 3}) {
    for (int j : {0, 1, 3}) d[i + 4 * j] = lambda + (i == j ? 2 * mu : 0.0);
  }
  d[2 + 4 * 2] = mu;
}

// The identity of the four components (4x4) and of the three axes (3x3).
inline void identity_maps(double* identity, double* unit) {
  for (int i = 0; i < 16; ++i) identity[i] = (i % 5 == 0) ? 1.0 : 0.0;
  for (int i = 0; i < 9; ++i) unit[i] = (i % 4 == 0) ? 1.0 : 0.0;
}

// A point of a 2D law of material 1 with the words a law takes: its layer record, the elastic
// matrix, the identity mappings, and the stresses and stiffness the law returns.
class PlaneLawPoint : public KespRun {
 protected:
  // A fresh context with the plane-strain point of a law of codes ncrit (NCRIT, NCRIP) and
  // ntint (NTINT); the record zero, the mappings the identity.
  Kesp& plane_point(int ncrit, int ntint) {
    Kesp& k = fresh();
    plane_strain_point(k, ncrit, ntint);
    for (double& w : state_) w = 0.0;
    identity_maps(identity_, unit_);
    return k;
  }

  double state_[33] = {};
  double d0_[16] = {}, identity_[16] = {}, unit_[9] = {};
  double sigma_[4] = {}, sgtot_[4] = {}, dmatx_[16] = {};
};

// The problem file t.dts opened and its head read as the main program does before it hands
// over to the 2D driver.
inline void read_plane_head(Kesp& k) {
  k.ent.CPROB1 = "t.dts";
  k.datos.DATOS1.fill(0);
  inicia_(k);
  k.datos.DATOS1[4] += 1;
  inpu1_(k);
  k.datos.DATOS3[25] = 8;
}

class PlaneDriverRun : public PlaneRun {
 protected:
  // Writes text as t.dts and runs the 2D driver on it as the main program does, its calls set
  // by bind(k) once the head is read; returns the message of the stop, "" for a normal end.
  template <class Bind>
  std::string drive_plane(const std::string& text, Bind&& bind) {
    write("t.dts", text);
    Kesp& k = fresh();
    return stop_of([&] {
      read_plane_head(k);
      bind(k);
      run_plane2d(k);
    });
  }
  // The same with the built calls, the results listing replaced by listing(k, code) and no
  // post-processor results.
  std::string drive_listed(const std::string& text, void (*listing)(Kesp&, int)) {
    return drive_plane(text, [listing](Kesp& k) {
      PlaneCalls c = bound_plane_calls();
      c.output_v2d_ = listing;
      c.pospro_v2d_ = [](Kesp&, int) {};
      *k.plane_calls = c;
    });
  }
};

}  // namespace kesp::test
