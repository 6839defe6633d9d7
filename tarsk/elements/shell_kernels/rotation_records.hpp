#pragma once
// What the result and restart writers of the shells with rotations (MASEL6/MASEL7,
// OUTDY6/OUTDY7, DUMP06/DUMP07) do alike, over either family's set.
#include <cstddef>
#include <span>

#include "elements/family_sets.hpp"
#include "elements/shell_kernels/shell_sets.hpp"
#include "input/c_input.hpp"
#include "input/fatal_stops.hpp"
#include "run/family_frame.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

// "WRTPOS": the set's block of the mesh file under type CODE (NNODE nodes and NGAUS points an
// element, eleven values a point; angle(e) the element's own angle) and, with requests, the
// head of its stress-history file. A failed write stops the run.
template <class Set, class Angle>
void rotation_mesh_block(C_INPUT& c, Set& set, veldran::RecordWriter& f17, const HistoryOpener& open_history, int code,
                         int nnode, int ngaus, Angle&& angle) {
  try {
    f17.begin().put_int(code).put_int(set.NELEM).put_text(set.SNAME, 30).end();
    f17.begin().put_int(nnode).put_int(ngaus).put_int(11).end();
    for (const auto& e : set.elems)
      f17.begin().put_int(e.ISEC).put_ints(std::span<const int>(e.LNODS.data(), static_cast<std::size_t>(nnode))).end();
    for (const auto& e : set.elems) f17.begin().put_real(set.ANGLE + angle(e)).end();
    if (set.NREQS > 0) rotation_shell_history_head(open_history(set.HUNIT), code, set.SNAME, set.REQPT);
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

// "OUTDYN": the history step (the requested points, when due) and the results records of
// every point of every element (when due), listed when IWRIT is 1. values(e, g, history, v)
// gives the eleven values of point g of element e.
template <class Set, class Values>
void rotation_outdyn(C_INPUT& c, const Set& set, int ngaus, bool histnow, bool resnow, int iwrit, double time,
                     veldran::RecordWriter& f16, veldran::RecordWriter* hist, Values&& values) {
  double v[11];
  try {
    if (histnow && set.NREQS > 0 && hist != nullptr) {
      hist->begin().put_real(time).end();
      for (std::size_t k = 0; k < set.REQPT.size(); ++k) {
        values(set.elems[static_cast<std::size_t>(set.REQPOS[k])], (set.REQPT[k] - 1) % ngaus, true, v);
        hist->begin().put_reals(v).end();
      }
    }
    if (!resnow) return;
    if (iwrit == 1) put_listing(c, veldran::format_edit("5X, 'STRESSES FOR SHELL ELEMENTS', /"));
    for (const auto& e : set.elems) {
      for (int g = 0; g < ngaus; ++g) {
        values(e, g, false, v);
        f16.begin().put_reals(v).end();
      }
      if (iwrit == 1)
        put_listing(c, shell_results_table(e.NUMEL, ngaus, [&](int g, double* w) { values(e, g, false, w); }));
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

// The restart block of a set: its head records under KEYWORD, header(out) (the set header
// and what precedes the elements), element(out, e) (every element's records), the requested
// points. A failed write stops the run.
template <class Set, class Header, class Element>
void rotation_dump_set(C_INPUT& c, const Set& set, veldran::RecordWriter& out, const char* keyword, Header&& header,
                       Element&& element) {
  try {
    dump_set_head(out, keyword, set);
    header(out);
    for (const auto& e : set.elems) element(out, e);
    if (set.NREQS > 0) out.begin().put_ints(set.REQPT).end();
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

}  // namespace tarsk
