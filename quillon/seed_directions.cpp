/*
 * Reads the seed lines of the description file and stores, for each seeded triangle, a unit
 * direction lying in its plane. READELEMDIR looks up positions and normals in the kernel, so the
 * mesh must be read first. It marks the seeded triangles in DIR_STATE and leaves the rest at -1
 * for the propagation to fill.
 */
#include <cmath>
#include <ostream>

#include "kernel.hpp"
#include "reading.hpp"
#include "free_values.hpp"
#include "veldran/edit_format.hpp"

namespace quillon {

namespace {

constexpr double kDegToRad = 0.017453292519943295;

void scale_unit(Vec3& v) {
  const double inv = 1.0 / GETNORM(v[0], v[1], v[2]);
  for (double& c : v) c *= inv;
}

Vec3 cross(const Vec3& u, const Vec3& v) {
  return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

}  // namespace

void READELEMDIR(Quillon& q) {
  KERNEL& k = q.kernel;
  LineCursor in(q, q.description);
  k.ANGLE_KIND = in.first_integer("angle kind");
  in.skip_line();
  const std::vector<std::size_t> seed_lines = in.integer_led_lines(true, "element label");
  k.SEED_COUNT = static_cast<std::int32_t>(seed_lines.size());
  veldran::write_edit(q.out, "'Total number of elements with assigned direction: ', I5",
                      k.SEED_COUNT);

  k.DIR_STATE.assign(k.ELEMENT_COUNT, -1);

  for (std::size_t line : seed_lines) {
    LineValues v(q, q.description, line, 5);
    const std::int32_t label = v.integer(0, "element label");
    Vec3 d{v.real(1, "direction"), v.real(2, "direction"), v.real(3, "direction")};
    const double angle = v.real(4, "angle");
    const std::int32_t p = GET_ELEMENT_ARRAY_POS(k, label);
    if (p < 0) {
      input_error(q, q.description, line,
                  "element " + std::to_string(label) + " is not an element of the mesh");
    }
    // The fourth value keeps the angle as read; the turn below replaces the first three only.
    k.ELEMENT_DIRS[p] = {d[0], d[1], d[2], angle};
    k.DIR_STATE[p] = 1;

    // Bring the direction into the triangle's plane, same sense, then turn it there by the
    // angle, counter-clockwise about the normal.
    const Vec3& n = k.ELEMENT_NORMALS[p];
    const double length = GETNORM(d[0], d[1], d[2]);
    // Finite components can still give an infinite length, which would scale the direction to
    // zero.
    if (!std::isfinite(length)) {
      input_error(q, q.description, line,
                  "the direction of element " + std::to_string(label) + " is too large for its length");
    }
    Vec3 w{};
    if (length > 0.0) {
      scale_unit(d);
      w = cross(d, n);
    }
    // With a unit normal this length is the sine of the angle between direction and normal; the
    // negated test also rejects NaN.
    if (!(GETNORM(w[0], w[1], w[2]) > 1e-12)) {
      input_error(q, q.description, line,
                  "the direction of element " + std::to_string(label) +
                      " has no component in the element's plane");
    }
    scale_unit(w);
    // For the seed (1,0,1) and normal (0,0,1), w is (0,-1,0), a is the projection (1,0,0) and b is
    // (0,1,0), a quarter turn on.
    Vec3 a = cross(n, w);
    scale_unit(a);
    Vec3 b = cross(n, a);
    scale_unit(b);
    const double theta = angle * kDegToRad;
    for (int i = 0; i < 3; ++i) k.ELEMENT_DIRS[p][i] = a[i] * std::cos(theta) + b[i] * std::sin(theta);
  }
}

}  // namespace quillon
