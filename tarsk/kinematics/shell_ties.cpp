// Ties of nodes to rotation-free shell triangles: the RFNDEP reader, the dependency entries
// of the tied nodes and their placing in a step.
#include "kinematics/shell_ties.hpp"

#include <cmath>
#include <string>

#include "input/command_reader.hpp"
#include "input/keyword_access.hpp"
#include "kinematics/dependency_lists.hpp"
#include "kinematics/kin_text.hpp"
#include "numerics/vector_matrix.hpp"
#include "run/geometry_reader.hpp"
#include "run/kinc_db.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

namespace shell_tie {

namespace {

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

}  // namespace

// Slots 0 to 2 are the triangle's vertices and slots 3 to 5 the outer nodes of the neighbours
// facing them. The weights sum to 1; at the centroid they are 4/9 for each vertex and -1/9 for
// each neighbour. A null pointer marks a missing neighbour; the vertices must be present.
void patch_point(const double* const pos[6], double xi, double eta, PatchPoint& p) {
  const double L1 = 1.0 - xi - eta, L2 = xi, L3 = eta;
  p.N = {L1 + L2 * L3, L2 + L3 * L1, L3 + L1 * L2, L1 * (L1 - 1.0) / 2.0, L2 * (L2 - 1.0) / 2.0,
         L3 * (L3 - 1.0) / 2.0};
  p.Nxi = {-1.0 + eta, 1.0 - eta, L1 - L2, -(L1 - 0.5), L2 - 0.5, 0.0};
  p.Neta = {-1.0 + xi, L1 - L3, 1.0 - xi, -(L1 - 0.5), 0.0, L3 - 0.5};
  // A missing neighbour across the side facing vertex k is the node x_a + x_b - x_k.
  for (int k = 0; k < 3; ++k) {
    if (pos[3 + k] != nullptr) continue;
    const int a = (k + 1) % 3, b = (k + 2) % 3;
    // Weights and derivatives get the same substitution, so point and tangents stay consistent. At
    // the centroid a missing node 3 changes the vertex weights from 4/9 each to 5/9, 1/3 and 1/3.
    for (std::array<double, 6>* f : {&p.N, &p.Nxi, &p.Neta}) {
      std::array<double, 6>& g = *f;
      g[static_cast<std::size_t>(a)] += g[static_cast<std::size_t>(3 + k)];
      g[static_cast<std::size_t>(b)] += g[static_cast<std::size_t>(3 + k)];
      g[static_cast<std::size_t>(k)] -= g[static_cast<std::size_t>(3 + k)];
      g[static_cast<std::size_t>(3 + k)] = 0.0;
    }
  }
  for (int d = 0; d < 3; ++d) p.x[d] = p.t1[d] = p.t2[d] = 0.0;
  for (std::size_t i = 0; i < 6; ++i) {
    if (pos[i] == nullptr) continue;
    for (int d = 0; d < 3; ++d) {
      p.x[d] += p.N[i] * pos[i][d];
      p.t1[d] += p.Nxi[i] * pos[i][d];
      p.t2[d] += p.Neta[i] * pos[i][d];
    }
  }
  // The length of nv is kept for the projection and the factors. Parallel or zero tangents give
  // length 0 and a non-finite n, which project_on_patch detects through isfinite.
  VECPRO(p.t1, p.t2, p.nv);
  p.len = std::sqrt(dot(p.nv, p.nv));
  for (int d = 0; d < 3; ++d) p.n[d] = p.nv[d] / p.len;
}

// Starts at the centroid and repeatedly turns the remaining offset in the tangent plane into
// parameter steps. False means non-finite values or no convergence within kMaxIterations, and the
// results must not be used then.
bool project_on_patch(const double* const pos[6], const double* xs, double& xi, double& eta, double& h,
                      int& iterations) {
  xi = eta = 1.0 / 3.0;
  PatchPoint p;
  for (iterations = 1; iterations <= kMaxIterations; ++iterations) {
    patch_point(pos, xi, eta, p);
    const double r[3] = {xs[0] - p.x[0], xs[1] - p.x[1], xs[2] - p.x[2]};
    double a[3], b[3];
    // Divided by len, a and b are dual to t1 and t2: they pick out the parts of r along t1 and
    // along t2 and ignore its part along n.
    VECPRO(p.t2, p.n, a);
    VECPRO(p.n, p.t1, b);
    const double dxi = dot(r, a) / p.len, deta = dot(r, b) / p.len;
    if (!std::isfinite(dxi) || !std::isfinite(deta)) break;
    xi += dxi;
    eta += deta;
    // The bound applies to the parameters and not to a length, so it does not depend on the size
    // of the triangle.
    if (std::abs(dxi) + std::abs(deta) < 1.0e-4) {
      // The distance is measured from the point where the slave will be placed.
      patch_point(pos, xi, eta, p);
      const double q[3] = {xs[0] - p.x[0], xs[1] - p.x[1], xs[2] - p.x[2]};
      h = dot(q, p.n);
      return std::isfinite(h);
    }
  }
  // Both the early break and the exhausted loop arrive here; the exhausted loop would leave the
  // counter one too high.
  iterations = kMaxIterations;
  return false;
}

// f[3 * j + d] is the derivative of slave coordinate j by coordinate d of this patch node, with h
// held fixed: the weight on the diagonal plus the turning of the normal. With h = 0 the weight
// alone remains.
void patch_factors(const PatchPoint& p, double h, int node, double* f) {
  const std::size_t i = static_cast<std::size_t>(node);
  const double a = p.Neta[i], b = p.Nxi[i];
  // M = a [t1]x - b [t2]x, with [v]x u = v x u.
  const double* t1 = p.t1;
  const double* t2 = p.t2;
  // Row j, column d of the change of nv when the node moves: a move u changes t1 by b u and t2 by
  // a u.
  const double M[9] = {0.0,
                       -(a * t1[2] - b * t2[2]),
                       a * t1[1] - b * t2[1],
                       a * t1[2] - b * t2[2],
                       0.0,
                       -(a * t1[0] - b * t2[0]),
                       -(a * t1[1] - b * t2[1]),
                       a * t1[0] - b * t2[0],
                       0.0};
  const double s = h / p.len;
  for (int d = 0; d < 3; ++d) {
    // The part of the change along n is taken out below, because a unit normal can turn but not
    // stretch.
    const double nm = p.n[0] * M[d] + p.n[1] * M[3 + d] + p.n[2] * M[6 + d];
    for (int j = 0; j < 3; ++j) f[3 * j + d] = (j == d ? p.N[i] : 0.0) + s * (M[3 * j + d] - p.n[j] * nm);
  }
}

namespace {

// Side vectors s_m = x(first) - x(second) of the sides facing the vertices, the normal vector
// and its length.
double triangle_frame(const double* const v[3], double s[3][3], double nv[3], double n[3]) {
  for (int d = 0; d < 3; ++d) {
    s[0][d] = v[2][d] - v[1][d];
    s[1][d] = v[0][d] - v[2][d];
    s[2][d] = v[1][d] - v[0][d];
  }
  // The length is twice the triangle's area, and the normal points to the side from which vertices
  // 0, 1, 2 run counterclockwise. The vertices must not be collinear, as the length divides below.
  VECPRO(s[0], s[1], nv);
  const double len = std::sqrt(dot(nv, nv));
  for (int d = 0; d < 3; ++d) n[d] = nv[d] / len;
  return len;
}

}  // namespace

// Solved directly, without iteration. Each coordinate is the signed area spanned by a side and the
// foot point over that of the whole triangle. With vertices (0,0), (1,0), (0,1) and the foot at
// (0.25, 0.25), L is 0.5, 0.25, 0.25; beyond a side its coordinate turns negative.
void project_on_triangle(const double* const v[3], const double* xs, double L[3], double& h) {
  double s[3][3], nv[3], n[3];
  const double len = triangle_frame(v, s, nv, n);
  const double r[3] = {xs[0] - v[0][0], xs[1] - v[0][1], xs[2] - v[0][2]};
  h = dot(r, n);
  double p2[3], p3[3], c[3];
  for (int d = 0; d < 3; ++d) {
    const double foot = xs[d] - h * n[d];
    p2[d] = foot - v[1][d];
    p3[d] = foot - v[2][d];
  }
  VECPRO(s[0], p2, c);
  L[0] = dot(c, n) / len;
  VECPRO(s[1], p3, c);
  L[1] = dot(c, n) / len;
  L[2] = 1.0 - L[0] - L[1];
}

// Inverse of project_on_triangle for the same L and h, with the derivatives as well. f takes 27
// numbers, nine per vertex in the layout of patch_factors, so the callers can pass the start of a
// [6][9] array.
void triangle_point(const double* const v[3], const double L[3], double h, double xs[3], double* f) {
  double s[3][3], nv[3], n[3];
  const double len = triangle_frame(v, s, nv, n);
  for (int d = 0; d < 3; ++d) xs[d] = L[0] * v[0][d] + L[1] * v[1][d] + L[2] * v[2][d] + h * n[d];
  for (int m = 0; m < 3; ++m) {
    double sn[3];
    VECPRO(s[m], n, sn);
    // Only the part of a vertex's move along n tilts the triangle, hence the factor n[d]; the
    // normal then leans away from that vertex, along s x n.
    for (int j = 0; j < 3; ++j)
      for (int d = 0; d < 3; ++d) f[9 * m + 3 * j + d] = (j == d ? L[m] : 0.0) + h / len * sn[j] * n[d];
  }
}

}  // namespace shell_tie

