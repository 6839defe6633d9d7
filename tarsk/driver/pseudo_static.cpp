// PSTATIC and its pieces: the fictitious mass, the predictor, the relaxation step and the
// restart section of the pseudo-static state.
#include "driver/pseudo_static.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "driver/restart.hpp"
#include "input/fatal_stops.hpp"
#include "input/file_manager.hpp"
#include "input/number_text.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "numerics/assembly.hpp"
#include "run/central_difference.hpp"
#include "run/dynamic_loop.hpp"
#include "run/geometry_reader.hpp"
#include "run/mass_scaling.hpp"
#include "run/run_clock.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"
#include "veldran/unit_table.hpp"

namespace tarsk {

namespace {

constexpr int kPrintUnit = 7;
constexpr char kMassMarker[] = "FICTMS";
constexpr char kPrintMarker[] = "CONVPR";

// The model has dependent dofs whose factors or masters may change during the stage.
bool has_dependencies(const KINC_DB& k) { return k.NSLAV > 0 || k.NDEPD > 0 || k.NARIS > 0; }

// EQMAS from FMASS through the dependency tables; the fibres of selective mass scaling take
// their masses from it.
void assemble_fictitious(Tarsk& t) {
  const CTRL_DB& ctrl = t.ctrl;
  NPO_DB& npo = t.npo;
  const KINC_DB& k = t.kinc;
  npo.EQMAS.fill(0.0);
  ENSMAL(ctrl.NDOFN * ctrl.NPOIN, ctrl.NEQ, npo.DOFCOD.data(), t.stat.FMASS.data(), npo.EQMAS.data(),
         k.SLPTR.data(), k.MSCODE.data(), k.MSFACT.data(), 0, nullptr);
  if (t.sms.SMS_ACTIVE) FIBRE_MASS(t, t.stat.FMASS);
}


// Nodal systems of the nodes with rotational dofs: FROM is copied to TO (NEULR 9 only).
void copy_flagged_systems(Tarsk& t, const FArray<double>& from, FArray<double>& to) {
  const CTRL_DB& ctrl = t.ctrl;
  if (ctrl.NEULR != 9 || !t.npo.ROTFLG.allocated() || from.size() != to.size() || from.extent(1) != 9 ||
      from.extent(2) < ctrl.NPOIN || static_cast<int>(t.npo.ROTFLG.size()) < ctrl.NPOIN)
    return;
  for (int n = 1; n <= ctrl.NPOIN; ++n)
    if (t.npo.ROTFLG(n)) std::copy(from.col(n), from.col(n) + 9, to.col(n));
}

void copy_coordinates(const FArray<double>& from, FArray<double>& to) {
  std::copy(from.storage().begin(), from.storage().end(), to.storage().begin());
}

// A line to the console and to the log; a failed log write stops the run.
void screen_and_log(C_INPUT& c, const std::string& line) {
  if (c.console) *c.console << line << '\n';
  put_line(c, c.log, line);
}

std::string trimmed_line(const std::string& edited) {
  std::string s = edited;
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

template <class... Args>
std::string edit(std::string_view list, const Args&... v) {
  return trimmed_line(veldran::format_edit(list, v...));
}

// Ratio of fictitious to lumped mass when no family gives a fictitious mass: the lumped
// masses scaled so that the pseudo-step of 1 is kPseudoStepShare of the critical increment
// of the scaled model, never below the lumped masses themselves. Without a critical
// increment (no family answers "INCDLT") the lumped masses serve. The ratio taken goes to the
// listing whenever it changes.
constexpr double kPseudoStepShare = 0.8;
double lumped_mass_ratio(Tarsk& t) {
  double dtcrit = 1.0e30;
  if (t.calls.elemnt) {
    double s2 = t.ctrl.TTIME;
    int s3 = 0;
    t.calls.elemnt(t, "INCDLT", dtcrit, s2, s3);
  }
  double r = 1.0;
  if (dtcrit > 0.0 && dtcrit < 1.0e30) {
    const double q = 1.0 / (kPseudoStepShare * dtcrit);
    r = std::max(1.0, q * q);
  }
  STATIC_DB& s = t.stat;
  if (r != s.lumped_ratio) {
    s.lumped_ratio = r;
    C_INPUT& c = t.c_input;
    put_line(c, c.listing, "");
    put_line(c, c.listing, edit("' Fictitious mass: the lumped masses times', E12.4", r));
    if (dtcrit < 1.0e30)
      put_line(c, c.listing, edit("' (critical time increment', E12.4, ', pseudo-step 1 stable)'", dtcrit));
  }
  return r;
}

void internal_forces(Tarsk& t, double dt, int& istop) {
  TIMING(t.clock, 14, 1);
  t.npo.RESNOD.fill(0.0);
  if (t.calls.elemnt) {
    double s1 = dt, s2 = t.ctrl.TTIME;
    t.calls.elemnt(t, "RESVPL", s1, s2, istop);
  }
  TIMING(t.clock, 14, 2);
}

void contact_forces(Tarsk& t) {
  if (t.ctrl.NCONT <= 0) return;
  TIMING(t.clock, 16, 1);
  t.npo.CONFRC.fill(0.0);
  if (t.calls.contac) t.calls.contac(t, "FORCES");
  TIMING(t.clock, 16, 2);
}

// The convergence test of the tolerance type ITTOL with the limit factor F (1 for the normal
// test, 5 for the relaxed one).
// The edit descriptor of an integer field of W columns that widens to hold V (a count past the
// field is written in full, never as stars).
std::string int_field(int w, long long v) {
  const int digits = static_cast<int>(std::to_string(v).size());
  return "I" + std::to_string(std::max(w, digits));
}

// A ratio in the nine columns of F9.6; one too large for them in exponent form, so that the
// log never shows a row of stars.
std::string ratio_text(double v) {
  if (v >= 0.0 && v < 99.9999995) return edit("F9.6", v);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%9.2E", v);
  return buf;
}

// sqrt(sum of W(i) V(i)^2) (W null: all 1) over N values; a sum that overflows is taken again
// with the values scaled by the largest, so that only a value that is itself not finite, or a
// norm beyond the largest real, gives one that is not finite.
double norm_of(const double* v, const double* w, int n) {
  double sum = 0.0;
  for (int i = 0; i < n; ++i) sum += w ? v[i] * v[i] * w[i] : v[i] * v[i];
  if (std::isfinite(sum)) return std::sqrt(sum);
  double big = 0.0;
  for (int i = 0; i < n; ++i) big = std::max(big, std::fabs(v[i]) * (w ? std::sqrt(w[i]) : 1.0));
  if (!std::isfinite(big) || big == 0.0) return big == 0.0 ? std::numeric_limits<double>::quiet_NaN() : big;
  sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const double x = v[i] * (w ? std::sqrt(w[i]) : 1.0) / big;
    sum += x * x;
  }
  return big * std::sqrt(sum);
}

bool within(int ittol, double fr, double kr, double toler, double f) {
  switch (ittol) {
    case 1: return fr < f * toler;
    case 2: return kr < f * toler;
    case 3: return fr * kr < f * toler * toler;
    default: return false;
  }
}

// Control set of a fresh stage: a load set (LVSET > 0) or a prescribed-velocity set
// (LVSET < 0); the other kind is taken when the one asked for does not exist.
void choose_control_set(Tarsk& t) {
  STATIC_DB& s = t.stat;
  const int nload = t.ctrl.NLOAD, nvset = t.kinc.NVSET;
  const bool want_load = s.LVSET >= 0;
  if (want_load && nload > 0) {
    s.LVSET = s.LVSET == 0 ? 1 : std::min(s.LVSET, nload);
  } else if (!want_load && nvset > 0) {
    s.LVSET = std::max(s.LVSET, -nvset);
  } else if (nvset > 0) {
    s.LVSET = -1;
  } else if (nload > 0) {
    s.LVSET = 1;
  } else {
    RUNEND(t.c_input, " No solicitation (LOAD OR VEL SET) are present ");
  }
}

// Largest change of a coordinate between the coordinates X and the copy Y.
double largest_change(const FArray<double>& x, const std::vector<double>& y) {
  double m = 0.0;
  const auto& v = x.storage();
  for (std::size_t i = 0; i < y.size() && i < v.size(); ++i) m = std::max(m, std::fabs(v[i] - y[i]));
  return m;
}

// A few spacings of doubles at the largest coordinate of X: nodes that move by no more have
// come to rest on the grid of doubles.
double rounding_of(const FArray<double>& x) {
  double m = 0.0;
  for (const double v : x.storage()) m = std::max(m, std::fabs(v));
  return 4.0 * m * std::numeric_limits<double>::epsilon();
}

// Iterations over which a relaxation must lower the best value of its out-of-balance or of its
// kinetic ratio by a tenth, or be taken as stalled.
inline long long stall_window(const STATIC_DB& s) { return 4LL * std::max(s.NPERI, s.NIDES); }

// Name of the convergence print file of internal node N and dof D.
std::string print_file_name(int n, int d) {
  std::string num = std::to_string(n);
  if (num.size() < 6) num.insert(0, 6 - num.size(), '0');
  return "disp_" + num + "_" + std::to_string(d % 10) + ".prn";
}

}  // namespace

void PREDIC(int kflag, int neq, const FArray<double>& hist, double* u, double dlam) {
  const double last = neq >= 0 && hist.size() > 0 ? hist(neq + 1, 1) : 0.0;
  // Without a load-factor increment in the last step there is nothing to scale by: the step
  // starts from the accepted state.
  if (kflag == 1 || last == 0.0) {
    std::fill(u, u + neq, 0.0);
    return;
  }
  for (int i = 1; i <= neq; ++i) u[i - 1] = hist(i, 1) * dlam / last;
}

void SLMASS(Tarsk& t) {
  const CTRL_DB& ctrl = t.ctrl;
  NPO_DB& npo = t.npo;
  STATIC_DB& s = t.stat;
  const int ndofn = ctrl.NDOFN, npoin = ctrl.NPOIN;
  if (s.FMASS.extent(1) != ndofn || s.FMASS.extent(2) != npoin || !s.FMASS.allocated())
    s.FMASS.allocate(ndofn, npoin);
  s.FMASS.fill(0.0);
  send_element_task(t, t.calls, "SLUMAS");

  // Mean ratio of fictitious to lumped mass over the nodes that got a fictitious mass (nodes
  // without lumped mass give no ratio).
  double sum = 0.0;
  int count = 0;
  for (int n = 1; n <= npoin; ++n) {
    if (s.FMASS(1, n) > 0.0 && npo.MASNOD(1, n) > 0.0) {
      sum += s.FMASS(1, n) / npo.MASNOD(1, n);
      ++count;
    }
  }
  const double r = count > 0 ? sum / count : lumped_mass_ratio(t);

  for (int i = 1; i <= t.cms.NCMS; ++i) {
    const int n = CHNODE(t, t.cms.labels[static_cast<std::size_t>(i - 1)]);
    if (n < 1) continue;
    for (int d = 1; d <= ndofn; ++d) s.FMASS(d, n) += r * t.cms.masses(d, i);
  }
  for (int n = 1; n <= npoin; ++n)
    if (s.FMASS(1, n) == 0.0 && npo.MASNOD(1, n) != 0.0)
      for (int d = 1; d <= ndofn; ++d) s.FMASS(d, n) = r * npo.MASNOD(d, n);
  assemble_fictitious(t);
}

void SXPLIT(Tarsk& t, bool& first, double dtfact, double* fout, int kmode, int ieqctl, double& lambda) {
  CTRL_DB& ctrl = t.ctrl;
  NPO_DB& npo = t.npo;
  KINC_DB& k = t.kinc;
  EXPLIT_STATE& ex = t.explit;
  STATIC_DB& s = t.stat;
  const int ndime = ctrl.NDIME, ndofn = ctrl.NDOFN, npoin = ctrl.NPOIN, neq = ctrl.NEQ, nload = ctrl.NLOAD;
  const int* slptr = k.SLPTR.data();
  const int* mscode = k.MSCODE.data();
  const double* msfact = k.MSFACT.data();

  if (first && ctrl.NCONT > 0) {
    ex.contact_from_dofcod = ndime == ndofn;
    if (!ex.contact_from_dofcod) {
      ex.contact_codes.assign(static_cast<std::size_t>(ndime) * npoin, 0);
      for (int n = 1; n <= npoin; ++n)
        for (int j = 1; j <= ndime; ++j)
          ex.contact_codes[static_cast<std::size_t>(j - 1 + (n - 1) * ndime)] = npo.DOFCOD(j, n);
    }
    first = false;
  }

  std::fill(fout, fout + neq, 0.0);
  ENSVE1(ndofn * npoin, npo.DOFCOD.data(), npo.RESNOD.data(), fout, slptr, mscode, msfact);
  if (ctrl.NCONT > 0) {
    const int* codes = ex.contact_from_dofcod ? npo.DOFCOD.data() : ex.contact_codes.data();
    ENSVE1(ndime * npoin, codes, npo.CONFRC.data(), fout, slptr, mscode, msfact);
  }

  if (nload > 0) {
    const double* f = npo.LODEQ.col(nload + 1);
    if (kmode == 1) {
      const double q = fout[ieqctl - 1];
      lambda = q / lambda;
      const double fc = f[ieqctl - 1];
      // No load on the control equation (its curve at 0): the load is taken off as it is, as
      // a pattern scaled by the control equation would be 0 / 0.
      if (fc != 0.0)
        for (int i = 0; i < neq; ++i) fout[i] = fout[i] - f[i] * q / fc;
      else
        for (int i = 0; i < neq; ++i) fout[i] = fout[i] - f[i];
    } else {
      for (int i = 0; i < neq; ++i) fout[i] = fout[i] - f[i];
    }
  }

  double* vel = npo.EQVEL.data();
  if (!s.DAMPSC.empty()) DAMPIN(neq, s.DAMPSC.data(), vel, 1.0);
  double* acc = npo.EQACC.data();
  double* res = npo.EQRES.data();
  const double* mass = npo.EQMAS.data();
  for (int i = 0; i < neq; ++i) acc[i] = -(fout[i] / mass[i]);
  if (t.sms.SMS_ACTIVE) sms_correct_accelerations(t.sms, npo.DOFCOD, ndime, fout, acc);
  for (int i = 0; i < neq; ++i) {
    vel[i] = vel[i] + acc[i];
    res[i] = res[i] + vel[i];
  }
  if (kmode == 1) res[ieqctl - 1] = dtfact;
  CORACT(t, dtfact, current_prescribed(k), res, npo.COORCU, npo.NODSYS);
}

void PSTATIC(Tarsk& t, std::string& code, DynamicRun& run) {
  C_INPUT& c = t.c_input;
  CTRL_DB& ctrl = t.ctrl;
  NPO_DB& npo = t.npo;
  KINC_DB& k = t.kinc;
  STATIC_DB& s = t.stat;
  const int neq = ctrl.NEQ, nload = ctrl.NLOAD, ndofn = ctrl.NDOFN, npoin = ctrl.NPOIN;
  const int nvset = k.NVSET;
  const bool deps = has_dependencies(k);
  int& istop = run.ISTOP;
  constexpr double kPi = std::numbers::pi;

  // Both go on from the dump in a resumed stage, as the uninterrupted run left them.
  double& fscale = s.FSCALE;
  double& ctlload = s.CTLLOAD;
  if (rtrim_copy(code) != "RESTAR") {
    ctlload = 0.0;
    ctrl.DTIME = (ctrl.ENDTM - ctrl.BEGTM) / s.SSTEP;
    s.DUHIST.allocate(neq + 1, 3);
    s.FRMAX = 0.0;
    s.KRMAX = 0.0;
    s.KSTEP = 1;
    ++ctrl.ISTEP;
    choose_control_set(t);
    if (s.LVSET > 0) {
      s.LAMOLD = FUNCTS(t.curv, npo.LODCUR(s.LVSET), ctrl.TTIME) * npo.LODEQ(neq + 1, s.LVSET);
    } else {
      s.LAMBDA = 0.0;
      s.LAMOLD = 0.0;
    }
    fscale = 0.0;
    s.KMODE = 0;
    s.KSUBS = 1;
  } else if (s.DUHIST.extent(1) != neq + 1 || s.DUHIST.extent(2) != 3) {
    RUNEND(c, "PSTATIC: pseudo-static history does not match the equations");
  }

  // The damping of the relaxation: every coefficient over NPERI, always in the viscous form.
  s.DAMPSC.clear();
  if (t.explit.DTYPE != 0 && t.explit.DAMPEQ != nullptr) {
    s.DAMPSC.assign(t.explit.DAMPEQ, t.explit.DAMPEQ + neq);
    for (double& d : s.DAMPSC) d /= s.NPERI;
  }

  if (npo.COORPR.size() != npo.COORCU.size()) {
    npo.COORPR.allocate(ctrl.NDIME, npoin);
    copy_coordinates(npo.COORCU, npo.COORPR);
  }
  if (ctrl.NEULR == 9) {
    s.NODSYS_SAVE.allocate(npo.NODSYS.extent(1), npo.NODSYS.extent(2));
    copy_coordinates(npo.NODSYS, s.NODSYS_SAVE);
  }
  s.FOUT.assign(static_cast<std::size_t>(std::max(neq, 0)), 0.0);
  // A resumed stage goes on with the fictitious masses of the dump: made again from the
  // deformed model they would give other increments than the run that was never stopped.
  if (rtrim_copy(code) == "RESTAR" && s.FMASS.extent(1) == ndofn && s.FMASS.extent(2) == npoin) {
    assemble_fictitious(t);
  } else {
    s.FMASS.allocate(ndofn, npoin);
    SLMASS(t);
  }
  s.load_factors.assign(static_cast<std::size_t>(std::max(nload, 0)), 0.0);
  s.set_factors.assign(static_cast<std::size_t>(std::max(nvset, 0)), 0.0);

  // Convergence print of one dof.
  int ieqprn = 0, prn_every = 1;
  bool prn_open = false;
  if (t.outp.KCONV >= 11) {
    const int n = CHNODE(t, t.outp.KCONV / 10);
    const int d = t.outp.KCONV % 10;
    if (n >= 1 && d >= 1 && d <= ndofn) ieqprn = npo.DOFCOD(d, n);
    if (ieqprn > 0) {
      // Every NPERI/100 iterations; every iteration when NPERI is below 100.
      prn_every = std::max(1, s.NPERI / 100);
      // A resumed stage cuts the file back to its length at the dump and goes on writing it;
      // without it (another folder, a shorter file) the file begins afresh.
      const std::string path = c.FILE_PREFIX + print_file_name(n, d);
      std::error_code ec;
      const bool goes_on = rtrim_copy(code) == "RESTAR" && s.print_length >= 0 &&
                           std::filesystem::file_size(path, ec) >= static_cast<std::uintmax_t>(s.print_length) && !ec;
      if (goes_on) std::filesystem::resize_file(path, static_cast<std::uintmax_t>(s.print_length), ec);
      try {
        c.units.open(kPrintUnit, path, veldran::FileForm::text,
                     goes_on && !ec ? veldran::OpenMode::append : veldran::OpenMode::replace);
      } catch (const veldran::UnitError&) {
        RUNEND(c, "PSTATIC: cannot open the convergence print file");
      }
      prn_open = true;
    } else {
      ieqprn = 0;
    }
  }

  bool first = true;
  double fr = 0.0, kr = 0.0;
  bool failed = false;
  double* eqres = npo.EQRES.data();
  double* eqvel = npo.EQVEL.data();
  double* fout = s.FOUT.data();

  for (;;) {
    // ---- one step ----
    ctrl.TTIME = ctrl.TTIME + ctrl.DTIME;
    const double frmax0 = s.FRMAX, krmax0 = s.KRMAX;
    s.STATE_UPDATE = false;
    bool recomputed = false;
    if (ctrl.NCDLT > 0 && s.KSTEP % ctrl.NCDLT == 0) {
      SLMASS(t);
      recomputed = true;
    }
    if (deps || recomputed) assemble_fictitious(t);

    if (nload > 0) {
      const int ntot = ndofn * npoin;
      if (deps) {
        for (int j = 1; j <= nload; ++j) {
          std::fill(npo.LODEQ.col(j), npo.LODEQ.col(j) + neq, 0.0);
          ENSVE1(ntot, npo.DOFCOD.data(), npo.LODNOD.data() + static_cast<std::size_t>(j - 1) * ntot,
                 npo.LODEQ.col(j), k.SLPTR.data(), k.MSCODE.data(), k.MSFACT.data());
        }
      }
      for (int j = 1; j <= nload; ++j)
        s.load_factors[static_cast<std::size_t>(j - 1)] =
            FUNCTS(t.curv, npo.LODCUR(j), ctrl.TTIME) * npo.LODEQ(neq + 1, j);
      double* total = npo.LODEQ.col(nload + 1);
      for (int i = 1; i <= neq; ++i) {
        double p = 0.0;
        for (int j = 1; j <= nload; ++j) p += npo.LODEQ(i, j) * s.load_factors[static_cast<std::size_t>(j - 1)];
        total[i - 1] = p;
      }
      if (t.calls.loadfl) {
        // Follower and fluid loads come as nodal forces in RESNOD.
        npo.RESNOD.fill(0.0);
        t.calls.loadfl(t, ctrl.TTIME, istop);
        for (double& v : npo.RESNOD.storage()) v = -v;
        ENSVE1(ntot, npo.DOFCOD.data(), npo.RESNOD.data(), total, k.SLPTR.data(), k.MSCODE.data(),
               k.MSFACT.data());
      }
    }

    double dlambda = 0.0;
    if (s.LVSET > 0) {
      s.LAMBDA = s.load_factors[static_cast<std::size_t>(s.LVSET - 1)];
      dlambda = s.LAMBDA - s.LAMOLD;
      // A load factor of 0 (the curve at 0) leaves the load per unit factor as it was, not 0 / 0.
      if (s.KMODE == 1 && s.LAMBDA != 0.0) ctlload = npo.LODEQ(s.IEQCTL, nload + 1) / s.LAMBDA;
    }
    if (nvset > 0) {
      const double tm = ctrl.TTIME - 0.5 * ctrl.DTIME;
      for (int j = 1; j <= nvset; ++j)
        s.set_factors[static_cast<std::size_t>(j - 1)] = FUNCTS(t.curv, k.VSCURV(j), tm) * k.PRESTB(k.NPRES + 1, j);
      double* cur = k.PRESTB.col(nvset + 1);
      for (int i = 1; i <= k.NPRES; ++i) {
        double v = 0.0;
        for (int j = 1; j <= nvset; ++j) v += k.PRESTB(i, j) * s.set_factors[static_cast<std::size_t>(j - 1)];
        cur[i - 1] = v;
      }
      if (s.LVSET < 0) {
        s.LAMBDA = s.LAMBDA + ctrl.DTIME * s.set_factors[static_cast<std::size_t>(-s.LVSET - 1)];
        dlambda = s.LAMBDA - s.LAMOLD;
      }
    }

    const double w = s.KMODE == 0 ? (s.KSUBS == 1 ? (kPi / 2.0) / s.NIDES : 1.0) : kPi / s.NPERI;
    double a = ctrl.DTIME * w;
    if (s.KMODE == 0) {
      PREDIC(s.KSUBS, neq, s.DUHIST, eqres, dlambda);
      std::fill(eqvel, eqvel + neq, 0.0);
    } else {
      for (int i = 1; i <= neq; ++i) {
        eqvel[i - 1] = -fscale * w * s.DUHIST(i, 1);
        eqres[i - 1] = eqvel[i - 1];
        s.DUHIST(i, 3) = eqres[i - 1];
      }
      if (s.KMODE == 1) a = w * s.DUCTL;
    }
    double dtfact = a;
    CORACT(t, dtfact, current_prescribed(k), eqres, npo.COORCU, npo.NODSYS);

    // ---- iterations ----
    bool accepted = false;
    // The coordinates at the step's start and at the last stall check.
    const std::vector<double> at_start(npo.COORPR.storage().begin(), npo.COORPR.storage().end());
    std::vector<double> at_check = at_start;
    // Best values of the out-of-balance and kinetic ratios in the step, and theirs at the last
    // stall check.
    constexpr double kNone = std::numeric_limits<double>::infinity();
    double best_fr = kNone, best_kr = kNone, checked_fr = kNone, checked_kr = kNone;
    int itera = 1;
    for (;; ++itera) {
      s.STATE_PENDING = false;
      if ((s.KMODE == 1 || s.KMODE == 2) && itera % s.NIDES == 0) s.STATE_UPDATE = true;
      internal_forces(t, 1.0, istop);
      contact_forces(t);
      if (!s.STATE_UPDATE) {
        copy_coordinates(npo.COORPR, npo.COORCU);
        copy_flagged_systems(t, s.NODSYS_SAVE, npo.NODSYS);
      } else {
        copy_coordinates(npo.COORCU, npo.COORPR);
        copy_flagged_systems(t, npo.NODSYS, s.NODSYS_SAVE);
        for (int i = 1; i <= neq; ++i) s.DUHIST(i, 3) += eqres[i - 1];
        std::fill(eqres, eqres + neq, 0.0);
        dtfact = 0.0;
        s.STATE_UPDATE = false;
      }
      if (s.KMODE == 0) {
        dtfact = s.KSUBS == 1 && itera < s.NIDES ? ctrl.DTIME * std::sin(itera * w) : ctrl.DTIME;
      } else {
        if (s.KMODE == 1) s.LAMBDA = ctlload;
        dtfact = itera <= s.NPERI / 2 ? dtfact + std::cos(itera * w) * a : 0.0;
      }
      TIMING(t.clock, 13, 1);
      SXPLIT(t, first, dtfact, fout, s.KMODE, s.IEQCTL, s.LAMBDA);
      TIMING(t.clock, 13, 2);

      const double ke = norm_of(eqvel, npo.EQMAS.data(), neq);
      const double r = norm_of(fout, nullptr, neq);
      if (!std::isfinite(r) || !std::isfinite(ke)) {
        // An out-of-balance force or a velocity that is no longer a number (or a norm beyond
        // the largest real) would make every ratio NaN and the relaxation meaningless.
        const bool force = !std::isfinite(r);
        const double* v = force ? fout : eqvel;
        int worst = 1;
        for (int i = 1; i <= neq; ++i)
          if (!std::isfinite(v[i - 1]) || std::fabs(v[i - 1]) > std::fabs(v[worst - 1])) {
            worst = i;
            if (!std::isfinite(v[i - 1])) break;
          }
        RUNEND(c, std::string("PSTATIC: the ") + (force ? "out-of-balance force" : "kinetic energy") +
                      " is not finite at iteration " + std::to_string(itera) + " of step " + std::to_string(s.KSTEP) +
                      " (time " + fmt_e(ctrl.TTIME, 12, 4) + ", equation " + std::to_string(worst) + ": " +
                      fmt_e(v[worst - 1], 12, 4) + ")");
      }
      s.KRMAX = std::max(s.KRMAX, ke);
      if (s.FRMAX < r) {
        if (s.FRMAX == 0.0)
          s.FRMAX = r;
        else if (itera % s.NIDES == 0)
          s.FRMAX = std::min(2.0 * s.FRMAX, r);
      }
      // A zero reference means nothing has been out of balance (or moving) yet.
      fr = s.FRMAX > 0.0 ? r / s.FRMAX : 0.0;
      kr = s.KRMAX > 0.0 ? ke / s.KRMAX : 0.0;

      // In 64 bits: NIDES may be as large as an int holds.
      const bool tested = (s.KMODE == 0 && itera > 2LL * s.NIDES) || itera >= s.NPERI;
      bool converged = tested && within(s.ITTOL, fr, kr, s.TOLER, 1.0);
      bool failure = itera >= s.MITER;
      if (s.KMODE == 0 && s.KSUBS > 1 && itera == s.NPERI && !failure) {
        switch (s.ITTOL) {
          case 1: failure = fr > 100.0 * s.TOLER; break;
          case 2: failure = kr > 50.0 * s.TOLER; break;
          case 3: failure = fr * kr > 1000.0 * s.TOLER * s.TOLER; break;
          default: break;
        }
      }
      best_fr = std::min(best_fr, fr);
      best_kr = std::min(best_kr, kr);

      if (itera == 1) {
        screen_and_log(c, edit("1X, 'Istep=', " + int_field(6, ctrl.ISTEP) + ", '  DelT=', E10.3, '  Time=', E11.4", ctrl.ISTEP, ctrl.DTIME, ctrl.TTIME) +
                              " FR=" + ratio_text(fr) + "  KR=" + ratio_text(kr));
      }
      if (itera % s.NIDES == 0) {
        const std::string line = edit("'  Itera=', " + int_field(6, itera) + ", '  Lambda=', E13.4", itera, s.LAMBDA) + "  FR=" + ratio_text(fr) +
                                 " KR=" + ratio_text(kr);
        if (c.console) *c.console << '+' << line << '\n';
        put_line(c, c.log, line);
      }
      if (ieqprn > 0 && itera % prn_every == 0 && s.KMODE <= 2) {
        double du = eqres[ieqprn - 1];
        if (s.KMODE == 1 || s.KMODE == 2) du += s.DUHIST(ieqprn, 3);
        std::ostream& out = c.units.at(kPrintUnit).out();
        veldran::write_edit(out, int_field(6, itera) + ", 3E20.8, " + int_field(4, ctrl.ISTEP), itera, du, kr, fr, ctrl.ISTEP);
        if (!out) RUNEN2(c, "");
      }

      // Ratios that stop falling: when the nodes no longer move (by TOLER of the step's
      // displacement, or a few ulps of the coordinates, since the last check), what is left out
      // of balance is the rounding of the force evaluation, which a small load may not outweigh
      // by TOLER (strains taken from differences of coordinates large against the
      // displacements), and the step is accepted; otherwise it fails as stalled. Either way
      // the ratios reached are named. A tolerance type that never converges is left to MITER.
      bool stalled = false;
      if (tested && !converged && !failure && s.ITTOL >= 1 && s.ITTOL <= 3 && itera % stall_window(s) == 0) {
        const bool flat = !(best_fr < 0.9 * checked_fr) && !(best_kr < 0.9 * checked_kr);
        checked_fr = best_fr;
        checked_kr = best_kr;
        const double moved = largest_change(npo.COORCU, at_check);
        const double step = largest_change(npo.COORCU, at_start);
        at_check.assign(npo.COORCU.storage().begin(), npo.COORCU.storage().end());
        if (flat && moved <= std::max(s.TOLER * step, rounding_of(npo.COORCU))) {
          converged = true;
          screen_and_log(c, edit("' Relaxation at rest in Istep=', " + int_field(5, s.KSTEP) + ", ':  FR=', E10.3, '  KR=', E10.3, "
                                 "'  (TOLER', E10.3, ') accepted'",
                                 s.KSTEP, fr, kr, s.TOLER));
        } else if (flat) {
          stalled = true;
          failure = true;
          screen_and_log(c, edit("' Relaxation stalled in Istep=', " + int_field(5, s.KSTEP) + ", ':  FR=', E10.3, '  KR=', E10.3, "
                                 "'  (TOLER', E10.3, ') after', I9, ' iterations'",
                                 s.KSTEP, fr, kr, s.TOLER, itera));
        }
      }
      const bool at_miter = failure && itera == s.MITER && !stalled;
      if (istop != 0 && !at_miter) {
        accepted = converged;
        break;
      }
      if (failure) {
        if (!at_miter) break;
        // Relaxed test at the last iteration.
        if (within(s.ITTOL, fr, kr, s.TOLER, 5.0)) {
          accepted = true;
        } else if (s.KMODE != 0 && kr * fr < 0.1) {
          accepted = true;
          if ((s.KSUBS + 1) / s.NSS == s.NDS) s.NDS = 1;
        }
        break;
      }
      if (istop != 0 || converged) {
        accepted = converged;
        break;
      }
    }

    failed = !accepted;
    if (accepted) {
      copy_coordinates(npo.COORCU, npo.COORPR);
      copy_flagged_systems(t, npo.NODSYS, s.NODSYS_SAVE);
      s.STATE_UPDATE = true;
      if (s.STATE_PENDING) internal_forces(t, 0.0, istop);
      // Contact raises no pending flag: it stores its friction states on every accepted step.
      contact_forces(t);
      TIMING(t.clock, 15, 1);
      if (t.calls.outdyn) t.calls.outdyn(t, false, false, run.IPOINT);
      TIMING(t.clock, 15, 2);

      const double* d = eqres;
      bool resumed = false;
      if (s.KMODE == 0) {
        put_line(c, c.log, edit("'Convergence in Istep =', " + int_field(5, s.KSTEP) + ", 4X, ' in Iterations=', " + int_field(8, itera), s.KSTEP, itera));
        ++s.KSTEP;
      } else if (s.KMODE == 1) {
        put_line(c, c.log, edit("' step ', " + int_field(3, s.KSUBS) + ", ' successfull with load strategy , at STEP ', " + int_field(4, s.KSTEP),
                                s.KSUBS, s.KSTEP));
        dlambda = s.LAMBDA - s.LAMOLD;
        if (s.LAMBDA > s.LAMREF) {
          const double ratio = s.LAMBDA / s.LAMREF;
          s.LAMREF = s.LAMBDA;
          // The load factor's equivalent time, which ends the stage at ENDTM at the latest.
          const double tr = std::min(s.TIMREF + (ratio - 1.0) * (s.TIMREF - ctrl.BEGTM), ctrl.ENDTM);
          ctrl.DTIME = tr - ctrl.TTIME;
          s.TIMREF = tr;
          // The step counter becomes the number of step lengths covered by the equivalent
          // time, plus one.
          const double len = (ctrl.ENDTM - ctrl.BEGTM) / s.SSTEP;
          const double covered = len > 0.0 ? std::floor((tr - ctrl.BEGTM) / len * (1.0 + 1e-12)) : s.SSTEP;
          s.KSTEP = static_cast<int>(std::clamp(covered, 0.0, static_cast<double>(s.SSTEP))) + 1;
        } else {
          ctrl.DTIME = (ctrl.ENDTM - ctrl.BEGTM) / s.SSTEP / 100.0;
        }
        d = s.DUHIST.col(3);
        if (itera == s.NPERI) {
          s.DUCTL = 1.1 * s.DUCTL;
          fscale = 1.1;
        } else {
          fscale = 1.0;
        }
      } else {
        put_line(c, c.log,
                 edit("' step ', " + int_field(3, s.KSUBS) + ", ' successfull with displacement strategy , at STEP ', " +
                          int_field(4, s.KSTEP),
                      s.KSUBS, s.KSTEP));
        if (s.KSUBS % s.NSS == 0) {
          ++s.KSTEP;
          if (s.KSUBS / s.NSS == s.NDS) {
            s.KMODE = 0;
            ctrl.DTIME = s.NSS * ctrl.DTIME;
            resumed = true;
          }
        }
        d = s.DUHIST.col(3);
        fscale = 1.0;
      }
      s.KSUBS = (resumed ? 1 : s.KSUBS) + 1;
      ++ctrl.ISTEP;
      for (int i = 1; i <= neq; ++i) {
        const double di = d[i - 1];
        s.DUHIST(i, 3) = s.DUHIST(i, 2) - di;
        s.DUHIST(i, 2) = s.DUHIST(i, 1) - di;
        s.DUHIST(i, 1) = -di;
      }
      s.DUHIST(neq + 1, 3) = s.DUHIST(neq + 1, 2) - dlambda;
      s.DUHIST(neq + 1, 2) = s.DUHIST(neq + 1, 1) - dlambda;
      s.DUHIST(neq + 1, 1) = -dlambda;
      s.LAMOLD = s.LAMBDA;
      if (s.KSTEP > s.SSTEP) {
        ctrl.PSEUDO_STATIC = false;
      } else if (ctrl.TTIME + ctrl.DTIME > ctrl.ENDTM + 1e-3 * std::fabs(ctrl.DTIME)) {
        // Sub-steps that are accepted without completing a step (a load factor that no longer
        // grows advances the time by a hundredth of a step) would run past ENDTM without end.
        screen_and_log(c, "");
        screen_and_log(c, edit("' The stage reaches its end time ENDTM =', E11.4, ' at step ', " + int_field(6, s.KSTEP) + ", ' of ', " +
                                   int_field(6, s.SSTEP),
                               ctrl.ENDTM,
                               s.KSTEP, s.SSTEP) +
                              (s.KMODE == 1 ? edit("', the load factor', E11.4, ' no longer growing'", s.LAMBDA)
                                            : std::string(", its steps not completed")));
        ctrl.DTIME = 0.0;
        istop = -2;
        failed = true;
      }
    } else if (s.KSTEP < 2 || (nload > 0 && nvset > 0) || s.KMODE != 0) {
      ctrl.TTIME = ctrl.TTIME - ctrl.DTIME;
      istop = -2;
    } else {
      screen_and_log(c, edit("' No Convergence at Istep=', " + int_field(5, ctrl.ISTEP) + ", '  Time=', E11.4", ctrl.ISTEP, ctrl.TTIME) + "  f-rat=" +
                            ratio_text(fr) + "  k-rat=" + ratio_text(kr));
      s.FRMAX = frmax0;
      s.KRMAX = krmax0;
      s.LAMREF = s.LAMBDA;
      s.TIMREF = ctrl.TTIME + ctrl.DTIME;
      s.KSUBS = 1;
      ctrl.TTIME = ctrl.TTIME - ctrl.DTIME;
      bool can_repeat = true;
      if (nload == 0) {
        screen_and_log(c, edit("' New strategy with velocitites only, at STEP ', " + int_field(4, s.KSTEP), s.KSTEP));
        ctrl.DTIME = ctrl.DTIME / s.NSS;
        fscale = 1.0 / s.NSS;
        s.KMODE = 2;
        // The load factor of velocity control starts again from the accepted state.
        s.LAMBDA = s.LAMOLD;
      } else {
        screen_and_log(c, edit("' New strategy with load strategy, at STEP ', " + int_field(4, s.KSTEP), s.KSTEP));
        s.KMODE = 1;
        const double* f = npo.LODEQ.col(nload + 1);
        double m = 0.0;
        for (int i = 0; i < neq; ++i) m = std::max(m, std::fabs(f[i]));
        s.IEQCTL = 0;
        double best = -1.0;
        for (int i = 1; i <= neq; ++i) {
          if (!(std::fabs(f[i - 1]) > 0.5 * m)) continue;
          const double v = std::fabs(s.DUHIST(i, 1) / f[i - 1]);
          if (v > best) {
            best = v;
            s.IEQCTL = i;
          }
        }
        if (s.IEQCTL == 0 || s.LAMBDA == 0.0) {
          // No equation carries a load, or the controlling set's factor is 0: the load
          // strategy has nothing to control.
          can_repeat = false;
          istop = -2;
        } else {
          fscale = 1.0;
          s.DUCTL = -s.DUHIST(s.IEQCTL, 1) / s.NSS;
          ctlload = f[s.IEQCTL - 1] / s.LAMBDA;
          ctrl.DTIME = ctrl.DTIME / 100.0;
        }
      }
      if (istop == 0 && can_repeat) {
        copy_coordinates(npo.COORPR, npo.COORCU);
        copy_flagged_systems(t, s.NODSYS_SAVE, npo.NODSYS);
        continue;
      }
    }

    // ---- restart dump and end of the stage ----
    bool due = false;
    if (run.FRQ > 0)
      TIMERST(t, false, run.FRQ, due);
    else if (run.FRQ < 0)
      due = s.KSTEP % (-run.FRQ) == 0;
    const bool stage_done = s.KSTEP > s.SSTEP;
    if (due || istop != 0 || failed || stage_done) {
      TIMING(t.clock, 15, 1);
      DUMPIN(t, run.NDUMP, stage_done, run.RSFLG1, run.RSFLG2, istop != 0 ? istop : failed ? -2 : 0);
      TIMING(t.clock, 15, 2);
      if (run.FRQ > 0) TIMERST(t, true, run.FRQ, due);
    }
    if (stage_done || istop == 1 || failed) break;
  }

  if (istop != 0) {
    if (s.STATE_PENDING) {
      s.STATE_UPDATE = true;
      internal_forces(t, 0.0, istop);
    }
    ctrl.TTIME = ctrl.TTIME + ctrl.DTIME;
    if (t.calls.outdyn) t.calls.outdyn(t, false, true, run.IPOINT);
    const std::string lines[] = {"", std::string(12, ' ') + " NO CONVERGENCE IN ITERATIVE ALGORITHM : PROGRAM STOPPED",
                                 std::string(17, ' ') + " FINAL GEOMETRY SAVED FOR POSTPROCESSING!"};
    for (const std::string& line : lines) {
      if (c.console) *c.console << line << '\n';
      if (c.log) {
        *c.log << line << '\n';
        if (!*c.log) RUNEN2(c, "ERROR WHILE WRITING \"DEB\" FILE.");
      }
    }
  }
  s.STATE_UPDATE = true;
  s.DUHIST.deallocate();
  s.FOUT.clear();
  s.FOUT.shrink_to_fit();
  s.FMASS.deallocate();
  s.NODSYS_SAVE.deallocate();
  s.DAMPSC.clear();
  code = "NSTRA0";
  if (prn_open) close_unit(c, kPrintUnit);
}

void DUMP_STATIC(Tarsk& t, veldran::RecordWriter& w) {
  const STATIC_DB& s = t.stat;
  const int neq = t.ctrl.NEQ;
  w.begin()
      .put_int(s.SSTEP).put_int(s.KSTEP).put_int(s.NIDES).put_int(s.MITER).put_int(s.NPERI).put_int(s.ITTOL)
      .put_int(s.LVSET).put_int(s.KMODE).put_int(s.KSUBS).put_int(s.NSS).put_int(s.NDS).put_int(t.outp.KCONV)
      .put_int(s.IEQCTL)
      .end();
  w.begin()
      .put_real(s.TOLER).put_real(s.SPARE).put_real(s.FRMAX).put_real(s.LAMOLD).put_real(s.LAMBDA)
      .put_real(s.LAMREF).put_real(s.TIMREF).put_real(s.KRMAX).put_real(s.DUCTL)
      .end();
  w.begin();
  if (s.DUHIST.extent(1) == neq + 1 && s.DUHIST.extent(2) == 3) {
    w.put_reals(std::span<const double>(s.DUHIST.data(), s.DUHIST.size()));
  } else {
    for (int i = 0; i < 3 * (neq + 1); ++i) w.put_real(0.0);
  }
  w.end();
  w.begin().put_real(s.FSCALE).put_real(s.CTLLOAD).end();
  // The fictitious masses in use and the ratio last reported, after a marker: a record of
  // 6 + 8 n bytes, which no record that may follow the section has.
  const bool masses = s.FMASS.extent(1) == t.ctrl.NDOFN && s.FMASS.extent(2) == t.ctrl.NPOIN;
  if (masses) w.begin().put_text(kMassMarker, 6).put_real(s.lumped_ratio).put_reals(s.FMASS.storage()).end();
  // The length of the convergence print file at the dump (its two 32-bit halves).
  C_INPUT& c = t.c_input;
  if (c.units.is_open(kPrintUnit)) {
    veldran::Unit& u = c.units.at(kPrintUnit);
    u.out().flush();
    std::error_code ec;
    const std::uintmax_t n = std::filesystem::file_size(u.path(), ec);
    if (!u.out() || ec) RUNEN2(c, "");
    w.begin().put_text(kPrintMarker, 6).put_int(static_cast<std::int32_t>(n & 0xffffffffu));
    w.put_int(static_cast<std::int32_t>(n >> 32)).end();
  }
}

void REST_STATIC(Tarsk& t, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  STATIC_DB& s = t.stat;
  const int neq = t.ctrl.NEQ;
  if (!r.next_record()) RUNEND(c, "REST_STATIC: end of the restart file");
  s.SSTEP = r.get_int();
  s.KSTEP = r.get_int();
  s.NIDES = r.get_int();
  s.MITER = r.get_int();
  s.NPERI = r.get_int();
  s.ITTOL = r.get_int();
  s.LVSET = r.get_int();
  s.KMODE = r.get_int();
  s.KSUBS = r.get_int();
  s.NSS = r.get_int();
  s.NDS = r.get_int();
  t.outp.KCONV = r.get_int();
  s.IEQCTL = r.get_int();
  // The loop divides by these counts and indexes by the control equation.
  if (s.NIDES <= 0 || s.NPERI <= 0 || s.NSS <= 0 || s.SSTEP <= 0 || s.KMODE < 0 || s.KMODE > 2 ||
      s.IEQCTL < 0 || s.IEQCTL > neq || (s.KMODE == 1 && s.IEQCTL == 0) || s.LVSET == 0 ||
      s.LVSET > t.ctrl.NLOAD || s.LVSET < -t.kinc.NVSET)
    RUNEND(c, "REST_STATIC: damaged pseudo-static section");
  if (!r.next_record()) RUNEND(c, "REST_STATIC: end of the restart file");
  s.TOLER = r.get_real();
  s.SPARE = r.get_real();
  s.FRMAX = r.get_real();
  s.LAMOLD = r.get_real();
  s.LAMBDA = r.get_real();
  s.LAMREF = r.get_real();
  s.TIMREF = r.get_real();
  s.KRMAX = r.get_real();
  s.DUCTL = r.get_real();
  if (neq < 0) RUNEND(c, "REST_STATIC: damaged pseudo-static section");
  s.DUHIST.allocate(neq + 1, 3);
  if (!r.next_record()) RUNEND(c, "REST_STATIC: end of the restart file");
  r.get_reals(std::span<double>(s.DUHIST.data(), s.DUHIST.size()));
  if (!r.next_record()) RUNEND(c, "REST_STATIC: end of the restart file");
  s.FSCALE = r.get_real();
  s.CTLLOAD = r.get_real();
  if (!std::isfinite(s.FSCALE) || !std::isfinite(s.CTLLOAD)) RUNEND(c, "REST_STATIC: damaged pseudo-static section");
  // A dump of an earlier build holds no fictitious masses: the stage makes them again.
  s.FMASS.deallocate();
  s.print_length = -1;
  const std::size_t n =
      static_cast<std::size_t>(std::max(t.ctrl.NDOFN, 0)) * static_cast<std::size_t>(std::max(t.ctrl.NPOIN, 0));
  if (n == 0 || r.next_size() != static_cast<std::int64_t>(6 + 8 * (n + 1))) return;
  r.next_record();
  if (r.get_text(6) != kMassMarker) RUNEND(c, "REST_STATIC: damaged pseudo-static section");
  s.lumped_ratio = r.get_real();
  s.FMASS.allocate(t.ctrl.NDOFN, t.ctrl.NPOIN);
  r.get_reals(s.FMASS.storage());
  for (const double m : s.FMASS.storage())
    if (!(m >= 0.0) || !std::isfinite(m)) RUNEND(c, "REST_STATIC: damaged pseudo-static section");
  if (r.next_size() != 6 + 8) return;
  r.next_record();
  if (r.get_text(6) != kPrintMarker) RUNEND(c, "REST_STATIC: damaged pseudo-static section");
  const std::uint32_t lo = static_cast<std::uint32_t>(r.get_int()), hi = static_cast<std::uint32_t>(r.get_int());
  s.print_length = static_cast<long long>((static_cast<std::uint64_t>(hi) << 32 | lo) & 0x7fffffffffffffffull);
}

}  // namespace tarsk
