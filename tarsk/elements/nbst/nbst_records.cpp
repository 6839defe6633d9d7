// NBST sets in a run: lumped and fictitious masses, the critical time increment, the mesh and
// results records, the restart block and the node list of a set.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "elements/nbst/nbst_io.hpp"
#include "elements/shell_sets/shell_outdyn.hpp"
#include "elements/shell_sets/shell_records.hpp"
#include "elements/shell_sets/shell_tables.hpp"
#include "input/fatal_stops.hpp"
#include "materials/mat_db.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace {

// Node numbers are one-based with three coordinates each, so N must be at least 1; the 0 or
// negative entries of the patch places must not be passed.
const double* corner(const double* coord, int n) { return coord + 3 * static_cast<std::ptrdiff_t>(n - 1); }

}  // namespace

void LUMA13(const ELE13_SET& set, const MAT_DBA& mdb, FArray<double>& mass, double& total) {
  shell_triangle_mass(set.elems, mdb, mass, total);
}

// The six shape derivatives in cd are handed over as two rows of three, one per local axis, as
// SLUM13 does too.
int DELT13(const ELE13_SET& set, const MAT_DBA& mdb, double mscale, const double* coord, double& dtmin) {
  return shell_triangle_increment(set, mdb, mscale, coord, dtmin, [](int, const ELE13_ELM& e) {
    return ShellTriangleShape{e.cd.data(), e.cd.data() + 3, e.thick_ratio};
  });
}

// Adds to FMASS, without clearing it first, the nodal mass that goes with the time increment
// DTSCAL. Each element gives the same mass to its three own nodes in all three translations; the
// patch nodes across its sides receive nothing from it.
void SLUM13(const ELE13_SET& set, const MAT_DBA& mdb, const double* coord, double dtscal, FArray<double>& fmass) {
  int isec = -1;
  ShellRateSection r;
  for (const ELE13_ELM& e : set.elems) {
    // The section data are recomputed only when the section changes from one element to the next;
    // -1 forces the first computation.
    if (e.isec != isec) {
      isec = e.isec;
      shell_rate_section(mdb.section_at(isec), 1.0, false, r);
    }
    const double* x[3];
    for (int k = 0; k < 3; ++k) x[k] = corner(coord, e.lnods[static_cast<std::size_t>(k)]);
    double el[3] = {0.0, 0.0, 0.0}, ed = 1.0;
    shell_triangle_rates(r, x, e.cd.data(), e.cd.data() + 3, e.thick_ratio, el, ed);
    const double lam = std::max(el[0], std::max(el[1], el[2]));
    // The mass grows with the largest rate and with the inverse square of the increment. With lam
    // = 8 and dtscal = 0.5, q is 0.0625, and area 3 with r.h = 0.5 gives 8 per node; ed = 2
    // divides q by 4 and raises that to 32.
    double q = 2.0 * dtscal * dtscal / lam;
    if (ed > 1.0) q /= ed * ed;
    const double m = e.area / q * r.h / 3.0;
    for (int k = 0; k < 3; ++k)
      for (int d = 1; d <= 3; ++d) fmass(d, e.lnods[static_cast<std::size_t>(k)]) += m;
  }
}

void MASE13(C_INPUT& c, ELE13_SET& set, const MAT_DBA& mdb, veldran::RecordWriter& f17, const HistoryOpener& open_history) {
  // The converter reads NBST blocks under the LBST code, with the local-axis code last; the
  // far nodes of branching sides are written as 0.
  shell_mesh_block(c, set, mdb, f17, open_history, 14, 13, 3, set.local_axis, [](veldran::RecordWriter& w, const ELE13_ELM& e) {
    // Works on a copy, since the negative member numbers must stay in the set: patch places 12,
    // -2, 0 are written as 12, 0, 0.
    std::array<int, 6> nodes = e.lnods;
    for (int& n : nodes) n = std::max(n, 0);
    w.put_ints(nodes);
  });
}

void OUTD13(C_INPUT& c, ELE13_SET& set, const MAT_DBA& mdb, bool history_due, bool results_due, int iwrit,
            double abscissa, veldran::RecordWriter& f16, veldran::RecordWriter* hist) {
  shell_outdyn(c, set, mdb, history_due, results_due, iwrit, abscissa, f16, hist, "OUTD13");
}

void NODS13(const ELE13_SET& set, const int* labels, std::size_t npoin, std::vector<int>& list) {
  set_node_labels(set, labels, npoin, list, 3);
}

