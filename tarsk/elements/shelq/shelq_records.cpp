// Mesh, result, stress-history and restart records of the SHELQ sets.
#include <cmath>
#include <span>
#include <string>

#include "elements/family_sets.hpp"
#include "elements/shell_kernels/shell_sets.hpp"
#include "elements/shelq/shelq_io.hpp"
#include "input/fatal_stops.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

void shelq_point_values(const ELE06_SET& set, const ELE06_ELM& e, bool layered, int g, double* v) {
  for (int i = 0; i < 8; ++i) v[i] = e.STRSG[static_cast<std::size_t>(8 * g + i)];
  v[8] = v[9] = 0.0;
  if (e.PLOFF >= 0) {
    const double* pv = set.POOL.data() + e.PLOFF + 5 * g;
    v[8] = pv[0];
    // A layered point already holds an equivalent stress; a one-layer point its square.
    v[9] = layered ? pv[1] : std::sqrt(pv[1]);
  }
  v[10] = e.THICK[static_cast<std::size_t>(2 * g + 1)];
}

void MASEL6(C_INPUT& c, ELE06_SET& set, veldran::RecordWriter& f17, const HistoryOpener& open_history) {
  try {
    f17.begin().put_int(6).put_int(set.NELEM).put_text(set.SNAME, 30).end();
    f17.begin().put_int(4).put_int(4).put_int(11).end();
    for (const ELE06_ELM& e : set.elems) f17.begin().put_int(e.ISEC).put_ints(e.LNODS).end();
    for (const ELE06_ELM& e : set.elems) f17.begin().put_real(set.ANGLE + e.ANGLE).end();
    if (set.NREQS > 0) {
      rotation_shell_history_head(open_history(set.HUNIT), 6, set.SNAME, set.REQPT);
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

void OUTDY6(Tarsk& t, const ELE06_SET& set, bool histnow, bool resnow, int iwrit, double time,
            veldran::RecordWriter& f16, veldran::RecordWriter* hist) {
  C_INPUT& c = t.c_input;
  auto layered = [&](const ELE06_ELM& e) { return e.PLOFF >= 0 && shelq_section(t.mat.section_at(e.ISEC)).nlayr > 1; };
  double v[11];
  try {
    if (histnow && set.NREQS > 0 && hist != nullptr) {
      hist->begin().put_real(time).end();
      for (std::size_t k = 0; k < set.REQPT.size(); ++k) {
        const ELE06_ELM& e = set.elems[static_cast<std::size_t>(set.REQPOS[k])];
        shelq_point_values(set, e, layered(e), (set.REQPT[k] - 1) % 4, v);
        hist->begin().put_reals(v).end();
      }
    }
    if (resnow) {
      if (iwrit == 1) put_listing(c, veldran::format_edit("5X, 'STRESSES FOR SHELL ELEMENTS', /"));
      for (const ELE06_ELM& e : set.elems) {
        const bool lay = layered(e);
        for (int g = 0; g < 4; ++g) {
          shelq_point_values(set, e, lay, g, v);
          f16.begin().put_reals(v).end();
        }
        if (iwrit == 1)
          put_listing(c, shell_results_table(e.NUMEL, 4, [&](int g, double* w) { shelq_point_values(set, e, lay, g, w); }));
      }
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

void DUMP06(Tarsk& t, const ELE06_SET& set, veldran::RecordWriter& out) {
  C_INPUT& c = t.c_input;
  try {
    dump_set_head(out, "SHELQ ", set);
    out.begin()
        .put_int(set.NELEM)
        .put_int(set.NREQS)
        .put_int(set.HUNIT)
        .put_logical(set.SETUP)
        .put_int(set.RESERV)
        .put_real(set.ANGLE)
        .end();
    for (const ELE06_ELM& e : set.elems) {
      out.begin().put_int(e.NUMEL).put_int(e.ISEC).put_ints(e.LNODS).end();
      out.begin()
          .put_real(e.ANGLE)
          .put_reals(e.DVOLU)
          .put_reals(e.CARTD)
          .put_reals(e.JACIN)
          .put_reals(e.STRA0)
          .put_reals(e.GAMM0)
          .put_reals(e.STRSG)
          .put_reals(e.THICK)
          .end();
      if (e.PLOFF >= 0) {
        const ShelqSection sec = shelq_section(t.mat.section_at(e.ISEC));
        const std::size_t nps = static_cast<std::size_t>(plastic_strain_size(sec));
        const std::size_t nlv = static_cast<std::size_t>(layer_size(sec));
        const double* blk = set.POOL.data() + e.PLOFF;
        out.begin().put_reals(std::span<const double>(blk, 20 + nps)).end();
        if (nlv > 0) out.begin().put_reals(std::span<const double>(blk + 20 + nps, nlv)).end();
      }
    }
    if (set.NREQS > 0) out.begin().put_ints(set.REQPT).end();
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

}  // namespace tarsk