using veldran::format_edit;

namespace {

[[noreturn]] void invalid(C_INPUT& c, const char* line) {
  kin::listing(c, format_edit(line));
  RUNEND(c, "Kinematic constraints: invalid data ");
}

// Number of listed master nodes of a tie.
int master_count(const RFDP_DB& db) { return db.planar ? 3 : 6; }

// Reads the master nodes given explicitly from slot FIRST on.
void explicit_masters(Tarsk& t, RFDP_TIE& tie, int nm, int first) {
  C_INPUT& c = t.c_input;
  for (int i = 0; i < nm; ++i) {
    const int slot = first + i;
    // Slots beyond MAX_SLOTS are taken as 0, which is allowed for a neighbour but not for one of
    // the three vertices.
    const int label = slot <= C_INPUT::MAX_SLOTS ? kin::int_param(c, slot, "RDRFD0") : 0;
    int node = 0;
    if (label != 0) {
      node = CHNODE(t, label);
      if (node == 0) invalid(c, "' Element not found in the set '");
    } else if (i < 3) {
      // Every vertex must name a node; 0 only marks a side without a neighbour.
      invalid(c, "' Element not found in the set '");
    }
    tie.masters[static_cast<std::size_t>(i)] = node;
  }
}

}  // namespace

void RDRFD0(Tarsk& t, std::string& strategy_code) {
  C_INPUT& c = t.c_input;
  RFDP_DB& db = t.rfdp;
  const bool echo = t.outp.IWRIT == 1;
  if (t.ctrl.NDIME != 3) RUNEND(c, "RDRFD0: TIES TO ROTATION-FREE SHELLS NEED A 3-D MODEL");
  if (echo) kin::listing(c, format_edit("/, /, 3X, 'Rotation free Slave/Master Data', /"));
  // PLANAR is read only when the list starts anew: kept ties hold three or six masters according
  // to the earlier setting, and one flag serves the whole list.
  if (db.ties.empty() || !EXISTS(c, "ADD")) {
    db.ties.clear();
    db.planar = EXISTS(c, "PLANAR");
  } else if (echo) {
    kin::listing(c, format_edit("/, /, 3X, 'Kept Slave/Master nodes Data from the previous strategy', /"));
  }
  if (strategy_code == "NSTRA0") strategy_code = "NSTRA1";
  if (echo) kin::listing(c, format_edit("/, '   Slave Node  Master Set  Element   Nodes'"));
  const int nm = master_count(db);
  for (;;) {
    LISTEN(c, "RDRFD0");
    if (EXISTS(c, "ENDRFN")) break;
    RFDP_TIE tie;
    int slave_pos = 0;
    if (!EXISTS(c, "SLAVE", &slave_pos)) slave_pos = 1;
    const int slave = kin::int_param(c, slave_pos, "RDRFD0");
    if (slave < 1) {
      GETINT(c, "SLAVE ", 0, "!Number of a Slave node");
      RUNEND(c, "RDRFD0: invalid slave node label");
    }
    tie.slave = node_of_label(t, slave, "RDRFD0");
    if (!EXISTS(c, "ELMSET")) {
      // The masters follow the slave label unless MNODES gives their place.
      int first = slave_pos + 1;
      if (int p = 0; EXISTS(c, "MNODES", &p)) first = p;
      explicit_masters(t, tie, nm, first);
      if (echo) {
        int labels[6] = {0, 0, 0, 0, 0, 0};
        for (int i = 0; i < nm; ++i) {
          const int n = tie.masters[static_cast<std::size_t>(i)];
          labels[i] = n > 0 ? t.npo.LABEL(n) : 0;
        }
        kin::listing(c, nm == 3 ? format_edit("I10, 20X, 6I6", slave, labels[0], labels[1], labels[2])
                                : format_edit("I10, 20X, 6I6", slave, labels[0], labels[1], labels[2], labels[3],
                                              labels[4], labels[5]));
      }
    } else {
      const std::string name = GET_NAME(c, {.key = "ELMSET", .text = "!-Master Element Set:", .stype = "ESET"});
      bool set_found = false, elem_found = false;
      int label = 0;
      // An ELEMNT label picks the element itself; without it the search in the set gets the slave,
      // the coordinates and, if MNODE was given, the number of a master node.
      if (int p = 0; EXISTS(c, "ELEMNT", &p)) {
        label = kin::int_param(c, p, "RDRFD0");
        t.shell_search.point(t, tie.masters.data(), db.planar, label, name, set_found, elem_found);
      } else {
        const int mnode = GETINT(c, "MNODE", 0, " -Number of the Master node");
        label = mnode > 0 ? CHNODE(t, mnode) : 0;
        if (mnode > 0 && label == 0) invalid(c, "' Element not found in the set '");
        t.shell_search.search(t, tie.masters.data(), name, label, set_found, elem_found, tie.slave,
                              t.npo.COORIN.data(), db.planar);
      }
      if (!set_found) invalid(c, "' Element set not found '");
      if (!elem_found) invalid(c, "' Element not found in the set '");
      if (echo) kin::listing(c, format_edit("I10, 3X, A, I7", slave, name, label));
    }
    db.ties.push_back(tie);
  }
  db.NRFDP = static_cast<int>(db.ties.size());
}

