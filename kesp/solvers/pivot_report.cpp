// The texts of the pivot stops of the direct solvers.
#include "solvers/pivot_report.hpp"

#include <string_view>

#include "frame/kesp.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp {

std::string pivot_place(const Kesp& k, int p, int dof, int count) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  // Working numbers back to the problem file's.
  const int node = p >= 1 && p <= static_cast<int>(m.LPNINV.extent(1)) ? m.LPNINV(p) : p;
  const std::string_view type = veldran::trim_right(e.TYPEP);
  const bool plane = type.size() >= 2 && type.substr(type.size() - 2) == "2D";
  static const char* const kSpace[] = {"X", "Y", "Z", "GIRO X", "GIRO Y", "GIRO Z"};
  static const char* const kPlaneFrame[] = {"X", "Y", "GIRO Z"};
  const char* name = "";
  if (dof >= 1 && dof <= 3 && count == 3 && plane) {
    name = kPlaneFrame[dof - 1];
  } else if (dof >= 1 && dof <= 6 && count <= 6) {
    name = kSpace[dof - 1];
  }
  return "NODO " + std::to_string(node) + ", GDL " + std::to_string(dof) +
         (*name != '\0' ? std::string(" (") + name + ")" : std::string());
}

std::string pivot_line(const Kesp& k, int equation, const std::string& place) {
  const ENTEROS& e = k.ent;
  // A pivot lost at the first iteration of an increment (the tangent of a converged state) is
  // a model free to move; one lost later comes from the iterations (a step too large for the
  // path, or a limit point).
  const bool first = e.IITER <= 1;
  return " *** ECUACION " + std::to_string(equation) + " (" + place + ") SIN PIVOTE EN LA ITERACION " +
         std::to_string(e.IITER) + " DEL INCREMENTO " + std::to_string(e.IINCS) +
         (first ? ": FALTAN FIJACIONES? (UN MODELO LIBRE DE DESLIZAR O GIRAR)"
                : ": INCREMENTO DEMASIADO GRANDE? (VER LAS ITERACIONES EN con)");
}

}  // namespace kesp
