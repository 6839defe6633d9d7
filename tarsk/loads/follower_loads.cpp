// Follower loads: pressures that act along the current normal of their segments, with the
// laws of inflated volumes, tube hydroforming and water bags, and the ".vol" history of
// their volumes and pressures.
#include <cmath>
#include <sstream>
#include <string>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/file_manager.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "loads/loads.hpp"
#include "run/curves.hpp"
#include "run/dispatch.hpp"
#include "run/geometry_reader.hpp"
#include "run/named_objects.hpp"
#include "run/surfaces.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/list_directed.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

using veldran::format_edit;

namespace {

constexpr double kPi = 3.141592653589793;

void follower_line(C_INPUT& c, std::string_view text) { put_line(c, c.listing, text); }

// Does nothing without a listing. The stream is tested after the write, so a failed write ends in
// RUNEN2 instead of leaving a cut listing unnoticed.
void follower_text(C_INPUT& c, const std::string& s) {
  if (c.listing == nullptr) return;
  *c.listing << s;
  if (!*c.listing) RUNEN2(c, "");
}

// Internal number of a node label of a follower item; a label that names no node stops.
int follower_node(Tarsk& t, double value) {
  C_INPUT& c = t.c_input;
  // A value with no integer form gives an empty label, which becomes 0 and takes the same stop as
  // a label unknown to CHNODE.
  const auto label = truncate_to_int(value);
  const int n = label ? CHNODE(t, *label) : 0;
  if (n < 1) RUNEND(c, "RDFOLL: A NODE OF A FOLLOWER LOAD IS NOT IN THE MESH");
  return n;
}

// The surface of element set NAME in the current surface; stops when no family gives it.
void element_set_surface(Tarsk& t, const std::string& name, const char* not_found) {
  C_INPUT& c = t.c_input;
  // The surface is started afresh so that segments of an earlier set cannot mix with those of this
  // one. ELEMNT reports success through the pointer in a.found.
  NEW_SRF(t.surf.CURRENT_SURFACE);
  bool found = false;
  ElemntArgs a;
  a.name = name;
  a.found = &found;
  ELEMNT(t, "SURFAC", a);
  if (found) return;
  bool registered = false;
  int kind = KIND_ELEMENT_SET;
  // This second search only chooses the message: a set that is registered but gives no surface is
  // told apart from a name that does not exist.
  SEARCH_NAME(t.esets, name, registered, kind);
  if (registered)
    RUNEND(c, "RDFOLL: THE ELEMENT FAMILY OF SET " + name + " GIVES NO SURFACE IN THIS VERSION");
  RUNEND(c, not_found);
}

// The items of an ELSET command.
void element_set_items(Tarsk& t, LOAD_SET_REC& s, int ndime, int& nfoll) {
  C_INPUT& c = t.c_input;
  int pos = 0;
  EXISTS(c, "ELSET", &pos);
  const std::string name = GET_NAME(c, {.pos = pos, .stype = "SURF"});
  element_set_surface(t, name, "RDFOLL:ELEMENT SET NOT FOUND       ");
  SURFACE_REC& surf = t.surf.CURRENT_SURFACE;
  follower_line(c, "  Follower load applied over Element set " + name);
  const double p = GETREA(c, "PRESS", 1.0, " Pressure value at element ");
  const bool reversed = EXISTS(c, "REVERS");
  if (reversed) follower_line(c, " set connectivities are REVERSED to compute follower loads");
  // Limited by both the declared count and the stored segments, so the loop below cannot run past
  // the end of the list.
  const int nseg = std::min<int>(surf.NSEG, static_cast<int>(surf.segs.size()));
  nfoll += nseg;
  if (nseg > 0) {
    const SEGMENT_REC& first = surf.segs.front();
    // The first segment decides the node count for the whole set. In 3-D a triangle is stored with
    // its third node repeated, so n[2] == n[3] means 3 nodes and otherwise 4.
    const int n = ndime == 2 ? 2 : (first.n[2] == first.n[3] ? 3 : 4);
    for (int g = 0; g < nseg; ++g) {
      FOLLOWER_REC f;
      f.n = n;
      for (int j = 1; j <= n; ++j) {
        // Reading the nodes backwards turns the normal round, and with it the direction of the
        // load: for n = 4 the order 1, 2, 3, 4 becomes 4, 3, 2, 1.
        const int from = reversed ? n + 1 - j : j;
        f.nodes[static_cast<std::size_t>(j - 1)] = surf.segs[static_cast<std::size_t>(g)].n[static_cast<std::size_t>(from - 1)];
        if (f.nodes[static_cast<std::size_t>(j - 1)] < 1 || f.nodes[static_cast<std::size_t>(j - 1)] > t.ctrl.NPOIN)
          RUNEND(c, "RDFOLL: A SEGMENT OF SET " + name + " NAMES NO NODE");
      }
      // A water bag starts from zero because its pressure comes from the depth below the level,
      // which APLFOL works out anew in each step.
      f.value = s.kind == "WATERB" ? 0.0 : p;
      s.foll.push_back(f);
    }
  }
  // The items hold their own copies of the node numbers by now, so the shared surface can be
  // released for the next set.
  DALLOC_SRF(surf);
}

// One item record.
FOLLOWER_REC item_record(Tarsk& t, const LOAD_SET_REC& s, int ndime) {
  C_INPUT& c = t.c_input;
  FOLLOWER_REC f;
  f.n = ndime;
  int pos = 0;
  double v = 0.0;
  const bool keyword_nodes = EXISTS(c, "NOD1", nullptr, &v);
  if (keyword_nodes) {
    f.nodes[0] = follower_node(t, v);
    if (!EXISTS(c, "NOD2", nullptr, &v)) RUNEND(c, "RDFOLL: NOD2 EXPECTED WITH NOD1");
    f.nodes[1] = follower_node(t, v);
    if (ndime == 3) {
      if (!EXISTS(c, "NOD3", nullptr, &v)) RUNEND(c, "RDFOLL: NOD3 EXPECTED WITH NOD1");
      f.nodes[2] = follower_node(t, v);
      if (EXISTS(c, "NOD4", nullptr, &v)) {
        f.nodes[3] = follower_node(t, v);
        f.n = 4;
      }
    }
  } else {
    // The numbers of a record without keywords begin at PARAM[1]. Only NDIME labels are read here,
    // so a four-node item has to be given with NOD1 to NOD4.
    for (int k = 1; k <= ndime; ++k) f.nodes[static_cast<std::size_t>(k - 1)] = follower_node(t, c.PARAM[static_cast<std::size_t>(k)]);
  }
  if (s.kind == "WATERB") return f;
  std::array<double, 4> p{};
  if (EXISTS(c, "PRESS1", &pos, &v)) {
    p[0] = v;
    // PRESS1 alone is uniform over the item. Once PRESS2 is given, each remaining node needs its
    // own value, or the run stops.
    if (EXISTS(c, "PRESS2", nullptr, &v)) {
      p[1] = v;
      const char* keys[] = {"PRESS3", "PRESS4"};
      for (int k = 3; k <= f.n; ++k) {
        if (!EXISTS(c, keys[k - 3], nullptr, &v)) RUNEND(c, "RDFOLL: A PRESSURE FOR EVERY NODE EXPECTED WITH PRESS2");
        p[static_cast<std::size_t>(k - 1)] = v;
      }
    } else {
      for (int k = 2; k <= f.n; ++k) p[static_cast<std::size_t>(k - 1)] = p[0];
    }
  } else {
    // Given by keywords, the item has no number after its labels: the pressure is 1.
    p[0] = keyword_nodes ? 0.0 : c.PARAM[static_cast<std::size_t>(ndime + 1)];
    if (p[0] == 0.0) p[0] = 1.0;
    for (int k = 2; k <= f.n; ++k) p[static_cast<std::size_t>(k - 1)] = p[0];
  }
  double sum = 0.0;
  for (int k = 0; k < f.n; ++k) sum += p[static_cast<std::size_t>(k)];
  // Only the mean is kept, and the load is later shared equally by the nodes: pressures 2, 4 and 6
  // act as a uniform 4.
  f.value = sum / f.n;
  return f;
}

// The kind command of a follower block.
void kind_command(Tarsk& t, LOAD_SET_REC& s) {
  C_INPUT& c = t.c_input;
  FLP_REC& flp = s.flp;
  // The slots of reals change meaning with the kind. Slot 0 is a start time for INFLAT and TUBHYD
  // but an X coordinate for WATERB; slot 5 is the exterior pressure for INFLAT but the width of
  // the water surface for WATERB. Slot 1 holds the last volume for all three.
  auto& r = flp.reals;
  if (EXISTS(c, "INFLAT") || EXISTS(c, "TUBHYD")) {
    const int label = GETINT(c, "NODCEN", 0, "!Number of cen. point for vol. calc");
    flp.code = CHNODE(t, label);
    if (flp.code < 1) RUNEND(c, "RDFOLL: THE CENTRE NODE NODCEN IS NOT IN THE MESH");
    r[0] = GETREA(c, "TIMINI", 0.0, "!Start time of flux/temp control...");
    if (EXISTS(c, "INFLAT")) {
      s.kind = "INFLAT";
      r[5] = GETREA(c, "PEXT", 0.0, "!Exterior pressure                 ");
    } else {
      s.kind = "TUBHYD";
      r[3] = GETREA(c, "KVOL", 0.0, "!Bulk modulus of fluid ........... ");
      r[4] = GETREA(c, "FLUXRE", 0.0, "!Reference flux .................. ");
    }
  } else if (EXISTS(c, "WATERB")) {
    s.kind = "WATERB";
    // The last digit of code tells the shape: 3 axisymmetric, 1 symmetric about X0, 2 with both
    // sides modelled. For 3 the reference is the axis, so X0 is fixed at 0.
    if (t.ctrl.NTYPE == 3) {
      flp.code = 3;
      r[0] = 0.0;
    } else if (EXISTS(c, "SYMMET")) {
      flp.code = 1;
      r[0] = GETREA(c, "XSYMME", 0.0, " X coordinate for symmetry.........");
    } else {
      flp.code = 2;
      r[0] = GETREA(c, "XREFER", 0.0, " X coordinate for reference........");
    }
    r[4] = GETREA(c, "SPECIF", 0.0, "!Fluid Specific Weight............ ");
    // The level follows the volume through K / specific weight.
    if (r[4] == 0.0) RUNEND(c, "RDFOLL: THE FLUID SPECIFIC WEIGHT MUST NOT BE ZERO");
    r[3] = GETREA(c, "KVOL", 0.0, "!Bulk modulus of fluid ........... ");
    if (EXISTS(c, "FULL")) {
      // Adding tens keeps the shape digit: 11 to 13 are full bags, 21 to 23 are bags being filled.
      // APLFOL picks the law by these ranges and water_2d recovers the shape with code % 10.
      flp.code += 10;
      r[2] = GETREA(c, "YINITI", 0.0, " Initial Y Coordinate ............ ");
    } else if (EXISTS(c, "FILLIN")) {
      flp.code += 20;
      r[2] = GETREA(c, "YINITI", 0.0, " Initial Y Coordinate ............ ");
    } else {
      r[2] = GETREA(c, "YINITI", 0.0, "!Initial Y Coordinate ............ ");
    }
  } else {
    // No kind was named, so this record is already the first item. Keeping it lets the next LISTEN
    // in RDFOLL deliver it again, and the set stays SIMPLE.
    c.KEEP_COMMAND = true;
  }
}

// Water-bag depth terms of a two-node item: a = x - X0, b = level - y.
struct WetPart {
  double value = 0.0;   // depth term (times the specific weight when asked)
  double dvol = 0.0;    // volume contribution
  int side = 0;         // 1 node 1 wet, 2 node 2 wet, 0 otherwise
  double as = 0.0;      // abscissa where the level cuts the segment
};

// The value is a mean over the whole segment, dry part included, so the caller can multiply it by
// the full length. The sign of dvol follows the node order; over a closed outline the
// contributions add up to the enclosed volume. A segment that is not wet returns zeros.
WetPart water_2d(double a1, double a2, double b1, double b2, int code, double gamma) {
  WetPart w;
  const bool axisym = code % 10 == 3;
  // In the axisymmetric case omega is the circumference at the mean radius, 2 pi (a1 + a2) / 2.
  // Where the level cuts the segment it is taken again from the wet part only.
  double omega = axisym ? kPi * (a1 + a2) : 1.0;
  // Full and filling bags take the whole segment even above the level, so their depth term may be
  // negative.
  if (code >= 11 || (b1 >= 0.0 && b2 >= 0.0)) {
    w.value = gamma * (b1 + b2) / 2.0;
    w.dvol = (a1 + a2) * (b2 - b1) / 2.0 * omega;
  } else if (b1 > 0.0 && b2 < 0.0) {
    // s is the fraction of the segment from node 1 to the cut. With b1 = 1, b2 = -3, a1 = 0 and a2
    // = 4, s is 0.25 and the cut lies at 1. The wet part has mean depth 0.5, which gives 0.125
    // gamma over the whole segment.
    const double s = b1 / (b1 - b2);
    w.as = a1 * (1.0 - s) + a2 * s;
    if (axisym) omega = kPi * (a1 + w.as);
    w.value = gamma * b1 * s / 2.0;
    w.dvol = -((a1 + w.as) / 2.0 * b1 * omega);
    w.side = 1;
  } else if (b2 > 0.0 && b1 < 0.0) {
    // s is still measured from node 1, so the wet fraction here is 1 - s: b1 = -3 and b2 = 1 give
    // s = 0.75 and a wet quarter.
    const double s = b1 / (b1 - b2);
    w.as = a1 * (1.0 - s) + a2 * s;
    if (axisym) omega = kPi * (a2 + w.as);
    w.value = gamma * b2 * (1.0 - s) / 2.0;
    w.dvol = (a2 + w.as) / 2.0 * b2 * omega;
    w.side = 2;
  }
  return w;
}

// X component of (X2 - X1) x (X3 - X1) of a three-node item.
double area_x(const FArray<double>& x, const FOLLOWER_REC& f) {
  // This is twice the area of the triangle projected on the Y-Z plane, which is why callers halve
  // it before multiplying by the mean X distance to get a volume.
  const int n1 = f.nodes[0], n2 = f.nodes[1], n3 = f.nodes[2];
  return (x(2, n2) - x(2, n1)) * (x(3, n3) - x(3, n1)) - (x(3, n2) - x(3, n1)) * (x(2, n3) - x(2, n1));
}

// 1 - V / VT, or 0 while the target volume is zero.
double volume_gap(double v, double vt) { return vt != 0.0 ? 1.0 - v / vt : 0.0; }

// Sets of the ".vol" history, in list order.
int vol_sets(const LOA_DB& db) {
  int nv = 0;
  for (const LOAD_SET_REC& s : db.sets)
    if (!s.foll.empty() && s.flp.code != 0) ++nv;
  return nv;
}

}  // namespace

