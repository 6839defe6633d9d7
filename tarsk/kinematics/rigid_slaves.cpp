// Dependencies of rigid-body slave nodes: the entries made from the rigid-body marks at
// numbering, and the placing of every node-pair slave at its master in each step.
#include <cmath>
#include <vector>

#include "kinematics/dependency_lists.hpp"
#include "kinematics/kin_text.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "kinematics/rigid_slaves.hpp"
#include "run/kinc_db.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

namespace {

[[noreturn]] void inconsistent(Tarsk& t, int node, int dof) {
  C_INPUT& c = t.c_input;
  kin::listing(c, veldran::format_edit("' DOF already declared Slave:  ', 'Node', I6, ' DOF', I2", t.npo.LABEL(node), dof));
  RUNEND(c, "READPD: Inconsistent Input Data    ");
}

}  // namespace

bool pair_rotations(int ndime, int ndofn, int neulr) { return neulr > 0 && ndofn >= (ndime == 3 ? 6 : 3); }

bool edge_rotations(int ndime, int ndofn, int neulr) { return neulr > 0 && ndofn >= 2 * ndime - 1; }

int rigid_slave_dependencies(Tarsk& t, DependencyLists& lists, int column) {
  C_INPUT& c = t.c_input;
  KINC_DB& k = t.kinc;
  NPO_DB& npo = t.npo;
  const int ndime = t.ctrl.NDIME, ndofn = t.ctrl.NDOFN, npoin = t.ctrl.NPOIN;
  const bool rot = pair_rotations(ndime, ndofn, t.ctrl.NEULR);
  const int ncols = std::min(k.NDEPD, k.NODTAB.extent(2));
  std::vector<int> codes;
  std::vector<double> factors;
  auto entry = [&](int node, int dof) {
    // The code of a dependent dof is the negated entry number, which FIXDPD turns back into a term
    // position with SLPTR(-code).
    npo.DOFCOD(dof, node) = -lists.add_entry(c, codes, factors);
    codes.clear();
    factors.clear();
  };
  for (int n = 1; n <= npoin && column < ncols; ++n) {
    const int first = npo.DOFCOD(1, n);
    if (first >= dof_code::RIGID_MARK) continue;
    for (int j = 2; j <= ndofn; ++j)
      if (npo.DOFCOD(j, n) != first) inconsistent(t, n, j);
    // A mark is RIGID_MARK minus the master's node number, so the subtraction gives the master
    // back; it must be another existing node.
    const int m = dof_code::RIGID_MARK - first;
    if (m < 1 || m > npoin || m == n) inconsistent(t, n, 1);
    ++column;
    k.NODTAB(1, column) = n;
    k.NODTAB(2, column) = m;
    // Has to come before the entries are made, since entry() then overwrites the codes of the tied
    // dofs.
    for (int j = 1; j <= ndofn; ++j) npo.DOFCOD(j, n) = 1;  // dofs without an entry
    const bool own_axes = rot && npo.ROTFLG.allocated() && npo.ROTFLG(n);
    if (!rot) {
      for (int i = 1; i <= ndime; ++i) {
        // A term is coded 10 * node + dof: dof 2 of node 12 is 122.
        codes = {10 * m + i};
        factors = {1.0};
        entry(n, i);
      }
    } else if (ndime == 2) {
      for (int i = 1; i <= 2; ++i) {
        codes = {10 * m + i, 10 * m + 3};
        // The zero reserves the rotation term, which FIXDPD fills by position; the order of terms
        // and entries here is the layout it counts on.
        factors = {1.0, 0.0};
        entry(n, i);
      }
      if (own_axes) {
        codes = {10 * m + 3};
        factors = {1.0};
        entry(n, 3);
      }
    } else {
      for (int i = 1; i <= 3; ++i) {
        // Four terms per translation put the three entries at offsets 0, 4 and 8, and the slave's
        // own rotation entries, three terms each, at offsets 12 to 20.
        codes = {10 * m + i, 10 * m + 4, 10 * m + 5, 10 * m + 6};
        factors = {1.0, 0.0, 0.0, 0.0};
        entry(n, i);
      }
      if (own_axes)
        for (int j = 1; j <= 3; ++j) {
          codes = {10 * m + 4, 10 * m + 5, 10 * m + 6};
          factors = {j == 1 ? 1.0 : 0.0, j == 2 ? 1.0 : 0.0, j == 3 ? 1.0 : 0.0};
          entry(n, 3 + j);
        }
    }
  }
  return column;
}

