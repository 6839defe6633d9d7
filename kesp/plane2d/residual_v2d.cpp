// Residual forces and stress integration of the 2D family.
#include "plane2d/residual_v2d.hpp"

#include <cstdlib>
#include <string>

#include "composite/classic_mixing_v2d.hpp"
#include "composite/serial_parallel_mixing_v2d.hpp"
#include "elements/element_stiffness.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/element_work_v2d.hpp"
#include "plane2d/stiffness_v2d.hpp"

namespace kesp {

namespace {

// The gradient of slab `slab` of the nodal values at the current point into f (3x3,
// column-major): the in-plane block, and the hoop entry of the axisymmetric type (u_r / r, or
// the stretch under large displacements), 1 or 0 for the plane types.
void nodal_gradient_v2d(Kesp& k, int slab, double radius, bool unit_plane_stretch, double* f) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  // Each slab holds 9 nodes of 3 components, 27 values: slab 1 the displacements, or the current
  // positions under large displacements, slab 2 the velocities.
  const double* values = k.plane->R_ELDIS + 27 * (slab - 1);
  for (int q = 0; q < 9; ++q) f[q] = 0.0;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      double sum = 0.0;
      for (int n = 1; n <= e.NNODE; ++n) sum += values[i + 3 * (n - 1)] * m.CARTD(j + 1, n);
      f[i + 3 * j] = sum;
    }
  }
  if (e.NTYPE == 5) {
    // With current positions in the slab the sum is the current radius, so dividing by the
    // original radius gives the hoop stretch; with displacements it gives the hoop strain.
    double hoop = 0.0;
    for (int n = 1; n <= e.NNODE; ++n) hoop += values[3 * (n - 1)] * m.SHAPEN(n);
    f[8] = hoop / radius;
  } else {
    f[8] = unit_plane_stretch ? 1.0 : 0.0;
  }
}

double plane_determinant_v2d(const ENTEROS& e, const double* f) {
  double d = f[0] * f[4] - f[3] * f[1];
  if (e.NTYPE == 5) d *= f[8];
  return d;
}

}  // namespace

void defo2d_(Kesp& k, double c38, double c41, const double* grad, double* incr, double* total, double* off,
             bool large) {
  const ENTEROS& e = k.ent;
  auto g = [grad](int a, int b) { return grad[(a - 1) + 3 * (b - 1)]; };
  double strain[4];
  if (large) {
    strain[0] = 0.5 * (g(1, 1) * g(1, 1) + g(2, 1) * g(2, 1) - 1.0);
    strain[1] = 0.5 * (g(1, 2) * g(1, 2) + g(2, 2) * g(2, 2) - 1.0);
    // This is twice the tensor shear, matching the sum of both cross derivatives in the
    // small-strain branch.
    strain[2] = g(1, 1) * g(1, 2) + g(2, 1) * g(2, 2);
    strain[3] = e.NTYPE == 5 ? 0.5 * (g(3, 3) * g(3, 3) - 1.0) : 0.0;
  } else {
    strain[0] = g(1, 1);
    strain[1] = g(2, 2);
    strain[2] = g(1, 2) + g(2, 1);
    strain[3] = e.NTYPE == 5 ? g(3, 3) : 0.0;
  }
  // Plane stress has no out-of-plane gradient to read, so this replaces the zero set above and
  // must follow both in-plane strains.
  if (e.NTYPE == 3) strain[3] = -c38 * strain[0] - c41 * strain[1];
  for (int i = 0; i < e.NSTR1; ++i) {
    // The increment is taken before total is overwritten, since total still holds the previous
    // value, offset included.
    incr[i] = strain[i] - total[i];
    total[i] = strain[i];
  }
  // An element switched off at strain 0.02 stores off = -0.02 and total = 0. Activated at 0.05, it
  // gets incr = 0.05 - 0 - 0.02 = 0.03 and total = 0.03. At 0.06 the old total already contains
  // the offset, so adding off again leaves the true change, 0.06 - 0.03 - 0.02 = 0.01.
  const int active = k.mat.ACTIV(k.mat.FELEM(e.IELEM));
  if (active == 0) {
    for (int i = 0; i < e.NSTR1; ++i) {
      incr[i] = 0.0;
      off[i] = -total[i];
      total[i] = 0.0;
    }
  } else if (active == 1) {
    for (int i = 0; i < e.NSTR1; ++i) {
      incr[i] += off[i];
      total[i] += off[i];
    }
  }
}