// Reads one block in fixed order: the FOLLOW record, an optional kind, then items up to ENDFOL.
// Returns the number of items, or 0 when the block is absent or when a 3-D HYDROF block is left to
// RDHYD.
int RDFOLL(Tarsk& t, LOAD_SET_REC& s) {
  C_INPUT& c = t.c_input;
  const int ndime = t.ctrl.NDIME;
  const int iwrit = t.outp.IWRIT;
  LISTEN(c, "RDFOLL");
  int nfoll = 0;
  if (!EXISTS(c, "FOLLOW")) {
    // The record belongs to another reader, so it is kept for the next LISTEN.
    c.KEEP_COMMAND = true;
    s.hydro.reset();
    return 0;
  }
  if (iwrit == 1) {
    follower_line(c, "");
    follower_line(c, " ====== FOLLOWER LOAD ======");
    follower_line(c, "");
    follower_line(c, "");
  }
  s.kind = "SIMPLE";
  s.flp.name = s.name;
  // FLUID stands on the FOLLOW record and must be asked for before the next LISTEN replaces that
  // record.
  s.fluid = EXISTS(c, "FLUID");
  LISTEN(c, "RDFOLL");
  if (EXISTS(c, "HYDROF")) {
    if (ndime == 3) {
      s.kind = "HYDROF";
      s.hydro = INI_HYDFL(ndime);
      RDHYD(t, *s.hydro);
      return 0;
    }
    s.kind = "SIMPLE";
    return RDHYD2D(t, s.foll);
  }
  kind_command(t, s);
  for (;;) {
    LISTEN(c, "RDFOLL");
    if (EXISTS(c, "ENDFOL")) break;
    // One ELSET record can add many items, so the old size marks where the listing of this record
    // begins.
    const std::size_t before = s.foll.size();
    if (EXISTS(c, "ELSET")) {
      element_set_items(t, s, ndime, nfoll);
    } else {
      ++nfoll;
      s.foll.push_back(item_record(t, s, ndime));
    }
    if (iwrit == 1) {
      for (std::size_t k = before; k < s.foll.size(); ++k) {
        const FOLLOWER_REC& f = s.foll[k];
        follower_text(c, format_edit("'nodes', 4I8", std::span<const int>(f.nodes.data(), static_cast<std::size_t>(f.n))));
        follower_text(c, format_edit("'average pressure: ', E15.4", f.value));
      }
    }
  }
  // Checked after all items because both ELSET and NOD4 can bring in quadrilaterals, while the 3-D
  // water-bag formulas in APLFOL and WATERB_INI use exactly three nodes.
  if (s.kind == "WATERB" && ndime == 3)
    for (const FOLLOWER_REC& f : s.foll)
      if (f.n != 3) RUNEND(c, "RDFOLL: WATER BAGS IN 3-D ARE MADE OF THREE-NODE SEGMENTS");
  return nfoll;
}

