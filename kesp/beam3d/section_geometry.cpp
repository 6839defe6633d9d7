// Section geometry of the beam family.
#include "beam3d/section_geometry.hpp"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "beam3d/beam_driver.hpp"
#include "beam3d/compb3d.hpp"
#include "frame/kesp.hpp"
#include "frame/store_layout.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp {

namespace {

// The Gauss abscissa of the cell integrals: the single-precision value of 1/sqrt(3).
constexpr double kCellGauss = 0.5773502588272095;

// Calls f(y, z, dA) at the four points of the bilinear quadrilateral p (corner 1 at (-1, -1),
// 2 at (-1, 1), 3 at (1, 1), 4 at (1, -1)); dA is positive for counter-clockwise corners.
template <class F>
void quad_points(const double p[4][2], const F& f) {
  // Both weights of the two-point rule are 1, so the Jacobian goes out directly as dA. Apart from
  // the rounding of the abscissa, the rule is exact to third degree in xi and in eta, which covers
  // squared coordinates times the Jacobian. The unit square gives four dA of 1/4.
  const double g[2] = {-kCellGauss, kCellGauss};
  for (double xi : g) {
    for (double eta : g) {
      const double n[4] = {(1 - xi) * (1 - eta) / 4, (1 - xi) * (1 + eta) / 4, (1 + xi) * (1 + eta) / 4,
                           (1 + xi) * (1 - eta) / 4};
      const double dxi[4] = {-(1 - eta) / 4, -(1 + eta) / 4, (1 + eta) / 4, (1 - eta) / 4};
      const double deta[4] = {-(1 - xi) / 4, (1 - xi) / 4, (1 + xi) / 4, -(1 + xi) / 4};
      double y = 0, z = 0, y_xi = 0, z_xi = 0, y_eta = 0, z_eta = 0;
      for (int a = 0; a < 4; ++a) {
        y += n[a] * p[a][0];
        z += n[a] * p[a][1];
        y_xi += dxi[a] * p[a][0];
        z_xi += dxi[a] * p[a][1];
        y_eta += deta[a] * p[a][0];
        z_eta += deta[a] * p[a][1];
      }
      // Corner 2 lies along eta from corner 1, so the usual determinant is taken with the opposite
      // sign to keep counter-clockwise cells positive.
      f(y, z, y_eta * z_xi - y_xi * z_eta);
    }
  }
}

// The same for the linear triangle p (N1 = 1 - xi - eta, N2 = eta, N3 = xi) at its three
// mid-edge points, weight 1/6.
template <class F>
void triangle_points(const double p[3][2], const F& f) {
  const double at[3][2] = {{0.5, 0.5}, {0.0, 0.5}, {0.5, 0.0}};
  const double y_xi = p[2][0] - p[0][0], z_xi = p[2][1] - p[0][1];
  const double y_eta = p[1][0] - p[0][0], z_eta = p[1][1] - p[0][1];
  // A third of the triangle's area, the same at all three points: legs of 1 give 1/6 each and 1/2
  // together. The corner order sets the sign as in quad_points, so the pieces of one cell add up
  // consistently.
  const double da = (y_eta * z_xi - y_xi * z_eta) / 6.0;
  for (const auto& q : at) {
    const double xi = q[0], eta = q[1];
    const double n[3] = {1 - xi - eta, eta, xi};
    f(n[0] * p[0][0] + n[1] * p[1][0] + n[2] * p[2][0], n[0] * p[0][1] + n[1] * p[1][1] + n[2] * p[2][1], da);
  }
}

// The corners of cell j of section s.
void cell_corners(const COMPB3D& c, int s, int j, double p[4][2]) {
  for (int a = 0; a < 4; ++a) {
    const int v = c.LVERT(s, j, a + 1);
    p[a][0] = c.CDVER(s, v, 1);
    p[a][1] = c.CDVER(s, v, 2);
  }
}

// The equivalent of property `column` of the cell's material: its components' values weighted by
// their fractions of volume (property 35).
double cell_property(const Kesp& k, int material, int column) {
  const MATRICES& m = k.mat;
  double sum = 0.0;
  // Components of 30 and 200 with fractions 0.6 and 0.4 give 18 + 80 = 98. The fractions are not
  // normalised here, so a sum other than 1 scales the result.
  for (int q = 1; q <= m.NUCOM(material); ++q) {
    const int kp = m.LCPRO(material, 1, q);
    sum += m.PROPS(kp, 35) * m.PROPS(kp, column);
  }
  return sum;
}

// Whether any element names section s.
std::vector<char> sections_in_use(const Kesp& k) {
  const COMPB3D& c = *k.compb3d;
  std::vector<char> used(static_cast<std::size_t>(c.MASEC > 0 ? c.MASEC : 0) + 1, 0);
  for (int el = 1; el <= k.ent.NELEM; ++el) {
    // The section number is held as a double in the element record. Numbers outside 1..MASEC are
    // skipped, and entry 0 stays unused so that s indexes directly.
    const int s = static_cast<int>(c.BASE5(c.lay.IBD5[4] + 1, el));
    if (s >= 1 && s <= c.MASEC) used[static_cast<std::size_t>(s)] = 1;
  }
  return used;
}

// A section that an element uses and whose sums leave its properties undefined.
[[noreturn]] void stop_weightless_section(Kesp& k, int s, const char* what) {
  stop_b3d(k, "  >>>> SECCION SIN RIGIDEZ", "*** SECCION " + std::to_string(s) + ": " + what + " NULO O INDEFINIDO", s,
           0.0);
}

// The cut of one cell along the line where coordinate `axis` (0: Y, 1: Z) equals `cut`: the
// pieces beyond it, their moment about the centre along `axis` and the width of their edges on
// the cut, measured along the other coordinate.
void cut_cell(Kesp& k, int s, int cell, const double p[4][2], int axis, double cut, double centre, double& moment,
              double& width) {
  const int other = 1 - axis;
  bool beyond[4];
  int n = 0;
  for (int a = 0; a < 4; ++a) {
    // A corner exactly on the cut counts as beyond it.
    beyond[a] = (p[a][axis] - centre) - (cut - centre) >= 0;
    n += beyond[a] ? 1 : 0;
  }
  auto at = [](int a) { return (a + 4) % 4; };
  // The point of edge a-b on the cut.
  auto q = [&](int a, int b, double r[2]) {
    r[axis] = cut;
    // Called only for edges with one end beyond the cut and the other not, so the divisor is not
    // zero. From (2, 0) to (0, 1) with the cut at Y = 1 it gives Z = 0 + 0.5 * 1 = 0.5.
    r[other] = p[a][other] - (p[a][other] - p[b][other]) / (p[a][axis] - p[b][axis]) * (p[a][axis] - cut);
  };
  double sy = 0.0, sz = 0.0, base[2] = {0.0, 0.0};
  // geomest_ and geomestt_ overwrite sy, sz and base at each call, so a piece must be added to the
  // running sums before the next one is formed.
  auto add = [&](double piece_sy, double piece_sz, const double b[2]) {
    moment += axis == 0 ? piece_sy : piece_sz;
    width += b[other];
  };
  if (n == 0) return;
  // No width is taken here, even when an edge lies on the cut. The neighbour on the other side of
  // that edge has the same two corners beyond and passes through the two-corner case as a piece
  // without area, whose width is the edge. A shared edge is thus counted once.
  if (n == 4) {
    geomest_(k, sy, sz, 2, p, base);
    add(sy, sz, base);
    return;
  }
  if (n == 1) {
    int a = 0;
    while (!beyond[a]) ++a;
    // The two cut points come first, since geomestt_ measures the width between corners 1 and 2;
    // this order also keeps the cell's orientation.
    double t[3][2];
    q(a, at(a + 1), t[0]);
    q(a, at(a - 1), t[1]);
    t[2][0] = p[a][0];
    t[2][1] = p[a][1];
    geomestt_(k, sy, sz, 1, t, base);
    add(sy, sz, base);
    return;
  }
  if (n == 2) {
    int a = -1;
    for (int i = 0; i < 4; ++i) {
      if (beyond[i] && beyond[at(i + 1)]) a = i;
    }
    // Two opposite corners beyond a cut: the cell is not convex.
    if (a < 0) {
      stop_b3d(k, "  >>>> ERROR EN EL FICHERO DE SECCIONES",
               "*** SECCION " + std::to_string(s) + ": CELDA " + std::to_string(cell) + " NO CONVEXA", s, cell);
    }
    // Corners 3 and 4 are the cut points, where geomest_ takes the width, and the order again
    // follows the cell's own orientation.
    double r[4][2] = {{p[a][0], p[a][1]}, {p[at(a + 1)][0], p[at(a + 1)][1]}, {}, {}};
    q(at(a + 1), at(a + 2), r[2]);
    q(a, at(a - 1), r[3]);
    geomest_(k, sy, sz, 1, r, base);
    add(sy, sz, base);
    return;
  }
  int d = 0;
  while (beyond[d]) ++d;
  // The five-sided rest is split along the diagonal a1-a3 into a triangle that gives no width
  // (flag 2) and a quadrilateral that carries the edge on the cut (flag 1).
  const int a1 = at(d + 1), a2 = at(d + 2), a3 = at(d + 3);
  const double t[3][2] = {{p[a3][0], p[a3][1]}, {p[a1][0], p[a1][1]}, {p[a2][0], p[a2][1]}};
  geomestt_(k, sy, sz, 2, t, base);
  add(sy, sz, base);
  double r[4][2] = {{p[a1][0], p[a1][1]}, {p[a3][0], p[a3][1]}, {}, {}};
  q(a3, d, r[2]);
  q(a1, d, r[3]);
  geomest_(k, sy, sz, 1, r, base);
  add(sy, sz, base);
}

void write_table_foot(std::ostream& out) { veldran::write_edit(out, "/, 95('-'), /, /, /"); }

}  // namespace

