// EXPO18 and IMPO18: a SOLAG set written to the export files (its definition and internal
// variables in the data-file language, or its elements in the unformatted export file) and
// read back from the unformatted file into a new set or over an existing one.
#include <algorithm>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "elements/family_sets.hpp"
#include "elements/solag/solag_io.hpp"
#include "input/fatal_stops.hpp"
#include "materials/fixed_format.hpp"
#include "materials/mat_db.hpp"
#include "output/export_files.hpp"
#include "run/geometry_reader.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace solag_exchange {

// Each element with its section's number and internal variables per point (looked up again
// only when the section position changes).
template <class Fn>
void for_each_element(const ELE18_SET& set, const MAT_DBA& db, Fn&& fn) {
  // The start value -1 is no section position, so the first element does the lookup.
  int last = -1, secno = 0, nvar = 0;
  for (std::size_t ie = 0; ie < set.elems.size(); ++ie) {
    const ELE18_ELM& e = set.elems[ie];
    if (e.ISEC != last) {
      last = e.ISEC;
      const SECT_RECORD& s = db.section_at(e.ISEC);
      secno = s.SECNO;
      // The count is capped at NVARP, the room per point in the pool, so callers can index a
      // point's values with it. A section asking for 7 variables in a pool with room for 5 yields
      // 5; a section with fewer than two IPROP entries yields 0.
      nvar = s.IPROP.size() >= 2 ? std::min(s.IPROP(2), set.NVARP) : 0;
    }
    // An element without VARON reports 0 variables even when the pool already has room for it.
    fn(ie, e, secno, e.VARON ? nvar : 0);
  }
}

}  // namespace solag_exchange

