// Fixities: the BOUNDARY_CONDITIONS reader, the record list, their application to the dof
// codes and their restart section.
#include <algorithm>
#include <limits>
#include <unordered_map>

#include "input/command_reader.hpp"
#include "input/keyword_access.hpp"
#include "kinematics/kin_text.hpp"
#include "run/geometry_reader.hpp"
#include "run/kinc_db.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

using veldran::format_edit;

// Turns the fixity commands of the input into one record per node label and later into dof codes.
// FIXVA0 reads and checks the commands and passes each node to store_fixity, which cancels
// clashing velocities and replaces an older record. FIXVAL then walks the list and numbers the
// held dofs in DOFCOD. DUMP_IFX and REST_IFX carry the list through a restart, and IMPFIX appends
// records from an import file. They share NCODE, the number of codes in use per record, which must
// be set before ADD_IFX runs, and NFIX, which the callers of ADD_IFX and DEL_IFX keep themselves.
void INI_IFX(IFX_DB& db) { db.recs.clear(); }

void ADD_IFX(IFX_DB& db, FIX_RECORD rec) {
  // Places past NCODE are zeroed so that stale or surplus codes do not survive in the list: with
  // NCODE 3, places 3 to 6 become 0 whatever the caller left there.
  for (int i = std::max(db.NCODE, 0); i < 7; ++i) rec.codes[static_cast<std::size_t>(i)] = 0;
  db.recs.push_back(rec);
}

// Linear search that gives the zero-based position of the first match, or -1, which callers must
// test before passing the result to DEL_IFX.
int SRCH_IFX(const IFX_DB& db, int label) {
  for (std::size_t i = 0; i < db.recs.size(); ++i)
    if (db.recs[i].label == label) return static_cast<int>(i);
  return -1;
}

// The index must come from a successful search. Later records move down one place, so positions
// found earlier no longer hold, and NFIX is left to the caller.
void DEL_IFX(IFX_DB& db, int index) {
  db.recs.erase(db.recs.begin() + index);
}

namespace {

// Stores the record of one node of a command: cancels prescribed values of the node and
// replaces an older record of the same label.
void store_fixity(Tarsk& t, const FIX_RECORD& rec) {
  C_INPUT& c = t.c_input;
  IFX_DB& db = t.ifx;
  const int ndofn = t.ctrl.NDOFN;
  if (t.outp.IWRIT == 1) {
    std::string line = fmt_i(rec.label, 9) + "   ";
    for (int i = 0; i < db.NCODE; ++i) line += fmt_i(rec.codes[static_cast<std::size_t>(i)], 1);
    put_line(c, c.listing, line);
  }
  // A fixity takes precedence over velocities read earlier for the same node, and this holds for
  // released dofs (code 0) as well as held ones.
  if (t.kinc.NVSET > 0) {
    for (RVE_SET& s : t.rve.sets) {
      for (RVE_NODE& ln : s.lines) {
        if (ln.label != rec.label) continue;
        for (int i = 1; i <= ndofn; ++i) {
          double& v = ln.values[static_cast<std::size_t>(i - 1)];
          // Zero counts as nothing prescribed, so the warning appears only for a value that is
          // really lost.
          if (v == 0.0) continue;
          v = 0.0;
          const bool held = rec.codes[static_cast<std::size_t>(i - 1)] != 0;
          kin::listing(c, format_edit(held ? "' Warning. Node:', I8, ', DOF:', I2, ' fixed.', /, "
                                             "' Previously prescribed velocity cancelled.'"
                                           : "' Warning. Node:', I8, ', DOF:', I2, ' released.', /, "
                                             "' Previously prescribed velocity cancelled.'",
                                      rec.label, i));
        }
        break;  // the first line of the label in each set
      }
    }
  }
  const int old = SRCH_IFX(db, rec.label);
  if (old >= 0) {
    kin::listing(c, format_edit("' Warning. At node', I8, ' previously prescribed ', "
                                "'boundary conditions overwritten.'",
                                rec.label));
    // A replacement removes one record and adds one at the end, so NFIX changes only in the other
    // branch, for a new label.
    DEL_IFX(db, old);
  } else {
    ++db.NFIX;
  }
  ADD_IFX(db, rec);
}

}  // namespace