void geocgme_(Kesp& k) {
  ENTEROS& e = k.ent;
  COMPB3D& c = *k.compb3d;
  std::ostream& out = k.units.at(11).out();
  const std::vector<char> used = sections_in_use(k);
  veldran::write_edit(out,
                      "/, 95('-'), /, /, 20X, 'COORDENADAS DEL CENTRO DE GRAVEDAD MECANICO :', /, /,"
                      " 20X, 'SECCION', 10X, 'CG. Y', 10X, 'CG. Z', /, 20X, 38('=')");
  for (int s = 1; s <= c.MASEC; ++s) {
    c.LSECC = s;
    double se = 0.0, sey = 0.0, sez = 0.0;
    for (int j = 1; j <= c.NTRAP(s); ++j) {
      c.ITRAP = j;
      double p[4][2];
      cell_corners(c, s, j, p);
      double area = 0.0;
      quad_points(p, [&area](double, double, double da) { area += da; });
      c.AREA(s, j) = area;
      // The mean of the four corners, which is the centroid for a parallelogram. geojour_ cuts the
      // section through these points.
      c.YCG(s, j) = (p[0][0] + p[1][0] + p[2][0] + p[3][0]) / 4;
      c.ZCG(s, j) = (p[0][1] + p[1][1] + p[2][1] + p[3][1]) / 4;
      e.LPROP = c.NTPMAT(s, j);
      e.KUCOM = k.mat.NUCOM(e.LPROP);
      for (int q = 1; q <= e.KUCOM; ++q) {
        e.KPROP = k.mat.LCPRO(e.LPROP, 1, q);
        // Cells weigh by fraction, area and modulus: areas of 1 with moduli 1 and 3 at y = 0 and 2
        // give CGY = 6 / 4 = 1.5.
        const double w = k.mat.PROPS(e.KPROP, 35) * area * k.mat.PROPS(e.KPROP, 1);
        se += w;
        sey += w * c.YCG(s, j);
        sez += w * c.ZCG(s, j);
      }
    }
    // Only a section that an element uses stops the run; an unused one goes on to the quotients
    // and the table.
    if (se == 0.0 && used[static_cast<std::size_t>(s)] != 0) stop_weightless_section(k, s, "SUMA E*AREA");
    c.CGY(s) = sey * (1 / se);
    c.CGZ(s) = sez * (1 / se);
    veldran::write_edit(out, "21X, I5, 4X, F12.6, 4X, F12.6", s, c.CGY(s), c.CGZ(s));
  }
  write_table_foot(out);
}

