// The central-difference step and its gather and damping kernels.
#include "run/central_difference.hpp"

#include <algorithm>
#include <cmath>

#include "kinematics/kinematic_apply.hpp"
#include "numerics/assembly.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

// Advances the model by one explicit time step and holds the kernels for it. EXPLIT gathers nodal
// forces into equation residuals, subtracts the loads, adds contact forces, applies damping, and
// then turns residuals into accelerations, velocities and displacement increments before the nodes
// are moved. The residual array changes meaning on the way: forces up to the velocity update,
// increments after it, so the order of the stages matters. ENSVE1 is the general gather: it adds
// to its result without clearing it and spreads the value of a dependent dof over its masters.
void ENSVE1(int n, const int* codes, const double* values, double* result, const int* ptr,
            const int* masters, const double* factors) {
  for (int i = 0; i < n; ++i) {
    const int q = codes[i];
    if (q > 0) {
      result[q - 1] += values[i];
    } else if (dof_code::is_dependent(q)) {
      // Dependent dof k has its masters from ptr[k - 1] up to, but not including, ptr[k], counted
      // from 1. With q = -2 and ptr = 1, 3, 4 only j = 3 is taken, which is masters[2] with
      // factors[2]. Masters without an equation are left out.
      const int k = -q;
      for (int j = ptr[k - 1]; j < ptr[k]; ++j) {
        const int m = masters[j - 1];
        if (m > 0) result[m - 1] += values[i] * factors[j - 1];
      }
    }
  }
}

// Scales each velocity before the step's acceleration is added. With c = 5 and dt = 0.01 the
// factor is 0.9; the velocity keeps its sign only while 2 c dt stays below 1.
void DAMPIN(int neq, const double* c, double* v, double dt) {
  for (int i = 0; i < neq; ++i) v[i] = (1.0 - 2.0 * c[i] * dt) * v[i];
}

// Changes the residual by a share of its own size, signed by the velocity; zero velocity counts as
// positive. As the acceleration is -r / m, r = -10 with c = 0.1 and v = 2 becomes -9, a weaker
// push, while v = -2 gives -11, a stronger brake.
void NVDAMP(int neq, const double* c, const double* v, double* r) {
  for (int i = 0; i < neq; ++i) {
    const double s = v[i] < 0.0 ? -1.0 : 1.0;
    r[i] = r[i] + c[i] * std::fabs(r[i]) * s;
  }
}

double FUNCTA(const double* values, double dtrec, int npts, double t) {
  if (t <= 0.0) return 0.0;
  // Interpolates in a table with equal spacing whose first value belongs to time 0. For dtrec = 2
  // and t = 3, u = 2.5, so the result is halfway between values[1] and values[2].
  const double u = t / dtrec + 1.0;
  // Keeps i at npts - 1 or less, so values[i] exists; NaN also ends here. The last point itself
  // already gives 0.
  if (!(u < static_cast<double>(npts))) return 0.0;
  const int i = static_cast<int>(u);
  const double w = u - i;
  return values[i - 1] * (1.0 - w) + values[i] * w;
}

