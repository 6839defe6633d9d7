// BSQ sets in a run: lumped masses, the critical time increment and the restart block.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <span>

#include "elements/bsq/bsq_io.hpp"
#include "elements/shell_kernels/shell_vectors.hpp"
#include "elements/shell_sets/shell_records.hpp"
#include "elements/shell_sets/shell_tables.hpp"
#include "input/fatal_stops.hpp"
#include "materials/mat_db.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

// Gives a BSQ set its nodal masses and stable time step, and carries its state through a restart.
// LUMA25 and DELT25 loop over the elements and look up section data again only when the section
// changes. DUMP25 and REST25 are a pair: fields are read back in the order they were written, so a
// change to one needs the same change in the other. REST25 also checks node numbers, neighbours
// and branch links before they are used as indices.
void LUMA25(const ELE25_SET& set, const MAT_DBA& mdb, FArray<double>& mass, double& total) {
  int isec = -1;
  double mu = 0.0;
  for (const ELE25_ELM& e : set.elems) {
    if (e.isec != isec) {
      isec = e.isec;
      const SECT_RECORD& s = mdb.section_at(isec);
      // Mass per unit area: density times thickness for SHELL2 sections, a stored section value
      // otherwise.
      mu = s.SECTYP == SECTYP_SHELL2 ? s.MAT->PROPE(5) * s.RPROP(1) : s.RPROP(5);
    }
    const double m = mu * e.area[0];
    for (int k = 0; k < 4; ++k) {
      // A corner takes half the weights of the two side points next to it.
      const double share = m * (e.area[static_cast<std::size_t>(k + 1)] + e.area[static_cast<std::size_t>((k + 3) % 4 + 1)]) / 2.0;
      // Adds to what is there, because nodes are shared between elements and other sets may
      // contribute.
      for (int d = 1; d <= 3; ++d) mass(d, e.lnods[static_cast<std::size_t>(k)]) += share;
    }
    total += m;
  }
}

// Lowers dtmin to the set's smallest estimate and returns -1, or returns the zero-based position
// of the first element without a usable estimate and leaves dtmin alone. The loop compares squared
// times and takes one root at the end. Since mscale multiplies the density, a factor of 4 doubles
// the estimate.
int DELT25(const ELE25_SET& set, const MAT_DBA& mdb, double mscale, const double* coord, double& dtmin) {
  double tau = 1e+20;
  int isec = -1;
  bool iso = false;
  double h2 = 0.0, h6 = 0.0, c2 = 0.0, d11 = 0.0, d22 = 0.0, dm = 0.0;
  int p = 0;
  for (const ELE25_ELM& e : set.elems) {
    if (e.isec != isec) {
      isec = e.isec;
      const SECT_RECORD& s = mdb.section_at(isec);
      const double h = s.RPROP(1);
      h2 = h * h;
      h6 = h2 * h2 * h2;
      iso = s.SECTYP == SECTYP_SHELL2 && s.MAT != nullptr && (s.MAT->MATYPE == 1 || s.MAT->MATYPE == 6);
      if (iso) {
        const double nu = s.MAT->PROPE(2);
        // Squared plane-stress wave speed, so a squared length divided by it is a squared time.
        c2 = s.MAT->PROPE(1) / (s.MAT->PROPE(5) * mscale * (1.0 - nu * nu));
      } else {
        const bool shell2 = s.SECTYP == SECTYP_SHELL2;
        const double m = shell2 ? 0.75 * s.MAT->PROPE(5) * h * mscale : 0.75 * s.RPROP(5) * mscale;
        d11 = s.RPROP(shell2 ? 5 : 6) / m;
        d22 = s.RPROP(shell2 ? 7 : 9) / m;
        dm = 2.0 * (shell2 ? s.RPROP(6) + s.RPROP(8) : s.RPROP(7) + s.RPROP(11)) / m;
      }
    }
    const double* x[4];
    for (int k = 0; k < 4; ++k) x[k] = coord + 3 * static_cast<std::ptrdiff_t>(e.lnods[static_cast<std::size_t>(k)] - 1);
    double side[4][3], l2[4];
    for (int i = 0; i < 4; ++i) {
      for (int d = 0; d < 3; ++d) side[i][d] = x[(i + 1) % 4][d] - x[i][d];
      l2[i] = dot3(side[i], side[i]);
    }
    double cand = 0.0;
    if (iso) {
      double lm2 = std::min(std::min(l2[0], l2[1]), std::min(l2[2], l2[3]));
      // Sides shorter than the thickness: the bending limit, in the same units as the length.
      if (lm2 < h2) lm2 = lm2 * lm2 / h2;
      cand = lm2 / c2;
    } else {
      cand = 1e+20;
      for (int i = 0; i < 4; ++i) {
        double t1[3] = {0, 0, 0}, t2[3] = {0, 0, 0};
        for (int k = 0; k < 4; ++k)
          for (int d = 0; d < 3; ++d) {
            t1[d] += e.cdv(k, 0, i + 1) * x[k][d];
            t2[d] += e.cdv(k, 1, i + 1) * x[k][d];
          }
        // Components of the side along the two local directions. A side of length L along the
        // first, with unit t1, has a = L and b = 0, and v reduces to L * L / d11.
        const double a = dot3(t1, side[i]), b = dot3(t2, side[i]);
        const double l6 = l2[i] * l2[i] * l2[i];
        double v = l6 / (a * a * a * a * d11 + a * a * b * b * dm + b * b * b * b * d22);
        // The power 0.3333 brings the sixth power of the length back to about its square, giving
        // the same thin-side reduction as the isotropic branch.
        if (l6 < h6) v = v * std::pow(l6, 0.3333) / h2;
        // Tested before std::min, which would keep the old cand when v is NaN and so hide the bad
        // side.
        if (!(v > 0.0) || !std::isfinite(v)) return p;
        cand = std::min(cand, v);
      }
    }
    // A degenerate element has no estimate: it stops the run rather than stepping with zero.
    if (!(cand > 0.0) || !std::isfinite(cand)) return p;
    tau = std::min(tau, cand);
    ++p;
  }
  // An empty set leaves tau at 1e+20, which limits dtmin to 1e+10.
  dtmin = std::min(dtmin, std::sqrt(tau));
  return -1;
}

}  // namespace tarsk

