// Spot weld set-up, forces, masses, increment, dof release and renumbering.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>

#include "elements/spot/spot_db.hpp"
#include "input/fatal_stops.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "materials/fixed_format.hpp"
#include "materials/mat_db.hpp"
#include "numerics/finite_rotations.hpp"
#include "run/farray.hpp"

namespace tarsk {

namespace {

// Section data of two-node welds, fetched again only when the section position changes.
struct SpotSection {
  // The value -1 matches no section position, so the first load always fetches. Starting it at a
  // real position would leave the constants at zero and the curves null for that section.
  int isec = -1;
  double ka = 0, kr = 0, ca = 0, cr = 0;
  const MAT_CURVE* curve[4] = {nullptr, nullptr, nullptr, nullptr};  // ASTIFF, RSTIFF, ADAMPI, RDAMPI
  int hint[4] = {1, 1, 1, 1};

  // Copies the constants of a section and looks up its curves, but returns at once while the
  // position is unchanged. Welds listed section by section therefore cost one fetch per run of
  // equal sections, while alternating sections fetch every time.
  void load(const MAT_DBA& db, int position) {
    if (position == isec) return;
    isec = position;
    const SECT_RECORD& s = db.section_at(position);
    ka = s.RPROP(1);
    kr = s.RPROP(2);
    ca = s.RPROP(3);
    cr = s.RPROP(4);
    for (int k = 0; k < 4; ++k) {
      // The pointer and hint are reset before the lookup because they may still belong to the
      // previous section. Without the reset, a section with no curve for this property would go on
      // using the old one instead of its constant.
      curve[k] = nullptr;
      hint[k] = 1;
      // NIPROP is tested before IPROP is read, so a section with fewer than four curve entries
      // falls back to constants for the rest. With NIPROP = 2, only the two stiffnesses can have
      // curves.
      int n = s.NIPROP > k ? s.IPROP(k + 1) : 0;
      if (n > 0 && s.MAT != nullptr) CUR_POINT(n, *s.MAT, curve[k]);
    }
  }
  // Property k (0-based) at x: the curve's value when one is given, else the constant.
  double value(int k, double constant, double x) {
    return curve[k] != nullptr ? INTE_CR(*curve[k], x, hint[k]) : constant;
  }
};

// Column of node NODE (1-based) of an (ld, npoin) array.
template <class T>
inline const T* node_col(const T* a, int ld, int node) {
  // The cast comes before the multiplication so that the offset is computed in the wider type.
  // With ld = 3, node 5 starts at offset 12. The node must be at least 1, so callers handle a
  // ground weld's 0 beforehand.
  return a + static_cast<std::ptrdiff_t>(node - 1) * ld;
}

// The triangle under node POINT in the shell set SHEET (the lower or upper one, WHICH) into
// NODES; a missing set or triangle is written to the listing and stops the run.
void find_sheet(C_INPUT& c, const SpotSheetSearch& search, const std::string& sheet, int point, int* nodes,
                const std::string& which) {
  // An empty search function counts as a missing set, so it ends in the same stop.
  const SpotSearch r = search ? search(sheet, point, nodes) : SpotSearch::no_set;
  if (r == SpotSearch::found) return;
  if (r == SpotSearch::no_set) {
    put_line(c, c.listing, " Element set not found ");
    // This branch has no return of its own and relies on RUNEND not coming back. Otherwise the
    // second message would follow the first.
    RUNEND(c, which + " surface not found: invalid data ");
  }
  put_line(c, c.listing, " Element not found in the set ");
  RUNEND(c, "no proyection on " + which + " surface");
}

}  // namespace

// The size follows from the layout of STATE. A ground weld holds the axial force, ndime anchor
// coordinates and, if rotational, a moment and a reference orientation: 1+2+1+1 = 5 in two
// dimensions, 1+3+1+9 = 14 in three. The result depends on LNODS[1] and ROTATIONAL, so both must
// be final before the call.
int spot_state_size(int ndime, int nnode, const ELE01_ELM& e) {
  if (nnode == 6) return 22;
  if (e.LNODS[1] != 0) return e.ROTATIONAL ? 2 : 1;
  if (!e.ROTATIONAL) return ndime + 1;
  return ndime == 2 ? 5 : 14;
}

void GAUSS1(C_INPUT& c, int ndime, ELE01_SET& set, const double* coord0, const double* eulang,
            const SpotSheetSearch& search) {
  const int neul = 2 * ndime - 3;
  if (set.NNODE == 6) {
    const bool searched = !set.LOWER_SET.empty();
    // Starting at NSETUP leaves welds from earlier calls or from a restart untouched; only newly
    // appended welds are set up.
    for (std::size_t k = static_cast<std::size_t>(set.NSETUP); k < set.elems.size(); ++k) {
      ELE01_ELM& e = set.elems[k];
      const int label = e.NUMEL;
      // Weld point: the first node of a weld between searched sheets, the ninth value (held
      // as minus the label) of a nine-value weld, else none (the lower centroid).
      int point = label < 0 ? -label : 0;
      if (label < 0) e.NUMEL = static_cast<int>(k) + 1;
      if (searched) {
        // The point must be read before the searches, because the lower triangle's nodes overwrite
        // LNODS[0]. The lower nodes go to entries 0 to 2 and the upper ones to 3 to 5.
        point = e.LNODS[0];
        find_sheet(c, search, set.LOWER_SET, point, e.LNODS.data(), "lower");
        find_sheet(c, search, set.UPPER_SET, point, e.LNODS.data() + 3, "upper");
      }
      const SpotSetupFault f = spot_sheet_setup(coord0, e, point);
      if (f == SpotSetupFault::none) continue;
      const char* what = f == SpotSetupFault::lower_triangle   ? "degenerate lower triangle"
                         : f == SpotSetupFault::upper_triangle ? "upper triangle of zero area across the lower normal"
                                                               : "no gap between the sheets";
      // The message uses the label saved on entry, since NUMEL may already have been replaced by
      // the ordinal.
      RUNEND(c, "GAUSS1: spot weld " + std::to_string(k + 1) + " (label " + std::to_string(label) + ") of set " +
                    set.SNAME + ": " + what);
    }
    set.NSETUP = static_cast<int>(set.elems.size());
    // The names are dropped once used, so a later block that appends welds by point has to give
    // its sheets again.
    if (searched) {
      set.LOWER_SET.clear();
      set.UPPER_SET.clear();
    }
    return;
  }
  for (std::size_t k = static_cast<std::size_t>(set.NSETUP); k < set.elems.size(); ++k) {
    ELE01_ELM& e = set.elems[k];
    if (e.LNODS[1] != 0) continue;
    const double* x = node_col(coord0, ndime, e.LNODS[0]);
    // The reference position of the node becomes the fixed anchor of a ground weld, in STATE[1]
    // onwards. RESVP1 measures the weld's length from it.
    for (int i = 0; i < ndime; ++i) e.STATE[static_cast<std::size_t>(1 + i)] = x[i];
    if (!e.ROTATIONAL) continue;
    // The reference orientation starts at ndime + 2, after the force, the anchor and one more
    // slot. It is one angle in two dimensions and nine matrix entries in three. Without Euler
    // angles it is built from zero angles.
    double* ref = e.STATE.data() + ndime + 2;
    const double* ang = eulang != nullptr ? node_col(eulang, neul, e.LNODS[0]) : nullptr;
    if (ndime == 2) {
      ref[0] = ang != nullptr ? ang[0] : 0.0;
    } else {
      const double zero[3] = {0.0, 0.0, 0.0};
      INROTM(ang != nullptr ? ang : zero, ref);
    }
  }
  set.NSETUP = static_cast<int>(set.elems.size());
}

// Sets the dof codes of the welded nodes to 0: translations for every weld, all ndofn codes for a
// rotational one. It also flags rotational nodes in rotflg when that array is given and long
// enough. The missing node of a ground weld is skipped.
void ACVDF1(int ndime, int ndofn, const ELE01_SET& set, int* dofcod, FArray<bool>* rotflg) {
  for (const ELE01_ELM& e : set.elems)
    for (int k = 0; k < 2; ++k) {
      const int node = e.LNODS[static_cast<std::size_t>(k)];
      if (node < 1) continue;
      int* code = dofcod + static_cast<std::ptrdiff_t>(node - 1) * ndofn;
      const int last = e.ROTATIONAL ? ndofn : ndime;
      for (int i = 0; i < last; ++i) code[i] = 0;
      if (e.ROTATIONAL && ndofn > ndime && rotflg != nullptr && node <= static_cast<int>(rotflg->size()))
        (*rotflg)(node) = true;
    }
}

void UPDLO1(ELE01_SET& set, const std::vector<int>& oldlab, const std::function<int(int)>& chnode) {
  for (ELE01_ELM& e : set.elems)
    for (int& node : e.LNODS) {
      // Zero entries, such as a ground weld's second node, stay as they are. Other nodes go from
      // old number to label to new number: node 7 takes the label in oldlab[6], which chnode then
      // maps.
      if (node < 1 || node > static_cast<int>(oldlab.size())) continue;
      const int label = oldlab[static_cast<std::size_t>(node - 1)];
      if (label > 0) node = chnode(label);
    }
}

// Adds half of the section's translational and rotational mass to each end node. It accumulates
// into emass and totmas, so both must hold valid values on entry and a second call would count the
// welds twice.
void LUMAS1(int ndime, int ndofn, const ELE01_SET& set, const MAT_DBA& db, double* emass, int iwrit,
            double& totmas, std::ostream& listing) {
  int isec = -1;
  double tmass = 0.0, rmass = 0.0, total = 0.0;
  for (const ELE01_ELM& e : set.elems) {
    if (e.ISEC != isec) {
      isec = e.ISEC;
      const SECT_RECORD& s = db.section_at(isec);
      tmass = s.RPROP(5);
      rmass = s.RPROP(6);
    }
    for (int k = 0; k < 2; ++k) {
      const int node = e.LNODS[static_cast<std::size_t>(k)];
      if (node < 1) continue;
      double* m = emass + static_cast<std::ptrdiff_t>(node - 1) * ndofn;
      for (int i = 0; i < ndime; ++i) m[i] += tmass / 2.0;
      if (e.ROTATIONAL)
        for (int i = ndime; i < ndofn; ++i) m[i] += rmass / 2.0;
    }
    total += tmass;
  }
  if (iwrit == 1) listing << "\n\n  total mass for SPOT  element :" << fixfmt::E(15, 7, total) << '\n';
  totmas += total;
}

// Lowers dtmin to the smallest sqrt(m/k) of the set and never raises it. Welds without positive
// stiffness or nodal mass set no limit, and a set made only of these leaves dtmin unchanged as
// long as it is below 1e20.
int DELTC1(const ELE01_SET& set, const MAT_DBA& db, double& dtmin, const double* emass, int ndofn) {
  int isec = -1;
  double stiff = 0.0, dtset = 1.0e20;
  auto mass = [&](int node) { return node >= 1 ? emass[static_cast<std::ptrdiff_t>(node - 1) * ndofn] : 0.0; };
  // The smaller positive mass of two nodes, 0 when neither has mass.
  auto smaller = [&](int a, int b) {
    const double ma = mass(a), mb = mass(b);
    // The negated test also sends a NaN mass to the other node. A ground weld's missing node has
    // mass 0, so the weld takes the mass of its real node.
    if (!(ma > 0.0)) return mb > 0.0 ? mb : 0.0;
    return mb > 0.0 ? std::min(ma, mb) : ma;
  };
  for (const ELE01_ELM& e : set.elems) {
    if (e.ISEC != isec) {
      isec = e.ISEC;
      const SECT_RECORD& s = db.section_at(isec);
      stiff = set.NNODE == 6 ? s.RPROP(7) * s.MAT->PROPE(1) : s.RPROP(1);  // AREA E, or ASTIFF
    }
    if (!(stiff > 0.0)) continue;
    if (set.NNODE == 6) {
      const double d0 = e.STATE[10];
      if (!(d0 > 0.0)) continue;
      for (int i = 0; i < 3; ++i) {
        const double m = smaller(e.LNODS[static_cast<std::size_t>(i)], e.LNODS[static_cast<std::size_t>(i + 3)]);
        // Each facing node pair acts as a bar of stiffness EA/d0, so m/k becomes d0 * m / stiff.
        // With d0 = 2, m = 0.5 and stiff = 100 the limit is sqrt(0.01) = 0.1.
        if (m > 0.0) dtset = std::min(dtset, std::sqrt(d0 * m / stiff));
      }
      continue;
    }
    const double m = smaller(e.LNODS[0], e.LNODS[1]);
    if (m > 0.0) dtset = std::min(dtset, std::sqrt(m / stiff));
  }
  if (dtset < dtmin) dtmin = dtset;
  return -1;
}

// Adds the weld forces to the nodal array and returns -1 when all went well. A six-node set
// returns the result of its own routine, which the dispatcher reads as the index of a collapsed
// weld when it is 0 or more.
int RESVP1(int ndime, int ndofn, int neulr, ELE01_SET& set, const MAT_DBA& db, const int* dofcod,
           const double* coord, const double* nodsys, const double* eqvel, const double* emass, double dt,
           double* forces) {
  if (set.NNODE == 6) return spot_sheet_forces(set, db, coord, emass, ndofn, dt, forces);
  SpotSection sec;
  for (ELE01_ELM& e : set.elems) {
    sec.load(db, e.ISEC);
    const int a = e.LNODS[0], b = e.LNODS[1];
    const bool ground = b == 0;
    const double* xa = node_col(coord, ndime, a);
    const double* xb = ground ? e.STATE.data() + 1 : node_col(coord, ndime, b);
    double dv[6] = {0, 0, 0, 0, 0, 0};
    const int* ca = node_col(dofcod, ndofn, a);
    // Builds the velocity of b relative to a. Only positive codes index eqvel, and they count from
    // 1; other dofs contribute nothing here. The bound of 6 protects dv.
    for (int i = 0; i < ndofn && i < 6; ++i) {
      if (ca[i] > 0) dv[i] -= eqvel[ca[i] - 1];
      if (!ground) {
        const int cb = node_col(dofcod, ndofn, b)[i];
        if (cb > 0) dv[i] += eqvel[cb - 1];
      }
    }
    double ev[3] = {0, 0, 0}, len2 = 0.0;
    for (int i = 0; i < ndime; ++i) {
      ev[i] = xb[i] - xa[i];
      len2 += ev[i] * ev[i];
    }
    const double len = std::sqrt(len2);
    // Coincident ends leave the direction at zero, which avoids a division by zero; vn and the
    // axial force then come out as 0 too.
    if (len > 0.0)
      for (int i = 0; i < ndime; ++i) ev[i] /= len;
    double vn = 0.0;
    for (int i = 0; i < ndime; ++i) vn += dv[i] * ev[i];
    // The spring acts on the full current distance, so it is free of force only at zero length.
    // With ka = 50, a distance of 2 and no relative velocity, n is 100.
    const double n = sec.value(2, sec.ca, vn) * vn + sec.value(0, sec.ka, len) * len;
    e.STATE[0] = n;
    double f[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < ndime; ++i) f[i] = n * ev[i];
    if (e.ROTATIONAL && neulr > 0) {
      const std::size_t mslot = static_cast<std::size_t>(spot_moment_slot(ndime, e));
      if (ndime == 2) {
        const double ta = node_col(nodsys, neulr, a)[0];
        const double tb = ground ? e.STATE[static_cast<std::size_t>(ndime + 2)] : node_col(nodsys, neulr, b)[0];
        const double dth = tb - ta, dom = dv[2];
        const double m = sec.value(1, sec.kr, dth) * dth + sec.value(3, sec.cr, dom) * dom;
        f[2] = m;
        e.STATE[mslot] = m;
      } else {
        const double* ra = node_col(nodsys, neulr, a);
        const double* rb = ground ? e.STATE.data() + ndime + 2 : node_col(nodsys, neulr, b);
        double rr[9], th[3];
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 3; ++i) {
            double s = 0.0;
            // Multiplies the two nodal triads into the rotation of b relative to a. Equal
            // orthonormal triads give the identity, hence no spring moment.
            for (int k = 0; k < 3; ++k) s += ra[3 * i + k] * rb[3 * j + k];
            rr[3 * j + i] = s;
          }
        CUATE8(rr, th);
        double m2 = 0.0;
        for (int i = 0; i < 3; ++i) {
          f[3 + i] = sec.kr * th[i] + sec.cr * dv[3 + i];
          m2 += f[3 + i] * f[3 + i];
        }
        // Only the magnitude of the moment is kept for output in three dimensions, whereas the
        // two-dimensional branch stores it with its sign.
        e.STATE[mslot] = std::sqrt(m2);
      }
    }
    double* ra = forces + static_cast<std::ptrdiff_t>(a - 1) * ndofn;
    const int nf = e.ROTATIONAL ? std::min(ndofn, 6) : ndime;
    // The two ends receive opposite contributions, so a weld between two nodes adds no net force.
    // For a ground weld only this half is assembled.
    for (int i = 0; i < nf; ++i) ra[i] -= f[i];
    if (!ground) {
      double* rb = forces + static_cast<std::ptrdiff_t>(b - 1) * ndofn;
      for (int i = 0; i < nf; ++i) rb[i] += f[i];
    }
  }
  return -1;
}

}  // namespace tarsk
