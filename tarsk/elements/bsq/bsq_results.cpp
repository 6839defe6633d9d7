// BSQ results: the set's block of the mesh file, the results records of every element and the
// steps of the stress history.
#include <algorithm>
#include <span>
#include <string>
#include <unordered_map>

#include "driver/tarsk.hpp"
#include "elements/bsq/bsq_io.hpp"
#include "elements/lbst/lbst_io.hpp"
#include "input/fatal_stops.hpp"
#include "materials/mat_db.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace {
constexpr int kMaxPost = 64;  // post values a record carries at most (the section's NPVAL)
}  // namespace

void MASE25(C_INPUT& c, ELE25_SET& set, const MAT_DBA& mdb, veldran::RecordWriter& f17, const HistoryOpener& open_history) {
  try {
    const SECT_RECORD* s = set.elems.empty() ? nullptr : &mdb.section_at(set.elems.front().isec);
    shell_mesh_head(f17, 25, set.NELEM, set.SNAME, 4, s);
    for (const ELE25_ELM& e : set.elems)
      f17.begin().put_int(e.isec).put_ints(std::span<const int>(e.lnods.data(), 4)).end();
    for (const ELE25_ELM& e : set.elems) f17.begin().put_real(set.angle + e.angle).end();
    if (set.NREQS >= 1) shell_history_head(open_history(set.HUNIT), 25, set.SNAME, set.REQPT);
  } catch (const veldran::RecordError&) {
    RUNEN2(c, " error while writing to the disk");
  }
}

void OUTD25(C_INPUT& c, ELE25_SET& set, const MAT_DBA& mdb, bool history_due, bool results_due, int iwrit,
            double abscissa, veldran::RecordWriter& f16, veldran::RecordWriter* hist) {
  double v[13 + kMaxPost];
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
        if (j >= 0)
          shell_history_values(c, set.elems[static_cast<std::size_t>(j)].metric.data(), set.res(j + 1), set.large,
                               "OUTD25", r8);
        hist->begin().put_reals(std::span<const double>(r8, 8)).end();
      }
    }
    if (!results_due || set.elems.empty()) return;
    const int P = std::clamp(mdb.section_at(set.elems.front().isec).NPVAL, 0, kMaxPost);
    const bool echo = iwrit == 1 && c.listing != nullptr;
    if (echo)
      *c.listing << veldran::format_edit(
          "5X,'STRESSES FOR SHELL ELEMENTS',//,'   ELEM   N-XX',9X,'N-YY',9X,'N-XY',9X,'M-XX',9X,'M-YY',9X,'M-XY',9X,"
          "'Q-X ',9X,'Q-Y ',9X,'Th-rat'");
    int isec = -1;
    const SECT_RECORD* s = nullptr;
    int j = 0;
    for (const ELE25_ELM& e : set.elems) {
      ++j;
      if (e.isec != isec) {
        isec = e.isec;
        s = &mdb.section_at(isec);
      }
      shell_result_values(c, mdb, *s, ShellTable{set.gauss_pool, e.gauss, e.nvar}, e.metric.data(), set.res(j),
                          e.thick_ratio, set.large, "OUTD25", P, v);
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
