// Damping sets: the DAMPING block, the equation coefficients, renumbering and restart.
#include "run/damping.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "run/geometry_reader.hpp"
#include "run/node_sets.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

using veldran::format_edit;

namespace {

// Laid-out text (complete lines) to the output listing; a failed write stops the run.
void damping_listing(C_INPUT& c, const std::string& text) {
  // Without a listing the text is dropped and the run goes on.
  if (c.listing == nullptr) return;
  *c.listing << text;
  if (!*c.listing) RUNEN2(c, "");
}

void log_text(C_INPUT& c, const std::string& text) {
  if (c.log == nullptr) return;
  *c.log << text;
  if (!*c.log) RUNEN2(c, "");
}

// Most labels one list command may give.
constexpr int kMaxListLabels = 40;

// Node labels are positive: any other names no node, and the set would damp less than asked.
void check_label(C_INPUT& c, long long label) {
  if (label < 1) RUNEND(c, "RD_DAMPS: invalid node label: " + std::to_string(label));
}

// Labels FROM, FROM + STEP, ... up to TO.
void read_range(Tarsk& t, DAMP_SET_REC& set, bool echo) {
  C_INPUT& c = t.c_input;
  const int from = GETINT(c, "FROM  ", 0, "!From node  ......................");
  const int to = GETINT(c, "TO    ", 0, "!To node .........................");
  const int step = GETINT(c, "STEP  ", 1, " Step (every) ....................");
  // The step divides the count below, so zero has to stop here.
  if (step == 0) RUNEND(c, "RD_DAMPS: STEP of a FROM-TO range must not be 0");
  // Counts the labels in 64 bits, for either direction: 10 to 20 by 5 gives 15 / 5 = 3 labels, and
  // 20 to 10 by -5 gives -15 / -5 = 3 as well. A range that points away from its end gives zero or
  // less and adds nothing.
  const std::int64_t n = (static_cast<std::int64_t>(to) - from + step) / step;
  if (n <= 0) return;
  const std::int64_t limit = std::clamp<std::int64_t>(t.ctrl.MEM, 1, 0x7fffffff);
  if (n > limit) RUNEND(c, "RD_DAMPS: more nodes in a FROM-TO range than MEM allows");
  // The smallest label is the first or the last one, depending on the sign of the step, so one
  // check covers the range.
  check_label(c, std::min<std::int64_t>(from, from + (n - 1) * step));
  std::vector<int> labels;
  labels.reserve(static_cast<std::size_t>(n));
  for (std::int64_t i = 0; i < n; ++i) labels.push_back(static_cast<int>(from + i * step));
  for (const int l : labels) ADD_DAMPN(set, l);
  if (echo) damping_listing(c, format_edit("8I10", labels));
}

}  // namespace

void ADD_DAMPS(DAMP_DB& db, DAMP_SET_REC&& set) { db.sets.push_back(std::move(set)); }

void ADD_DAMPN(DAMP_SET_REC& set, int label) { set.nodes.push_back(label); }

void ADD_DAMPNS(DAMP_SET_REC& set, const std::string& name) { set.nsets.push_back(name); }

void DEL_ALL_DAMPS(DAMP_DB& db) { db.sets.clear(); }

// Returns a position counted from 0, or -1 when the label is absent; DEL_DN ignores -1, so the
// result can be passed straight on.
int SRCH_DN(const DAMP_SET_REC& set, int label) {
  for (std::size_t i = 0; i < set.nodes.size(); ++i)
    if (set.nodes[i] == label) return static_cast<int>(i);
  return -1;
}

void DEL_DN(DAMP_SET_REC& set, int index) {
  if (index < 0 || index >= static_cast<int>(set.nodes.size())) return;
  set.nodes.erase(set.nodes.begin() + index);
}