namespace {

// The step of the equations without mass scaling, in one pass: ACC = -(RES / MASS), VEL = VEL +
// ACC DTH, then RES = VEL DT (the increments); four equations side by side where the processor
// runs AVX2, each with the same operations, so with the same bits.
void advance_scalar(int from, int neq, const double* mass, double dth, double dt, double* res, double* acc, double* vel) {
  for (int e = from; e < neq; ++e) {
    acc[e] = -(res[e] / mass[e]);
    vel[e] = vel[e] + acc[e] * dth;
    res[e] = vel[e] * dt;
  }
}

__attribute__((target("avx2"))) void advance_equations4(int neq, const double* mass, double dth, double dt, double* res,
                                                        double* acc, double* vel) {
  typedef double V __attribute__((vector_size(32)));
  int e = 0;
  for (; e + 4 <= neq; e += 4) {
    V r, m, v;
    __builtin_memcpy(&r, res + e, sizeof r);
    __builtin_memcpy(&m, mass + e, sizeof m);
    __builtin_memcpy(&v, vel + e, sizeof v);
    const V a = -(r / m);
    v = v + a * dth;
    r = v * dt;
    __builtin_memcpy(acc + e, &a, sizeof a);
    __builtin_memcpy(vel + e, &v, sizeof v);
    __builtin_memcpy(res + e, &r, sizeof r);
  }
  // Takes the equations that do not fill a block of four: for neq = 10, the last two from index 8.
  advance_scalar(e, neq, mass, dth, dt, res, acc, vel);
}

void advance_equations(int neq, const double* mass, double dth, double dt, double* res, double* acc, double* vel) {
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return advance_equations4(neq, mass, dth, dt, res, acc, vel);
  advance_scalar(0, neq, mass, dth, dt, res, acc, vel);
}

// ENSVE1 of the nodal forces VALUES into the cleared RESULT in one walk, for dof codes that number
// the equations 1 to NEQ in the order of the dofs and hold no dependent dof (as EQNUMS numbers a
// model without dependencies): each equation then takes its one dof's force, as 0.0 + force, the
// sum's first term. Other codes clear RESULT and go through ENSVE1.
void gather_forces(int n, int neq, const int* codes, const double* values, double* result, const int* ptr,
                   const int* masters, const double* factors) {
  int e = 0;
  for (int i = 0; i < n; ++i) {
    const int q = codes[i];
    if (q == e + 1 && e < neq) {
      result[e] = 0.0 + values[i];
      ++e;
    } else if (q > 0 || dof_code::is_dependent(q)) {
      // The value -1 can never equal neq, so the general path follows, and it clears whatever was
      // already written here.
      e = -1;
      break;
    }
  }
  if (e == neq) return;
  std::fill(result, result + neq, 0.0);  // result is null for a model without equations
  ENSVE1(n, codes, values, result, ptr, masters, factors);
}

}  // namespace

