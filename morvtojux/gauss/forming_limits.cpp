// Forming-limit diagram: the distance of a strain point (minor, major) to a material's
// forming-limit curve as a percentage (100 on the curve), and the forming and safety
// zones of the point.
#include <cmath>
#include <limits>
#include <string>

#include "driver/morvtojux.hpp"
#include "gauss/forming_limits.hpp"
#include "veldran/edit_format.hpp"

namespace morvtojux {

namespace {

// Rates a strain point against a curve whose per-segment tables are computed once and kept in its
// FLC_REC. CALDISFLD has fld_tables prepare the record, lets CALDISCURV find the nearest stretch
// of curve, and scales that distance by the curve's distance from the origin. CALDISCURV reads the
// tables without building them, so fld_tables must have run on the record first. FLDDG uses no
// tables, but it takes the finished value as an argument and so follows CALDISFLD.
constexpr double tol = 1e-4;

double p1(const FLC_REC& c, int i) { return c.PFLC[static_cast<std::size_t>(2 * (i - 1))]; }
double p2(const FLC_REC& c, int i) { return c.PFLC[static_cast<std::size_t>(2 * (i - 1) + 1)]; }

// Parameter of (X, Y) on the family of lines perpendicular to segment I.
double segment_parameter(const FLC_REC& c, int i, double x, double y) {
  // The result is where the perpendicular through the point cuts an axis: Y for kinds 1 and 4, X
  // for the others. From (0.1, 0.3) to (0.3, 0.4) the slope is -2 and the ends give 0.25 and 0.5;
  // the point (0.2, 0.4) gives 0.4, so its foot lies on the segment.
  const int kind = c.SEGKND[static_cast<std::size_t>(i - 1)];
  const double s = c.SLOPE[static_cast<std::size_t>(i - 1)];
  if (kind == 1 || kind == 4) return y - s * x;
  if (kind == 2) return x + s * y;
  return x - y / s;
}

// 1 when (X, Y) lies to the left of segment I's direction or on its line, else 0.
int side_of(const FLC_REC& c, int i, double x, double y) {
  const double dx = p1(c, i + 1) - p1(c, i), dy = p2(c, i + 1) - p2(c, i);
  return dx * (y - p2(c, i)) - dy * (x - p1(c, i)) >= 0.0 ? 1 : 0;
}

// Distance of (X, Y) to the line of segment I.
double line_distance(const FLC_REC& c, int i, double x, double y) {
  const int kind = c.SEGKND[static_cast<std::size_t>(i - 1)];
  if (kind == 1 || kind == 4) return std::fabs(x - p1(c, i));
  if (kind == 2) return std::fabs(y - p2(c, i));
  const double k = (p2(c, i + 1) - p2(c, i)) / (p1(c, i + 1) - p1(c, i)), o = -1.0 / k;
  // xs is the X of the foot, where the segment's line meets its perpendicular through the point.
  // Kind 3 has dx and dy both above the tolerance, so neither k nor -1/k divides by zero.
  const double xs = (p1(c, i) * k + (y - p2(c, i)) - o * x) / (k - o);
  const double h = xs - x, v = o * h;
  return std::sqrt(h * h + v * v);
}

bool on_segment(const FLC_REC& c, int i, double t) {
  const double ca = c.CA[static_cast<std::size_t>(i - 1)], cb = c.CB[static_cast<std::size_t>(i - 1)];
  // Kind 4 runs downwards in Y, so its parameter falls from CA to CB and the range test is
  // reversed.
  return c.SEGKND[static_cast<std::size_t>(i - 1)] == 4 ? cb <= t && t <= ca : ca <= t && t <= cb;
}

}  // namespace

void fld_tables(Morvtojux& m, FLC_REC& c) {
  if (c.tables_built) return;
  const int np = c.NPFLC, nseg = np > 1 ? np - 1 : 0;
  c.SEGKND.assign(static_cast<std::size_t>(nseg), 0);
  c.SLOPE.assign(static_cast<std::size_t>(nseg), 0.0);
  c.CA.assign(static_cast<std::size_t>(nseg), 0.0);
  c.CB.assign(static_cast<std::size_t>(nseg), 0.0);
  for (int i = 1; i <= nseg; ++i) {
    const std::size_t k = static_cast<std::size_t>(i - 1);
    const double dx = p1(c, i + 1) - p1(c, i), dy = p2(c, i + 1) - p2(c, i);
    if (std::fabs(dx) <= tol && std::fabs(dy) <= tol) {
      std::string line = "ERROR: FLD CURVE WRONG DESCRIBED: 2 POINTS CLOSE ";
      line += veldran::format_edit("2I5", i, i + 1);
      if (!line.empty() && line.back() == '\n') line.pop_back();
      stop_run(m, line);
    }
    // Coincident points have already stopped the run, so a dx within the tolerance means that dy
    // exceeds it and can be the divisor.
    if (std::fabs(dx) <= tol) {
      c.SEGKND[k] = dy > tol ? 1 : 4;
      c.SLOPE[k] = -dx / dy;
      c.CA[k] = p2(c, i) - c.SLOPE[k] * p1(c, i);
      c.CB[k] = p2(c, i + 1) - c.SLOPE[k] * p1(c, i + 1);
    } else if (std::fabs(dy) <= tol) {
      c.SEGKND[k] = 2;
      c.SLOPE[k] = dy / dx;
      c.CA[k] = p1(c, i) + c.SLOPE[k] * p2(c, i);
      c.CB[k] = p1(c, i + 1) + c.SLOPE[k] * p2(c, i + 1);
    } else {
      c.SEGKND[k] = 3;
      c.SLOPE[k] = -dx / dy;
      c.CA[k] = p1(c, i) - p2(c, i) / c.SLOPE[k];
      c.CB[k] = p1(c, i + 1) - p2(c, i + 1) / c.SLOPE[k];
    }
  }
  c.tables_built = true;
  int side = 0;
  // The tables must be complete here, because CALDISCURV reads them. The distance from the origin
  // later divides every forming-limit value, so a zero or NaN stops the run.
  CALDISCURV(c, 0.0, 0.0, side, c.origin_distance);
  if (!(c.origin_distance > 0.0))
    stop_run(m, "ERROR: forming-limit curve " + std::to_string(c.IDFLC) +
                    " passes through the origin: its forming-limit values are not defined");
}

void CALDISCURV(const FLC_REC& c, double x, double y, int& side, double& dist) {
  const int np = c.NPFLC, nseg = np > 1 ? np - 1 : 0;
  double f = std::numeric_limits<double>::max();
  int best = -1;
  for (int i = 1; i <= nseg; ++i) {
    if (!on_segment(c, i, segment_parameter(c, i, x, y))) continue;
    const double h = line_distance(c, i, x, y);
    // On a tie the later segment wins, and with it its side.
    if (h <= f) {
      f = h;
      best = side_of(c, i, x, y);
    }
  }
  // Corner regions of the interior points.
  for (int i = 1; i <= nseg - 1; ++i) {
    const int v = i + 1;
    const int k1 = c.SEGKND[static_cast<std::size_t>(i - 1)], k2 = c.SEGKND[static_cast<std::size_t>(i)];
    const double t1 = segment_parameter(c, i, x, y), t2 = segment_parameter(c, i + 1, x, y);
    const double cb1 = c.CB[static_cast<std::size_t>(i - 1)], ca2 = c.CA[static_cast<std::size_t>(i)];
    bool corner = false;
    int s = 0;
    // A corner region lies past the end of one segment and before the start of the next, where
    // neither perpendicular has its foot. Each comparison turns round for a segment of kind 4,
    // whose parameter falls along its length.
    if (k1 != 4 && k2 != 4) {
      corner = t1 >= cb1 && t2 <= ca2;
      s = y - p2(c, v) >= 0.0 ? 1 : 0;
    } else if (k1 != 4) {
      corner = cb1 <= t1 && ca2 <= t2;
      s = 1;
    } else if (k2 != 4) {
      corner = t1 <= cb1 && t2 <= ca2;
    } else {
      corner = t1 <= cb1 && ca2 <= t2;
    }
    if (!corner) continue;
    const double h = std::hypot(x - p1(c, v), y - p2(c, v));
    if (h <= f) {
      f = h;
      best = s;
    }
  }
  // Beyond its ends the curve continues along its end segments.
  auto end_point = [&](int point, int seg) {
    // The test takes the distance to the end point but the result is the distance to the segment's
    // line, which is never larger.
    if (std::hypot(x - p1(c, point), y - p2(c, point)) < f) {
      f = line_distance(c, seg, x, y);
      best = side_of(c, seg, x, y);
    }
  };
  if (nseg >= 2) end_point(1, 1);
  // A single segment needs just this call: for a point before its start f is still the largest
  // double, so the line distance is taken there too.
  if (nseg >= 1) end_point(np, nseg);
  dist = f;
  side = best;
}

double CALDISFLD(Morvtojux& m, FLC_REC& c, double x, double y) {
  fld_tables(m, c);
  int side = 0;
  double dist = 0.0;
  CALDISCURV(c, x, y, side, dist);
  const double l = c.origin_distance;
  // With an origin distance of 0.3, a point 0.06 from the curve gets 120 on the left and 80 on the
  // right.
  return side != 0 ? 100.0 * (1.0 + dist / l) : 100.0 * (1.0 - dist / l);
}

double polar_angle(double x, double y) {
  constexpr double pi = 3.141592653589793;
  const double r = std::sqrt(x * x + y * y);
  if (r <= 0.0) return 0.0;
  // Handled before y / x is formed; y cannot be zero here because r is positive.
  if (x == 0.0) return y > 0.0 ? pi / 2.0 : 1.5 * pi;
  const double a = std::atan(std::fabs(y / x));
  if (x > 0.0) return y >= 0.0 ? a : 2.0 * pi - a;
  return y >= 0.0 ? pi - a : pi + a;
}

void FLDDG(const FLC_REC& c, double x, double y, double fldv, double& isafe, double& iform) {
  const double theta = polar_angle(x, y), r = std::sqrt(x * x + y * y);
  if (r <= c.FLOWS) {
    isafe = 3.0;
    iform = 5.0;
    return;
  }
  double safe = 0.0;
  // The first test that holds decides, and 0 leaves the choice to the angle zone. The second is 1
  // - exp(-(x + y)) > FTHIN rearranged: FTHIN 0.2 gives the limit 0.223. FTHIN must stay below 1
  // for the logarithm.
  if (fldv > 100.0) safe = 7.0;
  else if (x + y > -std::log(1.0 - c.FTHIN)) safe = 6.0;
  else if (fldv > 100.0 - c.FMARG) safe = 5.0;
  constexpr double a1 = 0.7853981633974483, a4 = 2.0344439357957027, a5 = 2.356194490192345,
                   a6 = 2.677945044588987, half_pi = 1.5707963267948966;
  const double a2 = half_pi - c.FBETA, a3 = half_pi + c.FBETA;
  double zone_safe = 4.0;
  // The limits are tested from the largest down, so they must not cross: FBETA above a4 - pi/2,
  // about 0.464, would leave zone 3 empty. The point (-0.1, 0.15) has the angle 2.159 and gets
  // forming zone 4.
  if (theta >= a6) iform = 7.0, zone_safe = 1.0;
  else if (theta >= a5) iform = 6.0, zone_safe = 2.0;
  else if (theta >= a4) iform = 4.0;
  else if (theta >= a3) iform = 3.0;
  else if (theta >= a2) iform = 2.0;
  else if (theta >= a1) iform = 1.0;
  isafe = safe != 0.0 ? safe : zone_safe;
}

}  // namespace morvtojux
