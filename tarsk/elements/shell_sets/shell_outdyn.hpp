#pragma once
// The results tasks of the rotation-free shell families, over any family's set: the set's
// block of the mesh file with the heads of its stress-history file ("WRTPOS"), the
// stress-history step of a set and the results record of every element, echoed to the
// listing ("OUTDYN").
#include <algorithm>
#include <span>
#include <string_view>
#include <unordered_map>

#include "elements/shell_sets/shell_tables.hpp"
#include "input/c_input.hpp"
#include "input/fatal_stops.hpp"
#include "materials/mat_db.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

inline constexpr int kShellMaxPost = 64;  // post values a record carries at most (the section's NPVAL)

// The membrane metric (C11, C22, C12) of an element's last internal-force pass.
template <class Elem>
const double* shell_metric(const Elem& e) {
  if constexpr (requires { e.metric; }) return e.metric.data();
  else return e.strain0.data();
}

// "WRTPOS" for one set: its block of the mesh file under type CODE (NNODE nodes an element,
// put by nodes(f17, element); LAST the local-axis code) and, when it has requests, the two
// head records of its stress-history file under type HCODE.
template <class Set, class Nodes>
void shell_mesh_block(C_INPUT& c, Set& set, const MAT_DBA& mdb, veldran::RecordWriter& f17,
                      const HistoryOpener& open_history, int code, int hcode, int nnode, int last, Nodes&& nodes) {
  try {
    const SECT_RECORD* s = set.elems.empty() ? nullptr : &mdb.section_at(set.elems.front().isec);
    shell_mesh_head(f17, code, set.NELEM, set.SNAME, nnode, s, last);
    for (const auto& e : set.elems) {
      f17.begin().put_int(e.isec);
      nodes(f17, e);
      f17.end();
    }
    for (const auto& e : set.elems) f17.begin().put_real(set.angle + e.angle).end();
    if (set.NREQS >= 1) shell_history_head(open_history(set.HUNIT), hcode, set.SNAME, set.REQPT);
  } catch (const veldran::RecordError&) {
    RUNEN2(c, " error while writing to the disk");
  }
}

// "OUTDYN" for one set: the history step (HIST, when due and the set has requests; labels no
// longer in the set write zeros) and, when due, one results record per element. CALLER names
// the routine in the messages of the strain conversion.
template <class Set>
void shell_outdyn(C_INPUT& c, Set& set, const MAT_DBA& mdb, bool history_due, bool results_due, int iwrit,
                  double abscissa, veldran::RecordWriter& f16, veldran::RecordWriter* hist, std::string_view caller) {
  double v[13 + kShellMaxPost];
  try {
    if (history_due && set.NREQS >= 1 && hist != nullptr) {
      if (set.req_pos.size() != set.REQPT.size()) {
        std::unordered_map<int, int> at;
        for (std::size_t j = 0; j < set.elems.size(); ++j) at.emplace(set.elems[j].NUMEL, static_cast<int>(j));
        set.req_pos.clear();
        for (int label : set.REQPT) {
          const auto it = at.find(label);
          set.req_pos.push_back(it == at.end() ? -1 : it->second);
        }
      }
      hist->begin().put_real(abscissa).end();
      for (int j : set.req_pos) {
        // A requested element released by a renumbering writes zeros.
        double r8[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        if (j >= 0) {
          shell_history_values(c, shell_metric(set.elems[static_cast<std::size_t>(j)]), set.res(j + 1), set.large,
                               caller, r8);
        }
        hist->begin().put_reals(std::span<const double>(r8, 8)).end();
      }
    }
    if (!results_due || set.elems.empty()) return;
    const SECT_RECORD& first = mdb.section_at(set.elems.front().isec);
    const int P = std::clamp(first.NPVAL, 0, kShellMaxPost);
    const bool echo = iwrit == 1 && c.listing != nullptr;
    if (echo)
      *c.listing << veldran::format_edit(
          "5X,'STRESSES FOR SHELL ELEMENTS',//,'   ELEM   N-XX',9X,'N-YY',9X,'N-XY',9X,'M-XX',9X,'M-YY',9X,'M-XY',9X,"
          "'Q-X ',9X,'Q-Y ',9X,'Th-rat'");
    int isec = -1;
    const SECT_RECORD* s = nullptr;
    int j = 0;
    for (const auto& e : set.elems) {
      ++j;
      if (e.isec != isec) {
        isec = e.isec;
        s = &mdb.section_at(isec);
      }
      shell_result_values(c, mdb, *s, ShellTable{set.gauss_pool, e.gauss, e.nvar}, shell_metric(e), set.res(j),
                          e.thick_ratio, set.large, caller, P, v);
      f16.begin().put_reals(std::span<const double>(v, static_cast<std::size_t>(13 + P))).end();
      if (echo)
        *c.listing << veldran::format_edit("I7,11E12.4", e.NUMEL, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8],
                                           v[11], v[12]);
    }
    if (echo && !*c.listing) RUNEN2(c, "");
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

}  // namespace tarsk
