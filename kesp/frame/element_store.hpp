#pragma once
// The packed element store of the 3D solid family: one column of reals per element, moved
// to and from the current element, and the element-type and integration-rule routines that
// complete the current element after an unpack.

#include <cstdlib>

#include "frame/kesp.hpp"

namespace kesp {

// A node number of an element record through a numbering table, sign kept; numbers outside
// 1..npoin are kept as they are (the mesh check reports them) and never index the table.
int convert_node_number(const FArray<int, 1>& table, int npoin, int v);

// Words of an element's column: those before the coupled problem's loads, which are never
// written (the work copy VB5, MBAS5 words, keeps them zero).
int element_store_words_v3d(const ENTEROS& e);
// Unpacks element ielem into the current element (input node numbers become working ones).
void base5o_v3d_(Kesp& k, int ielem);
// Packs the current element into column ielem (working node numbers become input ones).
void base5i_v3d_(Kesp& k, int ielem);
// Dof, stress and point counts of the current element from its type.
void typev3d_(Kesp& k);
// The one-dimensional rule of the current element for ngaux points per direction.
void integr3d_(Kesp& k, int ngaux);

// Unpacks element ielem for its matrices: its composite LPROP, release switch NELIM,
// components KUCOM and node coordinates ELCOD.
void load_solid_element_v3d(Kesp& k, int ielem);

// Calls visit(element dof, global dof) for every dof of every node of the current element, in
// node order then dof order (NGLIBL and NGLIBA are left as those of its last node).
template <class Visit>
void for_each_element_dof(Kesp& k, const Visit& visit) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  for (int n = 1; n <= e.NNODE; ++n) {
    const int p = std::abs(m.LNODS(n));
    e.NGLIBL = static_cast<int>(m.VBAS6(1, p));
    e.NGLIBA = static_cast<int>(m.VBAS6(e.IB6_1 + 1, p));
    for (int d = 1; d <= e.NDOFN && d <= e.NGLIBL; ++d) visit((n - 1) * e.NDOFN + d, e.NGLIBA - e.NGLIBL + d);
  }
}

// A property column of the simple materials mixed over the layers and components of
// composite lprop: the layer fractions times the component fractions times the column.
double mixed_property_v3d(const Kesp& k, int lprop, int column);

// The entry of the one-dimensional rule that gives the second loop's coordinate of point
// (ig, jg): jg for product rules; for triangles, tetrahedra and lines the entry of the rule.
int ieqfu_(const Kesp& k, int ig, int jg);
// Natural position of point (igx, igy, igz) of the current element: px from the first loop,
// py from the second (with the rules of one-point directions), pz from the third. The shape
// functions of a point are taken at (py, px, pz), where its records are written.
void solid_point_position(const Kesp& k, int igx, int igy, int igz, double& px, double& py, double& pz);
// The weight of that point: the product of the three one-dimensional weights (1 for a
// one-point direction, except the centre point of a hexahedron, weight 2 in each direction).
double solid_point_weight(const Kesp& k, int igx, int igy, int igz);

}  // namespace kesp
