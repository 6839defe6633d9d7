// The IMPORT block of a strategy: element sets that an earlier strategy or run exported come
// back with their nodes, materials and sections, elements and fixities.
#include "model/import_sets.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/file_manager.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "materials/mat_restart.hpp"
#include "model/model_messages.hpp"
#include "run/export_db.hpp"
#include "run/family_frame.hpp"
#include "run/geometry_reader.hpp"
#include "run/kinc_db.hpp"
#include "run/named_objects.hpp"
#include "run/node_sets.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"
#include "veldran/unit_table.hpp"

namespace tarsk {

namespace {

constexpr int kMaxImports = 20;  // units 71 to 90

// One line of the block and what the import learns of its file.
struct ImportLine {
  std::string file, name;
  int unit = 0;
  bool renumber = false, from = false, overwrite = false;
  int offset = 0;
  bool flags[5] = {};  // reference coordinates, materials, fixities, displacements, internal variables
  std::vector<std::array<int, 2>> secmap;
  // Not owned: the open unit holds the reader, so the pointer serves only until close_unit.
  veldran::RecordReader* r = nullptr;
};

// Moves to the next record, checks its length in bytes and returns the same reader, so that a call
// can be followed directly by reads.
veldran::RecordReader& next(C_INPUT& c, veldran::RecordReader& r, std::size_t bytes, const char* what) {
  next_restart_record(c, r, "IMPORT", bytes, what);
  return r;
}

// The import's label of a file node: kept, or renumbered from the start value or by the offset;
// 0 when it falls outside the positive int32.
int new_label(const ImportLine& l, int k, int label) {
  // With an offset of 1000, label 250 becomes 1250. FROM 501 is stored as an offset of 500, so the
  // third node becomes 503 whatever its label was. The sum is formed in long long so that it
  // cannot overflow before the range test.
  const long long n = !l.renumber ? label : l.from ? static_cast<long long>(k) + l.offset : static_cast<long long>(label) + l.offset;
  return n >= 1 && n <= std::numeric_limits<int>::max() ? static_cast<int>(n) : 0;
}

// Coordinates of a node record by the file's switches: X the file coordinates, D its
// displacement (zero without).
void place_node(const ImportLine& l, int ndime, const double* x, const double* d, double* coorin, double* coorcu,
                double* coorpr) {
  // For x = 10 and d = 0.5, a file of reference coordinates gives initial 10 and current 10.5;
  // otherwise x is the current position, giving initial 9.5 and current 10. The previous-step
  // coordinates take x in both cases.
  for (int i = 0; i < ndime; ++i) {
    coorpr[i] = x[i];
    if (l.flags[0]) {
      coorin[i] = x[i];
      coorcu[i] = x[i] + d[i];
    } else {
      coorcu[i] = x[i];
      coorin[i] = x[i] - d[i];
    }
  }
}

// Relative tolerance of one part in ten million with a floor of 1e-07: 2000 allows a difference
// below 0.0002, 0.5 one below 1e-07. A NaN agrees with nothing.
bool agree(double a, double b) { return std::fabs(a - b) < std::max(std::fabs(a) / 10000000.0, 1e-07); }

bool agree(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!agree(a[i], b[i])) return false;
  return true;
}

// A new number for an imported material or section: the file's number when it is below 100
// and free, else the lowest free number from 0 (from 50 for numbers of 100 or more); the
// file's number when none is free.
int free_number(std::vector<char>& used, int number) {
  // Number 7, if taken, moves to the lowest free number from 0, while 120 searches from 50
  // upwards.
  int chosen = number;
  if (number >= 0 && number < 100 && !used[static_cast<std::size_t>(number)]) {
    chosen = number;
  } else {
    for (int k = number >= 100 ? 50 : 0; k < 100; ++k)
      if (!used[static_cast<std::size_t>(k)]) {
        chosen = k;
        break;
      }
  }
  // Marked at once, so the next call with the same table cannot hand out this number again.
  if (chosen >= 0 && chosen < 100) used[static_cast<std::size_t>(chosen)] = 1;
  return chosen;
}

// Internal number of a label, 0 without a node (and without a warning).
int node_number(const NPO_DB& npo, int label) {
  // Bisection needs LABEL in ascending order, as build_node_arrays leaves it. The result counts
  // from 1, which leaves 0 free to mean no node.
  const int* first = npo.LABEL.data();
  const int* last = first + npo.LABEL.size();
  const int* it = std::lower_bound(first, last, label);
  return it != last && *it == label ? static_cast<int>(it - first) + 1 : 0;
}

// The nodes of every file: new nodes join the node list in label order (each set gets a node
// set of its name), overwritten nodes take the file's coordinates and angles.
void IMCOOR(Tarsk& t, std::vector<ImportLine>& lines, std::string& STRATEGY_CODE) {
  C_INPUT& c = t.c_input;
  CTRL_DB& ctrl = t.ctrl;
  NPO_DB& npo = t.npo;
  const int ndime = ctrl.NDIME;
  const int nang = 2 * ndime - 3;
  // One line that adds nodes sends all the work through the node list and a rebuild of the arrays.
  // When every line overwrites, the arrays are changed in place and the numbering stays.
  const bool adding = std::any_of(lines.begin(), lines.end(), [](const ImportLine& l) { return !l.overwrite; });
  NDINF_DB list;
  LN_INI(list);
  const bool gathered = adding && npo.LABEL.size() > 0;
  // No deletion here: all existing nodes stay, and the arrays are empty until build_node_arrays
  // runs.
  if (gathered) gather_existing_nodes(t, list, false);
  if (t.outp.IWRIT == 1) {
    model_listing(t, "");
    model_listing(t, "");
    model_listing(t, "   ECHO of the Coordinate Data ");
    model_listing(t, std::string(5, ' ') + " Node      X" + std::string(9, ' ') + "Y" + std::string(9, ' ') + "Z" +
                         std::string(7, ' ') + "Alfa      Beta      Gamma");
  }
  // Room for the longest record, coordinates and two groups of angles: 9 values in space, 4 in the
  // plane.
  std::vector<double> v(static_cast<std::size_t>(ndime + 2 * nang));
  for (ImportLine& l : lines) {
    veldran::RecordReader& r = next(c, *l.r, 12, "bad node-count record");
    const int nnode = r.get_int(), ndimf = r.get_int(), neulf = r.get_int();
    if (ndimf != ndime) {
      model_listing(t, veldran::format_edit("' Ndime of present problem is:', I5", ndime));
      model_listing(t, veldran::format_edit("' While imported set ', A, ' has ndime:', I5", l.name, ndimf));
      RUNEND(c, "IMPORT: NDIME must be the same");
    }
    if (nnode < 0 || (neulf != 0 && neulf != 1 && neulf != 9)) bad_restart_record(c, r, "IMPORT", "bad node counts");
    // A file with nodal systems can switch them on for the whole model. This has to happen before
    // the test on angles below and before the arrays are built with NEULR rows.
    if (neulf > ctrl.NEULR) ctrl.NEULR = ndime == 2 ? 1 : 9;
    // The record length follows the file's own setting, even where the model then does not take
    // its angles.
    const int nval = neulf > 0 ? ndime + 2 * nang : ndime;
    const bool take_angles = neulf >= ctrl.NEULR && ctrl.NEULR > 0;
    NODE_SET ns;
    if (!l.overwrite) {
      NS_INI(ns);
      PUT_NSNAME(ns, l.name);
      ADD_NAME(t, l.name, KIND_NODE_SET);
      model_listing(t, "=============  nodes in set " + l.name + " ============");
    }
    for (int k = 1; k <= nnode; ++k) {
      // A label of 4 bytes and 8 per real: 76 bytes for a node in space with angles, 28 without.
      next(c, r, 4 + 8 * static_cast<std::size_t>(nval), "bad node record");
      const int label = r.get_int();
      r.get_reals(std::span<double>(v.data(), static_cast<std::size_t>(nval)));
      // Stays zero when the file brings no displacements, which makes initial and current
      // coordinates equal in place_node.
      double d[3] = {0.0, 0.0, 0.0};
      if (l.flags[3]) {
        next(c, r, 8 * static_cast<std::size_t>(ndime), "bad displacement record");
        r.get_reals(std::span<double>(d, static_cast<std::size_t>(ndime)));
      }
      if (t.outp.IWRIT == 1) {
        std::string line = veldran::format_edit("I10", label);
        for (int i = 0; i < nval; ++i) line += veldran::format_edit("F10.5", v[static_cast<std::size_t>(i)]);
        model_listing(t, line);
      }
      NODE_RECORD rec;
      rec.label = new_label(l, k, label);
      if (rec.label < 1)
        bad_restart_record(c, r, "IMPORT", "node label " + std::to_string(label) + " gives no valid label in this run");
      place_node(l, ndime, v.data(), d, rec.coorin.data(), rec.coorcu.data(), rec.coorpr.data());
      if (take_angles)
        for (int i = 0; i < nang; ++i) {
          // Euler angles follow the coordinates and the nodal-system angles follow those: indices
          // 3 to 5 and 6 to 8 in space.
          rec.euler[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(ndime + i)];
          rec.nodsys[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(ndime + nang + i)];
        }
      if (!l.overwrite) {
        // A label already in the list, from the model or an earlier file, is replaced by this
        // node.
        L_INSERT(list, rec);
        ADD_AT_END(ns, rec.label);
        continue;
      }
      // Overwriting: the node keeps its label, velocities and node sets.
      const bool found = adding ? L_SEARCH(list, label) : node_number(npo, label) >= 1;
      // Overwriting looks for the label as the file has it, not for the renumbered one. A node
      // that is not found is reported and skipped, and the import continues.
      if (!found) {
        const std::string msg = " imported node as OVERWRITE does not exists, ELM_SET " + l.name + " NODE " +
                                veldran::format_edit("I7", label);
        if (c.console) *c.console << msg << '\n';
        model_listing(t, msg);
        put_line(c, c.log, msg);
        continue;
      }
      // The arrays have been emptied into the list, so the change is made there, on the record
      // that L_SEARCH made current.
      if (adding) {
        NODE_RECORD& old = list.record(list.cur);
        old.coorin = rec.coorin;
        old.coorcu = rec.coorcu;
        old.coorpr = rec.coorpr;
        if (ctrl.NEULR > 0) {
          old.euler = rec.euler;
          old.nodsys = rec.nodsys;
        }
        continue;
      }
      const int n = node_number(npo, label);
      for (int i = 1; i <= ndime; ++i) {
        npo.COORIN(i, n) = rec.coorin[static_cast<std::size_t>(i - 1)];
        npo.COORCU(i, n) = rec.coorcu[static_cast<std::size_t>(i - 1)];
        npo.COORPR(i, n) = rec.coorpr[static_cast<std::size_t>(i - 1)];
      }
      // Arrays without rows for the angles are left alone: EULANG is not allocated while the model
      // has no nodal systems, even if this file has just raised NEULR.
      if (ctrl.NEULR > 0 && npo.EULANG.extent(1) >= nang && npo.NODSYS.extent(1) >= nang) {
        for (int i = 1; i <= nang; ++i) npo.EULANG(i, n) = rec.euler[static_cast<std::size_t>(i - 1)];
        // A node that carries a nodal system holds it as a rotation matrix.
        if (ctrl.NEULR == 9 && npo.NODSYS.extent(1) >= 9 && npo.ROTFLG.allocated() && npo.ROTFLG(n))
          INROTM(rec.nodsys.data(), npo.NODSYS.col(n));
        else
          for (int i = 1; i <= nang; ++i) npo.NODSYS(i, n) = rec.nodsys[static_cast<std::size_t>(i - 1)];
      }
    }
    if (!l.overwrite) ADD_NS_AT_END(t.nsets, std::move(ns));
  }
  // Overwriting alone changes no label, so numbers held elsewhere remain valid.
  if (!adding) return;
  build_node_arrays(t, list);
  // The nodal systems are angles again until the equation numbering turns them into matrices.
  if (npo.ROTFLG.allocated()) npo.ROTFLG.fill(false);
  // New labels shift internal numbers, so a later strategy converts its stored references now,
  // while OLDLAB still holds the previous labels.
  if (rtrim_copy(STRATEGY_CODE) != "NEW") {
    STRATEGY_CODE = "NSTRA2";
    renumber_modules(t);
  }
  ctrl.NPOIN_OLD = ctrl.NPOIN;
  npo.OLDLAB = npo.LABEL;
}

// The materials and sections of one file: those identical to one of the model are mapped to
// it, the others added under a free number; SECMAP receives (number in the file, number here).
void IMMTSC(Tarsk& t, veldran::RecordReader& r, int nmat, int nsec, std::vector<std::array<int, 2>>& secmap) {
  // Materials come first because a section names its material by number, and that number may have
  // changed on the way in.
  C_INPUT& c = t.c_input;
  MAT_DBA& db = t.mat;
  std::vector<std::array<int, 2>> matmap;
  std::vector<char> used(100, 0);
  // Only numbers 0 to 99 are tracked, the range free_number chooses from.
  for (const auto& m : db.mats)
    if (m->MATNO >= 0 && m->MATNO < 100) used[static_cast<std::size_t>(m->MATNO)] = 1;
  for (int k = 0; k < nmat; ++k) {
    std::unique_ptr<MAT_RECORD> m = read_material_record(c, r, false, "IMPORT");
    std::array<int, 2> pair{m->MATNO, -1};
    // The list grows inside the loop, so a material can also match one just added from the same
    // file. Type and MTYPE_ must be equal, the property values need only agree within tolerance.
    for (const auto& old : db.mats)
      if (old->MATYPE == m->MATYPE && old->mtype_ == m->mtype_ && agree(old->PROPE.v, m->PROPE.v) &&
          agree(old->PROPP.v, m->PROPP.v) && agree(old->PROPT.v, m->PROPT.v)) {
        pair[1] = old->MATNO;
        break;
      }
    if (pair[1] < 0) {
      m->MATNO = free_number(used, m->MATNO);
      // Copied before the record is moved away in the next step.
      pair[1] = m->MATNO;
      ADD_MAT(db, std::move(m));
    }
    matmap.push_back(pair);
  }
  // Brings the index up to date with the added materials before MAT_SEARCH is called for the
  // sections.
  rebuild_mat_index(db);
  // Sections are numbered apart from materials, so the table starts again from empty.
  std::fill(used.begin(), used.end(), 0);
  for (const auto& s : db.sects)
    if (s->SECNO >= 0 && s->SECNO < 100) used[static_cast<std::size_t>(s->SECNO)] = 1;
  for (int k = 0; k < nsec; ++k) {
    std::unique_ptr<SECT_RECORD> s = read_section_record(c, r, "IMPORT");
    std::array<int, 2> pair{s->SECNO, -1};
    // The section follows its material where the material import put it.
    for (const auto& p : matmap)
      if (p[0] == s->MATNO) {
        // Stopping at the first match matters: with pairs 5 to 8 and 8 to 3, going on could send
        // material 5 to 3 instead of 8.
        s->MATNO = p[1];
        break;
      }
    // MATNO is already translated, so two sections match only when they use the same material of
    // this model. Integer properties must be equal, real ones within tolerance.
    for (const auto& old : db.sects)
      if (old->SECTYP == s->SECTYP && old->MATNO == s->MATNO && old->IPROP.v == s->IPROP.v &&
          agree(old->RPROP.v, s->RPROP.v)) {
        pair[1] = old->SECNO;
        break;
      }
    if (pair[1] < 0) {
      MAT_RECORD* m = nullptr;
      if (!MAT_SEARCH(db, s->MATNO, m))
        RUNEND(c, "IMPORT: section " + std::to_string(s->SECNO) + " of " + r.name() + " names material " +
                      std::to_string(s->MATNO) + ", which is not in the model");
      // Points at the material record in the database, which the section does not own.
      s->MAT = m;
      s->SECNO = free_number(used, s->SECNO);
      pair[1] = s->SECNO;
      ADD_SECT(db, std::move(s));
    }
    // Recorded for matched and added sections alike, so each section number in the file has an
    // entry.
    secmap.push_back(pair);
  }
  rebuild_sect_index(db);
}

}  // namespace

