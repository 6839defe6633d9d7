// INTIME: initial displacements, nodal systems, velocities and integration-point values.
#include "model/initial_conditions.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "run/dispatch.hpp"
#include "run/geometry_reader.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

namespace {

using veldran::format_edit;

void listing_text(C_INPUT& c, const std::string& text) {
  if (c.listing == nullptr) return;
  *c.listing << text;
  if (!*c.listing) RUNEN2(c, "");
}

// The internal nodes a data line of a section names: every node of the set of a set line,
// or the node of a node line. Labels that name no node get CHNODE's line and are left out.
// SET_LINE tells which form the line had.
std::vector<int> line_nodes(Tarsk& t, bool& set_line) {
  C_INPUT& c = t.c_input;
  std::vector<int> nodes;
  int slot = 0;
  set_line = EXISTS(c, "SET", &slot);
  if (set_line) {
    const std::string name = GET_NAME(c, {.pos = slot, .stype = "NSET"});
    NODE_SET* ns = NSDB_SEARCH(t.nsets, name);
    if (ns == nullptr) {
      listing_text(c, format_edit("' Set ', A, '  not found'", name));
      RUNEND(c, "Intime: Set not found");
    }
    for (const int label : ns->labels) {
      const int n = CHNODE(t, label);
      if (n > 0) nodes.push_back(n);
    }
    return nodes;
  }
  // A node label is a positive integer: anything else stops the run naming it as written,
  // rather than the line being dropped (or 22.9 taken as node 22).
  const std::optional<int> label = truncate_to_int(c.PARAM[1]);
  if (!label || *label < 1 || static_cast<double>(*label) != c.PARAM[1]) {
    RUNEND(c, "INTIME: INVALID NODE LABEL: " + (c.TYPED[1].empty() ? fmt_g(c.PARAM[1], 14, 5) : c.TYPED[1]));
  }
  const int n = CHNODE(t, *label);
  if (n > 0) nodes.push_back(n);
  return nodes;
}

// Values PARAM(2) .. PARAM(count + 1).
std::vector<double> line_values(const C_INPUT& c, int count) {
  std::vector<double> v(static_cast<std::size_t>(count), 0.0);
  for (int i = 0; i < count && i + 2 <= C_INPUT::MAX_SLOTS; ++i)
    v[static_cast<std::size_t>(i)] = c.PARAM[static_cast<std::size_t>(i) + 2];
  return v;
}

void displacements(Tarsk& t) {
  C_INPUT& c = t.c_input;
  NPO_DB& npo = t.npo;
  const int ndime = t.ctrl.NDIME;
  const bool echo = t.outp.IWRIT == 1;
  npo.COORPR.fill(0.0);
  t.outst.INIDSP = true;
  if (echo)
    listing_text(c, format_edit("/, /, 6X, 'Node   Initial X-disp.', '   Initial Y-disp.   Initial Z-disp.', /"));
  for (LISTEN(c, "INTIME"); !EXISTS(c, "ENDDIS"); LISTEN(c, "INTIME")) {
    bool set_line = false;
    const std::vector<int> nodes = line_nodes(t, set_line);
    const std::vector<double> v = line_values(c, ndime);
    for (const int n : nodes) {
      if (n > npo.COORPR.extent(2) || npo.COORPR.extent(1) < ndime) continue;
      for (int i = 1; i <= ndime; ++i) npo.COORPR(i, n) = v[static_cast<std::size_t>(i - 1)];
      if (echo) listing_text(c, format_edit("I10, 3E15.5", npo.LABEL(n), v));
    }
  }
}

void nodal_systems(Tarsk& t) {
  C_INPUT& c = t.c_input;
  NPO_DB& npo = t.npo;
  const int neulr = t.ctrl.NEULR;
  const int nang = 2 * t.ctrl.NDIME - 3;
  const bool echo = t.outp.IWRIT == 1;
  // The angles go into rows 1..nang of the nodal systems, which must hold them.
  if ((neulr != 9 && neulr != 1) || nang < 1 || npo.NODSYS.extent(1) < nang)
    RUNEND(c, "INTIME: Check NEULR vs LOCAL_System");
  if (echo) {
    if (neulr == 9)
      listing_text(c, format_edit("/, /, '   Node       Initial ', 'alpha      beta         gamma.', /"));
    else
      listing_text(c, format_edit("/, /, '   Node       ANGLE', /"));
  }
  for (LISTEN(c, "INTIME"); !EXISTS(c, "ENDLOC"); LISTEN(c, "INTIME")) {
    bool set_line = false;
    const std::vector<int> nodes = line_nodes(t, set_line);
    const std::vector<double> v = line_values(c, nang);
    for (const int n : nodes) {
      if (n > npo.NODSYS.extent(2)) continue;
      for (int i = 1; i <= nang; ++i) npo.NODSYS(i, n) = v[static_cast<std::size_t>(i - 1)];
      if (echo)
        listing_text(c, format_edit(set_line ? "I7, 3X, 1(3F20.16)" : "I7, 3X, 3F20.16", npo.LABEL(n), v));
    }
  }
}

void velocities(Tarsk& t) {
  C_INPUT& c = t.c_input;
  NPO_DB& npo = t.npo;
  const int ndofn = t.ctrl.NDOFN;
  const bool echo = t.outp.IWRIT == 1;
  if (echo)
    listing_text(c, format_edit("/, /, '   Node   Init X-velo. ', '  Init Y-velo.   Init   Z-velo.', /"));
  for (LISTEN(c, "INTIME"); !EXISTS(c, "ENDVEL"); LISTEN(c, "INTIME")) {
    bool set_line = false;
    const std::vector<int> nodes = line_nodes(t, set_line);
    // A line carries at most nine values; further dofs start at rest.
    std::vector<double> v = line_values(c, std::min(ndofn, 9));
    v.resize(static_cast<std::size_t>(std::max(ndofn, 0)), 0.0);
    for (const int n : nodes) {
      if (n > npo.VELNOD.extent(2) || npo.VELNOD.extent(1) < ndofn) continue;
      for (int i = 1; i <= ndofn; ++i) npo.VELNOD(i, n) = v[static_cast<std::size_t>(i - 1)];
      if (echo) listing_text(c, format_edit("I8, 6E12.4", npo.LABEL(n), v));
    }
  }
}

void gauss_values(Tarsk& t, int slot) {
  C_INPUT& c = t.c_input;
  const std::string name = GET_NAME(c, {.pos = slot, .stype = "ESET"});
  if (t.outp.IWRIT == 1)
    listing_text(c, format_edit("/, /, '  Initial Gaussian variables ', /, '    for element set: ', A, /", name));
  bool found = false;
  ElemntArgs a;
  a.name = name;
  a.found = &found;
  ELEMNT(t, "INIGAU", a);
  if (!found) listing_text(c, format_edit("' Set ', A, ' with Initial Internal Variables NOT FOUND'", name));
}

}  // namespace

void INTIME(Tarsk& t) {
  C_INPUT& c = t.c_input;
  LISTEN(c, "INTIME");
  if (!EXISTS(c, "INITIA")) {
    c.KEEP_COMMAND = true;
    return;
  }
  for (LISTEN(c, "INTIME"); !EXISTS(c, "ENDINI"); LISTEN(c, "INTIME")) {
    if (EXISTS(c, "DISPLA")) displacements(t);
    if (EXISTS(c, "LOCALS")) nodal_systems(t);
    if (EXISTS(c, "VELOCI")) velocities(t);
    int slot = 0;
    if (EXISTS(c, "GAUSSI", &slot)) gauss_values(t, slot);
  }
}

}  // namespace tarsk
