#pragma once
// Set-wide work that the rotation-free triangle families (LBST, NBST) share: lumped masses
// and the node list of a set, over any element record with isec, lnods (own nodes first) and
// area.
#include <cstddef>
#include <vector>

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

}  // namespace tarsk
