// The element access of the 3D solid family: its calls bound for the solvers.
#include "solid3d/solid_access.hpp"

#include <string_view>

#include "elements/solid_access.hpp"
#include "frame/element_access.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "solid3d/element_stiffness.hpp"

namespace kesp {

namespace {

// Matches the signature of the stop entry in ElementAccess and passes its arguments on unchanged.
void solid_stop(Kesp& k, std::string_view cpara, std::string_view mensa, double a, double b) {
  stop_v3d(k, cpara, mensa, a, b);
}

}  // namespace

void form_element_matrices_v3d(Kesp& k, int el) {
  rigiv3d_(k, el, 1);
  // Set after the stiffness call, so IELEM names el when the fade runs on the matrices just
  // formed.
  k.ent.IELEM = el;
  fade_inactive_element(k, el);
}

// ver3d_ binds these before it reads the model; arcle_v3d_ then loops over elements through
// elements, unpack and pack alone.
void bind_solid_access_v3d(Kesp& k) {
  ElementAccess& a = k.access;
  a.family = "SOLIDO 3D";
  a.elements = store_elements;
  a.unpack = base5o_v3d_;
  a.pack = base5i_v3d_;
  a.nodes = store_nodes;
  a.set_node = store_set_node;
  a.dofs = store_dofs;
  a.form = form_element_matrices_v3d;
  a.node_record = store_node_record;
  a.stop = solid_stop;
}

}  // namespace kesp
