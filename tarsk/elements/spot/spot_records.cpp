// Spot weld mesh, result, history and restart records.
#include <cmath>
#include <span>
#include <string>

#include "elements/family_sets.hpp"
#include "elements/spot/spot_io.hpp"
#include "input/fatal_stops.hpp"
#include "materials/fixed_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace {

// Result values of a weld: two-node: axial force, moment (0 without one) and an always-zero
// third component; six-node: normal force, shear resultant, 0.
inline void result_values(int ndime, int nnode, const ELE01_ELM& e, double v[3]) {
  if (nnode == 6) {
    // A six-node weld keeps its six results in STATE[16] to STATE[21], the normal force first and
    // the two shear components next. Shears of 3 and 4 are reported as a resultant of 5.
    v[0] = e.STATE[16];
    v[1] = std::sqrt(e.STATE[17] * e.STATE[17] + e.STATE[18] * e.STATE[18]);
  } else {
    v[0] = e.STATE[0];
    v[1] = e.ROTATIONAL ? e.STATE[static_cast<std::size_t>(spot_moment_slot(ndime, e))] : 0.0;
  }
  v[2] = 0.0;
}

}  // namespace

void MASEL1(C_INPUT& c, ELE01_SET& set, veldran::RecordWriter& f17, const HistoryOpener& open_history) {
  const std::size_t nn = static_cast<std::size_t>(set.NNODE);
  try {
    // Writes the set header, then the node and component counts, then one connectivity record per
    // weld. A ground weld writes 0 as its second node.
    f17.begin().put_int(1).put_int(set.NELEM).put_text(set.SNAME, 30).end();
    f17.begin().put_int(set.NNODE).put_int(3).end();
    for (const ELE01_ELM& e : set.elems) {
      f17.begin().put_int(e.ISEC).put_ints(std::span<const int>(e.LNODS.data(), nn)).end();
      // Weights of the weld point on the lower and the upper triangle.
      if (set.NNODE == 6) f17.begin().put_reals(std::span<const double>(e.STATE.data(), 4)).end();
    }
    // The history file is opened only for sets with requests. Its head gives the number of welds,
    // the number of components and the labels, followed by the component names.
    if (set.NREQS >= 1) {
      const bool six = set.NNODE == 6;
      veldran::RecordWriter& h = open_history(set.HUNIT);
      h.begin().put_int(set.NREQS).put_int(six ? 6 : 3).put_ints(set.REQPT).end();
      h.begin().put_int(1).put_text(set.SNAME, 30);
      static const char* const names6[6] = {"N", "T_1", "T_2", "R_1", "R_2", "R_3"};
      static const char* const names2[3] = {"N", "M", "EPD"};
      // The number of names has to match the values per weld that OUTDY1 writes to the history:
      // six for a six-node weld, three for a two-node one.
      for (int k = 0; k < (six ? 6 : 3); ++k) h.put_text(six ? names6[k] : names2[k], 5);
      h.end();
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

void OUTDY1(C_INPUT& c, const ELE01_SET& set, int ndime, bool histnow, bool resnow, int iwrit, double time,
            veldran::RecordWriter& f16, veldran::RecordWriter* hist) {
  double v[3];
  try {
    put_element_history(hist, histnow, set, time, [&](const ELE01_ELM& e, veldran::RecordWriter& h) {
      if (set.NNODE == 6) {
        // The history takes all six stored components, while the result record below holds just
        // three values with the shears combined.
        h.begin().put_reals(std::span<const double>(e.STATE.data() + 16, 6)).end();
      } else {
        result_values(ndime, set.NNODE, e, v);
        h.begin().put_reals(v).end();
      }
    });
    if (resnow)
      put_element_results(c, set, iwrit, "     forces for SPOT elements", [&](const ELE01_ELM& e, int ordinal) {
        result_values(ndime, set.NNODE, e, v);
        f16.begin().put_reals(v).end();
        // The result record is written whatever the print flag says; only the listing line depends
        // on it.
        if (iwrit != 1) return;
        std::string line = "     element No." + fixfmt::I(5, ordinal);
        if (set.NNODE == 6) {
          static const char* const names[6] = {"  N =", " T1 =", " T2 =", " R1 =", " R2 =", " R3 ="};
          for (int k = 0; k < 6; ++k) line += names[k] + fixfmt::E(13, 5, e.STATE[static_cast<std::size_t>(16 + k)]);
        } else {
          line += "    N =" + fixfmt::E(13, 5, v[0]) + "   M =" + fixfmt::E(13, 5, v[1]) + "    EPD=" +
                  fixfmt::E(12, 4, v[2]);
        }
        put_line(c, c.listing, line);
      });
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

// Writes the set in the order that INPDA1 and RESTA1 read it, so a change here needs the same
// change there. It should run after GAUSS1: the sheet names are not saved, and a restart treats
// each weld as already set up.
void DUMPI1(C_INPUT& c, const ELE01_SET& set, veldran::RecordWriter& out) {
  const std::size_t nn = static_cast<std::size_t>(set.NNODE);
  try {
    dump_set_head(out, "SPOT  ", set);
    // This is only the first weld's size, or 0 for an empty set. Sizes can differ within a set,
    // for example 1 for a plain weld and 4 for a ground weld in three dimensions, so it cannot be
    // used to read the others.
    const int nstate = set.elems.empty() ? 0 : set.elems.front().NSTATE;
    put_fields(out.begin(), set.NNODE, set.NELEM, set.NREQS, set.HUNIT, nstate).end();
    for (const ELE01_ELM& e : set.elems) {
      out.begin().put_ints(std::span<const int>(e.LNODS.data(), nn)).put_int(e.NUMEL).put_int(e.ISEC)
          .put_logical(e.ROTATIONAL).end();
      out.begin().put_reals(std::span<const double>(e.STATE.data(), static_cast<std::size_t>(e.NSTATE))).end();
    }
    // The reader applies the same test on NREQS, so no empty record is written or expected.
    if (set.NREQS >= 1) out.begin().put_ints(set.REQPT).end();
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

}  // namespace tarsk