void EXPLIT(Tarsk& t, bool& first) {
  CTRL_DB& ctrl = t.ctrl;
  NPO_DB& npo = t.npo;
  KINC_DB& k = t.kinc;
  EXPLIT_STATE& st = t.explit;
  const int ndime = ctrl.NDIME, ndofn = ctrl.NDOFN, npoin = ctrl.NPOIN, neq = ctrl.NEQ;
  const int nload = ctrl.NLOAD;
  const int ntot = ndofn * npoin;
  const int* slptr = k.SLPTR.data();
  const int* mscode = k.MSCODE.data();
  const double* msfact = k.MSFACT.data();

  if (first && ctrl.NCONT > 0) {
    // Contact forces have ndime entries per node. DOFCOD has the same layout only if ndofn equals
    // ndime; otherwise the translational codes are packed once, so that with 3 and 6 node 2 starts
    // at index 3 instead of 6. A later change of DOFCOD reaches the packed copy only through
    // another call with first set.
    st.contact_from_dofcod = ndime == ndofn;
    if (!st.contact_from_dofcod) {
      st.contact_codes.assign(static_cast<std::size_t>(ndime) * npoin, 0);
      for (int n = 1; n <= npoin; ++n)
        for (int j = 1; j <= ndime; ++j)
          st.contact_codes[static_cast<std::size_t>(j - 1 + (n - 1) * ndime)] = npo.DOFCOD(j, n);
    }
    first = false;
  }
  const double dt = ctrl.DTIME;
  // Velocities live midway between the time points, so they advance by the mean of the old and new
  // steps: 2 and 4 give 3.
  const double dth = (ctrl.DTOLD + dt) * 0.5;
  const double time = ctrl.TTIME;

  ++st.nstep;
  if ((k.NDEPD > 0 || k.NARIS > 0) && st.nstep % 20 == 0) {
    for (int l = 1; l <= nload; ++l) {
      // Only the first neq entries are cleared, because entry neq + 1 holds the load's own factor,
      // used below.
      std::fill(npo.LODEQ.col(l), npo.LODEQ.col(l) + neq, 0.0);
      ENSVE1(ntot, npo.DOFCOD.data(), npo.LODNOD.data() + static_cast<std::size_t>(l - 1) * ntot, npo.LODEQ.col(l),
             slptr, mscode, msfact);
    }
    npo.EQMAS.fill(0.0);
    ENSMAL(ntot, neq, npo.DOFCOD.data(), npo.MASNOD.data(), npo.EQMAS.data(), slptr, mscode, msfact, 0, nullptr);
    if (t.sms.SMS_ACTIVE) FIBRE_MASS(t, npo.MASNOD);
  }

  if (npo.COORPR.size() != npo.COORCU.size()) npo.COORPR.allocate(ndime, npoin);
  double* res = npo.EQRES.data();
  gather_forces(ntot, neq, npo.DOFCOD.data(), npo.RESNOD.data(), res, slptr, mscode, msfact);

  if (nload > 0) {
    if (st.load_factors.size() != static_cast<std::size_t>(nload)) st.load_factors.resize(static_cast<std::size_t>(nload));
    for (int l = 1; l <= nload; ++l)
      st.load_factors[static_cast<std::size_t>(l - 1)] = FUNCTS(t.curv, npo.LODCUR(l), time) * npo.LODEQ(neq + 1, l);
    double* total = npo.LODEQ.col(nload + 1);
    for (int i = 1; i <= neq; ++i) {
      double p = 0.0;
      for (int l = 1; l <= nload; ++l) p += npo.LODEQ(i, l) * st.load_factors[static_cast<std::size_t>(l - 1)];
      total[i - 1] = p;
      res[i - 1] -= p;
    }
  }

  if (k.NVSET > 0) {
    if (st.set_factors.size() != static_cast<std::size_t>(k.NVSET)) st.set_factors.resize(static_cast<std::size_t>(k.NVSET));
    for (int s = 1; s <= k.NVSET; ++s)
      st.set_factors[static_cast<std::size_t>(s - 1)] = FUNCTS(t.curv, k.VSCURV(s), time) * k.PRESTB(k.NPRES + 1, s);
    double* cur = k.PRESTB.col(k.NVSET + 1);
    for (int i = 1; i <= k.NPRES; ++i) {
      double v = 0.0;
      for (int s = 1; s <= k.NVSET; ++s) v += k.PRESTB(i, s) * st.set_factors[static_cast<std::size_t>(s - 1)];
      cur[i - 1] = v;
    }
  }

  if (ctrl.NCONT > 0) {
    const int* codes = st.contact_from_dofcod ? npo.DOFCOD.data() : st.contact_codes.data();
    // Must follow gather_forces, which overwrites the residual, and precede NVDAMP, whose term
    // depends on the total force.
    ENSVE1(ndime * npoin, codes, npo.CONFRC.data(), res, slptr, mscode, msfact);
  }

  double* vel = npo.EQVEL.data();
  double* acc = npo.EQACC.data();
  const double* mass = npo.EQMAS.data();
  if (st.DTYPE == 1 && st.DAMPEQ != nullptr) DAMPIN(neq, st.DAMPEQ, vel, dt);
  if (st.DTYPE == 2 && st.DAMPEQ != nullptr) NVDAMP(neq, st.DAMPEQ, vel, res);

  if (t.sms.SMS_ACTIVE) {
    for (int e = 0; e < neq; ++e) acc[e] = -(res[e] / mass[e]);
    // The correction needs the residual as a force, so it runs before the next loop overwrites res
    // with increments.
    sms_correct_accelerations(t.sms, npo.DOFCOD, ndime, res, acc);
    for (int e = 0; e < neq; ++e) {
      vel[e] = vel[e] + acc[e] * dth;
      res[e] = vel[e] * dt;
    }
  } else {
    advance_equations(neq, mass, dth, dt, res, acc, vel);
  }

  if (walk_fits(t)) {
    move_nodes_once(t, dt, current_prescribed(k), res, vel);
  } else {
    // Saves the positions before CORACT is given COORCU to update.
    std::copy(npo.COORCU.storage().begin(), npo.COORCU.storage().end(), npo.COORPR.storage().begin());
    CORACT(t, dt, current_prescribed(k), res, npo.COORCU, npo.NODSYS);
    VELNPO(t, vel, npo.VELNOD);
  }
  ctrl.DTOLD = dt;
}

}  // namespace tarsk
