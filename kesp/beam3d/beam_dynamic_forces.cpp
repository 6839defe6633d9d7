// The first right-hand side of a dynamic increment of the beam family.
#include "beam3d/beam_dynamic_forces.hpp"

#include <algorithm>
#include <cstdlib>
#include <ostream>

#include "beam3d/beam_driver.hpp"
#include "beam3d/beam_mass.hpp"
#include "beam3d/beam_stiffness.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "frame/kesp.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/list_directed.hpp"
#include "veldran/unit_table.hpp"

namespace kesp {

namespace {

// EDISP of the current element: displacement, velocity and acceleration of its dofs from TDISP.
// A node number outside the mesh stops the run.
void element_kinematics_b3d(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::fill(m.EDISP.data(), m.EDISP.data() + m.EDISP.size(), 0.0);
  for (int a = 1; a <= e.NNODE; ++a) {
    const int n = std::abs(m.LNODS(a));
    if (n < 1 || n > e.NPOIN) stop_b3d(k, "  >>>>ERROR DE LECTURA EN BASE DE DATOS -6O-", "", n, e.NPOIN);
    node_record_b3d(k, n);
    for (int d = 1; d <= e.NDOFN && d <= e.NGLIBL; ++d) {
      for (int c = 1; c <= 3; ++c) m.EDISP((a - 1) * e.NDOFN + d, c) = m.TDISP(e.NGLIBA - e.NGLIBL + d, c);
    }
  }
}

void out_of_balance_b3d(Kesp& k) {
  MATRICES& m = k.mat;
  for (int i = 1; i <= k.ent.NEVAB; ++i) m.ELOAD(i, 1) = m.TLOAD(i) - m.ELOAD(i, 2);
}

// Finite rotations are integrated by Newmark only: any other scheme stops the run.
void require_newmark_b3d(Kesp& k) {
  if (k.ent.IINTE == 1) return;
  for (std::ostream* out : {k.screen, &k.units.at(2).out()}) {
    veldran::write_list(*out, "LARGE = 1 -----> USAR NEWMARK");
    out->flush();
  }
  throw veldran::FatalStop("LARGE = 1 -----> USAR NEWMARK");
}

// Translational mass mt and rotary inertia j3 (3x3 by columns) of a point of length dvolu of
// section s; type 30 weighs its section once, axial members turn no section, other types have
// no point mass.
void point_mass_b3d(Kesp& k, int s, double dvolu, double mt[9], double j3[9]) {
  const ENTEROS& e = k.ent;
  const COMPB3D& cb = *k.compb3d;
  std::fill(mt, mt + 9, 0.0);
  std::fill(j3, j3 + 9, 0.0);
  const bool mass = e.NTYPE == 1 || e.NTYPE == 2 || e.NTYPE == 30;
  const double factor = e.NTYPE == 30 ? 1.0 : dvolu;
  for (int q = 0; q < 3 && mass; ++q) {
    for (int p = 0; p < 3; ++p) {
      mt[p + 3 * q] = factor * cb.MDENSY(s, p + 1, q + 1);
      if (e.NTYPE == 1) j3[p + 3 * q] = dvolu * cb.MDENSY(s, p + 4, q + 4);
    }
  }
}

// force += N_n f of the point's six force and moment components, at every node's dofs.
void spread_point_force_b3d(Kesp& k, const double f[6], double* force) {
  const ENTEROS& e = k.ent;
  for (int na = 1; na <= e.NNODE; ++na) {
    for (int p = 1; p <= e.NDOFN && p <= 6; ++p) force[(na - 1) * e.NDOFN + p - 1] += k.mat.SHAPEN(na) * f[p - 1];
  }
}

}  // namespace

void eqfor0_b3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const NewmarkPredictor c = newmark_predictor_b3d(k);
  e.IELEM = 1;
  e.KGAUS = e.KGSUM = 0;
  if (e.NELEM < 1) return;
  const bool damping = e.RAYLA != 0.0 || e.RAYLB != 0.0;
  for (int el = 1; el <= e.NELEM; ++el) {
    e.IELEM = el;
    base5o_b3d_(k, el);
    const double t0 = k.clock.read();
    rigib3d_(k, el, 2);
    const double dt = k.clock.read() - t0;
    e.TOCPU += dt;
    e.CPUID += dt;
    element_kinematics_b3d(k);
    out_of_balance_b3d(k);
    // Without element mass (IRFLAG other than 0) the effective stiffness has no inertia or
    // damping either, and EMASA holds nothing of this element.
    if (e.IINTE == 1 && e.IRFLAG == 0) {
      // Type 30 has a mass, unlike the thermal elements above type 6.
      const bool inertia = e.NTYPE <= 6 || e.NTYPE == 30;
      const int nevab = e.NEVAB;
      for (int j = 1; j <= nevab; ++j) {
        const double v = m.EDISP(j, 2), a = m.EDISP(j, 3);
        const double acc = c.a1 * v + c.a2 * a, vel = c.a3 * v + c.a4 * a;
        for (int i = 1; i <= nevab; ++i) {
          if (!inertia) {
            m.ELOAD(i, 1) += m.EDAMP(i, j) * vel;
            continue;
          }
          m.ELOAD(i, 1) += m.EMASA(i, j) * acc;
          if (damping) m.ELOAD(i, 1) -= m.EDAMP(i, j) * vel;
        }
      }
    }
    base5i_b3d_(k, el);
  }
  e.IELEM = e.NELEM + 1;
}

