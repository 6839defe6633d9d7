// Mesh, result, stress-history and restart records of the SHELT sets; their surfaces,
// sections and node lists.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/family_sets.hpp"
#include "elements/shell_kernels/shell_sets.hpp"
#include "elements/shelt/shelt_io.hpp"
#include "input/fatal_stops.hpp"
#include "model/surfaces.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

void shelt_point_values(const ELE07_SET& set, const ELE07_ELM& e, bool layered, int g, bool history, double* v) {
  const double* re = set.real(e);
  for (int i = 0; i < 8; ++i) v[i] = re[set.L.strsg + 8 * g + i];
  v[8] = v[9] = 0.0;
  if (e.PLOFF >= 0) {
    const double* pv = set.POOL.data() + e.PLOFF + 5 * g;
    if (layered && !history) {
      v[8] = pv[3];
      v[9] = pv[4];
    } else {
      v[8] = pv[0];
      // A layered point already holds an equivalent stress; a one-layer point its square.
      v[9] = layered ? pv[1] : std::sqrt(pv[1]);
    }
  }
  v[10] = re[set.L.thick + 2 * g + 1];
}

void MASEL7(C_INPUT& c, ELE07_SET& set, veldran::RecordWriter& f17, const HistoryOpener& open_history) {
  const std::size_t p = set.NGAUS == 1 ? 3 : 6;
  try {
    f17.begin().put_int(7).put_int(set.NELEM).put_text(set.SNAME, 30).end();
    f17.begin().put_int(static_cast<int>(p)).put_int(set.NGAUS).put_int(11).end();
    for (const ELE07_ELM& e : set.elems)
      f17.begin().put_int(e.ISEC).put_ints(std::span<const int>(e.LNODS.data(), p)).end();
    for (const ELE07_ELM& e : set.elems) f17.begin().put_real(set.ANGLE + set.real(e)[set.L.angle]).end();
    if (set.NREQS > 0) {
      rotation_shell_history_head(open_history(set.HUNIT), 7, set.SNAME, set.REQPT);
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

void OUTDY7(Tarsk& t, const ELE07_SET& set, bool histnow, bool resnow, int iwrit, double time,
            veldran::RecordWriter& f16, veldran::RecordWriter* hist) {
  C_INPUT& c = t.c_input;
  auto layered = [&](const ELE07_ELM& e) { return e.PLOFF >= 0 && shelq_section(t.mat.section_at(e.ISEC)).form == 0; };
  const int ng = set.NGAUS;
  double v[11];
  try {
    if (histnow && set.NREQS > 0 && hist != nullptr) {
      hist->begin().put_real(time).end();
      for (std::size_t k = 0; k < set.REQPT.size(); ++k) {
        const ELE07_ELM& e = set.elems[static_cast<std::size_t>(set.REQPOS[k])];
        shelt_point_values(set, e, layered(e), (set.REQPT[k] - 1) % ng, true, v);
        hist->begin().put_reals(v).end();
      }
    }
    if (resnow) {
      if (iwrit == 1) put_listing(c, veldran::format_edit("5X, 'STRESSES FOR SHELL ELEMENTS', /"));
      for (const ELE07_ELM& e : set.elems) {
        const bool lay = layered(e);
        for (int g = 0; g < ng; ++g) {
          shelt_point_values(set, e, lay, g, false, v);
          f16.begin().put_reals(v).end();
        }
        if (iwrit == 1)
          put_listing(c, shell_results_table(e.NUMEL, ng, [&](int g, double* w) {
                        shelt_point_values(set, e, lay, g, false, w);
                      }));
      }
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

void DUMP07(Tarsk& t, const ELE07_SET& set, veldran::RecordWriter& out) {
  C_INPUT& c = t.c_input;
  const SheltLayout& L = set.L;
  try {
    dump_set_head(out, "SHELT ", set);
    out.begin()
        .put_int(set.NELEM)
        .put_int(set.NREQS)
        .put_int(set.HUNIT)
        .put_int(set.STYPE)
        .put_int(set.NGAUS)
        .put_logical(set.NEIGHB)
        .put_logical(set.SETUP)
        .put_int(set.RESERV)
        .put_real(set.ANGLE)
        .put_real(set.STABQ)
        .put_int(set.NNODE)
        .end();
    out.begin().put_reals(set.SHEAR).end();
    if (set.NGAUS == 3) out.begin().put_reals(set.POSGP).put_reals(set.WEIGP).put_reals(set.SHAPE).end();
    for (const ELE07_ELM& e : set.elems) {
      out.begin().put_int(e.NUMEL).put_int(e.ISEC).put_ints(std::span<const int>(e.LNODS.data(), static_cast<std::size_t>(set.NNODE))).end();
      const double* re = set.real(e);
      out.begin().put_reals(std::span<const double>(re, static_cast<std::size_t>(L.e2))).end();
      if (L.ustype >= 0) out.begin().put_reals(std::span<const double>(re + L.ustype, 9)).end();
      if (L.patch >= 0) out.begin().put_reals(std::span<const double>(re + L.patch, 24)).end();
      if (e.PLOFF >= 0) {
        const ShelqSection sec = shelq_section(t.mat.section_at(e.ISEC));
        const std::size_t nps = static_cast<std::size_t>(5 * set.NGAUS + shelt_strain_size(sec, set.NGAUS));
        const std::size_t nlv = static_cast<std::size_t>(shelt_layer_size(sec, set.NGAUS));
        const double* blk = set.POOL.data() + e.PLOFF;
        out.begin().put_reals(std::span<const double>(blk, nps)).end();
        if (nlv > 0) out.begin().put_reals(std::span<const double>(blk + nps, nlv)).end();
      }
    }
    if (set.NREQS > 0) out.begin().put_ints(set.REQPT).end();
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

void SURF07(const ELE07_SET& set, SURFACE_REC& s) {
  DELETE_SEG(s.segs);
  for (const ELE07_ELM& e : set.elems) {
    const auto n = [&](int i) { return e.LNODS[static_cast<std::size_t>(i - 1)]; };
    if (set.NGAUS == 1) {
      SEGMENT_REC g;
      g.n = {n(1), n(2), n(3), 0, 0};
      ADD_SEG(g, s.segs);
      continue;
    }
    static constexpr int tri[4][3] = {{1, 4, 6}, {4, 2, 5}, {5, 6, 4}, {6, 5, 3}};
    for (const auto& q : tri) {
      SEGMENT_REC g;
      g.n = {n(q[0]), n(q[1]), n(q[2]), 0, 0};
      ADD_SEG(g, s.segs);
    }
  }
  s.NSEG = set.NGAUS == 1 ? set.NELEM : 4 * set.NELEM;
}

bool SECD07(const ELE07_SET& set, std::span<int> list) { return set_sections(set, list); }

// The corner and mid-side (rotation) nodes; the neighbours' nodes of a QUAD set are left out.
void NODS07(const ELE07_SET& set, const int* labels, std::size_t npoin, std::vector<int>& list) {
  set_node_labels(set, labels, npoin, list, 6);
}

}  // namespace tarsk