void RDRFDP(Tarsk& t, DependencyLists& lists) {
  C_INPUT& c = t.c_input;
  NPO_DB& npo = t.npo;
  RFDP_DB& db = t.rfdp;
  const bool echo = t.outp.IWRIT == 1;
  const int npoin = t.ctrl.NPOIN;
  auto at = [&](int n) { return npo.COORIN.data() + 3 * static_cast<std::ptrdiff_t>(n - 1); };
  if (echo) kin::listing(c, format_edit("/, /, 3X, 'Slave/Master nodes Data', /, /, '   Slave Node  Master Nodes'"));
  for (RFDP_TIE& tie : db.ties) {
    const int s = tie.slave;
    // The three translations are checked before the first entry is made, as each of them gets one
    // below.
    for (int j = 1; j <= 3; ++j) {
      if (npo.DOFCOD(j, s) >= 0) continue;
      kin::listing(c, format_edit("' DOF already declared Slave:  ', 'Node', I6, ' DOF', I2", npo.LABEL(s), j));
      RUNEND(c, "RDRFPD: Inconsistent Input Data    ");
    }
    // A -1 in slot 3 asks for the neighbours to be filled in; those still below 1 afterwards
    // become 0 and get a null position.
    if (!db.planar && tie.masters[3] == -1) t.shell_search.sides(t, tie.masters.data());
    const int nm = master_count(db);
    for (int i = 0; i < nm; ++i) {
      int& m = tie.masters[static_cast<std::size_t>(i)];
      if (i >= 3 && m < 1) m = 0;  // no neighbour, or a member of a branching side
      if (m > npoin || (i < 3 && m < 1)) invalid(c, "' Element not found in the set '");
    }
    const double* pos[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    for (int i = 0; i < nm; ++i)
      if (tie.masters[static_cast<std::size_t>(i)] > 0) pos[i] = at(tie.masters[static_cast<std::size_t>(i)]);
    double f[6][9];
    double L[3];
    if (db.planar) {
      double h = 0.0;
      shell_tie::project_on_triangle(pos, at(s), L, h);
      tie.coords = {L[0], L[1], h};
      double xs[3];
      // Called for the factors: the point goes to a local array and the slave's coordinates stay
      // as they are.
      shell_tie::triangle_point(pos, L, h, xs, &f[0][0]);
    } else {
      double xi = 0.0, eta = 0.0, h = 0.0;
      int iterations = 0;
      if (!shell_tie::project_on_patch(pos, at(s), xi, eta, h, iterations)) {
        kin::listing(c, format_edit("' Projection of slave node ', I8, ' does not converge'", npo.LABEL(s)));
        RUNEND(c, "RDRFDP: PROJECTION OF SLAVE NODE " + std::to_string(npo.LABEL(s)) + " DOES NOT CONVERGE");
      }
      // FIXRFD starts from these two parameters and the height in a step, so the projection is not
      // repeated there.
      tie.coords = {xi, eta, h};
      L[0] = 1.0 - xi - eta;
      L[1] = xi;
      L[2] = eta;
      shell_tie::PatchPoint p;
      shell_tie::patch_point(pos, xi, eta, p);
      for (int i = 0; i < 6; ++i)
        if (pos[i] != nullptr) shell_tie::patch_factors(p, h, i, f[i]);
    }
    // A foot outside the triangle is reported, but the tie is still made with the weights
    // extrapolated.
    if ((L[0] < 0.0 || L[0] > 1.0 || L[1] < 0.0 || L[1] > 1.0 || L[2] < 0.0 || L[2] > 1.0) && c.log != nullptr) {
      const char* line = db.planar ? "' Warning slave node ', I5, ' proyects out of the segment', 3F7.4"
                                   : "' Warning slave node ', I5, ' proyect out of the segment', 3F7.4";
      if (db.planar)
        *c.log << format_edit(line, npo.LABEL(s), L[0], L[1], L[2]);
      else
        *c.log << format_edit(line, npo.LABEL(s), L[1], L[2], L[0]);
    }
    for (int j = 0; j < 3; ++j) {
      int codes[18];
      double factors[18];
      int n = 0;
      for (int i = 0; i < nm; ++i) {
        if (pos[i] == nullptr) continue;
        for (int d = 0; d < 3; ++d) {
          // Terms run node by node, then by direction, with missing neighbours left out: 18 for a
          // full patch, 15 with one neighbour missing, 9 when planar. FIXRFD rewrites the factors
          // in this same order.
          codes[n] = 10 * tie.masters[static_cast<std::size_t>(i)] + d + 1;
          factors[n] = f[i][3 * j + d];
          ++n;
        }
      }
      const auto count = static_cast<std::size_t>(n);
      npo.DOFCOD(j + 1, s) = -lists.add_entry(c, {codes, count}, {factors, count});
    }
    if (echo) {
      int labels[6] = {0, 0, 0, 0, 0, 0};
      for (int i = 0; i < nm; ++i) labels[i] = pos[i] != nullptr ? npo.LABEL(tie.masters[static_cast<std::size_t>(i)]) : 0;
      kin::listing(c, nm == 3 ? format_edit("I10, 6I8", npo.LABEL(s), labels[0], labels[1], labels[2])
                              : format_edit("I10, 6I8", npo.LABEL(s), labels[0], labels[1], labels[2], labels[3],
                                            labels[4], labels[5]));
    }
  }
}

// Rebuilds each slave's position and factors from the masters' positions in x, so the masters must
// be up to date before the call. The tie's stored coordinates stay fixed: the slave keeps its
// place on the triangle and its height along the current normal.
void FIXRFD(Tarsk& t, FArray<double>& x) {
  NPO_DB& npo = t.npo;
  KINC_DB& k = t.kinc;
  const RFDP_DB& db = t.rfdp;
  const int nm = master_count(db);
  auto at = [&](int n) { return x.data() + 3 * static_cast<std::ptrdiff_t>(n - 1); };
  for (const RFDP_TIE& tie : db.ties) {
    const double* pos[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    int present = 0;
    for (int i = 0; i < nm; ++i) {
      const int m = tie.masters[static_cast<std::size_t>(i)];
      if (m > 0) {
        pos[i] = at(m);
        ++present;
      }
    }
    if (present < 3 || pos[0] == nullptr || pos[1] == nullptr || pos[2] == nullptr) continue;
    double f[6][9];
    double* xs = at(tie.slave);
    if (db.planar) {
      // The third coordinate is not stored; it follows from the sum of 1.
      const double L[3] = {tie.coords[0], tie.coords[1], 1.0 - tie.coords[0] - tie.coords[1]};
      shell_tie::triangle_point(pos, L, tie.coords[2], xs, &f[0][0]);
    } else {
      shell_tie::PatchPoint p;
      shell_tie::patch_point(pos, tie.coords[0], tie.coords[1], p);
      const double h = tie.coords[2];
      for (int d = 0; d < 3; ++d) xs[d] = p.x[d] + h * p.n[d];
      for (int i = 0; i < 6; ++i)
        if (pos[i] != nullptr) shell_tie::patch_factors(p, h, i, f[i]);
    }
    for (int j = 0; j < 3; ++j) {
      const int q = npo.DOFCOD(j + 1, tie.slave);
      if (!dof_code::is_dependent(q)) continue;
      int term = k.SLPTR(-q);
      // The entry must have three terms for each node present, as RDRFDP made it; with a different
      // count its factors stay untouched, since writing by position would run into other terms.
      if (k.SLPTR(-q + 1) - term != 3 * present) continue;
      for (int i = 0; i < nm; ++i) {
        if (pos[i] == nullptr) continue;
        for (int d = 0; d < 3; ++d) k.MSFACT(term++) = f[i][3 * j + d];
      }
    }
  }
}

}  // namespace tarsk
