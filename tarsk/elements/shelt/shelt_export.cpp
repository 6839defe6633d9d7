// EXPO07 and IMPO07: a SHELT set in an export file, and its import by a later strategy or run.
#include <algorithm>
#include <ostream>
#include <span>
#include <string>

#include "elements/shelt/shelt_io.hpp"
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

// Node labels of an element in the order of the element card: a one-point element holds the
// side node opposite vertex k as node 3 + k, the card gives the sides 1-2, 2-3 and 3-1.
std::array<int, 9> card_labels(const Tarsk& t, const ELE07_SET& set, const ELE07_ELM& e) {
  // The labels keep the storage order of LNODS, so EXPO07 does the reordering for its text card
  // itself. Entries from NNODE on stay 0, and so does a QUAD side without neighbour, which IMPO07
  // accepts as such.
  std::array<int, 9> l{};
  for (int a = 0; a < set.NNODE; ++a) {
    const int n = e.LNODS[static_cast<std::size_t>(a)];
    l[static_cast<std::size_t>(a)] = n >= 1 ? t.npo.LABEL(n) : 0;
  }
  return l;
}

// Section number and unpacked section data of the element last asked for; EXPO07 keeps one of
// these so that runs of elements sharing a section unpack it once.
struct ElementSection {
  int secno = 0;
  ShelqSection sec;
};

}  // namespace

