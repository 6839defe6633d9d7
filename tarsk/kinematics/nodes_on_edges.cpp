// Nodes on edges: the NARISN reader, the dependency entries that interpolate a slave between
// the two side nodes of its edge, and their update in every step.
#include <array>
#include <cmath>
#include <map>
#include <utility>

#include "input/command_reader.hpp"
#include "input/keyword_access.hpp"
#include "kinematics/dependency_lists.hpp"
#include "kinematics/kin_text.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "kinematics/rigid_slaves.hpp"
#include "run/geometry_reader.hpp"
#include "run/kinc_db.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

using veldran::format_edit;

// Collects one triple of labels (slave, first side node, second side node) per input record until
// ENDNAR, appending to whatever ADD has kept. Only labels are stored here; ARISIN turns them into
// node numbers, positions and factors, reading the triples in this order.
void ARISI0(Tarsk& t, std::string& strategy_code) {
  C_INPUT& c = t.c_input;
  KINC_DB& k = t.kinc;
  NAR_DB& db = t.nar;
  const bool echo = t.outp.IWRIT == 1;
  if (echo) kin::listing(c, format_edit("/, /, 3X, 'Slave Nodes Data', /"));
  if (!EXISTS(c, "ADD")) {
    db.triples.clear();
  } else if (echo) {
    kin::listing(c, format_edit("/, 3X, 'Kept from the previous strategy nodes slaved to arista.', /"));
  }
  // The caller's string is changed here, so code that runs afterwards sees NSTRA1 instead of
  // NSTRA0.
  if (strategy_code == "NSTRA0") strategy_code = "NSTRA1";
  if (echo) kin::listing(c, format_edit("/, '   Slave Node                Side Nodes'"));
  for (;;) {
    LISTEN(c, "ARISI0");
    if (EXISTS(c, "ENDNAR")) break;
    std::array<int, 3> labels{};
    if (!EXISTS(c, "SLAVE")) {
      // Without the SLAVE keyword the first three numbers of the record are taken by position:
      // slave, then the two side nodes.
      for (int i = 0; i < 3; ++i) labels[static_cast<std::size_t>(i)] = kin::int_param(c, i + 1, "ARISI0");
    } else {
      labels[0] = GETINT(c, "SLAVE ", 0, "!Number of a Slave node ...........");
      labels[1] = GETINT(c, "MAST01", 0, "!Number of first Master node ......");
      labels[2] = GETINT(c, "MAST02", 0, "!Number of second  Master node ....");
    }
    // The returned node number is dropped: the lookup serves here only to check the label while
    // its record is being read.
    for (const int label : labels) node_of_label(t, label, "ARISI0");
    // An edge needs two distinct ends: the slave's place on it is measured in edge lengths.
    if (labels[1] == labels[2]) RUNEND(c, "ARISI0: the two side nodes of an edge are the same node");
    if (echo) kin::listing(c, format_edit("3I10", labels));
    db.triples.push_back(labels);
  }
  // Counts kept and new triples together; ARISIN sizes EDGPAR and EDGIDX by it and both later
  // loops run to it.
  k.NARIS = static_cast<int>(db.triples.size());
}

namespace {

// Angle of a 2-D slave whose edge direction is E: E = (-sin a, cos a).
double edge_angle(const double* e) { return e[0] <= 0.0 ? std::acos(e[1]) : -std::acos(e[1]); }

// Unit vector along the edge from A to B in current coordinates X; L its length.
void edge_direction(const FArray<double>& x, int ndime, int a, int b, double* e, double& L) {
  double s = 0.0;
  for (int j = 1; j <= ndime; ++j) {
    e[j - 1] = x(j, b) - x(j, a);
    s += e[j - 1] * e[j - 1];
  }
  L = std::sqrt(s);
  // The two ends must lie apart, since their distance is the divisor.
  for (int j = 0; j < ndime; ++j) e[j] /= L;
}

// Turns the 3-D nodal system R of a slave so that its third axis follows the edge direction
// E: rotation vector t3 x E, in R's axes.
void follow_edge(double* R, const double* e) {
  const double* t3 = R + 6;
  // The cross product is perpendicular to t3, so the turn adds no spin about the slave's own third
  // axis; it vanishes when t3 already lies along E.
  const double w[3] = {t3[1] * e[2] - t3[2] * e[1], t3[2] * e[0] - t3[0] * e[2], t3[0] * e[1] - t3[1] * e[0]};
  double wl[3];
  // Multiplies by the transpose of R, because ACTROT expects the rotation vector in the axes of
  // the system it turns.
  for (int i = 0; i < 3; ++i) wl[i] = R[3 * i] * w[0] + R[3 * i + 1] * w[1] + R[3 * i + 2] * w[2];
  ACTROT(R, wl);
}

}  // namespace

