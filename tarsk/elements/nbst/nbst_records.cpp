// NBST sets in a run: lumped and fictitious masses, the critical time increment, the mesh and
// results records, the restart block and the node list of a set.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "driver/tarsk.hpp"
#include "elements/lbst/lbst_io.hpp"
#include "elements/lbst/shell_outdyn.hpp"
#include "elements/lbst/shell_triangle_sets.hpp"
#include "elements/nbst/nbst_io.hpp"
#include "input/fatal_stops.hpp"
#include "materials/mat_db.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace {

const double* corner(const double* coord, int n) { return coord + 3 * static_cast<std::ptrdiff_t>(n - 1); }

}  // namespace

void LUMA13(const ELE13_SET& set, const MAT_DBA& mdb, FArray<double>& mass, double& total) {
  shell_triangle_mass(set.elems, mdb, mass, total);
}

int DELT13(const ELE13_SET& set, const MAT_DBA& mdb, double mscale, const double* coord, double& dtmin) {
  if (set.elems.empty()) return -1;
  double lam[3] = {0.0, 0.0, 0.0}, dfac = 1.0;
  int isec = -1;
  ShellRateSection r;
  int p = 0;
  for (const ELE13_ELM& e : set.elems) {
    if (e.isec != isec) {
      isec = e.isec;
      shell_rate_section(mdb.section_at(isec), mscale, true, r);
    }
    const double* x[3];
    for (int k = 0; k < 3; ++k) x[k] = corner(coord, e.lnods[static_cast<std::size_t>(k)]);
    double el[3] = {0.0, 0.0, 0.0}, ed = 1.0;
    shell_triangle_rates(r, x, e.cd.data(), e.cd.data() + 3, e.thick_ratio, el, ed);
    // A degenerate element has no estimate: it stops the run rather than stepping with zero.
    if (!std::isfinite(el[0]) || !std::isfinite(el[1]) || !std::isfinite(el[2]) || !std::isfinite(ed)) return p;
    for (int k = 0; k < 3; ++k) lam[k] = std::max(lam[k], el[k]);
    if (r.iso) dfac = std::max(dfac, ed);
    ++p;
  }
  const double l = std::max(lam[0], std::max(lam[1], lam[2]));
  double dt = std::sqrt(2.0 / l);
  if (dfac > 1.0) dt /= dfac;
  dtmin = std::min(dtmin, dt);
  return -1;
}

void SLUM13(const ELE13_SET& set, const MAT_DBA& mdb, const double* coord, double dtscal, FArray<double>& fmass) {
  int isec = -1;
  ShellRateSection r;
  for (const ELE13_ELM& e : set.elems) {
    if (e.isec != isec) {
      isec = e.isec;
      shell_rate_section(mdb.section_at(isec), 1.0, false, r);
    }
    const double* x[3];
    for (int k = 0; k < 3; ++k) x[k] = corner(coord, e.lnods[static_cast<std::size_t>(k)]);
    double el[3] = {0.0, 0.0, 0.0}, ed = 1.0;
    shell_triangle_rates(r, x, e.cd.data(), e.cd.data() + 3, e.thick_ratio, el, ed);
    const double lam = std::max(el[0], std::max(el[1], el[2]));
    double q = 2.0 * dtscal * dtscal / lam;
    if (ed > 1.0) q /= ed * ed;
    const double m = e.area / q * r.h / 3.0;
    for (int k = 0; k < 3; ++k)
      for (int d = 1; d <= 3; ++d) fmass(d, e.lnods[static_cast<std::size_t>(k)]) += m;
  }
}

void MASE13(C_INPUT& c, ELE13_SET& set, const MAT_DBA& mdb, veldran::RecordWriter& f17, const HistoryOpener& open_history) {
  try {
    const SECT_RECORD* s = set.elems.empty() ? nullptr : &mdb.section_at(set.elems.front().isec);
    // The converter reads NBST blocks under the LBST code, with the local-axis code last.
    shell_mesh_head(f17, 14, set.NELEM, set.SNAME, 3, s, set.local_axis);
    for (const ELE13_ELM& e : set.elems) {
      std::array<int, 6> nodes = e.lnods;
      for (int& n : nodes) n = std::max(n, 0);
      f17.begin().put_int(e.isec).put_ints(nodes).end();
    }
    for (const ELE13_ELM& e : set.elems) f17.begin().put_real(set.angle + e.angle).end();
    if (set.NREQS >= 1) shell_history_head(open_history(set.HUNIT), 13, set.SNAME, set.REQPT);
  } catch (const veldran::RecordError&) {
    RUNEN2(c, " error while writing to the disk");
  }
}