// Adds the set's constants to the equations of node k, numbered from 1. A node outside the model
// is skipped, as are dofs whose code is below 1, so constrained and dependent dofs get no
// coefficient. Values are summed: a node named by two sets, or twice in one, receives both
// contributions.
void ADD_NODE_TO_ARRAY(Tarsk& t, const DAMP_SET_REC& set, int k) {
  const int ndime = t.ctrl.NDIME, ndofn = t.ctrl.NDOFN;
  DAMP_DB& db = t.damp;
  const FArray<int>& dofcod = t.npo.DOFCOD;
  if (k < 1 || k > dofcod.extent(2) || ndofn > dofcod.extent(1)) return;
  // For type 1 RD_DAMPS fills only trans, so the rotations use it too.
  const double rot = db.DTYPE == 1 ? set.trans : set.rot;
  for (int d = 1; d <= ndofn; ++d) {
    const int e = dofcod(d, k);
    if (e < 1 || e > static_cast<int>(db.DAMPEQ.size())) continue;
    db.DAMPEQ[static_cast<std::size_t>(e - 1)] += d <= ndime ? set.trans : rot;
  }
}

void RD_DAMPS(Tarsk& t, DAMP_SET_REC& set) {
  C_INPUT& c = t.c_input;
  const int dtype = t.damp.DTYPE;
  const bool echo = t.outp.IWRIT > 0;
  set.name = GET_NAME(c, {.key = "DAMPSE", .text = " DAMPING DATA SET: ", .stype = "NSET"});

  LISTEN(c, "RDDAMP");
  if (dtype == 1) {
    const double ampli = GETREA(c, "AMPLI ", 0.0, "!Amplitude of damped vibrations....");
    const double freq = GETREA(c, "FREQ  ", 0.0, "!Frequency ........................");
    // The logarithm and the division both need positive input. AMPLI 10 with FREQ 2 gives ln(10) /
    // 2, about 1.15. Otherwise the set is kept with a zero constant and a message, and the run
    // goes on.
    if (ampli > 0.0 && freq > 0.0) {
      set.trans = std::log(100.0 / ampli) / freq;
    } else {
      const std::string text = format_edit("/, ' DAMPING DATA ERROR, NOT considered: ', A", set.name);
      damping_listing(c, text);
      log_text(c, text);
      set.trans = 0.0;
    }
  } else {
    const double alpha = GETREA(c, "ALPHA ", 0.0, "!Damping constant for transl.dof...");
    // A BETA that is not given takes the value of ALPHA.
    const double beta = GETREA(c, "BETA  ", alpha, " Damping constant for rotat. dof...");
    // With a constant of at most 1, the term a single set adds in NVDAMP is no larger than the
    // force itself.
    if (alpha < 0.0 || alpha > 1.0 || beta < 0.0 || beta > 1.0)
      RUNEND(c, "Rd_damps: Damping constant should be > 0 and < 1");
    set.trans = alpha;
    set.rot = beta;
  }

  for (;;) {
    LISTEN(c, "RDDAMP");
    if (EXISTS(c, "ENDDAM")) break;
    if (EXISTS(c, "FROM")) {
      read_range(t, set, echo);
    } else if (EXISTS(c, "SET")) {
      const std::string name = GET_NAME(c, {.key = "SET", .stype = "NSET"});
      // The set must exist when the command is read, but only its name is stored. GRES_DAMP looks
      // up the labels each time, so it uses the set as it stands then.
      if (NSDB_SEARCH(t.nsets, name) == nullptr) {
        damping_listing(c, format_edit("' Set ', A, '  not found'", name));
        RUNEND(c, "Intime: Set not found ");
      }
      ADD_DAMPNS(set, name);
      if (echo) damping_listing(c, format_edit("' SET:', A", name));
    } else {
      std::array<int, kMaxListLabels> labels{};
      int nread = 0;
      // The command already taken by LISTEN holds the labels, so it is kept for RDFRIN to read
      // again.
      c.KEEP_COMMAND = true;
      RDFRIN(c, "RD_DAMPS", labels, nread);
      // A longer list would lose its last labels without notice.
      if (nread > kMaxListLabels) RUNEND(c, "RD_DAMPS: more than 40 node labels on one command");
      const std::vector<int> given(labels.begin(), labels.begin() + std::max(nread, 0));
      // All labels are checked before the first is added.
      for (const int l : given) check_label(c, l);
      for (const int l : given) ADD_DAMPN(set, l);
      if (echo && !given.empty()) damping_listing(c, format_edit("8I10", given));
    }
  }
}

