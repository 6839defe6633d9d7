#pragma once
// The local-axes program: reads "<stem>.tms" and "<stem>.mdf", writes "<stem>.edr".
#include <iosfwd>
#include <string>
#include <vector>

#include "surface_frames.hpp"

namespace locaxes {

// The surface the axes follow, as the description file gives it.
struct SurfaceDescription {
  int kind = 0;  // 0 sphere, 1 cylinder, 2 cone, 3 elbow
  vec3 A{};
  vec3 a{};            // unit vector from A towards B
  double alpha = 0.0;  // cone angle, radians
  double R = 0.0;      // bend radius
};

// Reads the mesh: nodes and elements are appended in file order. Stops with a message when
// the file cannot be opened or lacks its node or element block.
void llegeix_malla(Locaxes& run, std::vector<node>& nodes, std::vector<element>& elements,
                   const std::string& stem);

// Reads the surface description. Stops with a message when the file cannot be opened, lacks
// a value, names an unknown kind or gives two coinciding points.
void llegeix_mdf(Locaxes& run, vec3& A, vec3& a, const std::string& stem, int& kind,
                 double& alpha, double& R);

// One ".edr" line: element id, node ids, angles in degrees, centroid, centroid plus the first
// axis, centroid plus the third axis.
std::string edr_line(const element& e, const vec3& angles, const vec3& m, const sis& s);

// The whole run; args are the command-line arguments after the program name. Returns the exit
// status.
int run_locaxes(const std::vector<std::string>& args, std::ostream& out);

}  // namespace locaxes
