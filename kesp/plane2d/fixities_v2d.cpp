// Fixities of a load case of the 2D model.
#include "plane2d/fixities_v2d.hpp"

#include <cstdlib>

#include "elements/fixities.hpp"
#include "frame/kesp.hpp"
#include "frame/problem_file.hpp"
#include "plane2d/element_store_v2d.hpp"

namespace kesp {

namespace {
// A mesh whose last element is of the thermal kind may have no fixity record.
bool plane_count_checked(const Kesp& k) { return k.ent.NTYPE < 6; }
}  // namespace

void inpu3_v2d_(Kesp& k) {
  const FixityDialect plane{"1X, I4, 5X, I5", plane_count_checked, true};
  const int unknown_freed = read_fixity_records(k, plane);
  check3_v2d_(k, unknown_freed);
  inpu2t_v2d_(k);
}

void check3_v2d_(Kesp& k, int unknown_freed) {
  check_restraint_records(k, "CHECK3", k.ent.NVFIX, plane_count_checked(k), k.mat.NOFIXM, fixity_internal_node,
                          unknown_freed);
}

void inpu2t_v2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  read_free_whole(k, "the number of prescribed temperatures (NVFIXT)", e.NVFIXT);
  for (int g = 1; g <= e.NTOTV; ++g) {
    m.IFFIXT(g, 1) = 0;
    m.FIXEMT(g) = 0.0;
  }
  if (e.ICARG <= 1) {
    for (int g = 1; g <= e.NTOTV; ++g) m.IFFIXT(g, 2) = m.IFFIXT(g, 1);
  }
  // A thermal node has one dof: entry n of the element's loads is its node n.
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_v2d_(k, el);
    if (e.ICARG <= 1) {
      for (int i = 1; i <= e.NEVAB; ++i) m.RLOAD(i, 2) = m.RLOAD(i, 1);
    } else {
      for (int n = 1; n <= e.NNODE; ++n) {
        const int p = std::abs(m.LNODS(n));
        const int g = static_cast<int>(m.VBAS6(e.IB6_1 + 1, p)) - static_cast<int>(m.VBAS6(1, p)) + 1;
        if (e.KCARG == 0 && m.RLOAD(n, 1) != m.RLOAD(n, 2)) m.TLOAD(n) = 0.0;
        if (g >= 1 && g <= e.NTOTV) m.IFFIXT(g, 2) = m.IFFIXT(g, 1);
        m.RLOAD(n, 2) = m.RLOAD(n, 1);
      }
    }
    base5i_v2d_(k, el);
  }
  read_free_whole(k, "the number of convection faces (NVFIXC)", e.NVFIXC);
}

}  // namespace kesp
