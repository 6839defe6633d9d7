// TRAROT: the commands of a positioning strategy and the rigid motion of the listed sets.
#include "driver/positioning.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "numerics/finite_rotations.hpp"
#include "run/dispatch.hpp"
#include "run/geometry_reader.hpp"
#include "run/named_objects.hpp"
#include "run/node_sets.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

namespace {

// Number in slot SLOT of the command in hand; slots past the last one read as 0.
double param_at(const C_INPUT& c, int slot) {
  return slot >= 1 && slot <= C_INPUT::MAX_SLOTS ? c.PARAM[static_cast<std::size_t>(slot)] : 0.0;
}

// The NDIME numbers that follow KEY: into V; false when KEY is absent.
bool numbers_after(const C_INPUT& c, const char* key, int ndime, double* v) {
  int pos = 0;
  if (!EXISTS(c, key, &pos)) return false;
  for (int i = 0; i < ndime; ++i) v[i] = param_at(c, pos + i);
  return true;
}

// Fixed point of the rotation from ROTPOI or ROTNOD; false when neither is given.
bool fixed_point(Tarsk& t, int ndime, double* p) {
  C_INPUT& c = t.c_input;
  if (numbers_after(c, "ROTPOI", ndime, p)) return true;
  int pos = 0;
  if (!EXISTS(c, "ROTNOD", &pos)) return false;
  const double label = param_at(c, pos);
  const int n = label >= 1.0 && label <= 2147483647.0 ? CHNODE(t, static_cast<int>(label)) : 0;
  if (n < 1) RUNEND(c, "TRAROT: ROTNOD names no node");
  for (int i = 0; i < ndime; ++i) p[i] = t.npo.COORCU(i + 1, n);
  return true;
}

void both_lines(C_INPUT& c, const std::string& line) {
  if (c.console) {
    *c.console << line << '\n';
    if (!*c.console) RUNEN2(c, "");
  }
  put_line(c, c.listing, line);
}

}  // namespace

void TRAROT(Tarsk& t) {
  C_INPUT& c = t.c_input;
  const CTRL_DB& ctrl = t.ctrl;
  NPO_DB& npo = t.npo;
  const int ndime = ctrl.NDIME, npoin = ctrl.NPOIN;

  both_lines(c, "    --- T R A N S L A T I N G   &   R O T A T I N G--");
  both_lines(c, "");
  both_lines(c, "");
  std::vector<int> list;
  std::vector<char> turned;
  for (;;) {
    LISTEN(c, "TRAROT");
    if (EXISTS(c, "ENDSTR")) return;

    double tv[3] = {0.0, 0.0, 0.0};
    numbers_after(c, "TRAVEC", ndime, tv);
    double p[3] = {0.0, 0.0, 0.0};
    double theta = 0.0;
    double r[9] = {1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0};
    if (ndime == 3) {
      double axis[3] = {0.0, 0.0, 0.0};
      numbers_after(c, "ROTVEC", 3, axis);
      const double len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
      if (len != 0.0) {
        int pos = 0;
        theta = EXISTS(c, "ROTANG", &pos) ? param_at(c, pos) : len;
        if (!fixed_point(t, ndime, p)) RUNEND(c, "TRAROT: a fixed point must be defined");
        theta = theta * 0.7853981633974483 / 45.0;
        const double rv[3] = {theta * axis[0] / len, theta * axis[1] / len, theta * axis[2] / len};
        EXPOT8(rv, r);
      }
    } else {
      int pos = 0;
      if (EXISTS(c, "ROTANG", &pos)) theta = param_at(c, pos);
      if (!fixed_point(t, ndime, p) && theta != 0.0) RUNEND(c, "TRAROT: a fixed point must be defined");
      theta = theta * 0.7853981633974483 / 45.0;
      // Rows (cos, sin) and (-sin, cos): the nodes turn clockwise.
      r[0] = std::cos(theta), r[2] = std::sin(theta);
      r[1] = -std::sin(theta), r[3] = std::cos(theta);
    }
    if (npo.COORPR.size() != npo.COORCU.size()) npo.COORPR.allocate(ndime, npoin);
    npo.COORPR.storage() = npo.COORCU.storage();
    // A node listed in several sets of the command moves from the same start each time, so
    // its nodal system must turn only once.
    turned.assign(static_cast<std::size_t>(npoin) + 1, 0);

    for (;;) {
      LISTEN(c, "TRAROT");
      if (EXISTS(c, "ENDSET")) break;
      int pos = 0;
      list.clear();
      if (EXISTS(c, "ELMSET", &pos)) {
        const std::string name = GET_NAME(c, {.pos = pos, .stype = "ESET"});
        put_line(c, c.listing, "");
        put_line(c, c.listing, "element set name to translate and rotate: " + name);
        bool found = false;
        ElemntArgs a;
        a.name = name;
        a.found = &found;
        a.nodes = &list;
        ELEMNT(t, "NODSET", a);
        if (!found) {
          bool registered = false;
          int kind = KIND_ELEMENT_SET;
          SEARCH_NAME(t.esets, name, registered, kind);
          if (!registered) RUNEND(c, "TRAROT:ELEMENT SET NOT FOUND       ");
          RUNEND(c, "TRAROT: THE ELEMENT FAMILY OF SET " + name + " GIVES NO NODE LIST IN THIS VERSION");
        }
      } else if (EXISTS(c, "SET", &pos)) {
        const std::string name = GET_NAME(c, {.pos = pos, .stype = "NSET"});
        put_line(c, c.listing, "");
        put_line(c, c.listing, "nodes set name to translate and rotate: " + name);
        const NODE_SET* ns = NSDB_SEARCH(t.nsets, name);
        if (ns == nullptr) RUNEND(c, "TRAROT: NODE  SET NOT FOUND       ");
        list = ns->labels;
      } else {
        RUNEND(c, "trarot: ELM_SET or SET name expected.");
      }
      if (c.CHECK_RUN) continue;
      for (const int label : list) {
        const int n = CHNODE(t, label);
        if (n < 1 || n > npoin) continue;
        double d[3] = {0.0, 0.0, 0.0};
        for (int i = 0; i < ndime; ++i) d[i] = npo.COORCU(i + 1, n) - p[i];
        for (int i = 0; i < ndime; ++i) {
          double v = 0.0;
          for (int j = 0; j < ndime; ++j) v += r[i + ndime * j] * d[j];
          npo.COORPR(i + 1, n) = p[i] + tv[i] + v;
        }
        if (ctrl.NEULR <= 0 || npo.NODSYS.extent(2) < n || turned[static_cast<std::size_t>(n)]) continue;
        turned[static_cast<std::size_t>(n)] = 1;
        if (ndime == 3 && npo.NODSYS.extent(1) >= 9) {
          double* sys = npo.NODSYS.col(n);
          double out[9];
          for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
              out[i + 3 * j] = r[i] * sys[3 * j] + r[i + 3] * sys[1 + 3 * j] + r[i + 6] * sys[2 + 3 * j];
          std::copy(out, out + 9, sys);
        } else if (ndime == 2) {
          // The angle of a nodal system counts anticlockwise: it turns with the node.
          npo.NODSYS(1, n) -= theta;
        }
      }
    }
    npo.COORCU.storage() = npo.COORPR.storage();
  }
}

}  // namespace tarsk
