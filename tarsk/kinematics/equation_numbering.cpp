// Equation numbering: dof codes, dependency and prescribed tables, equation arrays.
#include <algorithm>

#include "input/keyword_access.hpp"
#include "kinematics/dependency_lists.hpp"
#include "kinematics/kin_text.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "kinematics/rigid_slaves.hpp"
#include "output/history_requests.hpp"
#include "run/kinc_db.hpp"
#include "run/result_output.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

using veldran::format_edit;

// MEM = 1300 gives h = 100, so 99 entries and 400 terms; below 26, h is 1 and no entry fits. P
// starts with the 1 of the first free term, so it always has one element more than there are
// entries.
DependencyLists::DependencyLists(long long mem) {
  const long long h = std::max(mem / 13, 1LL);
  max_entries = static_cast<int>(std::min<long long>(h - 1, 999999));
  max_terms = std::min<long long>(4 * h, 2000000000LL);
  P.push_back(1);
}

// Both limits are tested before anything is appended. A first entry of two terms gets number 1 and
// turns P from {1} into {1, 3}. codes and factors must be equally long, as only the length of
// codes advances P.
int DependencyLists::add_entry(C_INPUT& c, std::span<const int> codes, std::span<const double> factors) {
  const int next = static_cast<int>(P.size());  // number of the new entry
  if (next > max_entries) RUNEND(c, "EQNUMS: more dependent dofs than MEM allows");
  if (static_cast<long long>(M.size() + codes.size()) > max_terms)
    RUNEND(c, "EQNUMS: more master terms than MEM allows");
  M.insert(M.end(), codes.begin(), codes.end());
  F.insert(F.end(), factors.begin(), factors.end());
  P.push_back(P.back() + static_cast<int>(codes.size()));
  return next;
}

namespace {

// Node n's label in Iw and its first `ndime` coordinates in fields of F10.5, each widened for a
// value that does not fit (a label of seven digits, a coordinate of -1500).
std::string coordinate_line(const Tarsk& t, int w, int n, int ndime) {
  const FArray<double>& x = t.npo.COORIN;
  std::string edit = veldran::fitted_i(w, t.npo.LABEL(n));
  std::vector<double> v;
  for (int i = 1; i <= ndime; ++i) {
    edit += ", " + veldran::fitted_f(10, 5, x(i, n));
    v.push_back(x(i, n));
  }
  return format_edit(edit, t.npo.LABEL(n), v);
}

// Runs after the numbering, so the DOFCOD columns show equation numbers, 0 for a dof without one
// and negative codes for the rest.
void echo_numbering(Tarsk& t) {
  C_INPUT& c = t.c_input;
  const int ndime = t.ctrl.NDIME, ndofn = t.ctrl.NDOFN, npoin = t.ctrl.NPOIN, neulr = t.ctrl.NEULR;
  if (ndime == 2)
    kin::listing(c, format_edit("/, /, '  Information Relative to the ', 'Equations Numbers ', /, 6X, 'Node', "
                                "9X, 'X', 9X, 'Y', 6X, 'Alfa', /"));
  else
    kin::listing(c, format_edit("/, /, '  Information Relative to the ', 'Equations Numbers ', /, 6X, 'NODE', "
                                "9X, 'X', 9X, 'Y', 9X, 'Z', 6X, 'Alfa      Beta     Gamma'"));
  std::vector<int> row(static_cast<std::size_t>(ndofn + 1));
  for (int n = 1; n <= npoin; ++n) {
    row[0] = t.npo.LABEL(n);
    for (int j = 1; j <= ndofn; ++j) row[static_cast<std::size_t>(j)] = t.npo.DOFCOD(j, n);
    kin::listing(c, format_edit("8I10", row));
  }
  if (ndime == 2 && neulr == 0) {
    kin::listing(c, format_edit("/, '  Coordinates After Genera', 'tion', /, ' Node     X', 9X, 'Y', /"));
    for (int n = 1; n <= npoin; ++n) kin::listing(c, coordinate_line(t, 5, n, 2));
  } else if (ndime == 2) {
    kin::listing(c, format_edit("/, ' Coordinates After Generation', /, ' Node     X', 9X, 'Y', 8X, 'Alfa', /"));
    for (int n = 1; n <= npoin; ++n) kin::listing(c, coordinate_line(t, 5, n, 2));
  } else {
    kin::listing(c, format_edit("/, '  Coordinates After Generation', /, '  Node     X', 9X, 'Y', 9X, 'Z'"));
    for (int n = 1; n <= npoin; ++n)
      kin::listing(c, coordinate_line(t, 6, n, 3));
  }
  if (neulr == 9) {
    kin::listing(c, format_edit("/, '  Nodal Systems After Generation', /, '   Node  X1     X2     X3', 7X, "
                                "'Y1     Y2     Y3', 7X, 'Z1     Z2     Z3'"));
    std::vector<double> ns(9);
    for (int n = 1; n <= npoin; ++n) {
      if (!t.npo.ROTFLG(n)) continue;
      for (int i = 1; i <= 9; ++i) ns[static_cast<std::size_t>(i - 1)] = t.npo.NODSYS(i, n);
      kin::listing(c, format_edit("I7, 3(2X, 3F7.4)", t.npo.LABEL(n), ns));
    }
  }
}

}  // namespace

