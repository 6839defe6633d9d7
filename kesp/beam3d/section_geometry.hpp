#pragma once
// Geometric properties of the cross-sections: cell areas and centres, the mechanical centre,
// the static moments and widths of the shear flow, the shear distortion factors and the
// section density matrices; and the progress messages of the beam input.

namespace kesp {

struct Kesp;

// Cell areas and centres and the modulus-weighted centre of every section; the centre table.
void geocgme_(Kesp& k);
// Static moments about the mechanical centre of the part of each section beyond the two cuts
// through every cell centre, and the widths of those cuts.
void geojour_(Kesp& k);
// One piece of a cut cell: the integrals sy, sz of (y - CGY) and (z - CGZ) over the
// quadrilateral (geomest_) or triangle (geomestt_) of corners e (Y, Z per corner) in section
// LSECC; with iflag 1 base gets the Y and Z extents of its edge on the cut (corners 3-4 of a
// quadrilateral, 1-2 of a triangle), with iflag 2 zero.
void geomest_(Kesp& k, double& sy, double& sz, int iflag, const double e[4][2], double base[2]);
void geomestt_(Kesp& k, double& sy, double& sz, int iflag, const double e[3][2], double base[2]);
// Shear distortion factors GAMAY, GAMAZ of every section; the factor table.
void geodist_(Kesp& k);
// Adds the integrals of (y - CGY)^2 and (z - CGZ)^2 over cell ITRAP of section LSECC.
void geoiner_(Kesp& k, double& riy, double& riz);
// Mass per unit length of every section, about its mechanical centre.
void density_(Kesp& k);
// Progress message n of the beam input, with the elapsed time, to the console.
void geotime_(Kesp& k, int n);

}  // namespace kesp