// Builds the dependency entries of every triple and puts each slave exactly on the line through
// its side nodes. The order of the codes within an entry matters: ARISFI later rewrites the
// factors by position, without looking at the codes.
void ARISIN(Tarsk& t, DependencyLists& lists) {
  C_INPUT& c = t.c_input;
  NPO_DB& npo = t.npo;
  KINC_DB& k = t.kinc;
  const int ndime = t.ctrl.NDIME, ndofn = t.ctrl.NDOFN, npoin = t.ctrl.NPOIN, neulr = t.ctrl.NEULR;
  const bool rot = edge_rotations(ndime, ndofn, neulr) && npo.ROTFLG.size() >= static_cast<std::size_t>(npoin);
  kin::listing(c, format_edit("' Slave Nodes Data', /, '  Slave Node   Side Nodes'"));
  k.EDGPAR.allocate(k.NARIS);
  k.EDGIDX.allocate(k.NARIS);
  k.NEDGES = 0;
  std::map<std::pair<int, int>, int> edges;  // side labels (lower, higher) -> edge number
  auto entry = [&](int s, int dof, std::span<const int> codes, std::span<const double> f) {
    if (static_cast<int>(lists.P.size()) > lists.max_entries) RUNEN3(c, "ARISIN: insufficient auxiliar space (MEM)");
    npo.DOFCOD(dof, s) = -lists.add_entry(c, codes, f);
  };
  for (int i = 1; i <= k.NARIS; ++i) {
    const std::array<int, 3>& lab = t.nar.triples[static_cast<std::size_t>(i - 1)];
    // Sorting the two labels makes (7, 3) and (3, 7) the same key, so slaves on either listing
    // share one edge number and hence one EDGCOR value.
    const auto key = std::minmax(lab[1], lab[2]);
    const auto [it, fresh] = edges.emplace(key, k.NEDGES + 1);
    if (fresh) ++k.NEDGES;
    k.EDGIDX(i) = it->second;
    kin::listing(c, format_edit("I12, 2I6", lab));
    const int s = node_of_label(t, lab[0], "ARISIN");
    const int a = node_of_label(t, lab[1], "ARISIN");
    const int b = node_of_label(t, lab[2], "ARISIN");
    // The first NDEPD columns of NODTAB belong to the node pairs and rigid-body slaves, so edge
    // slaves start after them.
    const int col = k.NDEPD + i;
    k.NODTAB(1, col) = s;
    k.NODTAB(2, col) = a;
    k.NODTAB(3, col) = b;
    // A node listed twice as slave stops here the second time, as its first turn left negative
    // codes; otherwise its earlier entries would be silently replaced.
    for (int j = 1; j <= ndofn; ++j) {
      if (npo.DOFCOD(j, s) < 0) {
        kin::listing(c, format_edit("' slave DOF already declared Node', I6, ' dof', I2", lab[0], j));
        RUNEN3(c, "ARISIN: Inconsistent Input Data    ");
      }
    }
    double d[3] = {0.0, 0.0, 0.0}, dd = 0.0, ds = 0.0;
    for (int j = 1; j <= ndime; ++j) {
      d[j - 1] = npo.COORCU(j, b) - npo.COORCU(j, a);
      dd += d[j - 1] * d[j - 1];
      ds += (npo.COORCU(j, s) - npo.COORCU(j, a)) * d[j - 1];
    }
    // Different labels can still share a position, which would make the division below
    // meaningless.
    if (dd == 0.0) RUNEN3(c, "ARISIN: the side nodes of slave node " + std::to_string(lab[0]) + " coincide");
    // Projects the slave onto the edge as a fraction of its length. With a = (0, 0), b = (4, 0)
    // and s = (1, 0.2), ds = 4 and dd = 16 give tp = 0.25: the slave moves to (1, 0) with factors
    // 0.75 and 0.25. The fraction is not limited to 0..1.
    const double tp = ds / dd;
    k.EDGPAR(i) = tp;
    for (int j = 1; j <= ndime; ++j) {
      npo.COORCU(j, s) = npo.COORCU(j, a) + tp * d[j - 1];
      const int codes[2] = {10 * a + j, 10 * b + j};
      const double f[2] = {1.0 - tp, tp};
      entry(s, j, codes, f);
    }
    if (neulr <= 0) continue;
    if (npo.ROTFLG.size() < static_cast<std::size_t>(s) || !npo.ROTFLG(s)) {
      for (int j = ndime + 1; j <= ndofn; ++j) npo.DOFCOD(j, s) = 1;  // no nodal system: no rotations
      continue;
    }
    if (!rot) continue;  // too few rotational dofs to follow the edge: they stay the slave's own
    double e[3], L;
    edge_direction(npo.COORCU, ndime, a, b, e, L);
    if (ndime == 2) {
      npo.NODSYS(1, s) = edge_angle(e);
      const int codes[4] = {10 * a + 1, 10 * a + 2, 10 * b + 1, 10 * b + 2};
      // Rate of the edge angle per unit motion of each end. For an edge of length 2 along +x, e =
      // (1, 0) and the factors are 0, -0.5, 0, 0.5: moving b up by 0.01 turns the slave by 0.005.
      const double f[4] = {e[1] / L, -e[0] / L, -e[1] / L, e[0] / L};
      entry(s, 3, codes, f);
    } else {
      double* R = npo.NODSYS.col(s);
      follow_edge(R, e);
      const int codes[6] = {10 * a + 1, 10 * a + 2, 10 * a + 3, 10 * b + 1, 10 * b + 2, 10 * b + 3};
      // R was turned in place just above, so t1 and t2 are already the axes normal to the edge.
      // Dofs 4 and 5 follow the edge's tilt; dof 6, the spin about it, gets no entry.
      const double* t1 = R;
      const double* t2 = R + 3;
      const double f4[6] = {t2[0] / L, t2[1] / L, t2[2] / L, -t2[0] / L, -t2[1] / L, -t2[2] / L};
      const double f5[6] = {-t1[0] / L, -t1[1] / L, -t1[2] / L, t1[0] / L, t1[1] / L, t1[2] / L};
      entry(s, 4, codes, f4);
      entry(s, 5, codes, f5);
    }
  }
  // The number of distinct edges is known only after the loop.
  k.EDGCOR.allocate(k.NEDGES);
}

