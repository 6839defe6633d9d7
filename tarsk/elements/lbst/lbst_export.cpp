// EXPO14 and IMPO14: the export records of an LBST set and their import into a later strategy
// or run.
#include <string>
#include <unordered_map>
#include <vector>

#include "elements/family_sets.hpp"
#include "elements/lbst/lbst_io.hpp"
#include "input/fatal_stops.hpp"
#include "materials/fixed_format.hpp"
#include "materials/mat_db.hpp"
#include "output/export_files.hpp"
#include "run/export_db.hpp"
#include "run/geometry_reader.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace {

// Writes an LBST set as text or unformatted records and reads the unformatted form back, either
// into a new set or over an existing one. Nodes and sections travel as user labels, because
// internal numbers and section positions hold only within one model; a node number below 1, as on
// a boundary side, travels as 0. The import reads records strictly in the order the export writes
// them: set name, set header, then per element its data and, when state is included, the table
// extents and the table. The neighbour patch is not restored from the records but left to a later
// search.
int label_of(const Tarsk& t, int n) { return n >= 1 ? t.npo.LABEL(n) : 0; }

}  // namespace

// Reads element tables straight from the records and the pool, so the lane blocks must have been
// synchronised first; lbst_work does this before the task switch. Either destination may be null
// and is then skipped.
void EXPO14(Tarsk& t, const ELE14_SET& set, int stresses, std::ostream* text, veldran::RecordWriter* bin) {
  C_INPUT& c = t.c_input;
  if (text != nullptr) {
    std::ostream& o = *text;
    if (stresses != 0) {
      // The block the initial-value reader takes as internal variables: per layer its first
      // four values (EPXX, EPYY, EPXY, EFPST). A table's further rows travel only in the
      // unformatted form.
      o << "INTERNAL\n";
      for (const ELE14_ELM& e : set.elems) {
        // An element that is still elastic has no table and gets no entry in the block.
        if (e.gauss < 0) continue;
        const SECT_RECORD& s = t.mat.section_at(e.isec);
        const bool shell3 = s.SECTYP == SECTYP_SHELL3;
        const int nlayr = s.IPROP(1);
        // A SHELL3 section stacks the rows of all its layers in one column, and IPROP holds each
        // layer's 1-based first row; other sections have one column per layer, starting at row 0.
        auto first_row = [&](int l) { return shell3 ? s.IPROP(4 + nlayr + l) - 1 : 0; };
        // Rows belonging to layer l: up to the next layer's first row, or to the table's end for
        // the last layer. With first rows 1 and 7 and nvar 10, the layers keep 6 and 4.
        auto kept = [&](int l) { return shell3 ? (l < nlayr ? first_row(l + 1) : e.nvar) - first_row(l) : e.nvar; };
        bool fits = true;
        // One layer with fewer than four rows leaves the whole element out, since v[3] would
        // otherwise belong to the next layer or lie past the table.
        for (int l = 1; l <= nlayr; ++l) fits = fits && kept(l) >= 4;
        if (!fits) continue;
        DataLine(o).i(e.NUMEL).end();
        const double* table = set.gauss_pool.data() + e.gauss;
        for (int l = 1; l <= nlayr; ++l) {
          const double* v = table + (shell3 ? 0 : (l - 1) * e.nvar) + first_row(l);
          DataLine(o).i(l).r(v[0]).r(v[1]).r(v[2]).r(v[3]).end();
        }
      }
      o << "END_INTERNAL\n";
    } else {
      o << "  ELS_NAME:" << set.SNAME << "  ELM_TYPE: LBST   NELEM:" << fixfmt::I(12, set.NELEM) << "\n";
      DataLine(o).text(fixfmt::blanks(10) + "NREQS = 0   ANGLE: ").r(set.angle).end();
      // Starting at -1 forces a lookup for the first element; after that the section number is
      // looked up again only where the section position changes.
      int isec = -1, secno = 0;
      for (const ELE14_ELM& e : set.elems) {
        if (e.isec != isec) {
          isec = e.isec;
          secno = t.mat.section_at(isec).SECNO;
        }
        DataLine line(o);
        line.i(e.NUMEL).i(secno).text(fixfmt::blanks(3));
        for (int k = 0; k < 3; ++k) line.i(label_of(t, e.lnods[static_cast<std::size_t>(k)]));
        line.r(e.angle).end();
      }
    }
    // Stream errors persist, so one test after the last write covers the whole text output.
    if (!o) RUNEN2(c, "");
  }
  if (bin == nullptr) return;
  try {
    veldran::RecordWriter& w = *bin;
    w.begin().put_int(14).put_text(set.SNAME, 30).end();
    w.begin().put_int(set.NELEM).put_real(set.angle).put_logical(set.large).put_logical(set.irregular).end();
    for (const ELE14_ELM& e : set.elems) {
      w.begin().put_int(e.NUMEL).put_int(t.mat.section_at(e.isec).SECNO);
      for (int k = 0; k < 6; ++k) w.put_int(label_of(t, e.lnods[static_cast<std::size_t>(k)]));
      w.put_real(e.angle).end();
      if (stresses != 1) continue;
      // An elastic element writes extents 0 and 0 with no table record after them; IMPO14 takes
      // extents below 1 as "no table" and reads no further record for it.
      const int ncol = e.gauss >= 0 ? lbst_table_columns(t.mat.section_at(e.isec)) : 0;
      const int nvar = e.gauss >= 0 ? e.nvar : 0;
      w.begin().put_int(nvar).put_int(ncol).end();
      if (e.gauss >= 0)
        w.begin()
            .put_reals(std::span<const double>(set.gauss_pool.data() + e.gauss,
                                               static_cast<std::size_t>(nvar) * static_cast<std::size_t>(ncol)))
            .end();
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

// With overwrite set, elements are matched by list position and keep their own nodes, section and
// angle; the file supplies their internal variables. Otherwise each record appends a new element.
void IMPO14(Tarsk& t, ELE14_SET& set, int nelem, const LbstImport& imp) {
  C_INPUT& c = t.c_input;
  veldran::RecordReader& r = *imp.in;
  auto bad = [&](const std::string& what) { bad_restart_record(c, r, "IMPO14", what); };
  lbst_lane_drop(set);  // elements are overwritten or added
  // FROM: positions (0-based) of the imported labels, looked up once per label.
  std::unordered_map<int, int> position;
  if (imp.renumber == LbstImport::from) position = import_positions(imp.nodes, 0);
  try {
    CardSection sections;
    for (int k = 0; k < nelem; ++k) {
      if (imp.overwrite && k >= static_cast<int>(set.elems.size())) bad("more elements than the set has");
      // The size is eight 4-byte integers (label, section, six nodes) and one 8-byte real, 40
      // bytes in all.
      next_restart_record(c, r, "IMPO14", 4 * 8 + 8, "bad element record");
      ELE14_ELM fresh;
      ELE14_ELM& e = imp.overwrite ? set.elems[static_cast<std::size_t>(k)] : fresh;
      const int label = r.get_int();
      const int secno = r.get_int();
      int labels[6];
      // All six labels are read to reach the angle behind them, though only the three own nodes
      // are used.
      for (int& n : labels) n = r.get_int();
      const double angle = r.get_real();
      if (imp.overwrite) {
        if (label != e.NUMEL && c.log != nullptr)
          *c.log << " import set element label changed from " << fixfmt::I(6, e.NUMEL) << " to " << fixfmt::I(6, label)
                 << "\n";
      } else {
        e.NUMEL = label;
        e.angle = angle;
        for (int j = 0; j < 3; ++j) {
          const int n = imported_label(labels[j], imp.renumber == LbstImport::add, imp.renumber == LbstImport::from,
                                       imp.renumber_value, position);
          const int internal = n >= 1 ? CHNODE(t, n) : 0;
          if (internal < 1)
            RUNEND(c, "IMPO14: element " + std::to_string(label) + " names node " + std::to_string(n) +
                          ", which is not in the mesh");
          e.lnods[static_cast<std::size_t>(j)] = internal;
        }
        // The patch search of the imported set finds the neighbours again.
        e.lnods[3] = e.lnods[4] = e.lnods[5] = 0;
        // The search runs only when the section number starts a new run; the elements that follow
        // reuse the position kept in sections.isec.
        if (sections.starts(secno)) {
          int mine = 0;
          for (const auto& pair : imp.sections)
            if (pair.first == secno) {
              mine = pair.second;
              break;
            }
          // A section without a mapping keeps its number: with the single pair (5, 12), section 5
          // becomes 12 and section 7 stays 7.
          if (mine == 0) mine = secno;
          SECT_RECORD* s = nullptr;
          if (!SECT_SEARCH(t.mat, mine, s, &sections.isec))
            RUNEND(c, "IMPO14: element " + std::to_string(label) + " names section " + std::to_string(secno) +
                          ", which is not in the model");
          if (s->SECTYP != SECTYP_SHELL2 && s->SECTYP != SECTYP_SHELL3)
            RUNEND(c, "IMPO14: section " + std::to_string(mine) + " is no LBST section");
        }
        e.isec = sections.isec;
      }
      const SECT_RECORD& s = t.mat.section_at(e.isec);
      // The extents come from the section the element has in this model, so they bound what the
      // file may bring.
      const int ncol_max = lbst_table_columns(s), nvar_max = lbst_table_rows(s);
      if (imp.internal) {
        next_restart_record(c, r, "IMPO14", 8, "bad table extents");
        const int nvar = r.get_int(), ncol = r.get_int();
        if (nvar < 1 || ncol < 1) {
          // The table is released; its space stays in the pool unused.
          e.gauss = -1;
          e.nvar = 0;
        } else {
          if (ncol > ncol_max || nvar > nvar_max) RUNEND(c, "error in NLAYR or NVARE");
          // A table with the right row count is refilled in place. Otherwise a zeroed one is
          // appended to the pool; gauss is an offset, not a pointer, so it survives the pool's
          // reallocation.
          if (e.gauss < 0 || e.nvar != nvar_max) {
            e.nvar = nvar_max;
            e.gauss = static_cast<int>(set.gauss_pool.size());
            set.gauss_pool.resize(set.gauss_pool.size() +
                                      static_cast<std::size_t>(nvar_max) * static_cast<std::size_t>(ncol_max),
                                  0.0);
          }
          next_restart_record(c, r, "IMPO14", 8 * static_cast<std::size_t>(nvar) * static_cast<std::size_t>(ncol),
                              "bad table size");
          // The file's columns are packed by nvar, but the pool's stride is e.nvar. With 4 rows in
          // the file and 6 in the table, value i = 1 of column l = 2 goes to offset 13.
          for (int l = 0; l < ncol; ++l)
            for (int i = 0; i < nvar; ++i)
              set.gauss_pool[static_cast<std::size_t>(e.gauss + l * e.nvar + i)] = r.get_real();
        }
      }
      if (!imp.overwrite) {
        set.elems.push_back(e);
        set.NELEM = static_cast<int>(set.elems.size());
      }
    }
  } catch (const veldran::RecordError& x) {
    RUNEND(c, std::string("IMPO14: ") + x.what());
  }
  // A new set needs its patch search and start values; an overwritten one keeps its geometry, so
  // both remain valid.
  if (!imp.overwrite) {
    set.patch_done = false;
    set.start_done = false;
  }
  // Zeroed results also matter to the next force pass: its patch shears read the moments of
  // neighbours later in the list before those are recomputed.
  set.elem_res.assign(10 * static_cast<std::size_t>(set.NELEM), 0.0);
}

// Expects the set's name record to be consumed already and its name in ctx.name; reading resumes
// at the header. nsets grows only when a set is added.
void lbst_import_set(Tarsk& t, int& nelem, int& nsets) {
  C_INPUT& c = t.c_input;
  const IMPORT_CTX& ctx = t.imp;
  if (ctx.in == nullptr) RUNEND(c, "INPD14: no import file is open");
  veldran::RecordReader& r = *ctx.in;
  if (t.ctrl.NDIME != 3) RUNEND(c, "INPD14: LBST sets need NDIME=3");
  LbstImport imp;
  imp.in = &r;
  imp.overwrite = ctx.overwrite;
  imp.renumber = ctx.renumber == IMPORT_CTX::add ? LbstImport::add
                 : ctx.renumber == IMPORT_CTX::from ? LbstImport::from
                                                     : LbstImport::none;
  // IMPO14 numbers a FROM node by its 0-based place plus this value.
  imp.renumber_value = ctx.renumber == IMPORT_CTX::from ? ctx.offset + 1 : ctx.offset;
  imp.nodes = t.expo.SET_NODE_LIST;
  for (const auto& p : ctx.secmap) imp.sections.emplace_back(p[0], p[1]);
  imp.internal = ctx.intern;
  next_restart_record(c, r, "INPD14", 4 + 8 + 4 + 4, "bad set header");
  const int n = r.get_int();
  const double angle = r.get_real();
  const bool large = r.get_logical(), irregular = r.get_logical();
  // A count of zero passes and gives an empty set.
  if (n < 0) bad_restart_record(c, r, "INPD14", "bad set header");
  ELE14_DB& db = t.ele14;
  const int found = find_set(db, ctx.name);
  if (ctx.overwrite) {
    if (found < 0) RUNEND(c, " Old set to overwrite does not exist");
    ELE14_SET& set = db.sets[static_cast<std::size_t>(found)];
    // Records are matched by position, so both sets must have the same number of elements.
    if (n != set.NELEM)
      RUNEND(c, "INPD14: the imported set " + ctx.name + " has another element count than the set it overwrites");
    IMPO14(t, set, set.NELEM, imp);
    nelem = set.NELEM;
    return;
  }
  if (found >= 0) RUNEND(c, "INPD14: imported set " + ctx.name + " exists already");
  // The new set is filled locally and joins the database only once all its elements are read.
  ELE14_SET set;
  set.SNAME = ctx.name;
  set.angle = angle;
  set.large = large;
  set.irregular = irregular;
  IMPO14(t, set, n, imp);
  nelem = set.NELEM;
  db.sets.push_back(std::move(set));
  ++nsets;
}

}  // namespace tarsk