// ---- geometry ---------------------------------------------------------------------------

double VOL2D(const double* x, const double* xc, int ntype) {
  // Signed area of the triangle made by the segment and the centre, positive when the centre lies
  // to the left of the direction from node 1 to node 2. Nodes (0,0) and (2,0) with centre (0,1)
  // give 1.
  const double a = ((x[2] - x[0]) * (xc[1] - x[1]) - (x[3] - x[1]) * (xc[0] - x[0])) / 2.0;
  // Area times the path of its centroid. The centroid radius is (x1 + x2) / 3 only for a centre
  // with X = 0, so the centre node has to lie on the axis.
  if (ntype == 3) return (x[0] + x[2]) * a * 2.0 * kPi / 3.0;
  return a;
}

// The normal is the tangent turned a quarter to the left, so it depends on the node order. A
// segment of no length gets a zero normal rather than a division by zero. For ntype 3 the length
// becomes the area of the full ring: radii 1 and 3 with length 2 give 8 pi.
void AREA2D(const double* x, double& length, double* normal, int ntype) {
  const double tx = x[2] - x[0], ty = x[3] - x[1];
  const double l = std::sqrt(tx * tx + ty * ty);
  normal[0] = l > 0.0 ? -ty / l : 0.0;
  normal[1] = l > 0.0 ? tx / l : 0.0;
  length = ntype == 3 ? (x[0] + x[2]) * l * 2.0 * kPi / 2.0 : l;
}

