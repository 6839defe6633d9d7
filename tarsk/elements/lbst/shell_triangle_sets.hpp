#pragma once
// Set-wide work that the rotation-free shell families (LBST, NBST, BSQ) share: lumped masses
// and the node list of a set, over any element record with isec, lnods (own nodes first) and
// area, and the restart records of the layer tables and history requests.
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include "elements/family_frame.hpp"
#include "veldran/record_file.hpp"

#include "materials/mat_db.hpp"
#include "model/farray.hpp"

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

// The labels of the elements' own nodes, each once, in ascending internal number.
template <class Elem>
void shell_triangle_nodes(const std::vector<Elem>& elems, const int* labels, std::size_t npoin, std::vector<int>& list) {
  std::vector<char> used(npoin + 1, 0);
  for (const Elem& e : elems)
    for (int k = 0; k < 3; ++k) {
      const int n = e.lnods[static_cast<std::size_t>(k)];
      if (n >= 1 && static_cast<std::size_t>(n) <= npoin) used[static_cast<std::size_t>(n)] = 1;
    }
  list.clear();
  for (std::size_t n = 1; n < used.size(); ++n)
    if (used[n] != 0) list.push_back(labels[n - 1]);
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

}  // namespace tarsk