// Places the slaves on their edges in coordinates X and refreshes, in MSFACT, the factors that
// ARISIN laid down. X must already hold the moved side nodes, since both the positions and the
// edge directions are read from it.
void ARISFI(Tarsk& t, FArray<double>& x, FArray<double>& ns) {
  const NPO_DB& npo = t.npo;
  KINC_DB& k = t.kinc;
  const int ndime = t.ctrl.NDIME;
  const bool rot = edge_rotations(ndime, t.ctrl.NDOFN, t.ctrl.NEULR) &&
                   npo.ROTFLG.size() >= static_cast<std::size_t>(t.ctrl.NPOIN);
  double* F = k.MSFACT.data();
  const int* P = k.SLPTR.data();
  for (int i = 1; i <= k.NARIS; ++i) {
    const int col = k.NDEPD + i;
    const int s = k.NODTAB(1, col), a = k.NODTAB(2, col), b = k.NODTAB(3, col);
    const double tp = k.EDGPAR(i);
    // Shifts the slave along its edge by the edge's correction: tp = 0.5 with a correction of 0.1
    // gives 0.5 * 1.05 = 0.525. A slave at tp = 0 stays on its first side node whatever the
    // correction.
    const double teff = tp * (1.0 + k.EDGCOR(k.EDGIDX(i)) * tp);
    for (int j = 1; j <= ndime; ++j) {
      // A dependent code -n selects entry n, whose 1-based start is P[n - 1]; the last -1 makes it
      // an index into F. For code -3 with P[2] = 7, l is 6.
      const int l = P[-npo.DOFCOD(j, s) - 1] - 1;
      F[l] = 1.0 - teff;
      F[l + 1] = teff;
      x(j, s) = x(j, a) + teff * (x(j, b) - x(j, a));
    }
    // Slaves without rotation entries must be passed over, as their codes cannot be used to index
    // SLPTR.
    if (!rot || !npo.ROTFLG(s) || !dof_code::is_dependent(npo.DOFCOD(ndime + 1, s))) continue;
    double e[3], L;
    edge_direction(x, ndime, a, b, e, L);
    if (ndime == 2) {
      ns(1, s) = edge_angle(e);
      double* f = F + P[-npo.DOFCOD(3, s) - 1] - 1;
      f[0] = e[1] / L;
      f[1] = -e[0] / L;
      f[2] = -e[1] / L;
      f[3] = e[0] / L;
    } else {
      double* R = ns.col(s);
      follow_edge(R, e);
      double* f4 = F + P[-npo.DOFCOD(4, s) - 1] - 1;
      double* f5 = F + P[-npo.DOFCOD(5, s) - 1] - 1;
      for (int q = 0; q < 3; ++q) {
        f4[q] = R[3 + q] / L;
        f4[q + 3] = -R[3 + q] / L;
        f5[q] = -R[q] / L;
        f5[q + 3] = R[q] / L;
      }
    }
  }
  // Cleared only after the loop because several slaves may share an edge; each correction thus
  // acts in one call.
  for (double& v : k.EDGCOR.storage()) v = 0.0;
}

}  // namespace tarsk
