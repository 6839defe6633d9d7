// Output at output times: the decision, the nodal history records, the nodal results of
// ".f17" and the listing tables.
#include <cmath>
#include <string>
#include <vector>

#include "input/fatal_stops.hpp"
#include "input/old_files.hpp"
#include "numerics/angeul.hpp"
#include "output/finite_state.hpp"
#include "output/result_records.hpp"
#include "run/curves.hpp"
#include "run/output_control.hpp"
#include "run/result_output.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"
#include "veldran/unit_table.hpp"

namespace tarsk {

// The view points into the arrays of the database and copies nothing, so it must not outlive a
// reallocation of them. Tables shorter than their counts leave the matching spans empty, which
// later reads as no dependencies or no prescribed values.
KinematicView kinematic_view(const KINC_DB& k) {
  KinematicView v;
  if (k.NSLAV >= 1 && static_cast<int>(k.SLPTR.size()) >= k.NSLAV + 1) {
    v.SLPTR = std::span<const int>(k.SLPTR.data(), static_cast<std::size_t>(k.NSLAV) + 1);
    v.MSCODE = std::span<const int>(k.MSCODE.data(), k.MSCODE.size());
    v.MSFACT = std::span<const double>(k.MSFACT.data(), k.MSFACT.size());
  }
  if (k.NPRES >= 1 && k.PRESTB.extent(1) >= k.NPRES && k.PRESTB.extent(2) >= k.NVSET + 1)
    v.PRESVL = std::span<const double>(k.PRESTB.col(k.NVSET + 1), static_cast<std::size_t>(k.NPRES));
  return v;
}

// True when s lies within e of a multiple of p, on either side. With p = 0.5, e = 0.03 and s =
// 0.98 the remainder is 0.48, and 0.48 + 0.03 passes 0.5, so the multiple 1.0 is hit. The tests
// are strict: an exact multiple with e = 0 is no hit.
bool hits_multiple(double s, double p, double e) {
  if (!(p > 0.0)) return false;  // a period that is not positive never comes round
  const double r = s - std::floor(s / p) * p;
  return r + e > p || r < e;
}

// Decides from the abscissa alone and writes nothing, but it updates lastpo and slast, so it
// should run once per output call.
OutputTimes output_times(bool& lastpo, double& slast, double hstint, std::span<const double> postin,
                         double s, double e, int code, bool dynamic, bool forceh, bool forcec) {
  OutputTimes out;
  // A complete output in a dynamic run makes the next call skip, once. A forced history does not
  // lift the skip; a forced complete output does.
  if (lastpo && !forcec) {
    lastpo = false;
    out.skip = true;
    return out;
  }
  if (hits_multiple(s, hstint, e)) {
    if (code >= 0) {
      // The tolerance is a little over half a step, so two neighbouring steps can hit the same
      // multiple. With hstint 1 and steps of 0.1, both 0.95 and 1.05 hit 1.0; the second is only
      // 0.1 of an interval past slast and is refused. The division is sound because a hit implies
      // hstint > 0.
      if (!dynamic || std::fabs(s - slast) / hstint > 0.5) {
        out.hist = true;
        slast = s;
      }
    } else {
      out.hist = true;
    }
  }
  const int n = postin.empty() ? 0 : static_cast<int>(postin[0]);
  // A single value is a period, two or more are separate abscissas: {1, 0.5} hits 0.5, 1.0, 1.5
  // and so on, while {2, 0.5, 2.0} hits only 0.5 and 2.0.
  if (n == 1 && postin.size() >= 2) {
    out.comp = hits_multiple(s, postin[1], e);
  } else if (n >= 2) {
    for (int j = 1; j <= n && j < static_cast<int>(postin.size()); ++j)
      if (std::fabs(s - postin[static_cast<std::size_t>(j)]) < e) out.comp = true;
  }
  // Forcing comes after the regular tests and leaves slast alone, so a forced history does not
  // shift the regular ones.
  if (forceh || forcec) out.hist = true;
  if (forcec) out.comp = true;
  if (dynamic) lastpo = out.comp;
  return out;
}

namespace {

template <class... Args>
void times_listing(C_INPUT& c, std::string_view edit, const Args&... values) {
  // Without a listing nothing is formatted; a stream that fails after the write is reported
  // through RUNEN2.
  if (c.listing == nullptr) return;
  veldran::write_edit(*c.listing, edit, values...);
  if (!*c.listing) RUNEN2(c, "");
}

veldran::RecordWriter& unit_writer(C_INPUT& c, int unit) {
  return c.units.at(unit, veldran::FileForm::record).records_out();
}

bool has_rotation(const NPO_DB& npo, int n) {
  // Nodes are 1-based, and a node beyond the end of ROTFLG counts as having no rotation.
  return n <= static_cast<int>(npo.ROTFLG.size()) && npo.ROTFLG(n);
}

// The rotation values of node n: in 2-D the nodal angle, in 3-D the Euler angles of the
// node's rotation matrix in radians; zero for a node without a nodal system.
int nodal_rotation(OUTPUT_STATE& st, const CTRL_DB& d, const NPO_DB& npo, int n, double ang[3]) {
  ang[0] = ang[1] = ang[2] = 0.0;
  // The return value is the number of angles for the dimension, 1 or 3, even when they are all
  // zero, so record lengths do not depend on the node.
  if (d.NDIME == 2) {
    if (has_rotation(npo, n) && npo.NODSYS.extent(1) >= 1) ang[0] = npo.NODSYS(1, n);
    return 1;
  }
  if (d.NEULR == 9 && has_rotation(npo, n) && npo.NODSYS.extent(1) >= 9) {
    for (int k = 0; k < 9; ++k) st.ROTWRK[k] = npo.NODSYS(k + 1, n);
    ANGEUL(st.ROTWRK, ang, true);
  }
  return 3;
}

// Value of a master term: equation value, prescribed value, nothing otherwise.
double master_value(const KinematicView& kin, int code, const FArray<double>& eq) {
  // A master that is itself dependent, with a code from -1 to -1000000, contributes zero: chains
  // of dependencies are not followed.
  if (code > 0) return code <= static_cast<int>(eq.size()) ? eq(code) : 0.0;
  if (code < -1000000) return kin.prescribed(code);
  return 0.0;
}

// Sum over the master terms of dependency entry k of factor x master value.
double dependent_value(const KinematicView& kin, int k, const FArray<double>& eq) {
  if (k < 1 || k > kin.NSLAV()) return 0.0;
  double sum = 0.0;
  // SLPTR holds 1-based starts: with {1, 3, 4}, entry 1 owns terms 1 and 2 and entry 2 owns term
  // 3. The extra loop bounds stop at the shorter of the code and factor arrays.
  const int last = kin.SLPTR[static_cast<std::size_t>(k)] - 1;
  for (int m = std::max(kin.SLPTR[static_cast<std::size_t>(k - 1)], 1);
       m <= last && m <= static_cast<int>(kin.MSCODE.size()) && m <= static_cast<int>(kin.MSFACT.size()); ++m)
    sum += kin.MSFACT[static_cast<std::size_t>(m - 1)] * master_value(kin, kin.MSCODE[static_cast<std::size_t>(m - 1)], eq);
  return sum;
}

// Abscissa and tolerance of the call.
void abscissa(Tarsk& t, int code, bool dynamic, const KinematicView& kin, double& s, double& e) {
  const CTRL_DB& d = t.ctrl;
  const NPO_DB& npo = t.npo;
  const double dt = d.DTIME;
  if (code >= 0 && code <= 10) {
    s = d.TTIME;
    // Half a step on each side, plus a small margin, so that rounding cannot let an output time
    // fall between two steps.
    e = dt * 1.0001 * 0.5;
  } else if (code >= 11) {
    // The code packs node and dof in decimal: 123 means node 12, dof 3. A code such as 120 gives
    // dof 0 and is stopped below.
    const int n = code / 10, k = code % 10;
    if (n > d.NPOIN || k < 1 || k > d.NDIME) RUNEND(t.c_input, "OUTDYN: check POINT and DOF of the output control");
    // The abscissa is the size of the total displacement, so travel in either direction counts
    // alike.
    s = std::fabs(npo.COORCU(k, n) - npo.COORIN(k, n));
    const int q = npo.DOFCOD(k, n);
    const FArray<double>& step = dynamic ? npo.EQVEL : npo.EQRES;
    if (q > 0) {
      // The tolerance is half the travel expected in one step: velocity times dt in a dynamic run,
      // the entry of EQRES itself in a pseudo-static one.
      e = dynamic ? std::fabs(npo.EQVEL(q)) * dt * 1.05 * 0.5 : std::fabs(npo.EQRES(q)) * 1.2 * 0.5;
    } else if (q < -1000000) {
      e = std::fabs(kin.prescribed(q)) * dt * 1.01 * 0.5;
    } else if (q <= -1) {
      e = std::fabs(dependent_value(kin, -q, step)) * dt * 1.05 * 0.5;
    } else {
      // Code 0 is neither an equation, a prescribed value nor a dependency. The tolerance is zero,
      // so even an exact multiple is no hit.
      e = 0.0;
    }
  } else {
    const int m = -code;
    if (m > t.curv.NCURV) RUNEND(t.c_input, "OUTDYN: the curve of the output control does not exist");
    s = FUNCTS(t.curv, m, d.TTIME);
    // Half the change of the curve over the coming step; on a flat stretch of the curve this is
    // zero.
    e = std::fabs(FUNCTS(t.curv, m, d.TTIME + dt) - s) * 1.0000000001 * 0.5;
  }
}

// Each block writes one record to its own unit. They share the scratch vector st.values, which
// every block using it resizes and clears first, so nothing may be kept in it from one block to
// the next.
void write_histories(Tarsk& t, double s, bool dynamic, const KinematicView& kin) {
  C_INPUT& c = t.c_input;
  const CTRL_DB& d = t.ctrl;
  OUTP_DB& o = t.outp;
  const NPO_DB& npo = t.npo;
  OUTPUT_STATE& st = t.outst;
  std::vector<double>& v = st.values;
  const int ndime = d.NDIME, ndofn = d.NDOFN;

  if (o.NRQDIS >= 1) {
    v.assign(static_cast<std::size_t>(ndofn) * o.NRQDIS, 0.0);
    for (int i = 0; i < o.NRQDIS; ++i) {
      const int n = o.NODDIS[static_cast<std::size_t>(i)];
      double* col = v.data() + static_cast<std::size_t>(i) * ndofn;
      for (int k = 1; k <= ndime; ++k) col[k - 1] = npo.COORCU(k, n) - npo.COORIN(k, n);
      if (d.NEULR > 0) {
        double ang[3];
        if (ndime == 2) {
          nodal_rotation(st, d, npo, n, ang);
          // In 2-D the angle goes to the last of the NDOFN places, after the displacements.
          col[ndofn - 1] = ang[0];
        } else {
          nodal_rotation(st, d, npo, n, ang);
          for (int k = ndime + 1; k <= ndofn && k - ndime <= 3; ++k) col[k - 1] = ang[k - ndime - 1];
        }
      }
    }
    write_hist_step(unit_writer(c, 11), s, v);
  }

  if (dynamic && o.NRQVEL >= 1) {
    v.assign(static_cast<std::size_t>(ndime) * o.NRQVEL, 0.0);
    for (int i = 0; i < o.NRQVEL; ++i) {
      const int n = o.NODVEL[static_cast<std::size_t>(i)];
      for (int k = 1; k <= ndime; ++k) {
        const int q = npo.DOFCOD(k, n);
        double val = 0.0;
        // The order of the tests matters: prescribed codes are also below -1 and would otherwise
        // be taken for entries of the dependency table.
        if (q > 0) val = npo.EQVEL(q);
        else if (q < -1000000) val = kin.prescribed(q);
        else if (q <= -1) val = dependent_value(kin, -q, npo.EQVEL);
        v[static_cast<std::size_t>(i) * ndime + (k - 1)] = val;
      }
    }
    write_hist_step(unit_writer(c, 19), s, v);
  }

  if (dynamic && o.NRQACC >= 1) {
    v.assign(static_cast<std::size_t>(ndime) * o.NRQACC, 0.0);
    for (int i = 0; i < o.NRQACC; ++i) {
      const int n = o.NODACC[static_cast<std::size_t>(i)];
      for (int k = 1; k <= ndime; ++k) {
        const int q = npo.DOFCOD(k, n);
        // Only dofs with an equation have an acceleration here; prescribed and dependent ones are
        // written as zero.
        v[static_cast<std::size_t>(i) * ndime + (k - 1)] = q > 0 ? npo.EQACC(q) : 0.0;
      }
    }
    write_hist_step(unit_writer(c, 20), s, v);
  }

  if (o.NRQINT >= 1) {
    if (o.HSTFRC.extent(1) != ndofn || o.HSTFRC.extent(2) != o.NRQINT) o.HSTFRC.allocate(ndofn, o.NRQINT);
    // The lists are used only if their size fits the present requests, one start per node and dof
    // plus an end mark. Otherwise the nodal force is written without the share of dependent dofs.
    const bool deps = kin.NSLAV() > 0 && o.SLSPTR.size() == static_cast<std::size_t>(ndofn) * o.NRQINT + 1;
    for (int i = 1; i <= o.NRQINT; ++i) {
      const int n = o.NODINT[static_cast<std::size_t>(i - 1)];
      for (int j = 1; j <= ndofn; ++j) {
        double f = npo.RESNOD(j, n);
        if (deps) {
          // Slots run over dofs first, then nodes: with NDOFN = 3 the first dof of the second
          // requested node is slot 3. The SLSPTR range is 0-based and half-open, while the term
          // numbers in SLSTRM are 1-based.
          const std::size_t slot = static_cast<std::size_t>(i - 1) * ndofn + (j - 1);
          for (int p = o.SLSPTR[slot]; p < o.SLSPTR[slot + 1]; ++p) {
            const std::size_t pp = static_cast<std::size_t>(p);
            const int m = o.SLSTRM[pp];
            const double factor = m <= static_cast<int>(kin.MSFACT.size()) ? kin.MSFACT[static_cast<std::size_t>(m - 1)] : 0.0;
            // A dependent dof passes its force to its master multiplied by the same factor that
            // gives its motion from the master.
            f += factor * npo.RESNOD(o.SLSDOF[pp], o.SLSNOD[pp]);
          }
        }
        o.HSTFRC(j, i) = f;
      }
    }
    write_hist_step(unit_writer(c, 12), s, o.HSTFRC.storage());
  }

  if (d.NCONT >= 1) {
    if (o.NRQCON >= 1) {
      v.assign(static_cast<std::size_t>(ndime) * o.NRQCON, 0.0);
      // If the contact forces are not stored in full, the record is still written, with zeros, so
      // that the number of records stays in step.
      const bool have = npo.CONFRC.extent(1) >= ndime && npo.CONFRC.extent(2) >= d.NPOIN;
      for (int i = 0; i < o.NRQCON && have; ++i) {
        const int n = o.NODCON[static_cast<std::size_t>(i)];
        for (int k = 1; k <= ndime; ++k) v[static_cast<std::size_t>(i) * ndime + (k - 1)] = npo.CONFRC(k, n);
      }
      write_hist_step(unit_writer(c, 14), s, v);
    }
    if (st.links.contact_outdy1) st.links.contact_outdy1(t, d.DTIME, s);
  }

  if (dynamic && o.IENER == 1) {
    double kt = 0.0, ka = 0.0, work = 0.0;
    for (int n = 1; n <= d.NPOIN; ++n) {
      for (int k = 1; k <= ndime; ++k) {
        const int q = npo.DOFCOD(k, n);
        // kt covers the translational dofs found through the nodes, whereas ka below runs over all
        // equations. Their difference is the rotational part: kt = 8 and ka = 10 give a total of
        // 5, of which 4 is translation and 1 rotation.
        if (q > 0) kt += npo.EQMAS(q) * npo.EQVEL(q) * npo.EQVEL(q);
      }
    }
    for (int q = 1; q <= d.NEQ; ++q) ka += npo.EQMAS(q) * npo.EQVEL(q) * npo.EQVEL(q);
    if (d.NLOAD >= 1 && npo.LODEQ.extent(2) >= d.NLOAD + 1) {
      for (int n = 1; n <= d.NPOIN; ++n) {
        for (int k = 1; k <= ndime; ++k) {
          const int q = npo.DOFCOD(k, n);
          // Total displacement times the load in column NLOAD + 1, not an integral along the path.
          if (q > 0) work += (npo.COORCU(k, n) - npo.COORIN(k, n)) * npo.LODEQ(q, d.NLOAD + 1);
        }
      }
    }
    const double ke = d.NEULR > 0 ? ka / 2.0 : kt / 2.0;
    const double kr = d.NEULR > 0 ? (ka - kt) / 2.0 : 0.0;
    const double rms = o.TOTMAS > 0.0 ? std::sqrt(kt / o.TOTMAS) : 0.0;
    double acc[6] = {};
    for (std::size_t k = 0; k < 6 && k < o.ENRGAC.size(); ++k) acc[k] = o.ENRGAC[k];
    // The ratio compares acc[0] with the balance of the other terms: acc[1] = 6, ke = 5 and acc[2]
    // = 1 give 10, and acc[0] = 9 then gives 0.1. A zero balance is reported as 0 instead of being
    // divided by.
    const double den = acc[1] + ke - acc[2];
    const double ratio = den != 0.0 ? 1.0 - acc[0] / den : 0.0;
    unit_writer(c, 15)
        .begin()
        .put_real(s)
        .put_real(ke)
        .put_real(rms)
        .put_real(d.DTIME)
        .put_real(kt / 2.0)
        .put_real(kr)
        .put_real(acc[0])
        .put_real(acc[1])
        .put_real(ratio)
        .put_real(ke - acc[2])
        .put_real(acc[4])
        .put_real(work)
        .end();
  }

  if (st.links.follower_record) st.links.follower_record(t, d.TTIME);
}

// The sequence on unit 17 is fixed: heading, ground values if IFUNC is 0, displacements, rotations
// if NEULR > 0, then velocities and accelerations in a dynamic run. The nodal records carry no
// labels, so their position alone identifies the node.
void write_complete(Tarsk& t, double s, bool dynamic) {
  C_INPUT& c = t.c_input;
  const CTRL_DB& d = t.ctrl;
  const OUTP_DB& o = t.outp;
  const NPO_DB& npo = t.npo;
  OUTPUT_STATE& st = t.outst;
  const int ndime = d.NDIME, ndofn = d.NDOFN, npoin = d.NPOIN;
  const bool table = o.IWRIT == 1;
  std::vector<double>& v = st.values;

  times_listing(c, "5X, /, /, 'Results are reported for postprocess at:', /, 10X, 'Istep= ', I8, 5X, 'Ttime= ', E15.7, /",
          d.ISTEP, d.TTIME);

  veldran::RecordWriter& f17 = unit_writer(c, 17);
  f17.begin().put_int(d.ISTEP).put_real(s).put_text(std::string_view(&o.OUTKND, 1), 1).end();
  if (d.IFUNC == 0) f17.begin().put_real(d.ground[0]).put_real(d.ground[1]).put_real(d.ground[2]).end();
  // At least three places, since the same buffer serves coordinates and all dofs of a node.
  v.resize(static_cast<std::size_t>(ndofn > 3 ? ndofn : 3));
  for (int n = 1; n <= npoin; ++n) {
    for (int k = 1; k <= ndime; ++k) v[static_cast<std::size_t>(k - 1)] = npo.COORCU(k, n) - npo.COORIN(k, n);
    f17.begin().put_reals(std::span<const double>(v.data(), static_cast<std::size_t>(ndime))).end();
  }
  if (d.NEULR > 0) {
    // Nodes without a nodal system also get a record, with zeros, to keep the node order; the
    // listing table below leaves them out.
    for (int n = 1; n <= npoin; ++n) {
      double ang[3];
      const int nv = nodal_rotation(st, d, npo, n, ang);
      f17.begin().put_reals(std::span<const double>(ang, static_cast<std::size_t>(nv))).end();
    }
  }

  if (table) {
    times_listing(c,
            "/, /, 5X, 'Displacements at time step ', I10, 5X, 'Time ', E20.11, /, 5X, 'Nnode', 3X, 'X-disp', 6X, "
            "'Y-disp', 6X, 'Z-disp', /",
            d.ISTEP, d.TTIME);
    for (int n = 1; n <= npoin; ++n) {
      for (int k = 1; k <= ndime; ++k) v[static_cast<std::size_t>(k - 1)] = npo.COORCU(k, n) - npo.COORIN(k, n);
      times_listing(c, "I10, 6E13.5", npo.LABEL(n), std::span<const double>(v.data(), static_cast<std::size_t>(ndime)));
    }
    if (d.NEULR > 0) {
      if (ndime == 2) times_listing(c, "/, /, '  Nodal angles ', /");
      else times_listing(c, "/, /, '  Nodal cartesyan systems (Euler angles in rads) ', /");
      for (int n = 1; n <= npoin; ++n) {
        if (!has_rotation(npo, n)) continue;
        double ang[3];
        nodal_rotation(st, d, npo, n, ang);
        if (ndime == 2) times_listing(c, "I7, 3X, E15.7", npo.LABEL(n), ang[0]);
        else times_listing(c, "1X, I10, 1X, 3F8.4", npo.LABEL(n), std::span<const double>(ang, 3));
      }
    }
  }

  if (dynamic) {
    for (int n = 1; n <= npoin; ++n)
      f17.begin().put_reals(std::span<const double>(npo.VELNOD.col(n), static_cast<std::size_t>(ndofn))).end();
    if (table) {
      times_listing(c, "/, /, 5X, 'Velocity at time step ', I10, 5X, 'Time ', E20.11, /", d.ISTEP, d.TTIME);
      if (ndime == 2) times_listing(c, "5X, 'Nnode', 3X, 'X-vel', 7X, 'Y-vel', 7X, 'Omega', /");
      else
        times_listing(c,
                "5X, 'Nnode', 3X, 'X-vel', 7X, 'Y-vel', 7X, 'Z-vel', 6X, 'Omega-1', 5X, 'Omega-2', 5X, 'Omega-3', /");
      for (int n = 1; n <= npoin; ++n)
        times_listing(c, "I10, 6E13.5", npo.LABEL(n),
                std::span<const double>(npo.VELNOD.col(n), static_cast<std::size_t>(ndofn)));
    }
    for (int n = 1; n <= npoin; ++n) {
      for (int k = 1; k <= ndofn; ++k) {
        const int q = npo.DOFCOD(k, n);
        v[static_cast<std::size_t>(k - 1)] = q > 0 ? npo.EQACC(q) : 0.0;
      }
      f17.begin().put_reals(std::span<const double>(v.data(), static_cast<std::size_t>(ndofn))).end();
    }
    if (table) {
      times_listing(c, "/, /, 5X, 'Acceleration at time step ', I10, 5X, 'Time ', E20.11, /", d.ISTEP, d.TTIME);
      if (ndime == 2) times_listing(c, "5X, 'Nnode', 3X, 'X-accel', 6X, 'Y-accel', 6X, 'Alpha', /");
      else
        times_listing(c,
                "5X, 'nnode', 3X, 'X-accel', 6X, 'Y-accel', 6X, 'Z-accel', 6X, 'Alpha-1', 6X, 'Alpha-2', 6X, "
                "'Alpha-3', /");
      for (int n = 1; n <= npoin; ++n) {
        for (int k = 1; k <= ndofn; ++k) {
          const int q = npo.DOFCOD(k, n);
          v[static_cast<std::size_t>(k - 1)] = q > 0 ? npo.EQACC(q) : 0.0;
        }
        times_listing(c, "I10, 6E13.5", npo.LABEL(n), std::span<const double>(v.data(), static_cast<std::size_t>(ndofn)));
      }
    }
  }

  if (d.NCONT >= 1 && st.links.contact_outdy2) st.links.contact_outdy2(t, d.DTIME, s);
  if (table) times_listing(c, "/, 10X, 'Stresses ', /");
}

void flush_unit(C_INPUT& c, int unit) {
  // A unit that is not in the table is passed over, not opened.
  if (veldran::Unit* u = c.units.find(unit)) u->flush();
}

}  // namespace

// Computes the abscissa, decides what is due, checks the state and then writes histories, complete
// results and element results in that order. A linked kinematics function takes precedence over
// the view of the stored tables.
void OUTDYN(Tarsk& t, bool forceh, bool forcec, int code) {
  C_INPUT& c = t.c_input;
  OUTPUT_STATE& st = t.outst;
  const bool dynamic = !t.ctrl.PSEUDO_STATIC;
  const KinematicView kin = st.links.kinematics ? st.links.kinematics(t) : kinematic_view(t.kinc);
  double s = 0.0, e = 0.0;
  abscissa(t, code, dynamic, kin, s, e);
  const OutputTimes when =
      output_times(t.outp.LASTPO, st.SLAST, t.outp.HSTINT, t.outp.POSTIN, s, e, code, dynamic, forceh, forcec);
  // By now the decision has already cleared LASTPO, so the following call is judged normally.
  if (when.skip) return;
  // Nothing is written from a state that is no longer finite.
  if (when.hist || when.comp) check_finite_state(t);
  // Failures of the record and unit layers while writing or flushing end in RUNEN2, the same path
  // as a failed listing.
  try {
    if (when.hist) write_histories(t, s, dynamic, kin);
    if (when.comp) write_complete(t, s, dynamic);
    if (!when.hist && !when.comp) return;
    if (st.links.elements_outdyn) st.links.elements_outdyn(t, t.ctrl.DTIME, s, when.hist, when.comp);
    if (t.outp.IWRIT == 1 && c.listing != nullptr && !c.listing->flush()) RUNEN2(c, "");
    if (when.comp) {
      // Results are flushed before the message appears and before DEL_OLD_FILES runs, so buffered
      // data has been handed on by then.
      flush_unit(c, 16);
      flush_unit(c, 17);
      if (c.console != nullptr) veldran::write_edit(*c.console, "5X, 'Results have been reported for postprocess'");
      DEL_OLD_FILES(c, 0);
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  } catch (const veldran::UnitError&) {
    RUNEN2(c, "");
  }
}

}  // namespace tarsk