// The caller must have set KGASP, LPROP and IELEM and filled ELCOD and R_ELDIS for this element.
// The point's old stresses are integrated first, then the law updates p, then the new stresses are
// integrated with the same B matrix and volume.
void resi2d_(Kesp& k, PlanePointState& p, int igaux, int igauy, double s, double t, double& dvolu) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  PlaneElementWork& w = *k.plane;
  sfr2d_v3d_(k, t, s);
  double dj = 0.0;
  jacob2d_v3d_(k, w.R_XJACM, dj, w.R_GPCOD);
  const double radius = w.R_GPCOD[2 * (e.KGASP - 1)];
  double* f = w.R_FGRAD;
  nodal_gradient_v2d(k, 1, radius, e.LARGE != 0, f);
  e.DFGRAD = e.LARGE == 0 ? 1.0 : plane_determinant_v2d(e, f);
  const double th = mixed_property_v3d(k, e.LPROP, 3);
  const double c38 = mixed_property_v3d(k, e.LPROP, 38);
  const double c41 = mixed_property_v3d(k, e.LPROP, 41);
  // With NGAUY equal to 1 the rule is a single list of points, so only the first weight applies.
  dvolu = dj * m.WEIGP(igaux) * (e.NGAUY == 1 ? 1.0 : m.WEIGP(igauy));
  // A zero property leaves the volume unscaled; multiplying by it would remove the point from
  // every integral.
  if (th != 0.0) dvolu *= th;
  // The axisymmetric point stands for a full ring of length 2 pi r.
  if (e.NTYPE == 5) dvolu *= 6.283185307179586 * radius;
  double* bmatx = w.R_BMATX;
  // The 72 entries are 4 strain rows by 18 columns, two for each of up to 9 nodes.
  for (int q = 0; q < 72; ++q) bmatx[q] = 0.0;
  if (e.LARGE == 0) {
    plane_bmatrix_v2d(k, bmatx, radius);
  } else {
    bmatril_(k, bmatx, 4, w.R_GPCOD, f);
  }
  double dstra[4] = {}, drate[4] = {};
  defo2d_(k, c38, c41, f, dstra, p.strains, p.offset, e.LARGE != 0);
  if (e.IDINA == 1) {
    // The rates are the small strains of the velocity gradient. Under large displacements the
    // law keeps the deformation gradient in FGRAD; otherwise it gets the velocity gradient.
    double velocity[9];
    // The out-of-plane entry is 0 here, not 1, because a plane velocity field has no stretch rate
    // across the plane.
    nodal_gradient_v2d(k, 2, radius, false, velocity);
    defo2d_(k, c38, c41, velocity, drate, p.rates, p.roffset, false);
    if (e.LARGE == 0) {
      for (int q = 0; q < 9; ++q) f[q] = velocity[q];
      e.DFGRAD = 1.0;
    }
  }
  const double* rec4 = m.BAS4_V2D.record(m.POS_4(e.LPROP, 1));
  for (int i = 0; i < 4; ++i) {
    // The record keeps this 4x4 block by rows, while the work array is column-major, so the copy
    // transposes the layout.
    for (int j = 0; j < 4; ++j) w.R_AUX1I[i + 4 * j] = rec4[e.IB4[8] + 4 * i + j];
  }
  // This has to run before the material law, because mix.stress points at p.stress and the old
  // values are lost once the law writes there.
  const int nevab = e.NNODE * e.NDOFN;
  for (int c = 0; c < nevab; ++c) {
    double sum = 0.0;
    for (int q = 0; q < e.NSTRE; ++q) sum += bmatx[q + 4 * c] * p.stress[q];
    m.ELOAD(c + 1, 3) += sum * dvolu;
  }
  if (m.ACTIV(m.FELEM(e.IELEM)) == 1) {
    // The pointers lead into p and the local arrays, so the law's results land directly in the
    // caller's point state.
    PlaneMixingPoint mix;
    mix.kgaus = e.KGAUS;
    mix.ielem = e.IELEM;
    mix.stress = p.stress;
    mix.plast = p.plast;
    mix.strains = p.strains;
    mix.dstra = dstra;
    mix.scal2 = &p.scal2;
    mix.scal1 = &p.scal1;
    mix.aux1i = w.R_AUX1I;
    mix.dvolu = dvolu;
    mix.rates = p.rates;
    mix.drate = drate;
    mix.fgrad = f;
    mix.t = t;
    mix.s = s;
    mix.igaux = igaux;
    mix.igauy = igauy;
    if (m.TYCOM[static_cast<std::size_t>(e.LPROP)] == "SP") {
      sp_mnger_v2d_(k, mix);
    } else {
      e.KLAY = m.NULAY(e.LPROP);
      e.KUCOM = m.NUCOM(e.LPROP);
      moduco_v2d_(k, mix);
    }
  } else {
    // An inactive element carries no stress, so it adds nothing to columns 1 and 2 below.
    for (double& v : p.stress) v = 0.0;
  }
  e.KLAY = 1;
  for (int c = 0; c < nevab; ++c) {
    double sum = 0.0;
    for (int q = 0; q < e.NSTRE; ++q) sum += bmatx[q + 4 * c] * p.stress[q];
    m.ELOAD(c + 1, 1) += sum * dvolu;
    m.ELOAD(c + 1, 2) += sum * dvolu;
  }
}