// Signed volume of the tetrahedron with its tip at the centre, positive when the normal of the
// nodes points away from it. Unit points on the three axes with the centre at the origin give 1/6.
double TETR(const double* x, const double* xc) {
  double a[3], b[3], d[3];
  for (int i = 0; i < 3; ++i) {
    a[i] = x[3 + i] - x[i];
    b[i] = x[6 + i] - x[i];
    d[i] = x[i] - xc[i];
  }
  const double m[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  return (d[0] * m[0] + d[1] * m[1] + d[2] * m[2]) / 6.0;
}

// The a and b vectors are sums of opposite sides, twice the mean sides, so their product is four
// times the area vector. Together with the third for a pyramid this gives the divisor 12. The
// height is measured from the mean of the four corners, which also serves a warped face.
double PYRMD4(const double* x, const double* xc) {
  double a[3], b[3], d[3];
  for (int i = 0; i < 3; ++i) {
    a[i] = x[3 + i] - x[i] + x[6 + i] - x[9 + i];
    b[i] = x[6 + i] + x[9 + i] - x[i] - x[3 + i];
    d[i] = (x[i] + x[3 + i] + x[6 + i] + x[9 + i]) / 4.0 - xc[i];
  }
  const double m[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  return (d[0] * m[0] + d[1] * m[1] + d[2] * m[2]) / 12.0;
}

// Here the mean sides are halved first, so the length of the product is the area itself. A
// degenerate face returns a zero area and a zero normal.
void AREAQ(const double* x, double& area, double* normal) {
  double a[3], b[3];
  for (int i = 0; i < 3; ++i) {
    a[i] = (x[3 + i] - x[i] + x[6 + i] - x[9 + i]) / 2.0;
    b[i] = (x[6 + i] + x[9 + i] - x[i] - x[3 + i]) / 2.0;
  }
  normal[0] = a[1] * b[2] - a[2] * b[1];
  normal[1] = a[2] * b[0] - a[0] * b[2];
  normal[2] = a[0] * b[1] - a[1] * b[0];
  area = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
  if (area > 0.0)
    for (int i = 0; i < 3; ++i) normal[i] /= area;
}

// Builds local axes with the first along side 1-2 and the third along the normal. AREA2 is twice
// the area, so users must divide accordingly. B and E are written only when FLAG is true.
void AXEPLD(Tarsk& t, const double* x, double* axes, double* b, double* e, double& area2, bool flag) {
  double e1[3], e2[3];
  for (int i = 0; i < 3; ++i) {
    e1[i] = x[3 + i] - x[i];
    e2[i] = x[6 + i] - x[i];
  }
  const double l1 = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
  const double m[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
  area2 = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
  // If side 1-2 has no length the product is zero as well, so this one test protects both
  // divisions below. The coordinates are printed before the stop to help find the element.
  if (area2 == 0.0) {
    C_INPUT& c = t.c_input;
    std::ostringstream block;
    block << veldran::format_list("ERROR: AREA2 == 0 ");
    for (int k = 0; k < 3; ++k) block << format_edit("3E15.5", x[3 * k], x[3 * k + 1], x[3 * k + 2]);
    if (c.console) *c.console << block.str();
    if (c.log) {
      *c.log << block.str();
      if (!*c.log) RUNEN2(c, "");
    }
    RUNEN3(c, "AXEPLD: ELEMENT DISTORTION OCCURRED");
  }
  for (int i = 0; i < 3; ++i) {
    axes[i] = e1[i] / l1;
    axes[6 + i] = m[i] / area2;
  }
  axes[3] = axes[7] * axes[2] - axes[8] * axes[1];
  axes[4] = axes[8] * axes[0] - axes[6] * axes[2];
  axes[5] = axes[6] * axes[1] - axes[7] * axes[0];
  if (!flag) return;
  double xl[3], yl[3];
  for (int k = 0; k < 3; ++k) {
    xl[k] = x[3 * k] * axes[0] + x[3 * k + 1] * axes[1] + x[3 * k + 2] * axes[2];
    yl[k] = x[3 * k] * axes[3] + x[3 * k + 1] * axes[4] + x[3 * k + 2] * axes[5];
  }
  // Differences of the local coordinates along sides 1-2, 2-3 and 3-1. Each triple sums to zero,
  // and e[0] vanishes because side 1-2 lies on the first axis.
  b[0] = xl[0] - xl[1];
  b[1] = xl[1] - xl[2];
  b[2] = xl[2] - xl[0];
  e[0] = yl[0] - yl[1];
  e[1] = yl[1] - yl[2];
  e[2] = yl[2] - yl[0];
}

// ---- the laws in a step -----------------------------------------------------------------

void APLFOL(Tarsk& t, LOAD_SET_REC& s, int curve, double dt, double time) {
  C_INPUT& c = t.c_input;
  const int ndime = t.ctrl.NDIME, ntype = t.ctrl.NTYPE;
  const FArray<double>& x = t.npo.COORCU;
  FArray<double>& res = t.npo.RESNOD;
  FLP_REC& flp = s.flp;
  auto& r = flp.reals;
  const double f = FUNCTS(t.curv, curve, time) * s.FACTOR;
  const bool inflat = s.kind == "INFLAT", tubhyd = s.kind == "TUBHYD", waterb = s.kind == "WATERB";
  // Other kinds have no start time; 0 keeps them out of the waiting branch for any time from 0 on.
  const double t0 = inflat || tubhyd ? r[0] : 0.0;

  double volume = 0.0, dp = 0.0, temp = 0.0, temp0 = 0.0, g = 0.0;
  if (waterb) {
    const int code = flp.code;
    const double gamma = r[4], k = r[3], v = r[1], w = r[5];
    // vt and y are references, so the changes below stay in the set for the next step. The volume
    // and width used here are those left by the last step, or by WATERB_INI before the first.
    double& vt = r[6];
    double& y = r[2];
    if (code < 4) {
      const double d1 = w > 0.0 ? (vt - v) / w : 0.0;
      const double d2 = f > 0.0 ? volume_gap(v, vt) * k * dt / gamma : 0.0;
      // d1 spreads the missing volume over the water surface, d2 comes from the bulk modulus. The
      // smaller nonzero move wins, which limits the jump of the level: 10 missing over a width of
      // 20 allows at most 0.5.
      y += std::fabs(d1) < std::fabs(d2) && d1 != 0.0 ? d1 : d2;
    } else if (code >= 11 && code <= 13) {
      if (f > 0.0) y += volume_gap(v, vt) * k * dt / gamma;
    } else if (code >= 21) {
      // For a filling bag the curve is a flux, so the target volume grows first and the level then
      // follows it. The correction is stronger for a larger gap: a gap of 0.01 doubles it.
      vt += f * dt;
      const double e = volume_gap(v, vt);
      y += f <= 0.0 ? e * k * dt / gamma : (1.0 + 100.0 * std::fabs(e)) * e * k * dt / gamma;
    }
  } else if (inflat || tubhyd) {
    const int centre = flp.code;
    double xc[3] = {};
    for (int i = 1; i <= ndime; ++i) xc[i - 1] = x(i, centre);
    double xe[12];
    for (const FOLLOWER_REC& it : s.foll) {
      for (int k = 0; k < it.n; ++k)
        for (int i = 1; i <= ndime; ++i) xe[ndime * k + i - 1] = x(i, it.nodes[static_cast<std::size_t>(k)]);
      if (it.n == 2)
        volume += VOL2D(xe, xc, ntype);
      else if (it.n == 3)
        volume += TETR(xe, xc);
      else
        volume += PYRMD4(xe, xc);
    }
    if (time >= t0) {
      // The laws divide by the enclosed volume (and the gas law by the curve at time 0).
      if (volume == 0.0) RUNEN3(c, "APLFOL: THE VOLUME ENCLOSED BY FOLLOWER SET " + s.name + " IS ZERO");
      if (tubhyd) {
        // On the first pass with no stored volume the present one is used, so the pressure does
        // not jump by the whole volume.
        if (r[1] == 0.0) r[1] = volume;
        const double q = FUNCTS(t.curv, flp.curve, time) * s.FACTOR * r[4];
        // Fluid added less growth in volume, times bulk modulus over volume: 2 added, growth 1,
        // modulus 1000 and volume 100 raise the pressure by 10.
        dp = (q * dt - (volume - r[1])) * r[3] / volume;
      } else {
        temp = FUNCTS(t.curv, flp.curve, time);
        temp0 = FUNCTS(t.curv, flp.curve, 0.0);
        if (temp0 == 0.0) RUNEN3(c, "APLFOL: THE CURVE OF INFLATED SET " + s.name + " IS ZERO AT TIME 0");
        g = FUNCTS(t.curv, curve, t0) * s.FACTOR;
        // The reference volume of the gas law is taken once, at the first step from the start time
        // on, and then stays fixed.
        if (r[6] == 0.0) r[6] = volume;
      }
    }
  }

  const int code = flp.code;
  // Read only now, because the water-bag law above has just moved the level in slot 2.
  const double x0 = r[0], level = r[2], gamma = r[4];
  double wvol = 0.0, as_min = 0.0, as_max = 0.0;
  double p = 0.0;
  double xe[12];
  for (FOLLOWER_REC& it : s.foll) {
    const int n = it.n;
    for (int k = 0; k < n; ++k)
      for (int i = 1; i <= ndime; ++i) xe[ndime * k + i - 1] = x(i, it.nodes[static_cast<std::size_t>(k)]);
    if (waterb) {
      if (ndime == 3) {
        const double a = (xe[0] - x0 + xe[3] - x0 + xe[6] - x0) / 3.0;
        wvol += a * area_x(x, it) / 2.0;
        it.value = gamma * ((level - xe[1]) + (level - xe[4]) + (level - xe[7])) / 3.0;
      } else {
        const WetPart w = water_2d(xe[0] - x0, xe[2] - x0, level - xe[1], level - xe[3], code, gamma);
        wvol += w.dvol;
        if (w.side == 1) as_min = std::min(as_min, w.as);
        if (w.side == 2) as_max = std::max(as_max, w.as);
        it.value = w.value;
      }
    }
    p = it.value;
    if (time < t0) {
      p = p * f;
    } else if (inflat) {
      // The gas law works on absolute pressure, so the exterior pressure is added before scaling
      // and removed after. With gauge and exterior pressure both 1, constant temperature and
      // doubled volume, the result is 2 / 2 - 1 = 0.
      p = ((p * g + r[5]) * temp * r[6]) / (volume * temp0) - r[5];
    } else if (tubhyd) {
      // Slot 2 still holds the pressure of the last step. It is replaced only after the loop, so
      // each item gets the increment once.
      p = r[2] + dp;
    } else if (!waterb || code < 21) {
      p = p * f;
    }
    double force[3] = {};
    if (n == 2) {
      double len = 0.0, m[2];
      AREA2D(xe, len, m, ntype);
      for (int i = 0; i < 2; ++i) force[i] = m[i] * p * len / 2.0;
    } else if (n == 3) {
      double axes[9], b[3], e[3], a2 = 0.0;
      AXEPLD(t, xe, axes, b, e, a2, false);
      // a2 is twice the area, so dividing by 6 gives each node a third of the load.
      for (int i = 0; i < 3; ++i) force[i] = axes[6 + i] * p * a2 / 6.0;
    } else {
      double area = 0.0, m[3];
      AREAQ(xe, area, m);
      for (int i = 0; i < 3; ++i) force[i] = m[i] * p * area / 4.0;
    }
    for (int k = 0; k < n; ++k) {
      const int node = it.nodes[static_cast<std::size_t>(k)];
      for (int i = 1; i <= ndime; ++i) res(i, node) -= force[i - 1];
    }
  }
  if (inflat || tubhyd) {
    r[1] = volume;
    r[2] = p;
  } else if (waterb) {
    r[1] = wvol;
    if (code == 1) r[5] = as_max;
    if (code == 2) r[5] = as_max - as_min;
  }
}

// Must run before the first APLFOL of a water bag: it sets the target volume, the current volume
// and, for the open shapes, the surface width that the level law reads. Item values are left as
// depths, without the specific weight.
void WATERB_INI(Tarsk& t, LOAD_SET_REC& s) {
  const int ndime = t.ctrl.NDIME;
  const FArray<double>& x = t.npo.COORCU;
  FLP_REC& flp = s.flp;
  auto& r = flp.reals;
  const int code = flp.code;
  const double x0 = r[0], level = r[2];
  double volume = 0.0, as_min = 0.0, as_max = 0.0, h = -1.0e9;
  for (FOLLOWER_REC& it : s.foll) {
    double top = -1.0e9;
    if (ndime == 3) {
      double a = 0.0, b = 0.0;
      for (int k = 0; k < 3; ++k) {
        const int node = it.nodes[static_cast<std::size_t>(k)];
        a += x(1, node) - x0;
        b += level - x(2, node);
        top = std::max(top, x(2, node) - level);
      }
      volume += a / 3.0 * area_x(x, it) / 2.0;
      it.value = b / 3.0;
    } else {
      const int n1 = it.nodes[0], n2 = it.nodes[1];
      const double b1 = level - x(2, n1), b2 = level - x(2, n2);
      const WetPart w = water_2d(x(1, n1) - x0, x(1, n2) - x0, b1, b2, code, 1.0);
      volume += w.dvol;
      if (w.side == 1) as_min = std::min(as_min, w.as);
      if (w.side == 2) as_max = std::max(as_max, w.as);
      it.value = w.value;
      top = std::max(-b1, -b2);
    }
    if (code > 10) h = std::max(h, top);
  }
  r[6] = volume;
  r[1] = volume;
  if (code == 1) r[5] = as_max;
  if (code == 2) r[5] = as_max - as_min;
  if (code == 3) r[5] = 2.0 * kPi * as_max * as_max;
  if (code > 10 && level == 0.0) {
    // A level of 0 means none was given, so it is put at the highest node. Depths of full bags are
    // linear in the level and shift by the same amount: with the top at 3, an item at height 1
    // goes from -1 to 2. The volumes use only depth differences and stay valid.
    r[2] = h;
    for (FOLLOWER_REC& it : s.foll) it.value += h;
  }
}

// ---- the ".vol" history -----------------------------------------------------------------

void WRTFL0(Tarsk& t) {
  C_INPUT& c = t.c_input;
  const int nv = vol_sets(t.loa);
  if (nv == 0) return;
  OPENFI(c, 52, "");
  try {
    veldran::RecordWriter& w = c.units.at(52, veldran::FileForm::record).records_out();
    // The header gives the number of sets and of values per set, followed by one name record of 30
    // characters for each set in list order.
    w.begin().put_int(nv).put_int(2).end();
    for (const LOAD_SET_REC& s : t.loa.sets)
      if (!s.foll.empty() && s.flp.code != 0) w.begin().put_text(s.name, 30).end();
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

void WRTFL1(Tarsk& t, double time) {
  C_INPUT& c = t.c_input;
  if (t.loa.NFOLL_SETS == 0 || vol_sets(t.loa) == 0) return;
  if (!c.units.is_open(52)) WRTFL0(t);
  try {
    veldran::RecordWriter& w = c.units.at(52, veldran::FileForm::record).records_out();
    bool first = true;
    for (const LOAD_SET_REC& s : t.loa.sets) {
      if (s.foll.empty() || s.flp.code == 0) continue;
      // The time is written once per call, ahead of the first set that qualifies.
      if (first) w.begin().put_real(time).end();
      first = false;
      // The second value depends on the kind: the pressure for INFLAT and TUBHYD, the water level
      // for WATERB.
      w.begin().put_real(s.flp.reals[1]).put_real(s.flp.reals[2]).end();
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

}  // namespace tarsk
