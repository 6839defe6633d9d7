// Cauchy stress and Almansi strain of a point of the current 3D solid element.
#include "output/measures.hpp"

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

#include "constitutive/tensor_maps.hpp"
#include "frame/element_store.hpp"
#include "frame/file_service.hpp"
#include "frame/kesp.hpp"
#include "numerics/kernels.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fatal_stop.hpp"

namespace kesp {

namespace {

// The deformation gradient f (column-major 3x3) of point (ig, jg, kg) of the current element
// from the current coordinates of its nodes; returns det F. A det F that is not positive
// stops the run naming the element and the point, as the Jacobian check does.
double point_deformation_gradient(Kesp& k, const char* routine, int ig, int jg, int kg, double* f) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  double px = 0.0, py = 0.0, pz = 0.0;
  solid_point_position(k, ig, jg, kg, px, py, pz);
  sfr3d_(k, py, px, pz);  // stops for node counts other than 4 and 8
  double current[3 * 8];
  for (int a = 1; a <= e.NNODE; ++a) {
    const int n = std::abs(m.LNODS(a));
    for (int i = 1; i <= 3; ++i) m.ELCOD(i, a) = m.COORD(m.LPNINV(n), i);
    for (int w = 1; w <= e.IB6_M; ++w) m.VB6(w) = m.VBAS6(w, n);
    e.NGLIBL = static_cast<int>(m.VB6(1));
    e.NGLIBA = static_cast<int>(m.VB6(e.IB6_1 + 1));
    for (int i = 1; i <= 3; ++i) {
      const double u = i <= e.NDOFN && i <= e.NGLIBL ? m.TDISP(e.NGLIBA - e.NGLIBL + i, 1) : 0.0;
      current[(i - 1) + 3 * (a - 1)] = u + m.ELCOD(i, a);
    }
  }
  // The Jacobian fills column KGASP of its point table: keep it inside the table.
  double gpcod[3 * 36];
  double xjacm[9];
  double djacb = 0.0;
  const int kgasp = e.KGASP;
  if (e.KGASP < 1 || e.KGASP > 36) e.KGASP = 1;
  jacob3d_(k, xjacm, djacb, gpcod);
  e.KGASP = kgasp;
  for (int i = 0; i < 9; ++i) f[i] = 0.0;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      double s = 0.0;
      for (int a = 1; a <= e.NNODE; ++a) s += current[i + 3 * (a - 1)] * m.CARTD(j + 1, a);
      f[i + 3 * j] = s;
    }
  }
  double det = 0.0;
  determ3d_(f, 3, det);
  e.DFGRAD = det;
  if (!(det > 0.0)) {
    veldran::write_edit(k.units.at(2).out(),
                        "/, /, ' PROGRAMA DETENIDO EN LA SUBROUTINA ', A, /, 11X, ' GRADIENTE DE DEFORMACION CON "
                        "DETERMINANTE CERO O NEGATIVO ', /, 10X, ' ELEMENTO NUMER ', I5, ' PUNTO ', 3I2",
                        routine, e.IELEM, ig, jg, kg);
    throw veldran::FatalStop(std::string("non-positive det F in ") + routine);
  }
  return det;
}

// The point of a 2D element: reference coordinates ELCOD, nodal displacements (current
// coordinates for plane and axisymmetric solids under large displacements) and the natural
// coordinates (s, t) of point (ig, jg).
void gather_plane_point(Kesp& k, int ig, int jg, double* eldis, double& s, double& t) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const bool current = e.LARGE != 0 && e.NTYPE >= 3 && e.NTYPE <= 5;
  for (int a = 1; a <= e.NNODE; ++a) {
    const int n = std::abs(m.LNODS(a));
    for (int i = 1; i <= 2; ++i) m.ELCOD(i, a) = m.COORD(m.LPNINV(n), i);
    for (int w = 1; w <= e.IB6_M; ++w) m.VB6(w) = m.VBAS6(w, n);
    e.NGLIBL = static_cast<int>(m.VB6(1));
    e.NGLIBA = static_cast<int>(m.VB6(e.IB6_1 + 1));
    for (int i = 1; i <= 3; ++i) {
      double u = i <= e.NDOFN && i <= e.NGLIBL ? m.TDISP(e.NGLIBA - e.NGLIBL + i, 1) : 0.0;
      if (current && i <= 2) u += m.ELCOD(i, a);
      eldis[(i - 1) + 3 * (a - 1)] = u;
    }
  }
  s = m.POSGP(ig);
  t = m.POSGP(ieqfu_(k, ig, jg));
}

// Keeps KGASP inside the 36 columns of the point table while a Jacobian fills one.
struct PointColumn {
  explicit PointColumn(ENTEROS& e) : e_(e), kept_(e.KGASP) {
    if (e.KGASP < 1 || e.KGASP > 36) e.KGASP = 1;
  }
  ~PointColumn() { e_.KGASP = kept_; }
  ENTEROS& e_;
  int kept_;
};

