// The loads section of the restart file, and the links through which the driver, the output
// and the renumbering reach the load routines.
#include <string>

#include "input/fatal_stops.hpp"
#include "input/file_manager.hpp"
#include "input/number_text.hpp"
#include "loads/loads.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace {

// Writes the load sets to the restart file, reads them back, and installs the load routines in the
// program's link tables. DUMP_LO and REST_LO mirror each other record by record, so a change in
// one needs the same change in the other. The number of sets is not part of this section: REST_LO
// takes NLOAD, NDIME, NDOFN and NPOIN from the control data, which must be restored first. On
// reading, next checks the length of each record before values are taken, and stop reports the
// file and record number.
void stop(C_INPUT& c, veldran::RecordReader& r, const char* what) {
  RUNEND(c, std::string("REST_LO: ") + what + ": " + r.name() + ", record " + std::to_string(r.record_number()));
}

// Reads the next record of the section; it must hold at least BYTES.
void next(C_INPUT& c, veldran::RecordReader& r, std::size_t bytes) {
  if (!r.next_record()) stop(c, r, "the restart file ends early");
  // Only a minimum is demanded, so a longer record passes and its tail is ignored.
  if (r.remaining() < bytes) stop(c, r, "restart record too short");
}

// A count of the file: not negative.
int count(C_INPUT& c, veldran::RecordReader& r) {
  // Takes four bytes from the current record, so the size given to the preceding next call must
  // include them.
  const int n = r.get_int();
  if (n < 0) stop(c, r, "negative count in the restart file");
  return n;
}

void loadfl_link(Tarsk& t, double time, int& istop) { LOADFL(t, time, istop); }
void follower_head(Tarsk& t) { WRTFL0(t); }
void follower_record(Tarsk& t, double time) { WRTFL1(t, time); }

}  // namespace

void DUMP_LO(Tarsk& t, veldran::RecordWriter& w) {
  const int ndime = t.ctrl.NDIME, ndofn = t.ctrl.NDOFN;
  w.begin().put_int(t.loa.NFOLL_SETS).end();
  for (const LOAD_SET_REC& s : t.loa.sets) {
    w.begin().put_real(s.FACTOR).put_text(s.name, 30).put_int(static_cast<int>(s.points.size())).end();
    for (const POINT_LOAD_REC& p : s.points) {
      w.begin().put_int(p.label);
      // A point load holds six values; dofs beyond them carry none.
      for (int j = 0; j < ndofn; ++j) w.put_real(j < 6 ? p.values[static_cast<std::size_t>(j)] : 0.0);
      w.end();
    }
    w.begin().put_int(static_cast<int>(s.edges.size())).end();
    for (const EDGE_LOAD_REC& e : s.edges) {
      w.begin().put_text(std::string(1, e.system), 1).put_int(e.nn);
      for (int j = 0; j < ndime; ++j) w.put_real(e.refpoint[static_cast<std::size_t>(j)]);
      for (const int l : e.labels) w.put_int(l);
      // Values for three nodes are written even for a two-node edge, so that the record length
      // depends on NDIME only: 1 + 4 + 24 + 12 + 72 = 113 bytes in 3-D.
      for (int k = 1; k <= 3; ++k)
        for (int j = 1; j <= ndime; ++j) w.put_real(e.value(j, k));
      w.end();
    }
    w.begin().put_int(static_cast<int>(s.faces.size())).end();
    for (const FACE_LOAD_REC& f : s.faces) {
      w.begin().put_text(std::string(1, f.system), 1).put_int(f.NN);
      for (int j = 0; j < ndime; ++j) w.put_real(f.direction[static_cast<std::size_t>(j)]);
      for (const int l : f.labels) w.put_int(l);
      for (const double p : f.pressures) w.put_real(p);
      w.end();
    }
    // The kind goes out before the segments because the reader needs it to judge their node
    // counts.
    w.begin().put_int(static_cast<int>(s.foll.size())).put_text(s.kind, 6);
    w.put_text(s.flp.name, 30).put_text("", 2).put_int(s.flp.curve).put_int(s.flp.code);
    for (const double v : s.flp.reals) w.put_real(v);
    w.put_logical(s.fluid).end();
    for (const FOLLOWER_REC& f : s.foll) {
      w.begin().put_int(f.n);
      for (const int n : f.nodes) w.put_int(n);
      w.put_real(f.value).end();
    }
    // The hydroforming records sit between the follower segments and the gravity record, and must
    // be read back at that point.
    if (s.kind == "HYDROF" && s.hydro) DUMP_HYDFL(*s.hydro, w);
    w.begin().put_int(s.IGRAV).put_real(s.GCON);
    // All three components are written whatever NDIME is, which accounts for the 24 bytes in the
    // last size check of REST_LO.
    for (const double g : s.GVECT) w.put_real(g);
    w.end();
  }
}