// Writes one of three forms, chosen by ascii and intern. The stream of the chosen form must be
// given: text for the two ASCII forms, bin for the unformatted one.
void EXPO18(C_INPUT& c, const ELE18_SET& set, const MAT_DBA& db, const int* labels, bool ascii, int intern,
            std::ostream* text, veldran::RecordWriter* bin) {
  using namespace solag_exchange;
  const std::size_t ng = static_cast<std::size_t>(set.NGAUS);
  const std::size_t st = static_cast<std::size_t>(set.NVARP);
  // Call this for an element with VARON set: before the pool is allocated the span would cover no
  // storage. Both uses below test VARON or a count derived from it first.
  auto varin = [&](std::size_t ie) {
    return std::span<const double>(set.VARIN.data() + ie * ng * st, ng * st);
  };
  if (ascii && intern == 0) {
    *text << "  ELS_NAME:" << set.SNAME << "  ELM_TYPE: SOLAG  NELEM:" << fixfmt::I(12, set.NELEM) << '\n';
    DataLine(*text).text(std::string(10, ' ') + "NREQS = 0  NNODE = 8  NGAUS =").i(set.NGAUS, 2).text(" ALPHA =")
        .r(set.ANGLE[0]).text(" BETA =").r(set.ANGLE[1]).text(" GAMMA =").r(set.ANGLE[2]).end();
    for_each_element(set, db, [&](std::size_t, const ELE18_ELM& e, int secno, int) {
      DataLine line(*text);
      line.i(e.NUMEL).i(secno).text("   ");
      // LNODS holds internal node numbers counted from 1, hence n - 1; the file gets labels, which
      // stay meaningful in a model numbered differently.
      for (int n : e.LNODS) line.i(labels[n - 1]);
      for (double a : e.EANGL) line.r(a);
      line.end();
    });
    // A failed write leaves the stream in its failed state, so one test after the whole block
    // catches it.
    if (!*text) RUNEN2(c, "");
    return;
  }
  if (ascii) {
    *text << "INTERNAL_VARIABLES\n";
    for_each_element(set, db, [&](std::size_t ie, const ELE18_ELM& e, int, int nv1) {
      if (!e.VARON) return;
      DataLine(*text).i(e.NUMEL, 10).end();
      const auto v = varin(ie);
      for (std::size_t g = 0; g < ng; ++g) {
        DataLine line(*text);
        line.i(static_cast<long long>(g) + 1, 5);
        for (std::size_t k = 0; k < static_cast<std::size_t>(nv1); ++k) line.r(v[g * st + k]);
        line.end();
      }
    });
    *text << "END_INTERNAL\n";
    if (!*text) RUNEN2(c, "");
    return;
  }
  try {
    bin->begin().put_int(18).put_text(set.SNAME, 30).end();
    // Field order and size must match the header read in solag_import_set: two integers, three
    // reals and a logical, 4 * 2 + 8 * 3 + 4 = 36 bytes.
    bin->begin().put_int(set.NELEM).put_int(set.NGAUS).put_reals(set.ANGLE).put_logical(set.SMALL).end();
    std::vector<double> x5;
    for_each_element(set, db, [&](std::size_t ie, const ELE18_ELM& e, int secno, int nv1) {
      // Ten integers (label, section, eight nodes) and three reals make the 64 bytes that IMPO18
      // expects.
      bin->begin().put_int(e.NUMEL).put_int(secno);
      for (int n : e.LNODS) bin->put_int(labels[n - 1]);
      bin->put_reals(e.EANGL).end();
      if (intern != 1) return;
      // The count is written even when it is 0, because import_variables reads a count record for
      // each element before deciding whether values follow.
      bin->begin().put_int(nv1).end();
      if (nv1 < 1) return;
      // VARIN(1..NV1, m) point by point.
      const auto v = varin(ie);
      x5.clear();
      // Packs the values by dropping the unused tail of each point's slots. With st = 5 and nv1 =
      // 3, points 1 and 2 supply v[0..2] and v[5..7], and eight points give 24 reals.
      for (std::size_t g = 0; g < ng; ++g) x5.insert(x5.end(), v.begin() + static_cast<std::ptrdiff_t>(g * st), v.begin() + static_cast<std::ptrdiff_t>(g * st) + nv1);
      bin->begin().put_reals(x5).end();
    });
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

namespace {

// Internal number of an exported node label, renumbered as the import asks.
int imported_node(Tarsk& t, const Solag18Import& ctx, const std::unordered_map<int, int>& from, int label) {
  // Renumbering comes before the lookup, and a result below 1 skips CHNODE and ends in the same
  // stop as an unknown label.
  label = imported_label(label, ctx.renumber == Solag18Import::add, ctx.renumber == Solag18Import::from, ctx.offset,
                         from);
  const int n = label >= 1 ? CHNODE(t, label) : 0;
  if (n < 1) RUNEND(t.c_input, "IMPO18: imported node label " + std::to_string(label) + " names no node");
  return n;
}

// Position of the section that the exported number SECNO stands for in this model: the number
// the import gave it, or the number itself when the file brought no such section.
int imported_section(Tarsk& t, const Solag18Import& ctx, int secno) {
  // Each pair is (exported number, number here), and the first match wins. The section found must
  // also be a SOLID one, otherwise the run stops.
  const auto& pairs = ctx.sections;
  const auto it = std::find_if(pairs.begin(), pairs.end(), [secno](const std::array<int, 2>& p) { return p[0] == secno; });
  SECT_RECORD* sec = nullptr;
  int pos = 0;
  if (SECT_SEARCH(t.mat, it != pairs.end() ? (*it)[1] : secno, sec, &pos) && sec->SECTYP == SECTYP_SOLID) return pos;
  RUNEND(t.c_input, "IMPO18: exported section " + std::to_string(secno) + " has no SOLID section in this model");
}

// Record X4 and, with a count of one or more, X5 of element IE into the set's pool.
void import_variables(Tarsk& t, ELE18_SET& set, std::size_t ie, int nvare, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  const std::size_t ng = static_cast<std::size_t>(set.NGAUS);
  next_restart_record(c, r, "IMPO18", 4, "bad internal-variable count");
  const int nv1 = r.get_int();
  ELE18_ELM& e = set.elems[ie];
  if (nv1 < 1) {
    // The old values are cleared only if VARON was set; without it the pool may still be empty and
    // there is nothing to clear.
    if (e.VARON)
      std::fill_n(set.VARIN.data() + ie * ng * static_cast<std::size_t>(set.NVARP), ng * static_cast<std::size_t>(set.NVARP), 0.0);
    e.VARON = false;
    return;
  }
  // nvare is the count of the element's section in this model. Fewer values in the file are
  // accepted and the rest stay zero; more would not fit the section.
  if (nv1 > nvare) RUNEND(c, "error in NVARE: number of internal variables");
  next_restart_record(c, r, "IMPO18", 8 * static_cast<std::size_t>(nv1) * ng, "bad internal-variable record");
  // This must precede the computation of v, since enlarging the pool can move it and changes the
  // stride. Taking the maximum never shrinks the room of other elements and guarantees nv1 <=
  // NVARP.
  solag_varin_stride(set, std::max(set.NVARP, nvare));
  const std::size_t st = static_cast<std::size_t>(set.NVARP);
  double* v = set.VARIN.data() + ie * ng * st;
  // Zeroes the whole element first, so slots beyond nv1 keep nothing from an earlier state.
  std::fill_n(v, ng * st, 0.0);
  // Undoes the packing of EXPO18: with nv1 = 3 and a stride of 5, the fourth to sixth values land
  // in v[5..7].
  for (std::size_t g = 0; g < ng; ++g) r.get_reals(std::span<double>(v + g * st, static_cast<std::size_t>(nv1)));
  e.VARON = true;
}

}  // namespace

// Reads nelem element records, each followed by its variables when ctx.intern is set. The
// section's variable count is kept in nvare and looked up again only when the section changes.
void IMPO18(Tarsk& t, ELE18_SET& set, const Solag18Import& ctx, veldran::RecordReader& r, int nelem) {
  C_INPUT& c = t.c_input;
  std::unordered_map<int, int> from;  // FROM: positions (from 1) of the imported labels
  if (ctx.renumber == Solag18Import::from) from = import_positions(ctx.nodes, 1);
  int last_secno = 0, last_isec = -1, nvare = 0;
  for (int k = 0; k < nelem; ++k) {
    next_restart_record(c, r, "IMPO18", 4 * 10 + 8 * 3, "bad element record");
    const int label = r.get_int(), secno = r.get_int();
    std::array<int, kSolagNodes> nodes{};
    for (int& n : nodes) n = r.get_int();
    std::array<double, 3> angles{};
    r.get_reals(angles);
    // When overwriting, record k belongs to element k by position, so the set must already hold
    // nelem elements; solag_import_set compares the counts beforehand.
    std::size_t ie = static_cast<std::size_t>(k);
    // Nodes, section and angles of the record are read to advance through it but are not stored
    // here; the existing element keeps its own.
    if (ctx.overwrite) {
      ELE18_ELM& e = set.elems[ie];
      if (e.NUMEL != label && c.log != nullptr)
        put_line(c, c.log, " import set element label changed from " + fixfmt::I(6, e.NUMEL) + " to " + fixfmt::I(6, label));
      if (e.ISEC != last_isec) {
        last_isec = e.ISEC;
        const SECT_RECORD& s = t.mat.section_at(e.ISEC);
        nvare = s.IPROP.size() >= 2 ? s.IPROP(2) : 0;
      }
    } else {
      ELE18_ELM e;
      e.NUMEL = label;
      for (int j = 0; j < kSolagNodes; ++j) e.LNODS[static_cast<std::size_t>(j)] = imported_node(t, ctx, from, nodes[static_cast<std::size_t>(j)]);
      e.EANGL = angles;
      // The test on k forces the first lookup even if the file's first section number equals the
      // start value 0.
      if (k == 0 || secno != last_secno) {
        last_secno = secno;
        last_isec = imported_section(t, ctx, secno);
        const SECT_RECORD& s = t.mat.section_at(last_isec);
        nvare = s.IPROP.size() >= 2 ? s.IPROP(2) : 0;
      }
      e.ISEC = last_isec;
      set.elems.push_back(e);
      // An earlier element may already have created the pool. With NGAUS = 8 and NVARP = 5 each
      // added element extends it by 40 zeros; an empty pool is left to solag_varin_stride.
      if (!set.VARIN.empty())  // keep the pool covering every element
        set.VARIN.resize(set.elems.size() * static_cast<std::size_t>(set.NGAUS * set.NVARP), 0.0);
      ie = set.elems.size() - 1;
    }
    if (ctx.intern) import_variables(t, set, ie, nvare, r);
  }
}

void solag_import_set(Tarsk& t, const Solag18Import& ctx, veldran::RecordReader& r, const std::string& name,
                      int& nelem, int& nsets) {
  C_INPUT& c = t.c_input;
  next_restart_record(c, r, "INPD18", 4 * 2 + 8 * 3 + 4, "bad set header");
  const int n = r.get_int(), ngaus = r.get_int();
  std::array<double, 3> angle{};
  r.get_reals(angle);
  const bool small = r.get_logical();
  // Checked before NGAUS is used, because POSGP and the weights have room for eight points.
  if (n < 0 || (ngaus != 4 && ngaus != 8)) RUNEND(c, "INPD18: imported set " + name + ": bad element or point count");
  const int found = find_set(t.ele18, name);
  if (ctx.overwrite) {
    if (found < 0) RUNEND(c, "INPD18: imported set " + name + " does not exist and cannot be overwritten");
    ELE18_SET& set = t.ele18.sets[static_cast<std::size_t>(found)];
    // IMPO18 indexes the existing elements by record number and sizes the variable records by
    // NGAUS, so both counts must agree.
    if (set.NELEM != n || set.NGAUS != ngaus)
      RUNEND(c, "INPD18: imported set " + name + " has other element or point counts than the set it overwrites");
    IMPO18(t, set, ctx, r, n);
    nelem = set.NELEM;
    return;
  }
  if (found >= 0) RUNEND(c, "INPD18: imported set " + name + " exists already");
  ELE18_SET set;
  set.SNAME = name;
  set.NGAUS = ngaus;
  set.ANGLE = angle;
  set.SMALL = small;
  // The weights are required by solag_rule but dropped here; the set keeps just the point
  // positions.
  double weights[kSolagMaxGauss];
  solag_rule(set.NGAUS, set.POSGP.data(), weights);
  // The set is filled as a local object and joins the list last, so a stop during reading leaves
  // no partial set there.
  IMPO18(t, set, ctx, r, n);
  set.NELEM = static_cast<int>(set.elems.size());
  nelem = set.NELEM;
  t.ele18.sets.push_back(std::move(set));
  ++nsets;
}

}  // namespace tarsk