void geomest_(Kesp& k, double& sy, double& sz, int iflag, const double e[4][2], double base[2]) {
  const COMPB3D& c = *k.compb3d;
  const double cy = c.CGY(c.LSECC), cz = c.CGZ(c.LSECC);
  sy = sz = 0.0;
  quad_points(e, [&](double y, double z, double da) {
    sy += (y - cy) * da;
    sz += (z - cz) * da;
  });
  // Both extents are returned. On a cut at constant Y the first is zero, and cut_cell picks the
  // second.
  base[0] = iflag == 1 ? std::abs(e[2][0] - e[3][0]) : 0.0;
  base[1] = iflag == 1 ? std::abs(e[2][1] - e[3][1]) : 0.0;
}

void geomestt_(Kesp& k, double& sy, double& sz, int iflag, const double e[3][2], double base[2]) {
  const COMPB3D& c = *k.compb3d;
  const double cy = c.CGY(c.LSECC), cz = c.CGZ(c.LSECC);
  sy = sz = 0.0;
  triangle_points(e, [&](double y, double z, double da) {
    sy += (y - cy) * da;
    sz += (z - cz) * da;
  });
  base[0] = iflag == 1 ? std::abs(e[0][0] - e[1][0]) : 0.0;
  base[1] = iflag == 1 ? std::abs(e[0][1] - e[1][1]) : 0.0;
}