namespace tarsk {

// Writes the member count of a branch in a record of its own, so that REST25 knows the size of the
// next record before it reads it.
void DUMP25(C_INPUT& c, const ELE25_SET& set, const MAT_DBA& mdb, veldran::RecordWriter& w) {
  shell_dump_set(
      c, set, mdb, w, "BSQ   ",
      [&](veldran::RecordWriter& o) {
        shell_put_header(o, set).put_real(set.stab_mem).put_real(set.stab_bend).end();
        for (const ELE25_BRANCH& b : set.branches) {
          o.begin().put_int(b.nmemb).end();
          o.begin().put_ints(b.lnods).put_reals(b.wa).put_reals(b.bmat).put_reals(b.bmat4).end();
        }
      },
      [&](veldran::RecordWriter& o, const ELE25_ELM& e, int j) {
        o.begin().put_reals(e.area).put_real(e.thick_ratio).put_real(e.angle).put_reals(e.cd).put_reals(e.cd_side);
        o.put_reals(e.side_normal).put_reals(e.angle0).put_reals(e.side_factor).put_reals(e.side_angle);
        o.put_reals(e.curv0).put_reals(e.metric).put_reals(e.curv).put_reals(restart_results(set, j)).end();
      },
      [](veldran::RecordWriter&) {});
}

namespace {

// Whether side I of element E is the member that its patch entry names in record BR: the
// same side nodes, its far nodes and its sense along the side.
bool is_member(const ELE25_BRANCH& br, const ELE25_ELM& e, int i) {
  // Undoes the -j that NGHB25 put in the patch slot; the range test must come before j is used as
  // an index.
  const int j = -e.lnods[static_cast<std::size_t>(2 * i + 4)];
  if (j < 1 || j > br.nmemb) return false;
  auto own = [&](int q) { return e.lnods[static_cast<std::size_t>((i + q) % 4)]; };
  // Far nodes are stored negated for a side that runs from its higher to its lower node, so the
  // comparison needs the same sign.
  const int sg = own(0) < own(1) ? 1 : -1;
  return std::min(own(0), own(1)) == br.lnod(-1) && std::max(own(0), own(1)) == br.lnod(0) &&
         br.lnod(2 * j - 1) == sg * own(2) && br.lnod(2 * j) == sg * own(3);
}

}  // namespace

// Expects set.nbranch to be set already, and reads branch records first because the element checks
// look into them.
void REST25(Tarsk& t, ELE25_SET& set, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  const MAT_DBA& mdb = t.mat;
  const int npoin = t.ctrl.NPOIN;
  auto bad = [&](const char* what) { bad_restart_record(c, r, "REST25", what); };
  set.branches.clear();
  // Nothing is sized by the counts of the file before the records that hold them are read.
  for (int b = 1; b <= set.nbranch; ++b) {
    next_restart_record(c, r, "REST25", 4, "bad branching record");
    const int m = r.get_int();
    next_restart_record(c, r, "REST25");
    // Held as a double so that squaring a huge count from the file cannot overflow an int.
    const double mm = m;
    // An element has four sides, hence the upper limit on m. For m = 3 the record must have 4 * 8
    // + 8 * (3 + 45) = 416 bytes; the test comes before size_for allocates anything.
    if (m < 3 || m > 4 * set.NELEM || static_cast<double>(r.record_size()) != 4.0 * (2.0 * mm + 2.0) + 8.0 * (mm + 5.0 * mm * mm))
      bad("bad branching record");
    ELE25_BRANCH br;
    br.size_for(m);
    r.get_ints(br.lnods);
    r.get_reals(br.wa);
    r.get_reals(br.bmat);
    r.get_reals(br.bmat4);
    // The strict order matches the lower-node-first rule of NGHB25 and also rejects a junction
    // with equal ends.
    if (br.lnod(-1) < 1 || br.lnod(-1) >= br.lnod(0) || br.lnod(0) > npoin) bad("node number out of range");
    for (int j = 1; j <= 2 * m; ++j)
      if (br.lnod(j) == 0 || br.lnod(j) > npoin || br.lnod(j) < -npoin) bad("node number out of range");
    set.branches.push_back(std::move(br));
  }
  shell_rest_elements(c, r, "REST25", set, [&](ELE25_ELM& e, int j) {
    const auto [nvar, ncol] = get_element_head(c, r, "REST25", e);
    const SECT_RECORD& s = restart_shell_section(c, r, mdb, e.isec, "REST25");
    for (int k = 0; k < 12; ++k) {
      const int n = e.lnods[static_cast<std::size_t>(k)];
      // Own nodes must be real nodes; the patch slots may also hold 0 for no neighbour or a
      // negative member number.
      if (n < (k < 4 ? 1 : -2 * set.NELEM) || n > npoin) bad("node number out of range");
    }
    for (int i = 0; i < 4; ++i) {
      const int l = e.lside[static_cast<std::size_t>(i)];
      if (l < -set.nbranch || l > set.NELEM) bad("neighbour position out of range");
      const int mj = e.lnods[static_cast<std::size_t>(2 * i + 4)];
      // A branch side must be negative in both tables, with the same member number in its two
      // slots.
      if ((l < 0) != (mj < 0) || (mj < 0 && e.lnods[static_cast<std::size_t>(2 * i + 5)] != mj))
        bad("branching side does not match its record");
      // A neighbour across the side gives both its far nodes, and the patch reads both.
      if (mj > 0 && e.lnods[static_cast<std::size_t>(2 * i + 5)] < 1) bad("node number out of range");
      if (l >= 0) continue;
      if (!is_member(set.branches[static_cast<std::size_t>(-l - 1)], e, i)) bad("branching side does not match its record");
      // Derived from lside instead of read: -3 gives record index 2.
      e.branch[static_cast<std::size_t>(i)] = -l - 1;
    }
    check_restart_table(c, r, s, nvar, ncol, "REST25");
    // The terms follow the reads below: area, thickness ratio with angle, cd, cd_side, side
    // normals, three sets of four side values, three sets of three strains and ten results. That
    // makes 182 reals or 1456 bytes, and a new field must be added here too.
    next_restart_record(c, r, "REST25", 8 * (5 + 2 + 72 + 64 + 8 + 12 + 9 + 10), "bad element record");
    r.get_reals(e.area);
    e.thick_ratio = r.get_real();
    e.angle = r.get_real();
    r.get_reals(e.cd);
    r.get_reals(e.cd_side);
    r.get_reals(e.side_normal);
    r.get_reals(e.angle0);
    r.get_reals(e.side_factor);
    r.get_reals(e.side_angle);
    r.get_reals(e.curv0);
    r.get_reals(e.metric);
    r.get_reals(e.curv);
    r.get_reals(restart_results_in(set, j));
    return std::pair{nvar, ncol};
  });
  rest_tie_starts(c, r, "REST25", 32 * set.elems.size(), set.proj_start);
}

}  // namespace tarsk
