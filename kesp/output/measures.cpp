// Cauchy stress and Almansi strain of a point of the current 3D solid element.
#include "output/measures.hpp"

#include <cstdlib>
#include <ostream>
#include <string>

#include "constitutive/tensor_maps.hpp"
#include "shell/kesp.hpp"
#include "solid3d/element_store.hpp"
#include "solid3d/kernels.hpp"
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

}  // namespace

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
