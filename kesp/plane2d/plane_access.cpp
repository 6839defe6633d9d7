// The solvers' calls bound to the 2D family.
#include "plane2d/plane_access.hpp"

#include <string_view>

#include "elements/solid_access.hpp"
#include "frame/element_access.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/solvers_v2d.hpp"

namespace kesp {

namespace {

// Adapter with the signature of the stop entry of k.access: both texts and both numbers go on to
// stop_v2d unchanged and in the same order.
void plane_stop(Kesp& k, std::string_view cpara, std::string_view mensa, double a, double b) {
  stop_v2d(k, cpara, mensa, a, b);
}

}  // namespace

// Stores function addresses in k.access and calls none of them, so binding again merely rewrites
// the same entries.
void bind_plane_access_v2d(Kesp& k) {
  ElementAccess& a = k.access;
  a.family = "2D";
  a.elements = store_elements;
  a.unpack = base5o_v2d_;
  a.pack = base5i_v2d_;
  a.nodes = store_nodes;
  a.set_node = store_set_node;
  a.dofs = store_dofs;
  a.form = form_element_matrices_v2d;
  a.node_record = store_node_record;
  a.stop = plane_stop;
}

}  // namespace kesp