void FIXVA0(Tarsk& t, std::string& strategy_code) {
  C_INPUT& c = t.c_input;
  IFX_DB& db = t.ifx;
  const bool echo = t.outp.IWRIT == 1;
  const int ndime = t.ctrl.NDIME;
  if (echo) kin::listing(c, format_edit("/, ' B O U N D A R Y  C O N D I T I O N S', /"));
  // With ROTATION_FREE the extra code follows the dof codes: NDOFN 3 gives NCODE 4, and the fourth
  // code is the rotation-free one.
  db.NCODE = t.ctrl.NDOFN + (t.esets.ROTATION_FREE ? 1 : 0);
  // A fixity record holds seven codes; more dofs would write past it.
  if (db.NCODE > 7) RUNEND(c, "FIXVA0: at most 7 fixity codes per node (NDOFN plus the rotation-free code)");
  // Without ADD, or with nothing to keep, the list starts empty. Kept records can still be
  // replaced one by one as store_fixity meets their labels again.
  if (EXISTS(c, "ADD") && db.NFIX > 0) {
    if (echo)
      kin::listing(c, format_edit("/, ' Kept Boundary Conditions from the previous strategy.', /"));
  } else {
    INI_IFX(db);
    db.NFIX = 0;
  }
  if (strategy_code == "NSTRA0") strategy_code = "NSTRA1";
  if (echo) {
    if (ndime == 2) kin::listing(c, format_edit("/, '     Node   XYA'"));
    if (ndime == 3) kin::listing(c, format_edit("/, '     Node   XYZABG'"));
  }
  for (;;) {
    LISTEN(c, "FIXVA0");
    if (EXISTS(c, "ENDBOU")) break;
    FIX_RECORD rec;
    for (int i = 1; i <= db.NCODE; ++i) {
      // A code is a switch: anything but 0 (free) and 1 (held) is a typing error, a fraction
      // such as 0.5 or 1e-30 too (truncated it would free the dof without a word).
      const double code = c.PARAM[static_cast<std::size_t>(i + 1)];
      if (code != 0.0 && code != 1.0) RUNEND(c, "FIXVA0: fixity codes must be 0 or 1");
      rec.codes[static_cast<std::size_t>(i - 1)] = code == 1.0 ? 1 : 0;
    }
    int pos = 0;
    if (EXISTS(c, "SET", &pos)) {
      // Every node of the set gets the same codes; only the label changes between calls.
      for (const int label : kin::named_node_set(c, t.nsets, pos).labels) {
        rec.label = label;
        store_fixity(t, rec);
      }
    } else {
      rec.label = kin::int_param(c, 1, "FIXVA0");
      node_of_label(t, rec.label, "FIXVA0");
      store_fixity(t, rec);
    }
  }
}

void FIXVAL(Tarsk& t) {
  C_INPUT& c = t.c_input;
  const IFX_DB& db = t.ifx;
  const bool echo = t.outp.IWRIT == 1;
  const int ndime = t.ctrl.NDIME;
  const int ndofn = t.ctrl.NDOFN;
  FArray<int>& dofcod = t.npo.DOFCOD;
  int& npres = t.kinc.NPRES;
  // Rows of prescribed dofs are numbered afresh on each call, so the codes given below depend on
  // the order of the records.
  npres = 0;
  if (echo) {
    if (ndime == 2) kin::listing(c, format_edit("/, ' Boundary Conditions', /, '   Node   XYA'"));
    if (ndime == 3) kin::listing(c, format_edit("/, ' Boundary Conditions', /, '   Node   XYZABG'"));
  }
  for (const FIX_RECORD& rec : db.recs) {
    const int n = CHNODE(t, rec.label);
    // A record whose label has no node now is passed over but stays in the list.
    if (n < 1) continue;
    // The echo works on a copy, since it marks dependent dofs with 2 while the stored record must
    // keep its own codes.
    std::array<int, 7> shown = rec.codes;
    for (int j = 1; j <= ndofn; ++j) {
      int& d = dofcod(j, n);
      const int f = rec.codes[static_cast<std::size_t>(j - 1)];
      if (d == 0 && f == 1) {
        ++npres;
        // Each held dof gets its own code below PRESCRIBED: the first becomes PRESCRIBED - 1, the
        // second PRESCRIBED - 2. The counter is raised first, so PRESCRIBED itself is not handed
        // out here.
        d = dof_code::PRESCRIBED - npres;
      } else if (d == 1 && f == 0) {
        if (echo)
          kin::listing(c, format_edit("' WARNING, Node ', I5, ' DOF ', I2, ' Has been released'",
                                      rec.label, j));
        d = 0;
      } else if (d < dof_code::PRESCRIBED) {
        // The dof already has a prescribed row, for instance from an earlier record of the same
        // node. Holding it again only warns and keeps the row, while asking for it free
        // contradicts that row and stops the run.
        if (f == 0) {
          kin::listing(c, format_edit("' ERROR, Node ', I5, ' DOF ', I2, ' was previously constrained'",
                                      rec.label, j));
          RUNEND(c, "FIXVAL: Inconsistent input data    ");
        }
        if (f == 1)
          kin::listing(c, format_edit("' WARNING, Node ', I5, ' DOF ', I2, ' was previously constrained'",
                                      rec.label, j));
      } else if (d < 0) {
        // Other negative codes, such as those of dependent dofs, are left as they are; the echo
        // shows 2 in place of the code read.
        shown[static_cast<std::size_t>(j - 1)] = 2;
      }
    }
    if (t.esets.ROTATION_FREE && db.NCODE >= 1) {
      const int extra = rec.codes[static_cast<std::size_t>(db.NCODE - 1)];
      // The rotation-free code goes to RFSFIX instead of DOFCOD, and only when that array reaches
      // node n.
      if (t.npo.RFSFIX.size() >= static_cast<std::size_t>(n)) t.npo.RFSFIX(n) = extra;
      shown[static_cast<std::size_t>(db.NCODE - 1)] = extra;
    }
    if (echo) {
      std::string line = fmt_i(rec.label, 7) + "   ";
      for (int i = 0; i < db.NCODE; ++i) line += fmt_i(shown[static_cast<std::size_t>(i)], 1);
      put_line(c, c.listing, line);
    }
  }
}

