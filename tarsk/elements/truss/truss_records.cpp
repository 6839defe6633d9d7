/*
 * Writes a truss set to the run's files: the description records, the results of its bars at an
 * output time, and the dump of its state. MASEL2 announces three values per requested bar by name,
 * and OUTDY2 then writes them through result_values, so names, count and order have to change
 * together. Each writer turns a RecordError into a call of RUNEN2.
 */
#include <span>
#include <string>

#include "elements/family_sets.hpp"
#include "elements/truss/truss_io.hpp"
#include "input/fatal_stops.hpp"
#include "materials/fixed_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace {

// Axial force, stress and plastic strain (0 for an elastic material) of a bar.
inline void result_values(const ELE02_ELM& e, double v[3]) {
  v[0] = e.STATE[3];
  v[1] = e.STATE[2];
  // STATE[4] counts as plastic strain only when the bar carries 8 state values. Any other length
  // gives 0, so a record still holds three numbers.
  v[2] = e.NSTATE == 8 ? e.STATE[4] : 0.0;
}

}  // namespace

void MASEL2(C_INPUT& c, ELE02_SET& set, veldran::RecordWriter& f17, const HistoryOpener& open_history) {
  try {
    f17.begin().put_int(2).put_int(set.NELEM).put_text(set.SNAME, 30).end();
    f17.begin().put_int(2).put_int(3).end();
    for (const ELE02_ELM& e : set.elems)
      f17.begin().put_int(e.ISEC).put_int(e.LNODS[0]).put_int(e.LNODS[1]).end();
    if (set.NREQS >= 1) {
      // The opener is called only when bars were requested, so a set without requests asks for no
      // history file.
      veldran::RecordWriter& h = open_history(set.HUNIT);
      h.begin().put_int(set.NREQS).put_int(3).put_ints(set.REQPT).end();
      h.begin().put_int(2).put_text(set.SNAME, 30).put_text("N", 5).put_text("Str", 5).put_text("EPD", 5).end();
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

void OUTDY2(C_INPUT& c, const ELE02_SET& set, bool histnow, bool resnow, int iwrit, double time,
            veldran::RecordWriter& f16, veldran::RecordWriter* hist) {
  // Scratch space shared by both callbacks; each fills it for its own bar before writing.
  double v[3];
  try {
    put_element_history(hist, histnow, set, time, [&](const ELE02_ELM& e, veldran::RecordWriter& h) {
      result_values(e, v);
      h.begin().put_reals(v).end();
    });
    if (resnow)
      put_element_results(c, set, iwrit, "     stresses for truss elements", [&](const ELE02_ELM& e, int ordinal) {
        result_values(e, v);
        f16.begin().put_reals(v).end();
        if (iwrit == 1)
          put_line(c, c.listing,
                   "     element No." + fixfmt::I(5, ordinal) + "    N =" + fixfmt::E(13, 5, v[0]) +
                       "   S =" + fixfmt::E(13, 5, v[1]) + "    EPD=" + fixfmt::E(12, 4, v[2]));
      });
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

void DUMPI2(C_INPUT& c, const ELE02_SET& set, veldran::RecordWriter& out) {
  try {
    dump_set_head(out, "TRUSS ", set);
    put_fields(out.begin(), set.NELEM, set.NREQS, set.HUNIT).end();
    for (const ELE02_ELM& e : set.elems) {
      out.begin().put_int(e.LNODS[0]).put_int(e.LNODS[1]).put_int(e.NUMEL).put_int(e.ISEC).end();
      // The record is as long as this bar's NSTATE, so whoever reads it back has to know that
      // count first.
      out.begin().put_reals(std::span<const double>(e.STATE.data(), static_cast<std::size_t>(e.NSTATE))).end();
    }
    if (set.NREQS >= 1) out.begin().put_ints(set.REQPT).end();
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

}  // namespace tarsk