void eqfor0l_b3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  COMPB3D& cb = *k.compb3d;
  require_newmark_b3d(k);
  const NewmarkPredictor c = newmark_predictor_b3d(k);
  double* force = cb.work.FDYN.data();
  for (int el = 1; el <= e.NELEM; ++el) {
    e.IELEM = el;
    base5o_b3d_(k, el);
    for (int i = 1; i <= e.NNODE; ++i) {
      for (int d = 1; d <= 3; ++d) m.ELCOD(d, i) = m.COORD(m.LPNINV(std::abs(m.LNODS(i))), d);
    }
    const int nevab = e.NNODE * e.NDOFN;
    std::fill(force, force + e.MEVAB, 0.0);
    out_of_balance_b3d(k);
    e.KGASP = 0;
    const int s = m.MATNO(1);
    for (int g = 1; g <= e.NGAUX; ++g) {
      ++e.KGASP;
      const double dvolu = m.WEIGP(g) * line_shape_b3d(k, g);
      // Translational mass and rotary inertia of the point; type 30 weighs its section once,
      // axial members turn no section.
      double mt[9], j3[9];
      point_mass_b3d(k, s, dvolu, mt, j3);
      double w[3], acc[3], v[3], a[3];
      for (int i = 0; i < 3; ++i) {
        w[i] = cb.DINLAR(el, g, i + 1, 1);
        acc[i] = cb.DINLAR(el, g, i + 4, 1);
        v[i] = cb.DINLAR(el, g, i + 7, 1);
        a[i] = cb.DINLAR(el, g, i + 10, 1);
      }
      // ACE is minus the predicted angular acceleration, VEL the predicted angular velocity.
      double ace[3], vel[3], tr[3];
      for (int i = 0; i < 3; ++i) {
        ace[i] = c.a1 * w[i] + c.a2 * acc[i];
        vel[i] = c.a3 * w[i] + c.a4 * acc[i];
        tr[i] = c.a1 * v[i] + c.a2 * a[i];
      }
      double jace[3], jvel[3], moment[3], f[6];
      for (int i = 0; i < 3; ++i) {
        jace[i] = j3[i] * ace[0] + j3[i + 3] * ace[1] + j3[i + 6] * ace[2];
        jvel[i] = j3[i] * vel[0] + j3[i + 3] * vel[1] + j3[i + 6] * vel[2];
        f[i] = mt[i] * tr[0] + mt[i + 3] * tr[1] + mt[i + 6] * tr[2];
      }
      moment[0] = jace[0] - (vel[1] * jvel[2] - vel[2] * jvel[1]);
      moment[1] = jace[1] - (vel[2] * jvel[0] - vel[0] * jvel[2]);
      moment[2] = jace[2] - (vel[0] * jvel[1] - vel[1] * jvel[0]);
      for (int i = 0; i < 3; ++i) {
        f[i + 3] = 0.0;
        for (int j = 0; j < 3; ++j) f[i + 3] += cb.LOCGLOB(el, g, i + 1, j + 1, 2) * moment[j];
      }
      spread_point_force_b3d(k, f, force);
    }
    for (int i = 1; i <= nevab; ++i) m.ELOAD(i, 1) += force[i - 1];
    base5i_b3d_(k, el);
  }
  e.IELEM = e.NELEM + 1;
}