void RDDAMP(Tarsk& t) {
  C_INPUT& c = t.c_input;
  DAMP_DB& db = t.damp;
  LISTEN(c, "RDDAMP");
  if (!EXISTS(c, "DAMPIN")) {
    // The command belongs to another block, so it is handed back for the next reader, and the sets
    // already present stay in force.
    c.KEEP_COMMAND = true;
    if (db.NDAMPS > 0) put_line(c, c.listing, "Damping from the previous strategy used.");
    return;
  }
  const int dtype = GETINT(c, "DTYPE ", 1, " Damping type (1:stand,2:nonvisco.");
  // Any other type would be read and then applied by neither law.
  if (dtype != 1 && dtype != 2) RUNEND(c, "RDDAMP: DTYPE must be 1 or 2");
  db.DTYPE = dtype;
  // A new block replaces the earlier sets completely; it does not add to them.
  DEL_ALL_DAMPS(db);
  db.NDAMPS = 0;
  for (;;) {
    LISTEN(c, "RDDAMP");
    if (EXISTS(c, "ENDDAM")) break;
    // Only a DAMP_SET command opens a set: anything else here means the block was not closed.
    if (!EXISTS(c, "DAMPSE")) RUNEND(c, "RDDAMP: DAMP_SET OR END_DAMPING EXPECTED");
    ++db.NDAMPS;
    DAMP_SET_REC set;
    RD_DAMPS(t, set);
    ADD_DAMPS(db, std::move(set));
  }
  // The coefficients for the new sets come only from GRES_DAMP, which links again when it has
  // filled them.
  link_damping(t);
}

// Rebuilds the coefficients from zero, one per equation. They are indexed by equation number, so
// this has to run again whenever the sets or the equation numbering change.
void GRES_DAMP(Tarsk& t) {
  DAMP_DB& db = t.damp;
  const int neq = std::max(t.ctrl.NEQ, 0);
  db.DAMPEQ.assign(static_cast<std::size_t>(neq), 0.0);
  for (const DAMP_SET_REC& set : db.sets) {
    for (const int label : set.nodes) ADD_NODE_TO_ARRAY(t, set, CHNODE(t, label));
    for (const std::string& name : set.nsets) {
      const NODE_SET* ns = NSDB_SEARCH(t.nsets, name);
      // A node set that no longer exists contributes nothing and does not stop the run.
      if (ns == nullptr) continue;
      for (const int label : ns->labels) ADD_NODE_TO_ARRAY(t, set, CHNODE(t, label));
    }
  }
  // Comes last because assign may move the storage to which the step holds a pointer.
  link_damping(t);
}

// Removes labels and set names that the model no longer has. The coefficients are left alone;
// GRES_DAMP makes them anew.
void UPDLON_DAMP(Tarsk& t) {
  const bool warn = t.npo.chnode_warning;
  // Missing nodes are expected here, so the warning is off during the search and is given its
  // earlier setting again at the end.
  t.npo.chnode_warning = false;
  for (DAMP_SET_REC& set : t.damp.sets) {
    // Goes backwards because a deletion shifts the later entries down: after index 1 of 5, 7, 9 is
    // removed, 9 moves to index 1, but it has already been looked at.
    for (std::size_t i = set.nodes.size(); i-- > 0;)
      if (CHNODE(t, set.nodes[i]) < 1) DEL_DN(set, static_cast<int>(i));
    std::erase_if(set.nsets, [&t](const std::string& name) { return NSDB_SEARCH(t.nsets, name) == nullptr; });
  }
  t.npo.chnode_warning = warn;
}

