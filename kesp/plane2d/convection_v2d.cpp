// Convection faces of the 2D thermal elements.
#include "plane2d/convection_v2d.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/element_work_v2d.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fatal_stop.hpp"

namespace kesp {

namespace {

// The face rule of ngauf points (1 to 3): Gauss-Legendre for codes 1, 4 and 5 (triangle rules
// are no edge abscissae), the end-point rule for codes 2 and 3.
void face_rule(Kesp& k, int ninte, int ngauf) {
  MATRICES& m = k.mat;
  const bool ends = ninte == 2 || ninte == 3;
  // Row ngauf - 1 holds the rule of ngauf points, and the places after its last point are padding.
  // Each row of weights sums to 2, the length of the interval from -1 to 1, so a constant
  // integrates exactly under both rules. The caller keeps ngauf within 1 to 3.
  static const double legendre[3][3] = {{0.0}, {-0.5773502691896258, 0.5773502691896258}, {-0.7745966692414834, 0.0, 0.7745966692414834}};
  static const double legendre_w[3][3] = {{2.0}, {1.0, 1.0}, {0.5555555555555556, 0.8888888888888888, 0.5555555555555556}};
  static const double end[3][3] = {{0.0}, {-1.0, 1.0}, {-1.0, 0.0, 1.0}};
  static const double end_w[3][3] = {{2.0}, {1.0, 1.0}, {0.3333333333333333, 1.3333333333333333, 0.3333333333333333}};
  for (int i = 0; i < ngauf; ++i) {
    m.POSGP(i + 1) = ends ? end[ngauf - 1][i] : legendre[ngauf - 1][i];
    m.WEIGP(i + 1) = ends ? end_w[ngauf - 1][i] : legendre_w[ngauf - 1][i];
  }
}

[[noreturn]] void stop_face_jacobian(Kesp& k, int ielem) {
  std::ostream& out = k.units.at(2).out();
  veldran::write_edit(out,
                      "/, /, ' PROGRAMA DETENIDO EN LA SUBROUTINA JACOB1D', /, 11X, ' AREA CERO O NEGATIVA ', /, "
                      "10X, ' ELEMENTO NUMERO ', I5",
                      ielem);
  stop_v2d(k, "JACOB1D", "*** ELEMENTO " + std::to_string(ielem) + ": CARA DE LONGITUD NULA (NODOS COINCIDENTES?)",
           ielem, 0.0);
}

}  // namespace

void nodeg1_v2d_(Kesp& k, int ielem, int& nnodf, int& ngauf) {
  ENTEROS& e = k.ent;
  // The unpacking comes first because NGAUX, NNODE and NTYPE are read for this element just after
  // it.
  base5o_v2d_(k, ielem);
  const int n = e.NGAUX;
  e.NCODE = e.NNODE;
  nnodf = 0;
  ngauf = n;
  if (e.NTYPE == 1 || e.NTYPE == 2) {
    if (e.NNODE == 2 || e.NNODE == 3) nnodf = e.NNODE;
    return;
  }
  // Triangles (3 or 6 nodes) take two face points whatever NGAUX says, while the quadrilaterals
  // keep NGAUX. Any other count leaves nnodf at 0, on which convec_v2d_ returns without adding
  // anything.
  switch (e.NNODE) {
    case 3:
      nnodf = 2;
      ngauf = 2;
      break;
    case 4:
      nnodf = 2;
      break;
    case 6:
      e.NCODE = 6;
      nnodf = 3;
      ngauf = 2;
      break;
    case 8:
      nnodf = 3;
      break;
    case 9:
      e.NCODE = 8;
      nnodf = 3;
      break;
    default:
      break;
  }
}

void convec_v2d_(Kesp& k, int ielem, int iface) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  int nnodf = 0, ngauf = 0;
  nodeg1_v2d_(k, ielem, nnodf, ngauf);
  e.LPROP = m.MATNO(1);
  e.NELIM = m.MATNO(2);
  // A node count without a face size carries no face.
  if (nnodf == 0 || ngauf < 1 || ngauf > 3) return;
  int face_node[3];  // working numbers of the face's nodes
  for (int i = 0; i < nnodf; ++i) {
    // Column 1 of ICONVE is the element, so the nodes start at column 2. The sign is dropped
    // before the range check.
    const int input = std::abs(m.ICONVE(iface, i + 2));
    if (input < 1 || input > e.NPOIN) {
      stop_v2d(k, "** NODO DE CARA DE CONVECCION FUERA DE RANGO **",
               "*** CARA " + std::to_string(iface) + ", NODO " + std::to_string(input), iface, input);
    }
    // COORD is read by input number, but LNODS is searched below by working number, hence the
    // translation through LPNTN. The face's coordinates overwrite the first nnodf columns of
    // ELCOD.
    m.ELCOD(1, i + 1) = m.COORD(input, 1);
    m.ELCOD(2, i + 1) = m.COORD(input, 2);
    face_node[i] = m.LPNTN(input);
  }
  e.KUCOM = m.NUCOM(e.LPROP);
  const double hconv = mixed_property_v3d(k, e.LPROP, 57);
  const int nevab = e.NEVAB;
  double* h = k.plane->HFACE;
  // The loops below only add into HFACE, so the previous face's matrix has to be cleared.
  for (int i = 0; i < nevab * nevab; ++i) h[i] = 0.0;
  e.KGASP = 0;
  const int nnode = e.NNODE, ninte = e.NINTE;
  face_rule(k, ninte, ngauf);
  for (int ig = 1; ig <= ngauf; ++ig) {
    // KGAUS runs on from face to face, whereas KGASP counts from 1 within each.
    ++e.KGAUS;
    ++e.KGASP;
    const double s = m.POSGP(ig);
    double n[3], dn[3];
    if (nnodf == 2) {
      n[0] = (1.0 - s) / 2.0;
      n[1] = (1.0 + s) / 2.0;
      dn[0] = -0.5;
      dn[1] = 0.5;
    } else {
      // The quadratic functions expect the middle node second: s = -1 gives 1, 0, 0 and s = 0
      // gives 0, 1, 0.
      n[0] = (s * s - s) / 2.0;
      n[1] = 1.0 - s * s;
      n[2] = (s + s * s) / 2.0;
      dn[0] = (2.0 * s - 1.0) / 2.0;
      dn[1] = -2.0 * s;
      dn[2] = (2.0 * s + 1.0) / 2.0;
    }
    double tx = 0.0, ty = 0.0;
    for (int i = 0; i < nnodf; ++i) {
      m.SHAPEN(i + 1) = n[i];
      m.DERIV(1, i + 1) = dn[i];
      tx += dn[i] * m.ELCOD(1, i + 1);
      ty += dn[i] * m.ELCOD(2, i + 1);
    }
    // This is the face length per unit of s. A straight two-node face from (0, 0) to (3, 4) has tx
    // = 1.5, ty = 2 and length 2.5; times the weight sum 2 that is 5. With hconv = 6 and two Gauss
    // points, its diagonal terms come to 10 and the others to 5.
    const double length = std::sqrt(tx * tx + ty * ty);
    // Written as a negated comparison so that a NaN length stops here too.
    if (!(length > 0.0)) stop_face_jacobian(k, ielem);
    const double ds = length * m.WEIGP(ig) * hconv;
    for (int i = 0; i < nnodf; ++i) {
      for (int b = 1; b <= nnode; ++b) {
        // Finds the face node's position in the element by its working number. That position is
        // used directly as row or column of the matrix, one unknown per node.
        if (std::abs(m.LNODS(b)) != face_node[i]) continue;
        for (int j = 0; j < nnodf; ++j) {
          for (int a = 1; a <= nnode; ++a) {
            if (std::abs(m.LNODS(a)) != face_node[j]) continue;
            h[(b - 1) + nevab * (a - 1)] += ds * n[i] * n[j];
          }
        }
      }
    }
  }
  for (int j = 1; j <= nevab; ++j) {
    for (int i = 1; i <= nevab; ++i) m.ESTIF(i, j) += h[(i - 1) + nevab * (j - 1)];
  }
}

}  // namespace kesp
