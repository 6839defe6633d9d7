// Arc-length control of the 3D solid family.
#include "solvers/arc_length.hpp"

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

#include "frame/element_access.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "solvers/band_cholesky.hpp"
#include "solvers/band_ldlt.hpp"
#include "solvers/band_lu.hpp"
#include "solvers/frontal.hpp"
#include "solvers/gmres.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/free_format_reader.hpp"

namespace kesp {

namespace {

// Global dof of component `component` of input node n.
int input_node_dof(Kesp& k, int node, int component) {
  return node_dof(k, k.access, std::abs(k.mat.LPNTN(node)), component);
}

[[noreturn]] void refuse_arc_card(Kesp& k, const std::string& what, double value, double limit) {
  stop_element_family(k, "  >>>> DATOS DE LONGITUD DE ARCO NO VALIDOS",
           "*** KARCL " + std::to_string(k.ent.KARCL) + ": " + what + " FUERA DE RANGO", value, limit);
}

}  // namespace

void stop_arc_discriminant(Kesp& k, double d) { stop_element_family(k, "ARC_LENGTH: SPHERICAL; RADICANDO < 0 ", "", d, 0.0); }

void stop_arc_turned_back(Kesp& k, double theta2, double theta1) {
  stop_element_family(k, "FACTOR INICIAL MUY ALTO EN: SPHERICAL PATH", "", theta2, theta1);
}

void read_arc_card_v3d(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const bool pairs = e.KARCL == 5 || e.KARCL == 6;
  if (e.KARCL == 4 && (e.NODIS < 1 || e.NODIS > e.NPOIN)) refuse_arc_card(k, "NODO", e.NODIS, e.NPOIN);
  if ((e.KARCL == 4 || pairs) && (e.LGRAD < 1 || e.LGRAD > 3)) refuse_arc_card(k, "GRADO DE LIBERTAD", e.LGRAD, 3);
  if (!pairs) return;
  const int rows = static_cast<int>(m.NPM.extent(1));
  if (e.NODIS < 1 || e.NODIS > rows) refuse_arc_card(k, "NUMERO DE PARES", e.NODIS, rows);
  veldran::FreeFormatReader arc([&k](std::string& line) { return k.units.is_open(6) && k.units.at(6).read_line(line); },
                                "arc");
  for (int i = 1; i <= e.NODIS; ++i) {
    double a = 0.0, b = 0.0;
    if (arc.read(a, b) != veldran::ReadStatus::ok) {
      stop_element_family(k, "  >>>> ERROR EN LA LECTURA DE PARES DE PUNTOS",
                          "*** " + std::string(veldran::trim(k.mat.CAP[6])) +
                              (k.units.is_open(6) ? ": FALTAN PARES" : ": NO EXISTE"),
                          i, e.NODIS);
    }
    for (double node : {a, b}) {
      if (!(node >= 1.0 && node <= e.NPOIN)) refuse_arc_card(k, "NODO DE UN PAR", node, e.NPOIN);
    }
    m.NPM(i, 1) = a;
    m.NPM(i, 2) = b;
  }
  e.NROPU = e.NODIS;
}

void arcle_v3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const int nt = e.NTOTV;
  for (int i = 1; i <= nt; ++i) m.FIXWO(i) = m.FIXEM(i);
  // The reference solve uses the matrix of the iteration's own solve, formed just now.
  const int kresl = e.KRESL;
  e.KRESL = 2;
  switch (e.ISOLVER) {
    case 1:
      front_v3d_(k, 2);
      break;
    case 2:
      solv_lu_v3d_(k, 2);
      break;
    case 3:
      gmres_v3d_(k, 2);
      break;
    case 4:
      solv_cho_v3d_(k, 2);
      break;
    case 5:
      solv_ldl_v3d_(k, 2);
      break;
    default:
      break;
  }
  e.KRESL = kresl;
  auto du = [&m](int i) { return m.DDISP(i, 1); };
  auto dr = [&m](int i) { return m.ASDIS(i); };
  auto dt = [&m](int i) { return m.DISPM(i, 1); };
  // Projection of the new increment on the last one, over all dofs.
  auto theta = [&](double dl) {
    double s = 0.0;
    for (int i = 1; i <= nt; ++i) s += (du(i) + dr(i) + dl * dt(i)) * du(i);
    return s;
  };
  // Relative value of pair p of a vector in component LGRAD.
  auto relative = [&](int p, auto value) {
    const int g1 = input_node_dof(k, static_cast<int>(m.NPM(p, 1)), e.LGRAD);
    const int g2 = input_node_dof(k, static_cast<int>(m.NPM(p, 2)), e.LGRAD);
    return value(g2) - value(g1);
  };
  // Projection of the new increment on the last converged one.
  auto ahead = [&](double dl) {
    double s = 0.0;
    for (int i = 1; i <= nt; ++i) s += (du(i) + dr(i) + dl * dt(i)) * m.DLAST(i);
    return s;
  };
  auto w = [&](int i) { return du(i) + dr(i); };
  const double a2 = e.ARCLN * e.ARCLN;
  double dl = 0.0;
  switch (e.KARCL) {
    case 1: {
      double uu = 0.0, ru = 0.0, tu = 0.0;
      for (int i = 1; i <= nt; ++i) {
        uu += du(i) * du(i);
        ru += dr(i) * du(i);
        tu += dt(i) * du(i);
      }
      // The new increment's projection on the direction of the current one equals ARCLN. Its
      // converged state is the same as that of a projection on dU itself equal to ARCLN^2
      // (|dU| = ARCLN), but that form maps |dU| to ARCLN^2 / |dU| and swings between the two
      // for ever once the residual is not linear in dU.
      if (tu != 0.0) dl = (e.ARCLN * std::sqrt(uu) - uu - ru) / tu;
      break;
    }
    case 2: {
      double su = 0.0, sr = 0.0, st = 0.0;
      for (int i = 1; i <= nt; ++i) {
        su += du(i);
        sr += dr(i);
        st += dt(i);
      }
      if (st != 0.0) dl = (e.ARCLN - su - sr) / st;
      break;
    }
    case 3: {
      double tt = 0.0, tw = 0.0, ww = 0.0;
      for (int i = 1; i <= nt; ++i) {
        tt += dt(i) * dt(i);
        tw += dt(i) * w(i);
        ww += w(i) * w(i);
      }
      dl = arc_quadratic_root_v3d(k, tt, 2.0 * tw, ww - a2, theta, ahead);
      break;
    }
    case 4: {
      const int g = input_node_dof(k, e.NODIS, e.LGRAD);
      if (dt(g) != 0.0) dl = (e.ARCLN - du(g) - dr(g)) / dt(g);
      break;
    }
    case 5: {
      double sw = 0.0, st = 0.0;
      for (int p = 1; p <= e.NROPU; ++p) {
        sw += relative(p, w);
        st += relative(p, dt);
      }
      if (st != 0.0) dl = (e.ARCLN - sw) / st;
      break;
    }
    case 6: {
      double tt = 0.0, tw = 0.0, ww = 0.0;
      for (int p = 1; p <= e.NROPU; ++p) {
        const double rt = relative(p, dt), rw = relative(p, w);
        tt += rt * rt;
        tw += rt * rw;
        ww += rw * rw;
      }
      dl = arc_quadratic_root_v3d(k, tt, 2.0 * tw, ww - a2, theta, ahead);
      break;
    }
    default:
      break;
  }
  e.FACTO += dl;
  e.TFACT += dl;
  // The loads at restrained dofs grow with the factor too: the reactions balance them.
  const ElementAccess& access = k.access;
  const int nelem = access.elements(k);
  for (int el = 1; el <= nelem; ++el) {
    access.unpack(k, el);
    for (int i = 1; i <= e.NEVAB; ++i) m.TLOAD(i) += dl * m.RLOAD(i, 1);
    access.pack(k, el);
  }
  for (int i = 1; i <= nt; ++i) {
    m.ASDIS(i) += dl * m.DISPM(i, 1);
    if (m.IFFIX(i, 1) != 0) m.FIXED(i) += dl * m.FIXEM(i);
  }
}

}  // namespace kesp