// Gives the time step a bare pointer into DAMPEQ, so it must be called after each change that may
// resize or move that vector. If there are no sets, or the length does not match the equations,
// type 0 and a null pointer switch damping off.
void link_damping(Tarsk& t) {
  const DAMP_DB& db = t.damp;
  const bool on = db.NDAMPS > 0 && db.DAMPEQ.size() == static_cast<std::size_t>(std::max(t.ctrl.NEQ, 0));
  t.explit.DTYPE = on ? db.DTYPE : 0;
  t.explit.DAMPEQ = on ? db.DAMPEQ.data() : nullptr;
}

void DUMP_DAMP(Tarsk& t, veldran::RecordWriter& w) {
  const DAMP_DB& db = t.damp;
  const int neq = std::max(t.ctrl.NEQ, 0);
  try {
    w.begin().put_int(db.DTYPE).put_int(db.NDAMPS).end();
    // Without sets the head record is the whole section, and REST_DAMP expects nothing more after
    // a count of 0.
    if (db.NDAMPS <= 0) return;
    w.begin();
    // Exactly neq values are written, with zeros where DAMPEQ is shorter, since the reader demands
    // that length.
    for (int i = 0; i < neq; ++i)
      w.put_real(static_cast<std::size_t>(i) < db.DAMPEQ.size() ? db.DAMPEQ[static_cast<std::size_t>(i)] : 0.0);
    w.end();
    for (const DAMP_SET_REC& s : db.sets) {
      w.begin()
          .put_text(s.name, 30)
          .put_real(s.trans)
          .put_real(s.rot)
          .put_int(static_cast<int>(s.nodes.size()))
          .put_int(static_cast<int>(s.nsets.size()))
          .end();
      // Each label and each set name has a record of its own; the two counts in the set's record
      // tell the reader how many to take.
      for (const int l : s.nodes) w.begin().put_int(l).end();
      for (const std::string& n : s.nsets) w.begin().put_text(n, 30).end();
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(t.c_input, "");
  }
}

// Reads the section in the order of DUMP_DAMP. The coefficients are taken from the file instead of
// being recomputed, so their record must have 8 bytes for each equation of the current model.
void REST_DAMP(Tarsk& t, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  DAMP_DB& db = t.damp;
  const int neq = std::max(t.ctrl.NEQ, 0);
  auto next = [&] {
    if (!r.next_record()) RUNEND(c, "REST_DAMP: end of the restart file");
  };
  next();
  db.DTYPE = r.get_int();
  db.NDAMPS = r.get_int();
  DEL_ALL_DAMPS(db);
  db.DAMPEQ.clear();
  if (db.NDAMPS < 0) RUNEND(c, "REST_DAMP: bad damping-set count in the restart file");
  if (db.NDAMPS > 0) {
    if (db.DTYPE != 1 && db.DTYPE != 2) RUNEND(c, "REST_DAMP: bad damping type in the restart file");
    next();
    if (r.record_size() != static_cast<std::size_t>(neq) * 8u)
      RUNEND(c, "REST_DAMP: damping coefficients do not match the equations");
    db.DAMPEQ.assign(static_cast<std::size_t>(neq), 0.0);
    r.get_reals(db.DAMPEQ);
    for (int k = 0; k < db.NDAMPS; ++k) {
      next();
      DAMP_SET_REC s;
      s.name = rtrim_copy(r.get_text(30));
      s.trans = r.get_real();
      s.rot = r.get_real();
      const int nn = r.get_int();
      const int ns = r.get_int();
      if (nn < 0 || ns < 0) RUNEND(c, "REST_DAMP: bad node counts in the restart file");
      for (int i = 0; i < nn; ++i) {
        next();
        ADD_DAMPN(s, r.get_int());
      }
      for (int i = 0; i < ns; ++i) {
        next();
        ADD_DAMPNS(s, rtrim_copy(r.get_text(30)));
      }
      ADD_DAMPS(db, std::move(s));
    }
  }
  // Runs for a count of 0 too, so that damping left from before the restart is switched off.
  link_damping(t);
}

}  // namespace tarsk