// The block is read first, one open file per line; then all files pass through nodes, materials,
// element sets and fixities in turn. Each file is read strictly forwards, so every stage leaves
// its reader where the next begins and the stages cannot be swapped. Record errors from any stage
// stop the run with one message.
void IMPORT(Tarsk& t, std::string& STRATEGY_CODE) {
  C_INPUT& c = t.c_input;
  LISTEN(c, "IMPORT");
  if (!EXISTS(c, "IMPORT")) {
    c.KEEP_COMMAND = true;
    return;
  }
  int nimp = GETINT(c, "IMPORT", 20, " Number of imported sets ..........");
  // A count of zero means the full limit of 20, as does a missing number.
  if (nimp == 0) nimp = 20;
  if (nimp < 0 || nimp > kMaxImports) RUNEND(c, "IMPORT: too many imported element sets");
  std::vector<ImportLine> lines;
  try {
    for (;;) {
      LISTEN(c, "IMPORT");
      if (EXISTS(c, "ENDIMP")) break;
      // Checked before the file is opened, so units stay within 71 to 90.
      if (static_cast<int>(lines.size()) >= nimp) RUNEND(c, "IMPORT: too many imported element sets");
      ImportLine l;
      l.file = GET_NAME(c, {.key = "FILE", .text = "!Import File Name:"});
      l.unit = 71 + static_cast<int>(lines.size());
      OPENFI(c, l.unit, l.file);
      l.r = &c.units.at(l.unit, veldran::FileForm::record).records_in();
      const bool named = EXISTS(c, "ELSNAM");
      if (named) l.name = GET_NAME(c, {.key = "ELSNAM", .stype = "ESET"});
      // The name record is passed over even when ELSNAM gives the name, since the switches follow
      // it.
      next(c, *l.r, 30, "bad set-name record");
      if (!named) l.name = rtrim_copy(l.r->get_text(30));
      if (l.name.empty()) bad_restart_record(c, *l.r, "IMPORT", "blank set name");
      l.overwrite = EXISTS(c, "OVERWR");
      // An overwritten set should already have its name registered, so only new sets add theirs.
      if (!l.overwrite) ADD_NAME(t, l.name, KIND_ELEMENT_SET);
      l.renumber = EXISTS(c, "RENUMB");
      if (EXISTS(c, "FROM")) {
        l.from = true;
        // One less than the first label, because new_label counts the nodes from 1.
        l.offset = GETINT(c, "FROM", 1, " First label of the imported nodes ") - 1;
      } else if (EXISTS(c, "ADD")) {
        l.offset = GETINT(c, "ADD", 0, " Offset of the imported labels ....");
      } else {
        // One of the two is demanded even without RENUMB, although new_label then ignores the
        // offset.
        RUNEND(c, "IMPORT: ADD or FROM is compulsory");
      }
      // Five switches of 4 bytes each.
      next(c, *l.r, 20, "bad switch record");
      for (bool& f : l.flags) f = l.r->get_logical();
      lines.push_back(std::move(l));
    }
    // All nodes go in before any element, so the element sets meet the final numbering.
    IMCOOR(t, lines, STRATEGY_CODE);
    for (ImportLine& l : lines) {
      // Without this switch nothing is read here and SECMAP stays empty.
      if (!l.flags[1]) continue;
      veldran::RecordReader& r = next(c, *l.r, 8, "bad material counts");
      const int nmat = r.get_int(), nsec = r.get_int();
      if (nmat < 0 || nsec < 0) bad_restart_record(c, r, "IMPORT", "bad material counts");
      IMMTSC(t, r, nmat, nsec, l.secmap);
    }
    EXPORT_DB& x = t.expo;
    IMPORT_CTX& imp = t.imp;
    for (ImportLine& l : lines) {
      veldran::RecordReader& r = next(c, *l.r, 4, "bad node-list count");
      const int n = r.get_int();
      if (n < 0) bad_restart_record(c, r, "IMPORT", "bad node-list count");
      next(c, r, 4 * static_cast<std::size_t>(n), "bad node list");
      x.SET_NODE_LIST.resize(static_cast<std::size_t>(n));
      r.get_ints(x.SET_NODE_LIST);
      // A fresh context for each file, so that no table or offset of the previous one carries
      // over.
      imp = IMPORT_CTX{};
      imp.in = &r;
      imp.name = l.name;
      imp.overwrite = l.overwrite;
      imp.renumber = !l.renumber ? IMPORT_CTX::none : l.from ? IMPORT_CTX::from : IMPORT_CTX::add;
      imp.offset = l.offset;
      imp.intern = l.flags[4];
      imp.secmap = l.secmap;
      if (imp.renumber == IMPORT_CTX::from) {
        imp.position.reserve(x.SET_NODE_LIST.size());
        // Maps a file label to its place in the list, counted from 1: labels 40 and 12 give 1 and
        // 2. A repeated label keeps its first place.
        for (std::size_t i = 0; i < x.SET_NODE_LIST.size(); ++i)
          imp.position.emplace(x.SET_NODE_LIST[i], static_cast<int>(i) + 1);
      }
      // The head has no fixed length, so only the 4 bytes of the type code are required; the rest
      // stays in the record for the element reader.
      next(c, r, kAnySize, "bad element-set head");
      if (r.record_size() < 4) bad_restart_record(c, r, "IMPORT", "bad element-set head");
      int code = r.get_int();
      // Codes above 30 lose their last digit: 181 becomes 18.
      if (code > 30) code /= 10;
      if (code != 7 && code != 14 && code != 18)
        bad_restart_record(c, r, "IMPORT", "element type code " + std::to_string(code) + " cannot be imported");
      int nelem = 0;
      if (t.calls.elmdat == nullptr) RUNEND(c, "IMPORT: no reader for the element sets");
      t.calls.elmdat(t, "IMPORT", nelem, l.name, code);
    }
    ELSETS(t.esets);
    // One code beyond the degrees of freedom when ROTATION_FREE is set: 6 becomes 7.
    t.ifx.NCODE = t.ctrl.NDOFN + (t.esets.ROTATION_FREE ? 1 : 0);
    for (ImportLine& l : lines) {
      if (l.flags[2]) {
        veldran::RecordReader& r = next(c, *l.r, 12, "bad fixity head");
        const int n = r.get_int(), a = r.get_int(), b = r.get_int();
        if (n < 0) bad_restart_record(c, r, "IMPORT", "bad fixity head");
        next(c, r, 4 * static_cast<std::size_t>(n), "bad fixity node list");
        x.SET_NODE_LIST.resize(static_cast<std::size_t>(n));
        r.get_ints(x.SET_NODE_LIST);
        ImportFixOptions opt;
        opt.renumber = l.renumber;
        opt.by_table = l.from;
        opt.offset = l.offset;
        // Points at the shared list, which the next file refills, so it holds only for this call.
        opt.labels = &x.SET_NODE_LIST;
        IMPFIX(t, r, a, b, opt);
      }
      // Fixities are the last section read, so the unit closes here, with or without them, and l.r
      // must not be used again.
      close_unit(c, l.unit);
    }
  } catch (const veldran::RecordError& e) {
    RUNEND(c, std::string("IMPORT: ") + e.what());
  }
  // The reader belonged to a unit that is now closed, so the context must not keep pointing at it.
  t.imp.in = nullptr;
}

}  // namespace tarsk