void FIXDPD(Tarsk& t, FArray<double>& x, FArray<double>& ns) {
  KINC_DB& k = t.kinc;
  NPO_DB& npo = t.npo;
  const int ndime = t.ctrl.NDIME, ndofn = t.ctrl.NDOFN;
  const bool rot = pair_rotations(ndime, ndofn, t.ctrl.NEULR) && npo.ROTFLG.allocated();
  const int npairs = std::min({k.NDEPD, k.NODTAB.extent(2), k.OFFTAB.extent(2)});
  const int nfact = static_cast<int>(k.MSFACT.size());
  for (int i = 1; i <= npairs; ++i) {
    const int s = k.NODTAB(1, i), m = k.NODTAB(2, i);
    if (s < 1 || m < 1) continue;
    double a[3] = {k.OFFTAB(1, i), k.OFFTAB(2, i), k.OFFTAB(3, i)};
    const int code = npo.DOFCOD(1, s);
    // Start of the terms of the slave's first dof, with the entries of its other dofs expected
    // right behind. 0 means no entry: the node is still placed but no factor is written.
    const int l = dof_code::is_dependent(code) ? k.SLPTR(-code) : 0;
    if (rot && npo.ROTFLG(m)) {
      if (ndime == 2) {
        const double th = ns(1, m), cs = std::cos(th), sn = std::sin(th);
        const double r1 = a[0], r2 = a[1];
        // The offset is turned by the master's angle, and the factors are its derivatives by that
        // angle: offset (2, 0) at 90 degrees becomes (0, 2), with factors -2 for x and 0 for y.
        a[0] = r1 * cs - r2 * sn;
        a[1] = r1 * sn + r2 * cs;
        if (l >= 1 && l + 3 <= nfact) {
          k.MSFACT(l + 1) = -a[1];
          k.MSFACT(l + 3) = a[0];
        }
        // In two dimensions slot 3 of the offset table is the slave's angle relative to the
        // master.
        if (npo.ROTFLG(s) && dof_code::is_dependent(npo.DOFCOD(3, s))) ns(1, s) = th + k.OFFTAB(3, i);
      } else {
        const double* r = ns.col(m);
        const double o[3] = {a[0], a[1], a[2]};
        // The three columns of r are the master's axes, so this is r times the offset; o keeps the
        // original components, which the factors below need as well.
        for (int q = 0; q < 3; ++q) a[q] = r[q] * o[0] + r[q + 3] * o[1] + r[q + 6] * o[2];
        if (l >= 1 && l + 11 <= nfact) {
          for (int q = 0; q < 3; ++q) {
            const int p = l + 4 * q;  // translation q+1: own term, then the three rotations
            // Each factor comes from the cross product of one master axis with the turned offset:
            // axis 1 gives o[1] times axis 3 minus o[2] times axis 2.
            k.MSFACT(p + 1) = r[q + 6] * o[1] - r[q + 3] * o[2];
            k.MSFACT(p + 2) = r[q] * o[2] - r[q + 6] * o[0];
            k.MSFACT(p + 3) = r[q + 3] * o[0] - r[q] * o[1];
          }
          if (npo.ROTFLG(s) && dof_code::is_dependent(npo.DOFCOD(4, s)) && l + 20 <= nfact) {
            // The slave's axes: the master's turned by the relative rotation T (column by column).
            double out[9];
            for (int cj = 0; cj < 3; ++cj)
              for (int ri = 0; ri < 3; ++ri) {
                double sum = 0.0;
                for (int q = 0; q < 3; ++q) sum += r[ri + 3 * q] * k.MSFACT(l + 12 + q + 3 * cj);
                out[ri + 3 * cj] = sum;
              }
            double* rs = ns.col(s);
            for (int q = 0; q < 9; ++q) rs[q] = out[q];
          }
        }
      }
    }
    // Pairs are handled in table order with the master's current position, so a master that is
    // itself a slave needs its own pair earlier in the table.
    for (int d = 1; d <= ndime; ++d) x(d, s) = x(d, m) + a[d - 1];
  }
}

}  // namespace tarsk
