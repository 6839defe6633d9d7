#pragma once
// Set-wide work that the rotation-free shell families (LBST, NBST, BSQ) share: lumped masses
// over any element record with isec, lnods (own nodes first) and area, the stable increment of
// the triangles, and the records of a set's restart block (DUMP14/REST14, DUMP13/REST13,
// DUMP25/REST25) that are alike: element tables, results, history requests.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "elements/family_sets.hpp"
#include "elements/shell_sets/shell_tables.hpp"
#include "input/fatal_stops.hpp"
#include "run/family_frame.hpp"
#include "veldran/record_file.hpp"

#include "materials/mat_db.hpp"
#include "run/farray.hpp"

namespace tarsk {

// A third of every element's mass (surface mass times area) to each of its three nodes; the
// set's mass added to TOTAL.
template <class Elem>
void shell_triangle_mass(const std::vector<Elem>& elems, const MAT_DBA& mdb, FArray<double>& mass, double& total) {
  int isec = -1;
  double mu = 0.0;
  for (const Elem& e : elems) {
    if (e.isec != isec) {
      isec = e.isec;
      const SECT_RECORD& s = mdb.section_at(isec);
      mu = s.SECTYP == SECTYP_SHELL2 ? s.MAT->PROPE(5) * s.RPROP(1) : s.RPROP(5);
    }
    const double m = mu * e.area;
    for (int k = 0; k < 3; ++k)
      for (int d = 1; d <= 3; ++d) mass(d, e.lnods[static_cast<std::size_t>(k)]) += m / 3.0;
    total += m;
  }
}

// "INCDLT" for a set of triangles: lowers DTMIN to the set's stable increment, from the rates
// of every element (geometry(p, e) gives its two shape-function columns and its thickness
// ratio, p its 0-based list position). Returns the position of an element whose estimate is
// not finite (DTMIN then unchanged), -1 otherwise.
struct ShellTriangleShape {
  const double* cd_a;
  const double* cd_b;
  double thick_ratio;
};
template <class Set, class Geometry>
int shell_triangle_increment(const Set& set, const MAT_DBA& mdb, double mscale, const double* coord, double& dtmin,
                             Geometry&& geometry) {
  if (set.elems.empty()) return -1;
  double lam[3] = {0.0, 0.0, 0.0}, dfac = 1.0;
  int isec = -1;
  ShellRateSection r;
  int p = 0;
  for (const auto& e : set.elems) {
    if (e.isec != isec) {
      isec = e.isec;
      shell_rate_section(mdb.section_at(isec), mscale, true, r);
    }
    const double* x[3];
    for (int k = 0; k < 3; ++k) x[k] = coord + 3 * static_cast<std::ptrdiff_t>(e.lnods[static_cast<std::size_t>(k)] - 1);
    double el[3] = {0.0, 0.0, 0.0}, ed = 1.0;
    const ShellTriangleShape g = geometry(p, e);
    shell_triangle_rates(r, x, g.cd_a, g.cd_b, g.thick_ratio, el, ed);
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

// Reads an element's internal-variable table (NVAR rows of NCOL columns) from the restart file
// into the set's table pool; none when NVAR is 0.
template <class Set, class Elem>
void read_restart_table(C_INPUT& c, veldran::RecordReader& r, std::string_view routine, Set& set, Elem& e, int nvar,
                        int ncol) {
  if (nvar < 1) return;
  const std::size_t size = static_cast<std::size_t>(nvar) * static_cast<std::size_t>(ncol);
  next_restart_record(c, r, routine, 8 * size, "bad internal-variable record");
  e.nvar = nvar;
  e.gauss = static_cast<int>(set.gauss_pool.size());
  set.gauss_pool.resize(set.gauss_pool.size() + size);
  r.get_reals(std::span<double>(set.gauss_pool.data() + e.gauss, size));
}

// Reads the set's history-request list (NREQS element positions) from the restart file.
template <class Set>
void read_restart_requests(C_INPUT& c, veldran::RecordReader& r, std::string_view routine, Set& set) {
  if (set.NREQS < 1) return;
  next_restart_record(c, r, routine, 4 * static_cast<std::size_t>(set.NREQS), "requested list size does not match");
  set.REQPT.resize(static_cast<std::size_t>(set.NREQS));
  r.get_ints(set.REQPT);
}

// The shape (rows, columns) of an element's internal-variable table in its restart records:
// (0, 0) when it has none.
template <class Elem>
std::pair<int, int> restart_table_shape(const MAT_DBA& mdb, const Elem& e) {
  const int nvar = e.gauss >= 0 ? e.nvar : 0;
  return {nvar, nvar > 0 ? lbst_table_columns(mdb.section_at(e.isec)) : 0};
}

// The table record of an element with a table (NVAR rows of NCOL columns from the set's pool).
template <class Set, class Elem>
void write_restart_table(veldran::RecordWriter& w, const Set& set, const Elem& e, int nvar, int ncol) {
  if (nvar < 1) return;
  w.begin()
      .put_reals(std::span<const double>(set.gauss_pool.data() + e.gauss,
                                         static_cast<std::size_t>(nvar) * static_cast<std::size_t>(ncol)))
      .end();
}

// The first record of an element in a restart block: label, section, nodes, neighbours (and
// the side codes of a family with them), the shape of its table.
template <class Elem>
void put_element_head(veldran::RecordWriter& w, const Elem& e, int nvar, int ncol) {
  w.begin().put_int(e.NUMEL).put_int(e.isec).put_ints(e.lnods).put_ints(e.lside);
  if constexpr (requires { e.sidecode; }) w.put_ints(e.sidecode);
  w.put_int(nvar).put_int(ncol).end();
}
// Reads it back, returning the table's shape (rows, columns); a record of another size stops
// the run naming ROUTINE.
template <class Elem>
std::pair<int, int> get_element_head(C_INPUT& c, veldran::RecordReader& r, std::string_view routine, Elem& e) {
  std::size_t items = 4 + e.lnods.size() + e.lside.size();
  if constexpr (requires { e.sidecode; }) items += e.sidecode.size();
  next_restart_record(c, r, routine, 4 * items, "bad element record");
  e.NUMEL = r.get_int();
  e.isec = r.get_int();
  r.get_ints(e.lnods);
  r.get_ints(e.lside);
  if constexpr (requires { e.sidecode; }) r.get_ints(e.sidecode);
  const int nvar = r.get_int();
  return {nvar, r.get_int()};
}

// A set's restart block: its head records, header(w) (the set header and what precedes the
// elements), for every element its first record, element(w, e, j) (its other records, j
// 1-based) and its table, then the history requests, tail(w) and the start points of its tied
// sides. A failed write stops the run.
template <class Set, class Header, class Element, class Tail>
void shell_dump_set(C_INPUT& c, const Set& set, const MAT_DBA& mdb, veldran::RecordWriter& w, const char* keyword,
                    Header&& header, Element&& element, Tail&& tail) {
  try {
    dump_set_head(w, keyword, set);
    header(w);
    int j = 0;
    for (const auto& e : set.elems) {
      ++j;
      const auto [nvar, ncol] = restart_table_shape(mdb, e);
      put_element_head(w, e, nvar, ncol);
      element(w, e, j);
      write_restart_table(w, set, e, nvar, ncol);
    }
    write_restart_requests(w, set);
    tail(w);
    dump_tie_starts(w, set.proj_start);
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

// The elements of a set's restart block, after what precedes them: the set's elements, tables
// and results are replaced; element(e, j) reads element j (1-based) up to its table and
// returns the table's shape (rows, columns); then the history requests.
template <class Set, class Element>
void shell_rest_elements(C_INPUT& c, veldran::RecordReader& r, std::string_view routine, Set& set, Element&& element) {
  using Elem = typename decltype(set.elems)::value_type;
  set.elems.clear();
  set.gauss_pool.clear();
  set.elem_res.clear();
  for (int j = 1; j <= set.NELEM; ++j) {
    Elem e;
    const auto [nvar, ncol] = element(e, j);
    read_restart_table(c, r, routine, set, e, nvar, ncol);
    set.elems.push_back(e);
  }
  read_restart_requests(c, r, routine, set);
}

// The ten result values of element J (1-based) of the set; reading, the set's results grow to
// hold them.
template <class Set>
std::span<const double> restart_results(const Set& set, int j) {
  return std::span<const double>(set.elem_res.data() + 10 * static_cast<std::size_t>(j - 1), 10);
}
template <class Set>
std::span<double> restart_results_in(Set& set, int j) {
  set.elem_res.resize(10 * static_cast<std::size_t>(j));
  return std::span<double>(set.elem_res.data() + 10 * static_cast<std::size_t>(j - 1), 10);
}

// The set's history-request list, when it has requests.
template <class Set>
void write_restart_requests(veldran::RecordWriter& w, const Set& set) {
  if (set.NREQS >= 1) w.begin().put_ints(set.REQPT).end();
}

// The section of an element read back: a position beyond the sections or a section of another
// kind stops the run naming ROUTINE.
inline const SECT_RECORD& restart_shell_section(C_INPUT& c, const veldran::RecordReader& r, const MAT_DBA& mdb,
                                                int isec, std::string_view routine) {
  if (isec < 1 || isec > mdb.NSECS) bad_restart_record(c, r, routine, "section position out of range");
  const SECT_RECORD& s = mdb.section_at(isec);
  if (s.SECTYP != SECTYP_SHELL2 && s.SECTYP != SECTYP_SHELL3)
    bad_restart_record(c, r, routine, "section is not a SHELL2 or SHELL3 section");
  return s;
}

// A table read back must have the shape the section gives.
inline void check_restart_table(C_INPUT& c, const veldran::RecordReader& r, const SECT_RECORD& s, int nvar, int ncol,
                                std::string_view routine) {
  if (nvar != 0 && (nvar != lbst_table_rows(s) || ncol != lbst_table_columns(s)))
    bad_restart_record(c, r, routine, "internal variables do not fit the section");
}

// The items every rotation-free set header starts with: NELEM, NREQS, HUNIT, the number of
// branching sides (families with them), the strain kind, the patch and start flags, the
// pending initial values and the set's angle. The family's own items follow.
template <class Set>
veldran::RecordWriter& shell_put_header(veldran::RecordWriter& w, const Set& set) {
  w.begin().put_int(set.NELEM).put_int(set.NREQS).put_int(set.HUNIT);
  if constexpr (requires { set.nbranch; }) w.put_int(set.nbranch);
  return w.put_logical(set.large)
      .put_logical(set.patch_done)
      .put_logical(set.start_done)
      .put_int(set.init_pending)
      .put_real(set.angle);
}
template <class Set>
void shell_get_header(veldran::RecordReader& r, Set& set) {
  set.NELEM = r.get_int();
  set.NREQS = r.get_int();
  set.HUNIT = r.get_int();
  if constexpr (requires { set.nbranch; }) set.nbranch = r.get_int();
  set.large = r.get_logical();
  set.patch_done = r.get_logical();
  set.start_done = r.get_logical();
  set.init_pending = r.get_int();
  set.angle = r.get_real();
}

}  // namespace tarsk