void OUTD13(C_INPUT& c, ELE13_SET& set, const MAT_DBA& mdb, bool history_due, bool results_due, int iwrit,
            double abscissa, veldran::RecordWriter& f16, veldran::RecordWriter* hist) {
  shell_outdyn(c, set, mdb, history_due, results_due, iwrit, abscissa, f16, hist, "OUTD13");
}

void NODS13(const ELE13_SET& set, const int* labels, std::size_t npoin, std::vector<int>& list) {
  shell_triangle_nodes(set.elems, labels, npoin, list);
}

void DUMP13(C_INPUT& c, const ELE13_SET& set, const MAT_DBA& mdb, veldran::RecordWriter& w) {
  try {
    w.begin().put_text("ELSET ", 6).end();
    w.begin().put_text("NBST  ", 6).put_text(set.SNAME, 30).end();
    w.begin().put_int(set.NELEM).end();
    w.begin()
        .put_int(set.NELEM)
        .put_int(set.NREQS)
        .put_int(set.HUNIT)
        .put_int(set.nbranch)
        .put_logical(set.large)
        .put_logical(set.patch_done)
        .put_logical(set.start_done)
        .put_int(set.init_pending)
        .put_real(set.angle)
        .put_int(set.shear)
        .put_int(set.local_axis)
        .end();
    for (const ELE13_BRANCH& br : set.branches) {
      w.begin().put_int(br.nmemb).end();
      w.begin().put_ints(br.lnods).put_reals(br.wa).put_reals(br.bmat).put_reals(br.bvec).end();
    }
    int j = 0;
    for (const ELE13_ELM& e : set.elems) {
      ++j;
      const int nvar = e.gauss >= 0 ? e.nvar : 0;
      const int ncol = nvar > 0 ? lbst_table_columns(mdb.section_at(e.isec)) : 0;
      w.begin().put_int(e.NUMEL).put_int(e.isec).put_ints(e.lnods).put_ints(e.lside).put_int(nvar).put_int(ncol).end();
      w.begin().put_real(e.area).put_real(e.thick_ratio).put_real(e.angle).put_reals(e.cd).put_reals(e.cd_side);
      w.put_reals(e.cd_patch).put_reals(e.angle0).put_reals(e.side_weight).put_reals(e.side_factor).put_reals(e.strain0);
      w.put_reals(std::span<const double>(set.elem_res.data() + 10 * static_cast<std::size_t>(j - 1), 10));
      for (const bool b : e.same_sec) w.put_logical(b);
      w.end();
      if (nvar >= 1)
        w.begin()
            .put_reals(std::span<const double>(set.gauss_pool.data() + e.gauss,
                                               static_cast<std::size_t>(nvar) * static_cast<std::size_t>(ncol)))
            .end();
    }
    if (set.NREQS >= 1) w.begin().put_ints(set.REQPT).end();
    if (set.shear == -1) {
      w.begin().put_int(static_cast<int>(set.node_weight.size())).end();
      w.begin().put_reals(set.node_weight).end();
      w.begin().put_ints(set.node_index).end();
    }
    dump_tie_starts(w, set.proj_start);
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

void REST13(Tarsk& t, ELE13_SET& set, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  const MAT_DBA& mdb = t.mat;
  const int npoin = t.ctrl.NPOIN;
  auto bad = [&](const char* what) { bad_restart_record(c, r, "REST13", what); };
  set.elems.clear();
  set.branches.clear();
  set.gauss_pool.clear();
  set.elem_res.clear();
  // Nothing is sized by the counts of the file before the records that hold them are read.
  for (int b = 1; b <= set.nbranch; ++b) {
    next_restart_record(c, r, "REST13", 4, "bad branching-side record");
    ELE13_BRANCH br;
    br.nmemb = r.get_int();
    const int m = br.nmemb;
    if (m < 3 || m > set.NELEM) bad("bad branching-side record");
    const std::size_t mm = static_cast<std::size_t>(m);
    next_restart_record(c, r, "REST13", 4 * (mm + 2) + 8 * (mm + mm * mm + 3 * mm), "bad branching-side record");
    br.lnods.resize(mm + 2);
    br.wa.resize(mm);
    br.bmat.resize(mm * mm);
    br.bvec.resize(3 * mm);
    r.get_ints(br.lnods);
    r.get_reals(br.wa);
    r.get_reals(br.bmat);
    r.get_reals(br.bvec);
    for (const int n : br.lnods)
      if (n == 0 || n > npoin || n < -npoin) bad("node number out of range");
    // Only the members' far nodes carry a sign (their sense along the side); the side's own two
    // nodes are node numbers.
    if (br.lnod(-1) < 1 || br.lnod(0) < 1) bad("node number out of range");
    br.wb.assign(mm, 0.0);
    br.bnod.assign(3 * (mm + 2), 0.0);
    set.branches.push_back(std::move(br));
  }
  for (int j = 1; j <= set.NELEM; ++j) {
    ELE13_ELM e;
    next_restart_record(c, r, "REST13", 4 * 13, "bad element record");
    e.NUMEL = r.get_int();
    e.isec = r.get_int();
    r.get_ints(e.lnods);
    r.get_ints(e.lside);
    const int nvar = r.get_int(), ncol = r.get_int();
    if (e.isec < 1 || e.isec > mdb.NSECS) bad("section position out of range");
    const SECT_RECORD& s = mdb.section_at(e.isec);
    if (s.SECTYP != SECTYP_SHELL2 && s.SECTYP != SECTYP_SHELL3) bad("section is not a SHELL2 or SHELL3 section");
    for (int k = 0; k < 6; ++k) {
      const int n = e.lnods[static_cast<std::size_t>(k)];
      if (k < 3 ? n < 1 || n > npoin : n > npoin || n < -set.NELEM) bad("node number out of range");
    }
    for (int l : e.lside)
      if (l > set.NELEM || l < -set.nbranch) bad("neighbour position out of range");
    if (nvar != 0 && (nvar != lbst_table_rows(s) || ncol != lbst_table_columns(s))) bad("internal variables do not fit the section");
    next_restart_record(c, r, "REST13", 8 * (3 + 6 + 18 + 24 + 9 + 6 + 10) + 4 * 3, "bad element record");
    e.area = r.get_real();
    e.thick_ratio = r.get_real();
    e.angle = r.get_real();
    r.get_reals(e.cd);
    r.get_reals(e.cd_side);
    r.get_reals(e.cd_patch);
    r.get_reals(e.angle0);
    r.get_reals(e.side_weight);
    r.get_reals(e.side_factor);
    r.get_reals(e.strain0);
    set.elem_res.resize(10 * static_cast<std::size_t>(j));
    r.get_reals(std::span<double>(set.elem_res.data() + 10 * static_cast<std::size_t>(j - 1), 10));
    for (std::size_t k = 0; k < 3; ++k) e.same_sec[k] = r.get_logical();
    // The branching record of a side on which the element is member j.
    for (int i = 0; i < 3; ++i) {
      const int mj = -e.lnods[static_cast<std::size_t>(3 + i)];
      if (mj <= 0) continue;
      for (std::size_t b = 0; b < set.branches.size(); ++b) {
        const ELE13_BRANCH& br = set.branches[b];
        if (mj <= br.nmemb && std::abs(br.lnod(mj)) == e.lnods[static_cast<std::size_t>(i)]) {
          e.branch[static_cast<std::size_t>(i)] = static_cast<int>(b);
          break;
        }
      }
      if (e.branch[static_cast<std::size_t>(i)] < 0) bad("branching side not found");
    }
    read_restart_table(c, r, "REST13", set, e, nvar, ncol);
    set.elems.push_back(e);
  }
  read_restart_requests(c, r, "REST13", set);
  if (set.shear == -1) {
    next_restart_record(c, r, "REST13", 4, "bad node-weight record");
    const int n = r.get_int();
    if (n < 0 || n > npoin) bad("bad node-weight record");
    next_restart_record(c, r, "REST13", 8 * static_cast<std::size_t>(n), "bad node-weight record");
    set.node_weight.resize(static_cast<std::size_t>(n));
    r.get_reals(set.node_weight);
    next_restart_record(c, r, "REST13", 4 * static_cast<std::size_t>(npoin), "bad node-index record");
    set.node_index.resize(static_cast<std::size_t>(npoin));
    r.get_ints(set.node_index);
    for (const int k : set.node_index)
      if (k < 0 || k > n) bad("bad node-index record");
    set.node_vec.assign(3 * static_cast<std::size_t>(n), 0.0);
  }
  rest_tie_starts(c, r, "REST13", 24 * set.elems.size(), set.proj_start);
}

}  // namespace tarsk