void REST_LO(Tarsk& t, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  const CTRL_DB& d = t.ctrl;
  const int ndime = d.NDIME, ndofn = d.NDOFN, npoin = d.NPOIN;
  // A negative dimension is taken as 0 here, since a direct cast to an unsigned size would make
  // the record lengths enormous.
  const std::size_t nd = static_cast<std::size_t>(std::max(ndime, 0));
  LOA_DB& db = t.loa;
  db.sets.clear();
  next(c, r, 4);
  db.NFOLL_SETS = r.get_int();
  // Each set counts at most once as a follower set, so the count cannot exceed the number of sets.
  if (db.NFOLL_SETS < 0 || db.NFOLL_SETS > d.NLOAD) stop(c, r, "bad follower-set count");
  for (int i = 0; i < d.NLOAD; ++i) {
    LOAD_SET_REC s;
    next(c, r, 8 + 30 + 4);
    s.FACTOR = r.get_real();
    s.name = rtrim_copy(r.get_text(30));
    const int npoints = count(c, r);
    for (int k = 0; k < npoints; ++k) {
      next(c, r, 4 + 8 * static_cast<std::size_t>(ndofn));
      POINT_LOAD_REC p;
      p.label = r.get_int();
      // Values beyond the sixth stay unread in the record; the following next call passes over
      // them.
      for (int j = 0; j < ndofn && j < 6; ++j) p.values[static_cast<std::size_t>(j)] = r.get_real();
      s.points.push_back(p);
    }
    next(c, r, 4);
    const int nedges = count(c, r);
    for (int k = 0; k < nedges; ++k) {
      next(c, r, 1 + 4 + 8 * nd + 12 + 8 * 3 * nd);
      EDGE_LOAD_REC e;
      e.system = r.get_text(1)[0];
      e.nn = r.get_int();
      // The node count later serves as a loop bound over the three labels, as in UPDLON_LO, so it
      // is checked before the edge is stored.
      if (e.nn < 2 || e.nn > 3) stop(c, r, "bad edge node count");
      for (std::size_t j = 0; j < nd; ++j) e.refpoint[j] = r.get_real();
      for (int& l : e.labels) l = r.get_int();
      for (int n = 1; n <= 3; ++n)
        for (int j = 1; j <= ndime; ++j) e.value(j, n) = r.get_real();
      s.edges.push_back(e);
    }
    next(c, r, 4);
    const int nfaces = count(c, r);
    for (int k = 0; k < nfaces; ++k) {
      next(c, r, 1 + 4 + 8 * nd + 24 + 48);
      FACE_LOAD_REC f;
      f.system = r.get_text(1)[0];
      f.NN = r.get_int();
      if (f.NN < 1 || f.NN > 6) stop(c, r, "bad face node count");
      for (std::size_t j = 0; j < nd; ++j) f.direction[j] = r.get_real();
      for (int& l : f.labels) l = r.get_int();
      for (double& p : f.pressures) p = r.get_real();
      s.faces.push_back(f);
    }
    next(c, r, 4 + 6 + 96 + 4);
    const int nfoll = count(c, r);
    s.kind = rtrim_copy(r.get_text(6));
    s.flp.name = rtrim_copy(r.get_text(30));
    // These two characters carry no data, but must be consumed to reach the curve number behind
    // them.
    r.get_text(2);
    s.flp.curve = r.get_int();
    s.flp.code = r.get_int();
    for (double& v : s.flp.reals) v = r.get_real();
    s.fluid = r.get_logical();
    for (int k = 0; k < nfoll; ++k) {
      next(c, r, 4 + 16 + 8);
      FOLLOWER_REC f;
      f.n = r.get_int();
      // Segments of two nodes in 2-D, triangles or quadrilaterals in 3-D (water bags:
      // triangles only).
      const bool shape_ok = ndime == 2 ? f.n == 2 : (f.n == 3 || (f.n == 4 && s.kind != "WATERB"));
      if (!shape_ok) stop(c, r, "bad follower node count");
      for (int& n : f.nodes) n = r.get_int();
      // Only the first f.n entries are checked, since the rest of the four are unused.
      for (int j = 0; j < f.n; ++j)
        if (f.nodes[static_cast<std::size_t>(j)] < 1 || f.nodes[static_cast<std::size_t>(j)] > npoin)
          stop(c, r, "follower node not in the mesh");
      f.value = r.get_real();
      s.foll.push_back(f);
    }
    const bool known = s.kind.empty() || s.kind == "SIMPLE" || s.kind == "INFLAT" || s.kind == "TUBHYD" ||
                       s.kind == "HYDROF" || s.kind == "WATERB";
    if (!known) stop(c, r, "unknown follower kind");
    // The centre node is required only when the set has follower segments; without them a code of
    // 0 is accepted.
    if ((s.kind == "INFLAT" || s.kind == "TUBHYD") && !s.foll.empty() && (s.flp.code < 1 || s.flp.code > npoin))
      stop(c, r, "centre node not in the mesh");
    if (s.kind == "HYDROF") {
      // The record must exist before REST_HYDFL fills it. The node count set here is only a start
      // value, replaced by the one in the file.
      s.hydro = INI_HYDFL(ndime);
      REST_HYDFL(t, *s.hydro, r);
    }
    next(c, r, 4 + 8 + 24);
    s.IGRAV = r.get_int();
    s.GCON = r.get_real();
    for (double& g : s.GVECT) g = r.get_real();
    // A set joins the list only after its gravity record, the last one, has been read.
    db.sets.push_back(std::move(s));
  }
}

// Has to run before the driver, the output or the renumbering uses these slots. UPDLON_LO goes
// into the loads entry of the renumbering table, through which stored node numbers are kept up to
// date.
void bind_load_links(Tarsk& t) {
  t.calls.loadfl = loadfl_link;
  t.outst.links.follower_head = follower_head;
  t.outst.links.follower_record = follower_record;
  t.numbering.renumber[RENUMBER_LOADS] = UPDLON_LO;
}

}  // namespace tarsk