void residu_v2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  PlaneElementWork& w = *k.plane;
  e.LPROP = 0;
  // The columns are cleared in a pass of their own since resi2d_ only adds to them; base5i_v2d_
  // packs the cleared values back for the main walk.
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_v2d_(k, el);
    for (int c = 1; c <= 3; ++c) {
      for (int i = 1; i <= e.NEVAB; ++i) m.ELOAD(i, c) = 0.0;
    }
    base5i_v2d_(k, el);
  }
  e.DAMAG = e.DISID = e.TTVOL = 0.0;
  e.KGSUM = 0;
  e.KGAUS = 0;
  const int* ib1 = e.IB1;
  for (e.IELEM = 1; e.IELEM <= e.NELEM; ++e.IELEM) {
    const int el = e.IELEM;
    base5o_v2d_(k, el);
    e.LPROP = m.MATNO(1);
    e.NELIM = m.MATNO(2);
    e.KUCOM = m.NUCOM(e.LPROP);
    // Elements with fewer than 9 nodes would otherwise keep values of the element before.
    for (double& v : w.R_ELDIS) v = 0.0;
    double* velocity = w.R_ELDIS + 27;
    for (int n = 1; n <= e.NNODE; ++n) {
      const int node = std::abs(m.LNODS(n));
      e.NGLIBL = static_cast<int>(m.VBAS6(1, node));
      e.NGLIBA = static_cast<int>(m.VBAS6(e.IB6_1 + 1, node));
      const int p = m.LPNINV(node);
      m.ELCOD(1, n) = m.COORD(p, 1);
      m.ELCOD(2, n) = m.COORD(p, 2);
      for (int d = 1; d <= e.NDOFN && d <= 3; ++d) {
        // NGLIBA is the node's last equation and NGLIBL its number of them: with 12 and 2, d = 1
        // and 2 give equations 11 and 12.
        const int g = e.NGLIBA - e.NGLIBL + d;
        double u = m.TDISP(g, 1);
        // Adding the coordinates turns displacements into current positions, whose gradient is the
        // deformation gradient that defo2d_ expects when large.
        if (e.LARGE == 1 && d <= 2) u += m.ELCOD(d, n);
        w.R_ELDIS[(d - 1) + 3 * (n - 1)] = u;
        velocity[(d - 1) + 3 * (n - 1)] = m.TDISP(g, 2);
      }
    }
    e.KGASP = 0;
    PlanePointState s;
    for (int igx = 1; igx <= e.NGAUX; ++igx) {
      const double sx = m.POSGP(igx);
      for (int igy = 1; igy <= e.NGAUY; ++igy) {
        const double ty = m.POSGP(ieqfu_(k, igx, igy));
        // KGAUS runs on over the whole mesh, while KGASP restarts with each element.
        ++e.KGAUS;
        ++e.KGASP;
        double* vb1 = m.VB1_V2D.data();
        const std::int64_t record = m.POS_12(el, igx, igy, 1, 1, 2);
        // The whole record is loaded and later stored, so the words not copied into s survive
        // unchanged.
        m.BAS1_V2D.load(record, vb1);
        if (e.NTYPE == 30) continue;  // a thermal element: no residual here
        if (e.NTYPE < 3 || e.NTYPE > 5) {
          stop_with_console_line(k, " Unknown element type. Subroutine: RESIDU", false);
        }
        for (int i = 0; i < 4; ++i) {
          s.stress[i] = vb1[i];
          s.strains[i] = vb1[ib1[1] + i];
          s.plast[i] = vb1[ib1[2] + i];
          s.rates[i] = vb1[ib1[6] + i];
          s.offset[i] = vb1[ib1[17] + i];
          s.roffset[i] = vb1[ib1[18] + i];
        }
        // Scalar entries of IB1 are 1-based positions, hence the -1, while vector entries count
        // the words lying before the field.
        s.scal1 = vb1[ib1[4] - 1];
        s.scal2 = vb1[ib1[5] - 1];
        double dvolu = 0.0;
        resi2d_(k, s, igx, igy, sx, ty, dvolu);
        for (int i = 0; i < 4; ++i) {
          vb1[i] = s.stress[i];
          vb1[ib1[1] + i] = s.strains[i];
          vb1[ib1[2] + i] = s.plast[i];
          vb1[ib1[6] + i] = s.rates[i];
          vb1[ib1[17] + i] = s.offset[i];
          vb1[ib1[18] + i] = s.roffset[i];
        }
        vb1[ib1[4] - 1] = s.scal1;
        vb1[ib1[5] - 1] = s.scal2;
        m.BAS1_V2D.store(record, vb1);
      }
    }
    base5i_v2d_(k, el);
  }
}

}  // namespace kesp
