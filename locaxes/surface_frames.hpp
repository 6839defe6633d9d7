#pragma once
// Local axes of an 8-node element that follow a sphere, a cylinder, a cone or a pipe elbow,
// and the z-x-z Euler angles of such a system.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <vector>

namespace locaxes {

using vec3 = std::array<double, 3>;

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kHalfPi = 1.5707963267948966;

struct node {
  std::int64_t id = 0;
  double x = 0.0, y = 0.0, z = 0.0;
};

struct element {
  std::int64_t id = 0;
  std::array<std::int64_t, 8> nodes{};
};

// A local system: three unit axes, mutually perpendicular once constructed.
struct sis {
  vec3 first{};
  vec3 second{};
  vec3 third{};
};

// Nodes looked up by id. The mesh lists them in non-decreasing id order; of two nodes with the
// same id the later one is found. Ids outside the listed ones are simply not found, so a table
// never needs as many slots as the largest id.
struct NodeTable {
  std::vector<node> nodes;
  const node* find(std::int64_t id) const;
};

// The run state the constructions share: the error flag and the console.
struct Locaxes {
  explicit Locaxes(std::ostream& console) : out(console) {}
  bool fail = false;
  std::ostream& out;
};

double modul(const vec3& v);
void pvector(vec3& r, vec3 u, vec3 v);

// Each construction writes the element's centroid into m and its local axes into s. A missing
// node or a point where the surface gives no direction sets run.fail and reports it.
void locals_esfera(Locaxes& run, sis& s, vec3& m, const element& e, const NodeTable& table,
                   const vec3& A, const vec3& a);
void locals_cilindre(Locaxes& run, sis& s, vec3& m, const element& e, const NodeTable& table,
                     const vec3& A, const vec3& a);
void locals_con(Locaxes& run, sis& s, vec3& m, const element& e, const NodeTable& table,
                const vec3& A, const vec3& a, double alpha);
void locals_colze(Locaxes& run, sis& s, vec3& m, const element& e, const NodeTable& table,
                  const vec3& A, const vec3& a, double R);

// Euler angles phi, theta, psi (radians) of the rotation whose columns are the three axes.
void calc_angles(vec3& angles, sis s);

}  // namespace locaxes