// Needs the cell centres and the mechanical centre from geocgme_, and supplies the moments and
// widths that geodist_ divides. cut_cell adds to its last two arguments: the moments are cleared
// for each cell below, while the widths must be zero on entry.
void geojour_(Kesp& k) {
  COMPB3D& c = *k.compb3d;
  for (int s = 1; s <= c.MASEC; ++s) {
    // geomest_ and geomestt_ find their centre through LSECC, so it must name section s before
    // cut_cell runs.
    c.LSECC = s;
    for (int j = 1; j <= c.NTRAP(s); ++j) {
      c.SJOUW(s, j, 1) = c.SJOUW(s, j, 2) = 0.0;
      for (int i = 1; i <= c.NTRAP(s); ++i) {
        c.ITRAP = i;
        double p[4][2];
        cell_corners(c, s, i, p);
        // A cut at constant Y is measured along Z, hence moment 1 goes with width 2 and moment 2
        // with width 1. One square cell of side 2 about its own centre gives moment 1 and width 2.
        cut_cell(k, s, i, p, 0, c.YCG(s, j), c.CGY(s), c.SJOUW(s, j, 1), c.BASEQ(s, j, 2));
        cut_cell(k, s, i, p, 1, c.ZCG(s, j), c.CGZ(s), c.SJOUW(s, j, 2), c.BASEQ(s, j, 1));
      }
    }
  }
}

void geoiner_(Kesp& k, double& riy, double& riz) {
  const COMPB3D& c = *k.compb3d;
  const int s = c.LSECC;
  double p[4][2];
  cell_corners(c, s, c.ITRAP, p);
  const double cy = c.CGY(s), cz = c.CGZ(s);
  quad_points(p, [&](double y, double z, double da) {
    riy += (y - cy) * (y - cy) * da;
    riz += (z - cz) * (z - cz) * da;
  });
}

void geodist_(Kesp& k) {
  ENTEROS& e = k.ent;
  COMPB3D& c = *k.compb3d;
  std::ostream& out = k.units.at(11).out();
  const std::vector<char> used = sections_in_use(k);
  allocate_or_stop(k, c.GAMAY, "GAMAY", {c.MASEC}, 0.0);
  allocate_or_stop(k, c.GAMAZ, "GAMAZ", {c.MASEC}, 0.0);
  veldran::write_edit(out,
                      "20X, 'FACTORES DE        DISTORCION GEOMETRICA PARA EL CORTE :', /, /,"
                      " 20X, 'SECCION', 10X, 'FACTOR Y', 10X, 'FACTOR Z', 10X, 'AREA MECANICA', /, 20X, 67('=')");
  for (int s = 1; s <= c.MASEC; ++s) {
    c.LSECC = s;
    double ea = 0.0, eiy = 0.0, eiz = 0.0, qy = 0.0, qz = 0.0;
    for (int j = 1; j <= c.NTRAP(s); ++j) {
      c.ITRAP = j;
      e.EEQI = cell_property(k, c.NTPMAT(s, j), 1);
      double riy = 0.0, riz = 0.0;
      geoiner_(k, riy, riz);
      const double a = c.AREA(s, j);
      ea += e.EEQI * a;
      eiy += e.EEQI * riy;
      eiz += e.EEQI * riz;
      // The ratio of moment to width at the cell centre stands for the whole cell. For the single
      // square of side 2 with unit modulus, fy = 0.5, qy = 4 * 0.25 = 1 and eiy = 4/3, so GAMAY =
      // (16/9) / 4 = 0.444.
      const double fy = c.SJOUW(s, j, 1) / c.BASEQ(s, j, 2), fz = c.SJOUW(s, j, 2) / c.BASEQ(s, j, 1);
      qy += e.EEQI * a * fy * fy;
      qz += e.EEQI * a * fz * fz;
    }
    // A cell without area (a slit) has no width on its own cut: its shear factor is 0/0.
    if (used[static_cast<std::size_t>(s)] != 0) {
      if (ea == 0.0) stop_weightless_section(k, s, "SUMA E*AREA");
      if (qy == 0.0 || std::isnan(qy)) stop_weightless_section(k, s, "QY");
      if (qz == 0.0 || std::isnan(qz)) stop_weightless_section(k, s, "QZ");
    }
    c.GAMAY(s) = (eiy * eiy / qy) * (1 / ea);
    c.GAMAZ(s) = (1 / ea) * (eiz * eiz / qz);
    veldran::write_edit(out, "21X, I5, 6X, F12.8, 4X, F12.8, 4X, F20.5", s, c.GAMAY(s), c.GAMAZ(s), ea);
  }
  write_table_foot(out);
}

