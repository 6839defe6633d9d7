#pragma once
// Arc-length control of the Newton iterations of the 3D solid family: after the iteration's
// solve, a second solve for the reference loads and the change of the load factor that
// satisfies the constraint of KARCL (1 to 6).

#include <cmath>

namespace kesp {

struct Kesp;

// Changes FACTO and TFACT by the constraint of the card and applies the change to the
// elements' total loads, the iterative displacement ASDIS and the prescribed values FIXED.
void arcle_v3d_(Kesp& k);
// The root of the quadratic constraint a dl^2 + b dl + c = 0 (-c / b, or 0, when a is 0).
// theta(dl) is the projection of the new increment on the increment so far: two roots that
// both turn the increment back stop the run, as does a negative discriminant. Of two roots the
// one ahead on the path is taken: the larger theta; when the increment so far is zero (first
// iteration) the larger ahead(dl), the projection of the new increment on the last converged
// increment; with neither, the larger root. So a path is followed through a limit point, where
// the load factor must fall, instead of turning back up the way it came.
template <class Theta, class Ahead>
double arc_quadratic_root_v3d(Kesp& k, double a, double b, double c, const Theta& theta, const Ahead& ahead);
// The same with no converged increment to go by.
template <class Theta>
double arc_quadratic_root_v3d(Kesp& k, double a, double b, double c, const Theta& theta) {
  return arc_quadratic_root_v3d(k, a, b, c, theta, [](double) { return 0.0; });
}
// Checks the arc-length data of a card (node, component, pairs) and reads the point pairs of
// KARCL 5 and 6 from the ".arc" file.
void read_arc_card_v3d(Kesp& k);

// The stops of the quadratic rule.
[[noreturn]] void stop_arc_discriminant(Kesp& k, double d);
[[noreturn]] void stop_arc_turned_back(Kesp& k, double theta2, double theta1);

template <class Theta, class Ahead>
double arc_quadratic_root_v3d(Kesp& k, double a, double b, double c, const Theta& theta, const Ahead& ahead) {
  if (a == 0.0) return b == 0.0 ? 0.0 : -c / b;
  const double d = b * b - 4.0 * a * c;
  if (d < 0.0) stop_arc_discriminant(k, d);
  const double r = 1.0 / a;
  const double root = std::sqrt(d);
  const double l1 = -(b * 0.5 * r) - root * 0.5 * r;
  const double l2 = root * 0.5 * r - b * 0.5 * r;
  const double t1 = theta(l1), t2 = theta(l2);
  if (!(t1 * t2 < 0.0) && t2 < 0.0) stop_arc_turned_back(k, t2, t1);
  if (t1 != t2) return t1 > t2 ? l1 : l2;
  return ahead(l1) > ahead(l2) ? l1 : l2;
}

}  // namespace kesp