// The deformation gradient f (column-major 3x3) of point (ig, jg) of the current plane or
// axisymmetric element; returns J. The hoop stretch of an axisymmetric point is its current
// radius over its reference radius.
double plane_deformation_gradient(Kesp& k, const char* routine, int ig, int jg, double* f) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  double eldis[3 * 9];
  double s = 0.0, t = 0.0;
  gather_plane_point(k, ig, jg, eldis, s, t);
  sfr2d_v3d_(k, t, s);
  double gpcod[2 * 36], xjacm[4], djacb = 0.0;
  PointColumn column(e);
  jacob2d_v3d_(k, xjacm, djacb, gpcod);
  for (int i = 0; i < 9; ++i) f[i] = 0.0;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      double sum = 0.0;
      for (int a = 1; a <= e.NNODE; ++a) sum += eldis[i + 3 * (a - 1)] * m.CARTD(j + 1, a);
      f[i + 3 * j] = sum;
    }
  }
  f[8] = 1.0;
  double det = f[0] * f[4] - f[3] * f[1];
  if (e.NTYPE == 5) {
    const double radius = gpcod[2 * (e.KGASP - 1)];
    double r = 0.0;
    for (int a = 1; a <= e.NNODE; ++a) r += m.SHAPEN(a) * eldis[3 * (a - 1)];
    f[8] = r / radius;
    det *= f[8];
  }
  e.DFGRAD = det;
  if (!(det > 0.0)) {
    veldran::write_edit(k.units.at(2).out(),
                        "/, /, ' PROGRAMA DETENIDO EN LA SUBROUTINA ', A, /, 11X, ' GRADIENTE DE DEFORMACION CON "
                        "DETERMINANTE CERO O NEGATIVO ', /, 10X, ' ELEMENTO NUMER ', I5, ' PUNTO ', 2I2",
                        routine, e.IELEM, ig, jg);
    throw veldran::FatalStop(std::string("non-positive det F in ") + routine);
  }
  return det;
}

// A line element's length at point ig: a line of zero length stops the run.
void check_line_point(Kesp& k, int ig) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  sfr1d_v2d_(k, m.POSGP(ig));
  double tangent[2] = {}, point[2] = {};
  for (int a = 1; a <= e.NNODE; ++a) {
    for (int i = 0; i < 2; ++i) {
      tangent[i] += m.ELCOD(i + 1, a) * m.DERIV(1, a);
      point[i] += m.ELCOD(i + 1, a) * m.SHAPEN(a);
    }
  }
  const double length = std::sqrt(tangent[0] * tangent[0] + tangent[1] * tangent[1]);
  if (!(length > 0.0)) {
    veldran::write_edit(k.units.at(2).out(),
                        "/, /, ' PROGRAMA DETENIDO EN LA SUBROUTINA JACOB1D', /, 11X, ' AREA CERO O NEGATIVA ', /, "
                        "10X, ' ELEMENTO NUMERO ', I5",
                        e.IELEM);
    inicial_(k, 2);
    throw veldran::FatalStop("line element of zero length");
  }
  for (int a = 1; a <= e.NNODE; ++a) m.CARTD(1, a) = m.DERIV(1, a) / length;
}

}  // namespace

void sfr1d_v2d_(Kesp& k, double s) {
  MATRICES& m = k.mat;
  if (k.ent.NNODE == 2) {
    m.SHAPEN(1) = (1.0 - s) / 2.0;
    m.SHAPEN(2) = (1.0 + s) / 2.0;
    m.DERIV(1, 1) = -0.5;
    m.DERIV(1, 2) = 0.5;
    return;
  }
  m.SHAPEN(1) = (s * s - s) / 2.0;
  m.SHAPEN(2) = 1.0 - s * s;
  m.SHAPEN(3) = (s + s * s) / 2.0;
  m.DERIV(1, 1) = (2.0 * s - 1.0) / 2.0;
  m.DERIV(1, 2) = -2.0 * s;
  m.DERIV(1, 3) = (2.0 * s + 1.0) / 2.0;
}

void cauchy_(Kesp& k, double* strsg, int ig, int jg) {
  const int ntype = k.ent.NTYPE;
  if (ntype == 1 || ntype == 2) {
    double eldis[3 * 9], s = 0.0, t = 0.0;
    gather_plane_point(k, ig, jg, eldis, s, t);
    check_line_point(k, ig);
    return;
  }
  if (ntype < 3 || ntype > 5) return;
  double f[9];
  const double det = plane_deformation_gradient(k, "CAUCHY", ig, jg, f);
  pfb_str_v3d_(k, strsg, f, 1);
  for (int i = 0; i < k.ent.NSTR1; ++i) strsg[i] /= det;
}

void almans_(Kesp& k, double* stran, int ig, int jg) {
  if (k.ent.NTYPE < 3 || k.ent.NTYPE > 5) return;
  double f[9];
  plane_deformation_gradient(k, "ALMANS", ig, jg, f);
  pfb_str_v3d_(k, stran, f, 3);
}

void cauchy_v3d_(Kesp& k, double* strsg, int ig, int jg, int kg) {
  if (k.ent.NTYPE != 6) return;
  double f[9];
  const double det = point_deformation_gradient(k, "CAUCHY_V3D", ig, jg, kg, f);
  pfb_str_v3d_(k, strsg, f, 1);
  for (int i = 0; i < k.ent.NSTR1; ++i) strsg[i] /= det;
}

void almans_v3d_(Kesp& k, double* stran, int ig, int jg, int kg) {
  if (k.ent.NTYPE != 6) return;
  double f[9];
  point_deformation_gradient(k, "ALMANS_V3D", ig, jg, kg, f);
  pfb_str_v3d_(k, stran, f, 3);
}

}  // namespace kesp