void density_(Kesp& k) {
  COMPB3D& c = *k.compb3d;
  allocate_or_stop(k, c.MDENSY, "MDENSY", {c.MASEC, 6, 6}, 0.0);
  for (int s = 1; s <= c.MASEC; ++s) {
    c.LSECC = s;
    auto d = [&c, s](int i, int j) -> double& { return c.MDENSY(s, i, j); };
    for (int j = 1; j <= c.NTRAP(s); ++j) {
      c.ITRAP = j;
      const double rho = cell_property(k, c.NTPMAT(s, j), 4);
      const double a = c.AREA(s, j), dy = c.YCG(s, j) - c.CGY(s), dz = c.ZCG(s, j) - c.CGZ(s);
      double riy = 0.0, riz = 0.0;
      geoiner_(k, riy, riz);
      for (int i = 1; i <= 3; ++i) d(i, i) += rho * a;
      // A small turn of the section about its centre moves a cell by dz times the turn about y
      // less dy times the turn about z along the axis, and by -dz and dy times the torsion across
      // it. These lever arms give the coupling terms their signs.
      d(1, 5) += rho * a * dz;
      d(1, 6) -= rho * a * dy;
      d(2, 4) -= rho * a * dz;
      d(3, 4) += rho * a * dy;
      // Rows 4 to 6 are rotations: torsion takes the polar sum, row 5 the integral of z^2 and row
      // 6 that of y^2.
      d(4, 4) += rho * (riy + riz);
      d(5, 5) += rho * riz;
      d(6, 6) += rho * riy;
      d(5, 6) -= rho * a * dy * dz;
    }
    // The cell loop fills only the upper triangle, so the mirror images are copied once the sums
    // are complete.
    d(5, 1) = d(1, 5);
    d(6, 1) = d(1, 6);
    d(4, 2) = d(2, 4);
    d(4, 3) = d(3, 4);
    d(6, 5) = d(5, 6);
  }
}

void geotime_(Kesp& k, int n) {
  static const char* const kMessages[10] = {"",
                                            "GEOMETRICAL PROPERTIES OF SECTIONS",
                                            "INPUT MESH AND MATERIALS",
                                            "MECHANICAL GRAVETY CENTERS",
                                            "CALCULATING STATICAL MOMENTS",
                                            "CALCULATING SHEAR FACTORS",
                                            "CALCULATING SHEAR CENTERS",
                                            "CALCULATING LOCAL AXES",
                                            "INIZIALIZATING THE POST PROCESS",
                                            "CALCULATING THE DENSITY MATRIX"};
  ENTEROS& e = k.ent;
  e.TIME2 = k.clock.read();
  const double t = e.TIME2 - e.TIME1;
  // Truncation makes the split, with TIME1 as the start: 3725 s gives h = 1, m = int(125 / 60) = 2
  // and sec = 5.
  const int h = static_cast<int>(t * 0.0002777777777777778);
  const int m = static_cast<int>((t - 3600.0 * h) * 0.016666666666666666);
  const int sec = static_cast<int>(t - 3600.0 * h - 60.0 * m);
  // A number outside 1 to 9 prints a blank text, padded to the width of A34 so that the time stays
  // in its column.
  veldran::write_edit(*k.screen, "'--> MESSAGE :', A34, 3X, '+', 'C.P.U :', I6, ':', I4, ':', I4, /",
                      veldran::pad_text(n >= 1 && n <= 9 ? kMessages[n] : "", 34), h, m, sec);
}

}  // namespace kesp
