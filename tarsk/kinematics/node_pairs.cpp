// Node-to-node dependencies: the NDEPDN reader and the dependency entries of the node pairs
// (the rigid-body slaves and the placing of the slaves in a step are in rigid_slaves.cpp).
#include <array>
#include <cmath>
#include <optional>

#include "input/command_reader.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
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

void READP0(Tarsk& t, std::string& strategy_code) {
  C_INPUT& c = t.c_input;
  NDP_DB& db = t.ndp;
  const bool echo = t.outp.IWRIT == 1;
  if (echo) kin::listing(c, format_edit("/, /, 3X, 'Slave/Master nodes Data', /"));
  if (strategy_code == "NEW   " || !EXISTS(c, "ADD")) {
    db.NNDEP = 0;
    db.pairs.clear();
  } else if (echo) {
    kin::listing(c, format_edit("/, /, 3X, 'Kept Slave/Master nodes Data from the previous strategy', /"));
  }
  if (strategy_code == "NSTRA0") strategy_code = "NSTRA1";
  if (echo) kin::listing(c, format_edit("/, '   Slave Node     Master Node'"));
  for (;;) {
    LISTEN(c, "READP0");
    if (EXISTS(c, "ENDNDE")) break;
    int slave_pos = 0;
    double slave_value = 0.0, master_value = 0.0;
    if (!(EXISTS(c, "SLAVE", &slave_pos, &slave_value) && EXISTS(c, "MASTER", nullptr, &master_value))) {
      slave_pos = 0;
      slave_value = c.PARAM[1];
      master_value = c.PARAM[2];
    }
    const std::optional<int> sv = truncate_to_int(slave_value), mv = truncate_to_int(master_value);
    if (!sv || !mv) RUNEND(c, "READP0: node label out of the integer range");
    const int slave = *sv, master = *mv;
    node_of_label(t, master, "READP0");
    if (slave != 0) {
      node_of_label(t, slave, "READP0");
      if (echo) kin::listing(c, format_edit("2I10", slave, master));
      db.pairs.push_back({slave, master});
      if (echo) kin::listing(c, format_edit("5X, ' master node:', I8, '  slave node:', I8", master, slave));
      continue;
    }
    const int set_pos = slave_pos + 1;
    if (slave_pos < 1 || set_pos > c.NITEM || c.WORDS[static_cast<std::size_t>(set_pos)].substr(0, 3) != "SET") {
      kin::listing(c, format_edit("' Invalid data for SLAVE node/s'"));
      RUNEND(c, "Kinematic constraints: invalid data ");
    }
    if (echo) kin::listing(c, format_edit("5X, ' master node:', I8", master));
    const std::string name = GET_NAME(c, {.pos = set_pos, .stype = "NSET"});
    const NODE_SET* ns = NSDB_SEARCH(t.nsets, name);
    if (ns == nullptr) {
      kin::listing(c, format_edit("' Set ', A, ' not found'", name));
      RUNEND(c, "Kinematic constraints: Set not found ");
    }
    if (echo) kin::listing(c, format_edit("'SLAVE SET ', A", name));
    set_nodes(t, *ns, "READP0");
    for (const int label : ns->labels)
      if (label != master) db.pairs.push_back({label, master});
  }
  db.NNDEP = static_cast<int>(db.pairs.size());
}

