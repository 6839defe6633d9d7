#pragma once
// Geometry of the ties of nodes to rotation-free shell triangles: the six-node patch surface
// (or the flat triangle), the projection of a slave and the factors of its velocities.
#include <array>

namespace tarsk::shell_tie {

// The patch surface at (xi, eta): the six shape functions and their derivatives with the
// functions of missing neighbours folded into the vertices, the point, the tangents, the
// normal vector N = t1 x t2, its length and the unit normal.
struct PatchPoint {
  std::array<double, 6> N{}, Nxi{}, Neta{};
  double x[3]{}, t1[3]{}, t2[3]{}, nv[3]{}, n[3]{};
  double len = 0.0;
};

// POS[i]: position of patch node i (vertices 0..2, then the nodes across the sides facing
// vertices 1..3), null for a side without a neighbour, which is closed by the reflection of
// the facing vertex across the side.
void patch_point(const double* const pos[6], double xi, double eta, PatchPoint& p);

// Projects XS on the patch starting from the centroid; false when it has not converged after
// MAX_ITERATIONS. Returns xi, eta and the signed distance h along the normal.
inline constexpr int kMaxIterations = 100;
bool project_on_patch(const double* const pos[6], const double* xs, double& xi, double& eta, double& h,
                      int& iterations);

// Factors F(j, d) (row j, dof d; 9 per node, row-major) of the patch nodes that exist for the
// point at (xi, eta) and distance h: the derivative of x + h n by the node positions.
void patch_factors(const PatchPoint& p, double h, int node, double* f);

// The flat triangle V[0..2]: the area coordinates L and the distance h of XS.
void project_on_triangle(const double* const v[3], const double* xs, double L[3], double& h);
// Point x + h n of the flat triangle at area coordinates L, and the factors (9 per vertex).
void triangle_point(const double* const v[3], const double L[3], double h, double xs[3], double* f);

}  // namespace tarsk::shell_tie