void eqfor1_b3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  e.KGAUS = e.KGSUM = 0;
  veldran::write_list(side_unit_b3d(k, 28).out(), "IITER --->", e.IITER, " SMALL");
  const bool damping = e.RAYLA != 0.0 || e.RAYLB != 0.0;
  for (int el = 1; el <= e.NELEM; ++el) {
    e.IELEM = el;
    veldran::write_list(side_unit_b3d(k, 32).out(), "SMALL ELOAD(I,1) ELOAD(I,2) TLOAD IELEM", el);
    base5o_b3d_(k, el);
    const double t0 = k.clock.read();
    rigib3d_(k, el, 2);
    const double dt = k.clock.read() - t0;
    e.TOCPU += dt;
    e.CPUID += dt;
    element_kinematics_b3d(k);
    // Without element mass (IRFLAG other than 0) EMASA and EDAMP hold nothing of this element:
    // it adds no inertia or damping, as its first iteration did not.
    if (e.IRFLAG == 0) {
      // Type 30 has a mass, unlike the thermal elements above type 6.
      const bool inertia = e.IINTE == 1 && (e.NTYPE <= 6 || e.NTYPE == 30);
      const int nevab = e.NEVAB;
      for (int i = 1; i <= nevab; ++i) {
        double mass = 0.0, viscous = 0.0;
        for (int j = 1; j <= nevab; ++j) {
          mass += m.EMASA(i, j) * m.EDISP(j, 3);
          viscous += m.EDAMP(i, j) * m.EDISP(j, 2);
        }
        if (!inertia) {
          m.ELOAD(i, 1) += viscous;
        } else if (damping) {
          m.ELOAD(i, 1) = m.ELOAD(i, 1) + mass + viscous;
        } else {
          m.ELOAD(i, 1) += mass;
        }
      }
    }
    base5i_b3d_(k, el);
  }
  e.IELEM = e.NELEM + 1;
}

void eqfor1l_b3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  COMPB3D& cb = *k.compb3d;
  require_newmark_b3d(k);
  double* force = cb.work.FDYN.data();
  for (int el = 1; el <= e.NELEM; ++el) {
    e.IELEM = el;
    base5o_b3d_(k, el);
    for (int i = 1; i <= e.NNODE; ++i) {
      for (int d = 1; d <= 3; ++d) m.ELCOD(d, i) = m.COORD(m.LPNINV(std::abs(m.LNODS(i))), d);
    }
    const int nevab = e.NNODE * e.NDOFN;
    std::fill(force, force + e.MEVAB, 0.0);
    e.KGASP = 0;
    const int s = m.MATNO(1);
    for (int g = 1; g <= e.NGAUX; ++g) {
      ++e.KGASP;
      const double dvolu = m.WEIGP(g) * line_shape_b3d(k, g);
      double mt[9], j3[9];
      point_mass_b3d(k, s, dvolu, mt, j3);
      double w[3], alpha[3], a[3];
      for (int i = 0; i < 3; ++i) {
        w[i] = cb.DINLAR(el, g, i + 1, 1);
        alpha[i] = cb.DINLAR(el, g, i + 4, 1);
        a[i] = cb.DINLAR(el, g, i + 10, 1);
      }
      // Section-frame moment J alpha + omega x (J omega), turned to global axes by the triad.
      double ja[3], jw[3], moment[3], f[6];
      for (int i = 0; i < 3; ++i) {
        ja[i] = j3[i] * alpha[0] + j3[i + 3] * alpha[1] + j3[i + 6] * alpha[2];
        jw[i] = j3[i] * w[0] + j3[i + 3] * w[1] + j3[i + 6] * w[2];
        f[i] = mt[i] * a[0] + mt[i + 3] * a[1] + mt[i + 6] * a[2];
      }
      moment[0] = ja[0] + (w[1] * jw[2] - w[2] * jw[1]);
      moment[1] = ja[1] + (w[2] * jw[0] - w[0] * jw[2]);
      moment[2] = ja[2] + (w[0] * jw[1] - w[1] * jw[0]);
      for (int i = 0; i < 3; ++i) {
        f[i + 3] = 0.0;
        for (int j = 0; j < 3; ++j) f[i + 3] += cb.LOCGLOB(el, g, i + 1, j + 1, 2) * moment[j];
      }
      spread_point_force_b3d(k, f, force);
    }
    for (int i = 1; i <= nevab; ++i) m.ELOAD(i, 1) += force[i - 1];
    base5i_b3d_(k, el);
  }
  e.IELEM = e.NELEM + 1;
}

}  // namespace kesp
