#pragma once
// The packed element store of the 2D family: one column of reals per element, moved to and
// from the current element, and the element-type and integration-rule routines that complete
// the current element after an unpack.

namespace kesp {

struct Kesp;

// Unpacks element ielem into the current element (input node numbers become working ones),
// then sets its type data and rule.
void base5o_v2d_(Kesp& k, int ielem);
// Packs the current element into column ielem (working node numbers become input ones); the
// load block of the element's kind is written, the other kept.
void base5i_v2d_(Kesp& k, int ielem);
// Dof, stress and point counts of the current element from NTYPE, NNODE and NGAUS.
void typev2d_(Kesp& k);
// The points an element of type ntype with nnode nodes and ngaus points a direction has in
// each direction of its point grid (those typev2d_ gives as NGAUX and NGAUY).
void plane_point_grid(int ntype, int nnode, int ngaus, int& ngaux, int& ngauy);
// The one-dimensional rule of NINTE for ngaux points into POSGP and WEIGP.
void intev2d_(Kesp& k, int ngaux);

}  // namespace kesp