namespace {

// Stop for a slave dof that already depends on something else.
[[noreturn]] void already_slave(Tarsk& t, int node, int dof) {
  kin::listing(t.c_input, format_edit("' DOF already declared Slave:  ', 'Node', I6, ' DOF', I2", t.npo.LABEL(node), dof));
  RUNEND(t.c_input, "READPD: Inconsistent Input Data    ");
}

// The entries of one pair (slave S, master M) with the offset D = x(s) - x(m) in global axes;
// ROT: the pair carries rotations; a slave with a nodal system of its own turns with the
// master's. The offset goes to column COL of the offset table.
void make_pair_entries(Tarsk& t, DependencyLists& lists, int col, int s, int m, bool rot) {
  C_INPUT& c = t.c_input;
  NPO_DB& npo = t.npo;
  KINC_DB& k = t.kinc;
  const int ndime = t.ctrl.NDIME, ndofn = t.ctrl.NDOFN;
  double d[3] = {0.0, 0.0, 0.0};
  for (int i = 1; i <= ndime; ++i) d[i - 1] = npo.COORCU(i, s) - npo.COORCU(i, m);
  auto entry = [&](int dof, std::span<const int> codes, std::span<const double> f) {
    npo.DOFCOD(dof, s) = -lists.add_entry(c, codes, f);
  };
  if (!rot) {
    for (int j = 1; j <= ndime; ++j) {
      k.OFFTAB(j, col) = d[j - 1];
      const int code = 10 * m + j;
      const double one = 1.0;
      entry(j, {&code, 1}, {&one, 1});
    }
    return;
  }
  const bool slave_turns = npo.ROTFLG(s);
  if (ndime == 2) {
    const double th = npo.NODSYS(1, m);
    const double ct = std::cos(th), st = std::sin(th);
    const double r1 = d[0] * ct + d[1] * st, r2 = -d[0] * st + d[1] * ct;
    k.OFFTAB(1, col) = r1;
    k.OFFTAB(2, col) = r2;
    const int c1[2] = {10 * m + 1, 10 * m + 3};
    const int c2[2] = {10 * m + 2, 10 * m + 3};
    const double f1[2] = {1.0, -(r1 * st + r2 * ct)};
    const double f2[2] = {1.0, r1 * ct - r2 * st};
    entry(1, c1, f1);
    entry(2, c2, f2);
    if (slave_turns) {
      k.OFFTAB(3, col) = npo.NODSYS(1, s) - npo.NODSYS(1, m);
      const int c3 = 10 * m + 3;
      const double one = 1.0;
      entry(3, {&c3, 1}, {&one, 1});
    } else {
      for (int j = 4; j <= ndofn; ++j) npo.DOFCOD(j, s) = 1;
    }
    return;
  }
  const double* R = npo.NODSYS.col(m);  // column by column
  auto Rm = [&](int i, int j) { return R[(i - 1) + 3 * (j - 1)]; };
  double r[3];
  for (int i = 1; i <= 3; ++i) r[i - 1] = Rm(1, i) * d[0] + Rm(2, i) * d[1] + Rm(3, i) * d[2];
  for (int i = 1; i <= 3; ++i) k.OFFTAB(i, col) = r[i - 1];
  for (int i = 1; i <= 3; ++i) {
    const int codes[4] = {10 * m + i, 10 * m + 4, 10 * m + 5, 10 * m + 6};
    const double f[4] = {1.0, Rm(i, 3) * r[1] - Rm(i, 2) * r[2], Rm(i, 1) * r[2] - Rm(i, 3) * r[0],
                         Rm(i, 2) * r[0] - Rm(i, 1) * r[1]};
    entry(i, codes, f);
  }
  if (slave_turns) {
    const double* Rs = npo.NODSYS.col(s);
    for (int j = 1; j <= 3; ++j) {
      const int codes[3] = {10 * m + 4, 10 * m + 5, 10 * m + 6};
      double f[3];
      for (int i = 1; i <= 3; ++i)
          f[i - 1] = Rm(1, i) * Rs[3 * (j - 1)] + Rm(2, i) * Rs[3 * (j - 1) + 1] + Rm(3, i) * Rs[3 * (j - 1) + 2];
      entry(3 + j, codes, f);
    }
  } else {
    for (int j = 4; j <= ndofn; ++j) npo.DOFCOD(j, s) = 1;
  }
}

// A master without a nodal system receives one: in 3-D its Euler angles become the rotation
// matrix, unless the node already holds the matrix of an earlier numbering.
void give_nodal_system(Tarsk& t, int m, const FArray<bool>* matrix_held) {
  NPO_DB& npo = t.npo;
  if (npo.ROTFLG(m)) return;
  npo.ROTFLG(m) = true;
  const bool held = matrix_held != nullptr && matrix_held->size() >= static_cast<std::size_t>(m) && (*matrix_held)(m);
  if (t.ctrl.NDIME == 3 && !held) {
    const double a[3] = {npo.NODSYS(1, m), npo.NODSYS(2, m), npo.NODSYS(3, m)};
    INROTM(a, npo.NODSYS.col(m));
  }
}

}  // namespace

void READPD(Tarsk& t, DependencyLists& lists, const FArray<bool>* matrix_held) {
  C_INPUT& c = t.c_input;
  NPO_DB& npo = t.npo;
  KINC_DB& k = t.kinc;
  const NDP_DB& db = t.ndp;
  const int ndime = t.ctrl.NDIME, ndofn = t.ctrl.NDOFN, npoin = t.ctrl.NPOIN, neulr = t.ctrl.NEULR;
  const bool echo = t.outp.IWRIT == 1;
  // Pairs carry rotations only when nodal systems and all rotational dofs exist; otherwise
  // they are translational links, whatever NEULR says.
  const bool rot = pair_rotations(ndime, ndofn, neulr) && npo.ROTFLG.size() >= static_cast<std::size_t>(npoin);
  if ((ndime == 3 && ndofn < 6) || (ndime == 2 && ndofn < 3 && echo))
    kin::listing(c, format_edit("' its not posible to have true dependent nodes in', I2, '-D with only', I2, ' DOF'",
                                ndime, ndofn));
  if (echo && db.NNDEP > 0)
    kin::listing(c, format_edit("/, /, 3X, 'Slave/Master nodes Data', /, /, '   Slave Node     Master Node'"));
  int col = 0;
  for (const NDP_PAIR& p : db.pairs) {
    if (echo) kin::listing(c, format_edit("2I10", p.slave, p.master));
    const int s = node_of_label(t, p.slave, "READPD");
    const int m = node_of_label(t, p.master, "READPD");
    ++col;
    k.NODTAB(1, col) = s;
    k.NODTAB(2, col) = m;
    for (int j = 1; j <= ndofn; ++j)
      if (npo.DOFCOD(j, s) < 0) already_slave(t, s, j);
    if (rot) give_nodal_system(t, m, matrix_held);
    make_pair_entries(t, lists, col, s, m, rot);
  }
  // Rigid-body slave nodes, marked by their family with -(master) - 1000000 on every dof,
  // take the columns after the pairs.
  if (col < k.NDEPD) col = rigid_slave_dependencies(t, lists, col);
  if (col < k.NDEPD) RUNEND(c, "READPD: fewer rigid-body slave nodes than counted");
}

}  // namespace tarsk