// Text output holds either the element cards (mode 0) or the plastic values, whereas binary output
// writes the element records in every mode and follows each with its plastic state in mode 1. The
// set is const and its pools are read directly, so the lane blocks must be synchronised first;
// shelt_work does that before the export task.
void EXPO07(Tarsk& t, const ELE07_SET& set, const ExportTask& x) {
  C_INPUT& c = t.c_input;
  const MAT_DBA& db = t.mat;
  int isec = -1;
  ElementSection s;
  // The returned reference is to the single cached entry: a call for an element of another section
  // overwrites what an earlier reference shows.
  auto section_of = [&](const ELE07_ELM& e) -> const ElementSection& {
    if (e.ISEC != isec) {
      isec = e.ISEC;
      s.secno = db.section_at(isec).SECNO;
      s.sec = shelq_section(db.section_at(isec));
    }
    return s;
  };
  const std::size_t ng = static_cast<std::size_t>(set.NGAUS);
  if (x.ascii) {
    std::ostream& o = *x.text;
    if (x.mode == 0) {
      o << "  ELS_NAME:" << set.SNAME << "  ELM_TYPE: SHELT  NELEM:" << fixfmt::I(12, set.NELEM) << '\n';
      DataLine(o).text(fixfmt::blanks(10) + "NREQS = 0   ANGLE: ").r(set.ANGLE).text(" NGAUS = ").i(set.NGAUS, 4)
          .text(" stype = ").i(set.STYPE, 4).text(" /").end();
      DataLine(o).text(fixfmt::blanks(10) + (set.NNODE == 9 ? "QUAD" : "    ") + "0   STABQ= ").r(set.STABQ).end();
      for (const ELE07_ELM& e : set.elems) {
        std::array<int, 9> l = card_labels(t, set, e);
        // Side 1-2 lies opposite vertex 3 (k = 2) and is stored at 5, side 2-3 at 3 and side 3-1
        // at 4, hence the order 5, 3, 4. The six-value list also clears the neighbour labels,
        // which the card does not carry.
        if (set.NGAUS == 1) l = {l[0], l[1], l[2], l[5], l[3], l[4]};
        DataLine line(o);
        line.i(e.NUMEL).i(section_of(e).secno).text("   ");
        for (int a = 0; a < 6; ++a) line.i(l[static_cast<std::size_t>(a)]);
        line.r(set.real(e)[set.L.angle]).end();
      }
    } else {
      o << "GAUSS_VALUES\n";
      for (const ELE07_ELM& e : set.elems) {
        // Elastic elements have no plastic block and leave no entry in the list, so a reader has
        // to match the values by label.
        if (e.PLOFF < 0) continue;
        const std::size_t nstr = static_cast<std::size_t>(shelt_strain_size(section_of(e).sec, 1));
        const double* pv = set.POOL.data() + e.PLOFF;
        // A plastic block starts with five variables for each point, then come the strains point
        // by point. With three points the strains start at 15, and those of the second point at 15
        // + nstr.
        const double* ps = pv + 5 * ng;
        DataLine(o).i(e.NUMEL, 10).end();
        for (std::size_t g = 0; g < ng; ++g) {
          DataLine head(o);
          head.i(static_cast<long long>(g) + 1, 5);
          for (int k = 0; k < 5; ++k) head.r(pv[5 * g + static_cast<std::size_t>(k)]);
          head.end();
          // Six strains a layer for layered sections, the eight generalised ones otherwise.
          const bool layered = section_of(e).sec.form == 0;
          const std::size_t per = layered ? 6 : 8;
          // A layered section with nstr = 18 gives three lines numbered by layer; a section with
          // eight strains gives one line numbered by point.
          for (std::size_t l = 0; l < nstr / per; ++l) {
            DataLine line(o);
            line.i(static_cast<long long>(layered ? l + 1 : g + 1), 5);
            for (std::size_t k = 0; k < per; ++k) line.r(ps[nstr * g + per * l + k]);
            line.end();
          }
        }
      }
      o << "END_GAUSS_VALUES\n";
    }
    // One test at the end is enough, because a stream that has failed stays failed through the
    // later writes.
    if (!o) RUNEN2(c, "");
    return;
  }
  try {
    veldran::RecordWriter& w = *x.bin;
    w.begin().put_int(70 + set.NGAUS).put_text(set.SNAME, 30).end();
    w.begin().put_int(set.NELEM).put_int(set.NNODE).put_int(set.NGAUS).put_int(set.STYPE).put_real(set.ANGLE)
        .put_real(set.STABQ).end();
    for (const ELE07_ELM& e : set.elems) {
      const std::array<int, 9> l = card_labels(t, set, e);
      const ElementSection& es = section_of(e);
      // Two integers, NNODE labels and one real make 16 + 4 NNODE bytes, 40 for six nodes and 52
      // for nine. IMPO07 checks this size, so both sides must change together.
      w.begin().put_int(e.NUMEL).put_int(es.secno);
      for (int a = 0; a < set.NNODE; ++a) w.put_int(l[static_cast<std::size_t>(a)]);
      w.put_real(set.real(e)[set.L.angle]).end();
      if (x.mode != 1) continue;
      w.begin().put_int(e.PLOFF >= 0 ? 1 : 0).end();
      if (e.PLOFF < 0) continue;
      // The plastic strains as the element holds them: 8 per point for one-layer sections,
      // 6 per layer for layered ones, whatever the set's STYPE.
      const std::size_t nstr = static_cast<std::size_t>(shelt_strain_size(es.sec, set.NGAUS));
      const double* pv = set.POOL.data() + e.PLOFF;
      w.begin().put_reals(std::span<const double>(pv, 5 * ng)).end();
      w.begin().put_reals(std::span<const double>(pv + 5 * ng, nstr)).end();
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

// Reads nelem element records, either into new elements or over the existing ones in list order.
// NNODE, NGAUS and the layout of the set must be in place. Overwriting replaces only the state:
// nodes, section and angle of the element stay, and the values read for them are not stored.
void IMPO07(Tarsk& t, ELE07_SET& set, int nelem) {
  shelt_lane_drop(set);  // the import writes the elements' state
  C_INPUT& c = t.c_input;
  const IMPORT_CTX& imp = t.imp;
  veldran::RecordReader& r = *imp.in;
  const std::size_t ng = static_cast<std::size_t>(set.NGAUS);
  auto bad = [&](const std::string& what) { bad_restart_record(c, r, "IMPO07", what); };
  int secno_prev = 0;
  int isec = -1;
  ShelqSection sec;
  for (int k = 0; k < nelem; ++k) {
    next_restart_record(c, r, "IMPO07", 16 + 4 * static_cast<std::size_t>(set.NNODE), "bad element record");
    const int label = r.get_int();
    const int secno = r.get_int();
    std::array<int, 9> labels{};
    for (int a = 0; a < set.NNODE; ++a) labels[static_cast<std::size_t>(a)] = r.get_int();
    const double angle = r.get_real();
    // Overwriting reads past the elements the set does not have (their records are skipped).
    const bool past = imp.overwrite && k >= set.NELEM;
    ELE07_ELM fresh;
    // When overwriting, e is the stored element itself; otherwise it is a local one that joins the
    // list only after its blocks are filled.
    ELE07_ELM& e = imp.overwrite && !past ? set.elems[static_cast<std::size_t>(k)] : fresh;
    if (imp.overwrite) {
      if (!past && label != e.NUMEL && c.log != nullptr)
        *c.log << " import set element label changed from " << fixfmt::I(6, e.NUMEL) << " to " << fixfmt::I(6, label)
               << '\n';
      if (!past && e.ISEC != isec) {
        isec = e.ISEC;
        sec = shelq_section(t.mat.section_at(isec));
      }
    } else {
      e.NUMEL = label;
      for (int a = 0; a < set.NNODE; ++a) {
        const int l = labels[static_cast<std::size_t>(a)];
        if (a >= 6 && l == 0) continue;  // a QUAD side without neighbour
        const int n = l >= 1 ? CHNODE(t, imported_label(imp, l)) : 0;
        if (n < 1)
          RUNEND(c, "IMPO07: element " + std::to_string(label) + " of set " + set.SNAME + " names node " +
                        std::to_string(l) + ", which the import does not hold");
        e.LNODS[static_cast<std::size_t>(a)] = n;
      }
      // Section -1 repeats the section of the element before. For sections 4, 4, -1, 7 the model
      // is searched at the first and the fourth element only; k == 0 forces the first search even
      // if the number equals the initial secno_prev.
      if (secno == -1) {
        if (k == 0) bad("the first element has no section");
      } else if (k == 0 || secno != secno_prev) {
        secno_prev = secno;
        SECT_RECORD* s = nullptr;
        const int mine = imported_section(imp, secno);
        if (!SECT_SEARCH(t.mat, mine, s, &isec))
          RUNEND(c, "IMPO07: element " + std::to_string(label) + " names section " + std::to_string(secno) +
                        ", which is not in the model");
        if (s->SECTYP != SECTYP_SHELL4) RUNEND(c, "IMPO07: section " + std::to_string(mine) + " is no SHELL4 section");
        sec = shelq_section(*s);
        if (sec.form == 0 && set.STYPE != 0) RUNEND(c, "ELMDA7: Invalid mat.-Shell type com");
      }
      e.ISEC = isec;
      // This must come before any use of ROFF or PLOFF. It can also grow the pools, so pointers
      // into them are taken afterwards.
      shelt_add_blocks(set, e, sec);
      set.RPOOL[static_cast<std::size_t>(e.ROFF + set.L.angle)] = angle;
    }
    if (imp.intern) {
      next_restart_record(c, r, "IMPO07", 4, "bad plastic switch");
      const int plastic = r.get_int();
      if (plastic != 0 && plastic != 1) bad("bad plastic switch");
      double* pv = !past && e.PLOFF >= 0 ? set.POOL.data() + e.PLOFF : nullptr;
      const std::size_t nstr = pv != nullptr ? static_cast<std::size_t>(shelt_strain_size(sec, set.NGAUS)) : 0;
      if (plastic == 1) {
        // Room for five variables at three points, the largest NGAUS the header check admits. The
        // local buffer lets the record be read even when the element has nowhere to keep it.
        double pvar[15];
        next_restart_record(c, r, "IMPO07", 40 * ng, "bad plastic variables");
        r.get_reals(std::span<double>(pvar, 5 * ng));
        next_restart_record(c, r, "IMPO07");
        if (!past) {
          // A file state for an element that is elastic here, or whose section has another number
          // of strains, stops the run instead of being cut or padded. One point with eight strains
          // needs exactly 64 bytes.
          if (pv == nullptr || r.record_size() != 8 * nstr)
            bad("plastic state of element " + std::to_string(label) + " does not fit its section");
          std::copy_n(pvar, 5 * ng, pv);
          r.get_reals(std::span<double>(pv + 5 * ng, nstr));
        }
      } else if (pv != nullptr) {
        // No plastic state in the file: the element starts from the virgin state.
        std::fill_n(pv, 5 * ng + nstr, 0.0);
      }
      // The layer values behind the strains are not in the file, so they restart from zero whether
      // or not plastic state was read.
      if (pv != nullptr) std::fill_n(pv + 5 * ng + nstr, static_cast<std::size_t>(shelt_layer_size(sec, set.NGAUS)), 0.0);
    }
    if (!imp.overwrite) {
      set.elems.push_back(e);
      set.NELEM = static_cast<int>(set.elems.size());
    } else if (!past) {
      double* re = set.real(e);
      // Resultants and side shear forces are not in the file; clearing them keeps values of the
      // replaced state from being reported with the imported one.
      std::fill_n(re + set.L.strsg, 8 * ng, 0.0);
      std::fill_n(re + set.L.fshear, set.NSHEAR, 0.0);
    }
  }
}

// Expects the reader just before the set header, past the name record that EXPO07 writes first.
// nsets grows only for a new set, while nelem is set in both cases. The code after each check
// relies on RUNEND not returning.
void shelt_import_set(Tarsk& t, int& nelem, int& nsets) {
  C_INPUT& c = t.c_input;
  const IMPORT_CTX& imp = t.imp;
  if (imp.in == nullptr) RUNEND(c, "INPDA7: no import file is open");
  veldran::RecordReader& r = *imp.in;
  if (t.ctrl.NDIME != 3 || t.ctrl.NDOFN < 5 || t.ctrl.NEULR != 9)
    RUNEND(c, "SHELT: shells with rotations need NDIME=3, NDOFN>=5 and nodal systems (NEULR)");
  next_restart_record(c, r, "INPDA7", 32, "bad set header");
  const int n = r.get_int(), nnode = r.get_int(), ngaus = r.get_int(), stype = r.get_int();
  const double angle = r.get_real(), stabq = r.get_real();
  // Nine nodes are accepted only with one point. STYPE may be 0 or 1 with one point and 0 to 3
  // with three.
  if (n < 0 || (ngaus != 1 && ngaus != 3) || (nnode != 6 && !(nnode == 9 && ngaus == 1)) || stype < 0 ||
      stype > (ngaus == 1 ? 1 : 3))
    bad_restart_record(c, r, "INPDA7", "bad set header");
  const int found = find_set(t.ele07, imp.name);
  if (imp.overwrite) {
    if (found < 0) RUNEND(c, " Old set to overwrite does not exist");
    ELE07_SET& set = t.ele07.sets[static_cast<std::size_t>(found)];
    // The file may hold more elements than the set but not fewer: ten records over a set of eight
    // leave the last two skipped, while six would leave two elements with their old state.
    if (set.NGAUS != ngaus || set.NNODE != nnode || n < set.NELEM)
      RUNEND(c, "INPDA7: the elements of the imported set " + imp.name + " do not fit the set they overwrite");
    IMPO07(t, set, n);
    nelem = set.NELEM;
    return;
  }
  if (found >= 0) RUNEND(c, "INPDA7: imported set " + imp.name + " exists already");
  ELE07_SET set;
  set.SNAME = imp.name;
  set.NNODE = nnode;
  set.NGAUS = ngaus;
  set.STYPE = stype;
  set.ANGLE = angle;
  set.STABQ = stabq;
  // The positions within an element block depend on NNODE, NGAUS and STYPE, so these are assigned
  // first.
  shelt_set_tables(set);
  set.elems.reserve(static_cast<std::size_t>(n));
  IMPO07(t, set, n);
  nelem = set.NELEM;
  // The set joins the database only once complete. The append can move the other sets in memory,
  // so references to them do not survive it.
  t.ele07.sets.push_back(std::move(set));
  ++nsets;
}

}  // namespace tarsk
