// Residual forces and stress integration of the 3D solid family.
#include "solid3d/residual.hpp"

#include <algorithm>
#include <cstdlib>

#include "composite/classic_mixing.hpp"
#include "composite/serial_parallel_mixing.hpp"
#include "elements/element_stiffness.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"
#include "solid3d/element_stiffness.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

// Updates the stresses from the current displacements and sums the internal forces of each
// element. residu_v3d_ clears ELOAD, gathers nodal displacements and velocities into ELDIS, and at
// each Gauss point loads the stored state, calls resi2d_v3d_ and stores the new state. resi2d_v3d_
// forms the shape functions, Jacobian, gradient and B matrix in that order, takes strains from
// defo3d_ and passes them to the composite's mixing routine. ELOAD column 3 receives the forces of
// the stress on entry, columns 1 and 2 those of the updated stress.
void defo3d_(Kesp& k, const double* f, double* stran, double* strat, double* strfas) {
  const ENTEROS& e = k.ent;
  // f is column-major: F(a, b) = f[(a - 1) + 3 (b - 1)].
  auto F = [f](int a, int b) { return f[(a - 1) + 3 * (b - 1)]; };
  // The order is xx, yy, xy, zz, xz, yz, and the shears are the full sums, twice the tensor
  // components. B, stresses and strains must share this order.
  double E[6];
  if (e.LARGE == 0) {
    E[0] = F(1, 1);
    E[1] = F(2, 2);
    E[2] = F(1, 2) + F(2, 1);
    E[3] = F(3, 3);
    E[4] = F(1, 3) + F(3, 1);
    E[5] = F(2, 3) + F(3, 2);
  } else {
    // Green-Lagrange strain, half of (F transposed times F minus identity): a stretch F(1, 1) =
    // 1.1 gives 0.105. It needs the full gradient, which is why residu_v3d_ adds coordinates to
    // the displacements when LARGE is set.
    E[0] = 0.5 * (F(1, 1) * F(1, 1) + F(2, 1) * F(2, 1) + F(3, 1) * F(3, 1) - 1.0);
    E[1] = 0.5 * (F(1, 2) * F(1, 2) + F(2, 2) * F(2, 2) + F(3, 2) * F(3, 2) - 1.0);
    E[2] = F(1, 1) * F(1, 2) + F(2, 1) * F(2, 2) + F(3, 1) * F(3, 2);
    E[3] = 0.5 * (F(1, 3) * F(1, 3) + F(2, 3) * F(2, 3) + F(3, 3) * F(3, 3) - 1.0);
    E[4] = F(1, 1) * F(1, 3) + F(2, 1) * F(2, 3) + F(3, 1) * F(3, 3);
    E[5] = F(1, 2) * F(1, 3) + F(2, 2) * F(2, 3) + F(3, 2) * F(3, 3);
  }
  const int active = k.mat.ACTIV(k.mat.FELEM(e.IELEM));
  for (int i = 0; i < 6; ++i) {
    stran[i] = E[i] - strat[i];
    // While a phase is inactive, strfas records minus the current strain, so that the phase is
    // strain-free when activated. If E is 0.002 then and 0.003 at the first active pass, both the
    // increment and the total come out as 0.001.
    if (active == 0) {
      stran[i] = 0.0;
      strfas[i] = -E[i];
      strat[i] = 0.0;
    } else if (active == 1) {
      stran[i] += strfas[i];
      strat[i] = E[i] + strfas[i];
    } else {
      strat[i] = E[i];
    }
  }
}

