// Coupling of rigid-body slaves to their master: dof marks, offsets and rotation factors,
// renumbering.
#include <cmath>

#include "elements/rigid/rigid_db.hpp"
#include "kinematics/rigid_slaves.hpp"
#include "run/kinc_db.hpp"
#include "run/nodal_data.hpp"

namespace tarsk {

// Holds the kind rules of rigid elements and the steps that tie slave nodes to a master. ACVD10
// frees the master's dofs and writes one negative mark, built from the master's number, into the
// dofs of each slave. RIGBDC later works on the slave-master pairs of the node table and refills
// their offsets and the rotation factors already laid out in MSFACT. UPDL10 carries the
// connectivity and the master over to a new node numbering, so dof codes indexed by the old
// numbers no longer fit the set afterwards.
bool rigid_nnode_accepted(int ndime, int ntype, int nnode) {
  if (ntype == 0) return true;
  if (ntype >= 1 && ntype <= 3) {
    if (ndime == 2) return nnode == 3 || nnode == 4;
    if (ndime == 3) return nnode == 4 || nnode == 6 || nnode == 8;
    return false;
  }
  // These kinds have one dimension less than the space: lines in 2-D, triangles or quadrilaterals
  // in 3-D.
  if (ntype >= 4 && ntype <= 6) {
    if (ndime == 2) return nnode == 2 || nnode == 3;
    if (ndime == 3) return nnode == 3 || nnode == 4;
  }
  return false;
}

bool rigid_section_type_ok(int ndime, int ntype, int sectyp) {
  if (ntype >= 1 && ntype <= 3) return sectyp == 0;
  if (ntype >= 4 && ntype <= 6) {
    if (ndime == 3) return sectyp == 11 || sectyp == 12 || sectyp == 14;
    return sectyp == 43;
  }
  // NTYPE 0 ends here: a node list has no elements to integrate a section over.
  return false;
}

void ACVD10(const ELE10_SET& set, int ndime, int ndofn, int& nrb, int* dofcod, FArray<bool>& rotflg,
            std::ostream& listing) {
  const int m = set.MASTER;
  if (m <= 0) return;
  if (ndofn == ndime)
    listing << " WARNING, set NEULR=1 if Rigid Bodies may ROTATE \n";
  else if (rotflg.allocated() && m <= static_cast<int>(rotflg.size()))
    rotflg(m) = true;
  int* master = dofcod + static_cast<std::size_t>(m - 1) * ndofn;
  for (int j = 0; j < ndofn; ++j) master[j] = 0;
  // The mark differs for each master, so the code alone tells which body a slave belongs to.
  const int mark = dof_code::RIGID_MARK - m;
  for (int e = 1; e <= set.NELEM; ++e)
    for (int k = 1; k <= set.NNODE; ++k) {
      const int n = set.node(k, e);
      if (n < 1) continue;
      int* code = dofcod + static_cast<std::size_t>(n - 1) * ndofn;
      // Elements share nodes, so this also skips a node met again in the same body. A node common
      // to four elements is therefore counted once in nrb. Testing the first dof is enough because
      // the marks are written to all dofs together.
      if (code[0] < 0) continue;  // already a slave of a body earlier in the list
      for (int j = 0; j < ndofn; ++j) code[j] = mark;
      ++nrb;
    }
}

namespace {

// First factor position of the dependency of a slave dof, or 0 when the dof is no dependency
// with exactly NTERMS master terms.
int factor_start(const KINC_DB& k, int code, int nterms) {
  if (!dof_code::is_dependent(code)) return 0;
  const int d = -code;
  if (d + 1 > static_cast<int>(k.SLPTR.size())) return 0;
  const int p = k.SLPTR(d);
  if (k.SLPTR(d + 1) - p != nterms) return 0;
  if (p < 1 || p + nterms - 1 > static_cast<int>(k.MSFACT.size())) return 0;
  return p;
}

}  // namespace

// Only the factors of master rotations are rewritten; the factor at the first position of a
// translation, which belongs to the master's translation, is left as it was. It can be called
// again whenever positions or axes change, since each value is computed afresh and not
// accumulated.
void RIGBDC(int ndep, int nrb, int ndime, int ndofn, int neulr, NPO_DB& npo, KINC_DB& k) {
  const int ncols = k.NODTAB.extent(2);
  for (int j = ndep + 1; j <= ndep + nrb && j <= ncols && j <= k.OFFTAB.extent(2); ++j) {
    const int s = k.NODTAB(1, j), m = k.NODTAB(2, j);
    if (s < 1 || m < 1) continue;
    double d[3] = {0.0, 0.0, 0.0};
    for (int i = 1; i <= ndime; ++i) d[i - 1] = npo.COORCU(i, s) - npo.COORCU(i, m);
    const bool rotations = pair_rotations(ndime, ndofn, neulr) && npo.ROTFLG.allocated();
    if (!rotations) {
      for (int i = 1; i <= ndime; ++i) k.OFFTAB(i, j) = d[i - 1];
      continue;
    }
    npo.ROTFLG(m) = true;
    if (ndime == 3) {
      const double* r = npo.NODSYS.col(m);  // R(i, j) at r[i - 1 + 3 (j - 1)]
      auto R = [r](int i, int c) { return r[i - 1 + 3 * (c - 1)]; };
      double o[3];
      // The columns of R are the master's axes, so this is R transposed times d: the offset seen
      // in the master's own axes.
      for (int c = 1; c <= 3; ++c) o[c - 1] = R(1, c) * d[0] + R(2, c) * d[1] + R(3, c) * d[2];
      for (int i = 1; i <= 3; ++i) k.OFFTAB(i, j) = o[i - 1];
      // Translation i of the slave: v_i = v_m,i + [R (w x O)]_i.
      for (int i = 1; i <= 3; ++i) {
        const int p = factor_start(k, npo.DOFCOD(i, s), 4);
        if (p == 0) continue;
        // Written out, the coefficient of w1 is R(i,3) o2 - R(i,2) o3, and the other two follow
        // cyclically. With R the identity and O = (2, 0, 0), slave translation 2 gets the factors
        // 0, 0, 2, that is v_2 = v_m,2 + 2 w3.
        k.MSFACT(p + 1) = R(i, 3) * o[1] - R(i, 2) * o[2];
        k.MSFACT(p + 2) = R(i, 1) * o[2] - R(i, 3) * o[0];
        k.MSFACT(p + 3) = R(i, 2) * o[0] - R(i, 1) * o[1];
      }
      // Rotation i of a slave with its own axes: the master's rotation j seen along them.
      if (ndofn >= 6 && npo.ROTFLG(s)) {
        const double* rs = npo.NODSYS.col(s);
        for (int i = 1; i <= 3; ++i) {
          const int p = factor_start(k, npo.DOFCOD(3 + i, s), 3);
          if (p == 0) continue;
          for (int c = 1; c <= 3; ++c) {
            double dot = 0.0;
            for (int l = 1; l <= 3; ++l) dot += rs[l - 1 + 3 * (i - 1)] * R(l, c);
            k.MSFACT(p + c - 1) = dot;
          }
        }
      }
    } else {
      const double theta = npo.NODSYS(1, m);
      const double cs = std::cos(theta), sn = std::sin(theta);
      // Turns the offset by -theta into the master's axes: theta = 90 degrees and d = (0, 2) give
      // o = (2, 0).
      const double o1 = cs * d[0] + sn * d[1];
      const double o2 = -sn * d[0] + cs * d[1];
      k.OFFTAB(1, j) = o1;
      k.OFFTAB(2, j) = o2;
      // A slave with its own angle keeps its angle relative to the master's.
      if (npo.ROTFLG(s)) k.OFFTAB(3, j) = npo.NODSYS(1, s) - theta;
      const int p1 = factor_start(k, npo.DOFCOD(1, s), 2);
      // The bracket turns the offset back to d[1], so the factor is -d[1], and the one for the
      // second translation is d[0]. An offset of (2, 1) gives -1 and 2.
      if (p1 != 0) k.MSFACT(p1 + 1) = -(sn * o1 + cs * o2);
      const int p2 = factor_start(k, npo.DOFCOD(2, s), 2);
      if (p2 != 0) k.MSFACT(p2 + 1) = cs * o1 - sn * o2;
    }
  }
}

void UPDL10(ELE10_SET& set, const std::vector<int>& oldlab, const std::function<int(int)>& chnode) {
  const int nold = static_cast<int>(oldlab.size());
  if (set.NTYPE == 0) {
    int kept = 0;
    for (int k = 1; k <= set.NNODE; ++k) {
      const int old = set.node(k, 1);
      const int n = old >= 1 && old <= nold && oldlab[static_cast<std::size_t>(old - 1)] != 0
                        ? chnode(oldlab[static_cast<std::size_t>(old - 1)])
                        : 0;
      // Packing in place is possible because kept never passes k. Nodes 4, 9, 6 with 9 gone leave
      // two entries and NNODE = 2; LDN keeps its old value.
      if (n > 0) set.node(++kept, 1) = n;
    }
    set.NNODE = kept;
  } else {
    bool dropped = false;
    for (int e = 1; e <= set.NELEM; ++e) {
      for (int k = 1; k <= set.NNODE; ++k) {
        const int old = set.node(k, e);
        if (old >= 1 && old <= nold && oldlab[static_cast<std::size_t>(old - 1)] == 0) break;
        const int n = old >= 1 && old <= nold ? chnode(oldlab[static_cast<std::size_t>(old - 1)]) : 0;
        if (n <= 0) {
          // A zero first node is the sign by which the packing loop below recognises a dropped
          // element, so the whole column is cleared.
          for (int i = 1; i <= set.NNODE; ++i) set.node(i, e) = 0;
          dropped = true;
          break;
        }
        set.node(k, e) = n;
      }
    }
    if (dropped) {
      int kept = 0;
      for (int e = 1; e <= set.NELEM; ++e) {
        if (set.node(1, e) == 0) continue;
        ++kept;
        if (kept == e) continue;
        for (int i = 1; i <= set.NNODE; ++i) set.node(i, kept) = set.node(i, e);
        // The section position has to move with its element, or the mass would be integrated with
        // another element's section.
        if (set.SECMAS) set.ISEC[static_cast<std::size_t>(kept - 1)] = set.ISEC[static_cast<std::size_t>(e - 1)];
      }
      set.NELEM = kept;
    }
  }
  if (set.RBNODE >= 1) {
    // RBNODE is a label, not an internal number, so it goes to chnode directly without passing
    // through oldlab.
    set.MASTER = chnode(set.RBNODE);
    if (set.MASTER <= 0) {
      set.MASTER = 0;
      set.RBNODE = 0;
    }
  } else {
    set.MASTER = 0;
  }
}

}  // namespace tarsk