// Rebuilds the numbering in a fixed order: the element task, then the dependencies, the fixities
// and prescribed velocities, the equation numbers, and last the master codes that refer to them.
// "NSTRA0" skips all of this and keeps the existing numbering; only the curve references,
// residual, damping and output list are then refreshed.
void EQNUMS(Tarsk& t, const std::string& strategy_code) {
  C_INPUT& c = t.c_input;
  KINC_DB& k = t.kinc;
  NPO_DB& npo = t.npo;
  CTRL_DB& ctrl = t.ctrl;
  const int ndime = ctrl.NDIME, ndofn = ctrl.NDOFN, npoin = ctrl.NPOIN, neulr = ctrl.NEULR;

  GEN_CURPA(t.curv);
  if (t.outp.KOUTP < 0 && !rtrim_copy(t.outp.CURNAM).empty()) t.outp.KOUTP = -GETCUN(t, t.outp.CURNAM);
  refresh_velocity_curves(t);

  if (strategy_code != "NSTRA0") {
    DependencyLists lists(ctrl.MEM);

    npo.DOFCOD.allocate(ndofn, npoin);
    npo.MASNOD.allocate(ndofn, npoin);
    npo.RESNOD.allocate(ndofn, npoin);
    npo.RFSFIX.allocate(t.esets.ROTATION_FREE ? npoin : 1);
    if (ctrl.NCONT > 0)
      npo.CONFRC.allocate(ndime, npoin);
    else
      npo.CONFRC.allocate(1, 1);
    if (ctrl.shell_face[0] || ctrl.shell_face[1]) {
      npo.NODAV1.allocate(ndime, npoin);
      npo.NODAV2.allocate(ndime, npoin);
      npo.NAVCNT.allocate(npoin);
    }
    // The numbering loop below turns a remaining 1 into "no equation", so a dof gets an equation
    // only if a later step sets its code to 0.
    npo.DOFCOD.fill(1);

    // Reset ahead of the element task, because NDEPD adds the count that stands after it.
    k.NRIGSL = 0;
    // A renumbering of an unchanged mesh keeps the nodal systems built before: note which
    // nodes hold a rotation matrix before the flags are cleared.
    FArray<bool> matrix_held;
    const bool keep_systems = strategy_code == "NSTRA1" && neulr == 9;
    if (keep_systems) matrix_held = npo.ROTFLG;
    if (neulr % 2 == 1) npo.ROTFLG.allocate(npoin);

    send_element_task(t, t.calls, strategy_code);

    // Under NSTRA1 the columns already hold matrices, and feeding their first three numbers to
    // INROTM again would spoil them.
    if (strategy_code != "NSTRA1" && neulr == 9) {
      for (int n = 1; n <= npoin; ++n) {
        if (!npo.ROTFLG(n)) continue;
        // Copied out because INROTM is given the same column to fill.
        const double a[3] = {npo.NODSYS(1, n), npo.NODSYS(2, n), npo.NODSYS(3, n)};
        INROTM(a, npo.NODSYS.col(n));
      }
    }

    k.NDEPD = t.ndp.NNDEP + k.NRIGSL;
    k.OFFTAB.allocate(3, std::max(1, k.NDEPD));
    // The first NDEPD columns belong to the dependent nodes and the next NARIS to the edge-bound
    // ones; the rotation-free step near the end relies on this split.
    k.NODTAB.allocate(3, std::max(1, k.NDEPD + k.NARIS));

    kin::listing(c, format_edit("/, /, ' KINEMATIC CONDITIONS applied in this strategy', /"));

    // The calls below share one set of lists, so their order decides the entry numbers and must
    // match whatever refers to them.
    k.NSCDEP = 0;
    if (t.nes.NNES >= 1) REASDF(t, lists);
    if (k.NARIS >= 1) {
      ARISIN(t, lists);
    } else {
      k.NEDGES = 0;
      k.EDGIDX.deallocate();
      k.EDGPAR.deallocate();
      k.EDGCOR.deallocate();
    }
    if (k.NDEPD >= 1) READPD(t, lists, keep_systems ? &matrix_held : nullptr);
    if (t.rfdp.NRFDP >= 1) RDRFDP(t, lists);

    // Pointers are copied with the closing one. Entries of 2 and 3 terms give P = {1, 3, 6}: NSLAV
    // is 2 and NMAST is 6, one more than the five terms, which is why loops over the terms run
    // while i < NMAST.
    const int next = static_cast<int>(lists.P.size());
    k.SLPTR.allocate(next);
    for (int i = 1; i <= next; ++i) k.SLPTR(i) = lists.P[static_cast<std::size_t>(i - 1)];
    k.NMAST = lists.P.back();
    k.MSCODE.allocate(k.NMAST);
    k.MSFACT.allocate(k.NMAST);
    for (std::size_t i = 0; i < lists.M.size(); ++i) {
      k.MSCODE(static_cast<int>(i) + 1) = lists.M[i];
      k.MSFACT(static_cast<int>(i) + 1) = lists.F[i];
    }
    k.NSLAV = next - 1;

    if (t.esets.ROTATION_FREE) npo.RFSFIX.fill(0);

    FIXVAL(t);
    RDVELR(t);

    // Codes 0, 1, 0, -3 become 1, 0, 2, -3. From here on 0 means no equation instead of an active
    // dof, so steps that set or read the old codes must come before this loop.
    int neq = 0;
    int* code = npo.DOFCOD.data();
    const std::size_t total = static_cast<std::size_t>(ndofn) * static_cast<std::size_t>(npoin);
    for (std::size_t i = 0; i < total; ++i) {
      if (code[i] == 0)
        code[i] = ++neq;
      else if (code[i] == 1)
        code[i] = 0;
    }
    ctrl.NEQ = neq;

    // Flags a node not yet marked when one of its dofs beyond the first NDIME has an equation or a
    // code below PRESCRIBED.
    if (neulr % 2 == 1) {
      for (int n = 1; n <= npoin; ++n) {
        if (npo.ROTFLG(n)) continue;
        for (int j = ndime + 1; j <= ndofn; ++j) {
          const int q = npo.DOFCOD(j, n);
          if (q > 0 || q < dof_code::PRESCRIBED) npo.ROTFLG(n) = true;
        }
      }
    }

    bool slave_error = false;
    // Has to follow the numbering, since each master code is replaced by the final code of its
    // dof.
    for (int i = 1; i < k.NMAST; ++i) {
      const int m = k.MSCODE(i);
      if (m < 1) continue;
      // 1273 stands for node 127, dof 3.
      const int node = m / 10, dof = m % 10;
      if (node < 1 || node > npoin || dof < 1 || dof > ndofn) RUNEND(c, "EQNUMS: master dof out of range");
      const int d = npo.DOFCOD(dof, node);
      // A master must not itself be dependent or prescribed. The loop goes on after such a case so
      // that the listing names them all before the run stops.
      if (dof_code::is_dependent(d) || d == dof_code::PRESCRIBED) {
        kin::listing(c, format_edit("' ERROR, slave DOF depending on slave DOF', /, '  NODE', I6, ' DOF', I3, "
                                    "' Must NOT be slave'",
                                    npo.LABEL(node), dof));
        if (c.console) *c.console << " ERROR, slave DOF depending on slave DOF\n";
        slave_error = true;
      } else {
        k.MSCODE(i) = d;
      }
    }
    if (slave_error) RUNEN3(c, " INVALID SLAVE-SLAVE association");

    // A negative value points back to the NODTAB column of the node's edge condition.
    if (t.esets.ROTATION_FREE && npo.RFSFIX.size() >= static_cast<std::size_t>(npoin))
      for (int j = k.NDEPD + 1; j <= k.NDEPD + k.NARIS; ++j) npo.RFSFIX(k.NODTAB(1, j)) = -j;

    if (ctrl.NLOAD != 0) {
      npo.LODEQ.allocate(neq + 1, ctrl.NLOAD + 1);
      npo.LODNOD.allocate(ndofn, npoin, ctrl.NLOAD);
      npo.LODCUR.allocate(std::max(ctrl.NLOAD, 1));
    }

    if (t.outp.IWRIT == 1) echo_numbering(t);

    npo.EQRES.allocate(neq);
    npo.EQACC.allocate(neq);
    npo.EQVEL.allocate(neq);
    npo.EQMAS.allocate(neq);
    // Carries the nodal velocities over to the new equations; VELNOD is walked with the same index
    // as DOFCOD, so both must have the same layout.
    for (std::size_t i = 0; i < total; ++i)
      if (code[i] > 0) npo.EQVEL(code[i]) = npo.VELNOD.data()[i];
  }
  // Outside the block above, so the residual is also cleared when the numbering is kept.
  npo.EQRES.fill(0.0);
  if (c.listing) c.listing->flush();
  if (t.damp.NDAMPS > 0) GRES_DAMP(t);
  if (t.outp.NRQINT > 0) {
    // The view only points into the tables of k, so it is built after their last allocation.
    // PRESVL stays empty when there is no prescribed table.
    KinematicView view;
    view.SLPTR = {k.SLPTR.data(), k.SLPTR.size()};
    view.MSCODE = {k.MSCODE.data(), k.MSCODE.size()};
    view.MSFACT = {k.MSFACT.data(), k.MSFACT.size()};
    if (k.PRESTB.allocated() && k.PRESTB.size() > 0)
      view.PRESVL = {current_prescribed(k), static_cast<std::size_t>(k.NPRES)};
    CMP_SLIST(t.outp, npo, ndofn, npoin, view);
  }
}

}  // namespace tarsk