void resi2d_v3d_(Kesp& k, ResidualPoint& s, int igx, int igy, int igz, double px, double py, double pz,
                 double& dvolu) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  SolidElementWork& w = k.solid;
  sfr3d_(k, py, px, pz);
  double djacb = 0.0;
  jacob3d_(k, w.XJACM, djacb, w.GPCOD);
  gradef_v3d(k);
  // Every direction weighed, as the stiffness and the mass weigh the point.
  dvolu = djacb * solid_point_weight(k, igx, igy, igz);
  double* bmatx = w.BMATX.data();
  bmatsol_v3d_(k, bmatx);
  double stran[6], vstran[6] = {};
  defo3d_(k, w.FGRAD, stran, s.strat, s.strfas);
  if (e.IDINA == 1) {
    // The strain rate from the velocities (ELDIS column 2).
    const double* vel = w.ELDIS.data() + 3 * e.MNODE;
    for (int a = 0; a < 3; ++a) {
      for (int b = 0; b < 3; ++b) {
        double sum = 0.0;
        for (int n = 1; n <= e.NNODE; ++n) sum += vel[a + 3 * (n - 1)] * m.CARTD(b + 1, n);
        w.FGRAD[a + 3 * b] = sum;
      }
    }
    if (e.LARGE != 0) {
      determ3d_(w.FGRAD, 3, e.DFGRAD);
    } else {
      e.DFGRAD = 1.0;
    }
    defo3d_(k, w.FGRAD, vstran, s.vstrat, s.vstrfas);
  }
  e.KPROP = e.LPROP;
  // The record calcin_v3d_ filled is copied to the shared VB4, and its inverse elastic matrix is
  // turned from row order into column-major aux1i.
  const double* rec4 = m.BAS4_V3D.record(m.POS_4(e.LPROP, 1));
  std::copy(rec4, rec4 + e.IB4_M, m.VB4_V3D.begin());
  double aux1i[36];
  for (int i = 0; i < 6; ++i) {
    for (int j = 0; j < 6; ++j) aux1i[i + 6 * j] = m.VB4_V3D[static_cast<std::size_t>(e.IB4[8] + 6 * i + j)];
  }
  const int nevab = e.NNODE * e.NDOFN;
  // This sum must come before the mixing routine, while strsg still holds the stored stress; each
  // term is a column of B times the stress.
  for (int c = 0; c < nevab; ++c) {
    double sum = 0.0;
    for (int q = 0; q < e.NSTRE; ++q) sum += bmatx[q + 6 * c] * s.strsg[q];
    m.ELOAD(c + 1, 3) += sum * dvolu;
  }
  if (m.ACTIV(m.FELEM(e.IELEM)) == 1) {
    e.KLAY = m.NULAY(e.LPROP);
    e.KUCOM = m.NUCOM(e.LPROP);
    // The point carries addresses of the state in s and of local arrays, not copies, so it is
    // valid only during this call.
    MixingPoint p;
    p.kgaus = e.KGAUS;
    p.ielem = e.IELEM;
    p.strsg = s.strsg;
    p.strap = s.strap;
    p.strat = s.strat;
    p.stran = stran;
    p.w20 = &s.w20;
    p.w19 = &s.w19;
    p.aux1i = aux1i;
    p.dvolu = dvolu;
    p.vstrat = s.vstrat;
    p.vstran = vstran;
    p.fgrad = w.FGRAD;
    p.n2 = py;
    p.n1 = px;
    p.n3 = pz;
    p.igx = igx;
    p.igy = igy;
    p.igz = igz;
    if (m.TYCOM[static_cast<std::size_t>(e.LPROP)] == "SP") {
      sp_mnger_v3d_(k, p, e.NORI == 1 ? element_polar_angle_v3d(k) : 0.0);
    } else {
      moduco_v3d_(k, p);
    }
  } else {
    // A phase that is not active carries no stress, so it adds nothing to columns 1 and 2 below.
    for (double& v : s.strsg) v = 0.0;
  }
  e.KLAY = 1;
  for (int c = 0; c < nevab; ++c) {
    double sum = 0.0;
    for (int q = 0; q < e.NSTRE; ++q) sum += bmatx[q + 6 * c] * s.strsg[q];
    m.ELOAD(c + 1, 1) += sum * dvolu;
    m.ELOAD(c + 1, 2) += sum * dvolu;
  }
}