// The order and widths of the items must match what REST13 reads. The members' shares wb and the
// derivatives bnod are left out, as BRAN13 forms them from the current coordinates.
void DUMP13(C_INPUT& c, const ELE13_SET& set, const MAT_DBA& mdb, veldran::RecordWriter& w) {
  shell_dump_set(
      c, set, mdb, w, "NBST  ",
      [&](veldran::RecordWriter& o) {
        shell_put_header(o, set).put_int(set.shear).put_int(set.local_axis).end();
        for (const ELE13_BRANCH& br : set.branches) {
          // The member count has a record of its own, so that the reader can check it before
          // sizing the arrays of the next record.
          o.begin().put_int(br.nmemb).end();
          o.begin().put_ints(br.lnods).put_reals(br.wa).put_reals(br.bmat).put_reals(br.bvec).end();
        }
      },
      [&](veldran::RecordWriter& o, const ELE13_ELM& e, int j) {
        // The index e.branch is not among these items; REST13 finds it again from the member
        // numbers.
        o.begin().put_real(e.area).put_real(e.thick_ratio).put_real(e.angle).put_reals(e.cd).put_reals(e.cd_side);
        o.put_reals(e.cd_patch).put_reals(e.angle0).put_reals(e.side_weight).put_reals(e.side_factor).put_reals(e.strain0);
        o.put_reals(restart_results(set, j));
        for (const bool b : e.same_sec) o.put_logical(b);
        o.end();
      },
      [&](veldran::RecordWriter& o) {
        if (set.shear != -1) return;
        o.begin().put_int(static_cast<int>(set.node_weight.size())).end();
        o.begin().put_reals(set.node_weight).end();
        o.begin().put_ints(set.node_index).end();
      });
}

// Expects the set's header values (nbranch, NELEM, shear) to be in place already. The branching
// sides come before the elements, because each element is matched against them as it is read.
void REST13(Tarsk& t, ELE13_SET& set, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  const MAT_DBA& mdb = t.mat;
  const int npoin = t.ctrl.NPOIN;
  auto bad = [&](const char* what) { bad_restart_record(c, r, "REST13", what); };
  set.branches.clear();
  // Nothing is sized by the counts of the file before the records that hold them are read.
  for (int b = 1; b <= set.nbranch; ++b) {
    next_restart_record(c, r, "REST13", 4, "bad branching-side record");
    ELE13_BRANCH br;
    br.nmemb = r.get_int();
    const int m = br.nmemb;
    // TOAR13 makes a branching side only from three members up. The upper limit also bounds the m
    // * m matrix allocated below.
    if (m < 3 || m > set.NELEM) bad("bad branching-side record");
    const std::size_t mm = static_cast<std::size_t>(m);
    // Four bytes per integer and eight per real: with three members this is 4 * 5 + 8 * (3 + 9 +
    // 9) = 188 bytes.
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
    // Not in the record, so these are only given their size here, filled with zeros.
    br.wb.assign(mm, 0.0);
    br.bnod.assign(3 * (mm + 2), 0.0);
    set.branches.push_back(std::move(br));
  }
  shell_rest_elements(c, r, "REST13", set, [&](ELE13_ELM& e, int j) {
    const auto [nvar, ncol] = get_element_head(c, r, "REST13", e);
    const SECT_RECORD& s = restart_shell_section(c, r, mdb, e.isec, "REST13");
    for (int k = 0; k < 6; ++k) {
      const int n = e.lnods[static_cast<std::size_t>(k)];
      // Own nodes must be real node numbers. A patch place may also be 0 for a free side or a
      // negated member number, which cannot go below -NELEM.
      if (k < 3 ? n < 1 || n > npoin : n > npoin || n < -set.NELEM) bad("node number out of range");
    }
    // Positive values are neighbour positions, negative ones branching-side numbers, hence the two
    // different limits.
    for (int l : e.lside)
      if (l > set.NELEM || l < -set.nbranch) bad("neighbour position out of range");
    check_restart_table(c, r, s, nvar, ncol, "REST13");
    // The terms follow the reads below: three scalars, cd, cd_side, cd_patch, the three per-side
    // arrays together, strain0 and the results, then three logicals of four bytes, 620 bytes in
    // all.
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
    r.get_reals(restart_results_in(set, j));
    for (std::size_t k = 0; k < 3; ++k) e.same_sec[k] = r.get_logical();
    // The branching record of a side on which the element is member j.
    for (int i = 0; i < 3; ++i) {
      const int mj = -e.lnods[static_cast<std::size_t>(3 + i)];
      if (mj <= 0) continue;
      for (std::size_t b = 0; b < set.branches.size(); ++b) {
        const ELE13_BRANCH& br = set.branches[b];
        // Side i lies opposite own node i, so that node is the far node this member left in the
        // branching record. For member 2 with own node 57, the record sought has 57 or -57 as its
        // second far node; the sign is only the sense.
        if (mj <= br.nmemb && std::abs(br.lnod(mj)) == e.lnods[static_cast<std::size_t>(i)]) {
          e.branch[static_cast<std::size_t>(i)] = static_cast<int>(b);
          break;
        }
      }
      if (e.branch[static_cast<std::size_t>(i)] < 0) bad("branching side not found");
    }
    return std::pair{nvar, ncol};
  });
  // Mirrors the last part of DUMP13, which writes these records only when shear is -1.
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
    // Entries are 0 or one-based positions among the n weights, so a value equal to n is still
    // valid.
    for (const int k : set.node_index)
      if (k < 0 || k > n) bad("bad node-index record");
    // The vectors are not in the restart block; they start from zero, three components per weight.
    set.node_vec.assign(3 * static_cast<std::size_t>(n), 0.0);
  }
  rest_tie_starts(c, r, "REST13", 24 * set.elems.size(), set.proj_start);
}

}  // namespace tarsk