void DUMP_IFX(Tarsk& t, veldran::RecordWriter& w) {
  const IFX_DB& db = t.ifx;
  try {
    // The count comes from the list itself, so it matches the number of records that follow, which
    // REST_IFX reads by this count.
    w.begin().put_int(db.NCODE).put_int(static_cast<int>(db.recs.size())).end();
    for (const FIX_RECORD& r : db.recs) {
      w.begin().put_int(r.label);
      for (int i = 0; i < db.NCODE; ++i) w.put_int(r.codes[static_cast<std::size_t>(i)]);
      w.end();
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(t.c_input, "");
  }
}

void IMPFIX(Tarsk& t, veldran::RecordReader& r, int count_a, int count_b, const ImportFixOptions& opt) {
  C_INPUT& c = t.c_input;
  IFX_DB& db = t.ifx;
  if (!r.next_record()) RUNEND(c, "IMPFIX: end of the import file");
  const int nrec = r.get_int();
  const int q = r.get_int();
  if (nrec < 0 || q < 0 || q > 7) RUNEND(c, "IMPFIX: bad fixity counts in the import file");
  // When this holds, the last imported code is the extra one and must land in place NCODE: with q
  // 4 and NCODE 7, codes 1 to 3 keep their places and the fourth goes to place 7.
  const bool last_to_extra = count_a < q && count_b < t.ctrl.NEULR;
  // Positions of the labels of the import's table, looked up once per record.
  std::unordered_map<int, int> position;
  if (opt.take && opt.renumber && opt.by_table && opt.labels != nullptr) {
    position.reserve(opt.labels->size());
    // Positions count from 1, and emplace keeps the first position of a repeated label.
    for (std::size_t i = 0; i < opt.labels->size(); ++i) position.emplace((*opt.labels)[i], static_cast<int>(i) + 1);
  }
  for (int k = 0; k < nrec; ++k) {
    if (!r.next_record()) RUNEND(c, "IMPFIX: end of the import file");
    FIX_RECORD rec;
    rec.label = r.get_int();
    for (int i = 1; i <= q; ++i) {
      const int code = r.get_int();
      const int place = (last_to_extra && i == q) ? db.NCODE : i;
      if (place >= 1 && place <= 7) rec.codes[static_cast<std::size_t>(place - 1)] = code;
    }
    // The record has been read in full by now, so a section that is not taken is still passed over
    // and the reader stands at its end.
    if (!opt.take) continue;
    if (opt.renumber) {
      // The sum is formed in a wider type so that a large label plus the offset is caught by the
      // range test instead of overflowing int.
      long long l = rec.label;
      if (opt.by_table) {
        const auto it = position.find(rec.label);
        if (it == position.end()) RUNEND(c, "IMPFIX: fixity of a node that the import does not hold");
        l = it->second;
      }
      l += opt.offset;
      if (l < 1 || l > std::numeric_limits<int>::max()) RUNEND(c, "IMPFIX: fixity of a node label out of range");
      rec.label = static_cast<int>(l);
    }
    ADD_IFX(db, rec);
    ++db.NFIX;
  }
}

void REST_IFX(Tarsk& t, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  IFX_DB& db = t.ifx;
  INI_IFX(db);
  if (!r.next_record()) RUNEND(c, "REST_IFX: end of the restart file");
  // NCODE must be in place before the records are added, because ADD_IFX clears the codes from
  // that place on. The bounds that follow keep the loops inside the seven codes.
  db.NCODE = r.get_int();
  db.NFIX = r.get_int();
  if (db.NCODE < 0 || db.NCODE > 7 || db.NFIX < 0)
    RUNEND(c, "REST_IFX: bad counts in the restart file");
  for (int k = 0; k < db.NFIX; ++k) {
    if (!r.next_record()) RUNEND(c, "REST_IFX: end of the restart file");
    FIX_RECORD rec;
    rec.label = r.get_int();
    for (int i = 0; i < db.NCODE; ++i) rec.codes[static_cast<std::size_t>(i)] = r.get_int();
    ADD_IFX(db, rec);
  }
}

}  // namespace tarsk