void residu_v3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  SolidElementWork& w = k.solid;
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_v3d_(k, el);
    for (int c = 1; c <= 3; ++c) {
      for (int i = 1; i <= e.NEVAB; ++i) m.ELOAD(i, c) = 0.0;
    }
    base5i_v3d_(k, el);
  }
  // The totals and the running Gauss number restart on every pass; KGAUS then counts through all
  // elements, while KGASP restarts in each.
  e.DAMAG = e.DISID = e.TTVOL = 0.0;
  e.KGSUM = 0;
  e.KGAUS = 0;
  const int* ib1 = e.IB1;
  for (e.IELEM = 1; e.IELEM <= e.NELEM; ++e.IELEM) {
    const int el = e.IELEM;
    load_solid_element_v3d(k, el);
    std::fill(w.ELDIS.begin(), w.ELDIS.end(), 0.0);
    double* vel = w.ELDIS.data() + 3 * e.MNODE;
    for (int n = 1; n <= e.NNODE; ++n) {
      // A node number may carry the minus sign that marks its last appearance for the frontal
      // solver, so only its size is used as an index.
      const int p = std::abs(m.LNODS(n));
      e.NGLIBL = static_cast<int>(m.VBAS6(1, p));
      e.NGLIBA = static_cast<int>(m.VBAS6(e.IB6_1 + 1, p));
      for (int d = 1; d <= e.NDOFN && d <= 3; ++d) {
        // NGLIBA is the node's last global dof and NGLIBL its number of dofs: 12 and 3 give dofs
        // 10, 11 and 12.
        const int g = e.NGLIBA - e.NGLIBL + d;
        double u = m.TDISP(g, 1);
        // With large strains ELDIS holds current positions instead of displacements, so the
        // gradient formed from it is F itself.
        if (e.LARGE != 0) u += m.ELCOD(d, n);
        w.ELDIS[static_cast<std::size_t>((d - 1) + 3 * (n - 1))] = u;
        vel[(d - 1) + 3 * (n - 1)] = m.TDISP(g, 2);
      }
    }
    e.KGASP = 0;
    ResidualPoint s;
    for (int igx = 1; igx <= e.NGAUX; ++igx) {
      for (int igy = 1; igy <= e.NGAUY; ++igy) {
        for (int igz = 1; igz <= e.NGAUZ; ++igz) {
          double px = 0.0, py = 0.0, pz = 0.0;
          solid_point_position(k, igx, igy, igz, px, py, pz);
          ++e.KGAUS;
          ++e.KGASP;
          double* vb1 = m.VB1_V3D.data();
          // The state is read with a last index of 1 and stored below with 2, so this pass does
          // not overwrite the state it started from.
          m.BAS1_V3D.load(m.POS_12(el, igx, igy, igz, 1, 1), vb1);
          for (int i = 0; i < 6; ++i) {
            s.strsg[i] = vb1[i];
            s.strat[i] = vb1[ib1[1] + i];
            s.strap[i] = vb1[ib1[2] + i];
            s.vstrat[i] = vb1[ib1[6] + i];
            s.strfas[i] = vb1[ib1[17] + i];
            s.vstrfas[i] = vb1[ib1[18] + i];
          }
          // The two scalars sit at their offset minus 1, unlike the arrays above; the store below
          // must use the same positions.
          s.w19 = vb1[ib1[4] - 1];
          s.w20 = vb1[ib1[5] - 1];
          if (e.NTYPE != 6) {
            veldran::write_list(*k.screen, "ERROR      : NTYPE BAD DEFINED");
            stop_with_console_line(k, " SUBROUTINE : ---->  RESIDU_V3D", false);
          }
          double dvolu = 0.0;
          resi2d_v3d_(k, s, igx, igy, igz, px, py, pz, dvolu);
          for (int i = 0; i < 6; ++i) {
            vb1[i] = s.strsg[i];
            vb1[ib1[1] + i] = s.strat[i];
            vb1[ib1[2] + i] = s.strap[i];
            vb1[ib1[6] + i] = s.vstrat[i];
            vb1[ib1[17] + i] = s.strfas[i];
            vb1[ib1[18] + i] = s.vstrfas[i];
          }
          vb1[ib1[4] - 1] = s.w19;
          vb1[ib1[5] - 1] = s.w20;
          m.BAS1_V3D.store(m.POS_12(el, igx, igy, igz, 1, 2), vb1);
        }
      }
    }
    base5i_v3d_(k, el);
  }
}

}  // namespace kesp
