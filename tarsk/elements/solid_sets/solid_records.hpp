#pragma once
// The result records the solid families share: the mesh block of ".f17" with the stress-history
// head, the point records of ".f16" with the results listing, and the stress-history records.
// The families differ in their codes and in what a point reports as EPS and post values.
#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "elements/solid_sets/solid_forces.hpp"
#include "input/c_input.hpp"
#include "input/fatal_stops.hpp"
#include "materials/fixed_format.hpp"
#include "materials/mat_db.hpp"
#include "materials/plastic.hpp"
#include "run/family_frame.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace solid_records {

// A material with an equivalent plastic strain at internal variable 7. A composite's third
// descriptor is its state count, not a yield function.
inline bool plastic(const MAT_RECORD* m) { return m != nullptr && m->MATYPE != 92 && m->MTYPE(3) > YIELD_ELASTI; }

inline double von_mises(const double* s) {
  const double m = (s[0] + s[1] + s[2]) / 3.0;
  const double a = s[0] - m, b = s[1] - m, d = s[2] - m;
  return std::sqrt(1.5 * (a * a + b * b + d * d + 2.0 * (s[3] * s[3] + s[4] * s[4] + s[5] * s[5])));
}

// What the post values of a section need, taken again when the element's section changes.
struct SectionView {
  const SECT_RECORD* sec = nullptr;
  int nppv = 0;     // the section's own post values per point
  int layers = 0;   // 0: one material
  double thick = 1.0;
  struct Layer {
    const MAT_RECORD* mat = nullptr;
    int first = 0;  // 0-based place of the layer's first internal variable
    double t = 0.0;
  };
  std::vector<Layer> layer;

  void load(const SECT_RECORD& s, const MAT_DBA& db) {
    sec = &s;
    nppv = s.NPVAL;
    layers = s.MAT == nullptr && s.IPROP.size() >= 1 ? std::max(0, s.IPROP(1)) : 0;
    layer.clear();
    if (layers == 0) return;
    thick = s.RPROP(1);
    for (int i = 1; i <= layers; ++i) {
      Layer L;
      MAT_RECORD* m = nullptr;
      if (4 + i <= s.IPROP.size()) MAT_SEARCH(db, s.IPROP(4 + i), m);
      L.mat = m;
      L.first = 4 + layers + i <= s.IPROP.size() ? s.IPROP(4 + layers + i) - 1 : 0;
      L.t = 41 + i <= s.RPROP.size() ? s.RPROP(41 + i) : 0.0;
      layer.push_back(L);
    }
  }
};

// The post values announced for the set: the largest count among its sections, with the
// descriptors of the first section that has any.
struct SetPost {
  int nppv = 0;
  const SECT_RECORD* first = nullptr;
};

template <class Set>
SetPost set_post(const Set& set, const MAT_DBA& db) {
  SetPost p;
  int last = -1;
  for (const auto& e : set.elems) {
    if (e.ISEC == last) continue;
    last = e.ISEC;
    const SECT_RECORD& s = db.section_at(e.ISEC);
    if (s.NPOST >= 1 && s.NPVAL >= 1) {
      if (p.first == nullptr) p.first = &s;
      p.nppv = std::max(p.nppv, s.NPVAL);
    }
  }
  return p;
}

}  // namespace solid_records


// EPS and the post values of a wedge or tetrahedron point whose internal variables are VAR
// (null when none): one material gives its damage (type 7), its composite damage (92) or its
// equivalent plastic strain; a layered section averages its layers' damage into PV(1) and keeps
// the largest in PV(2) (with two post values or more), and reports PV(1) as EPS when it has post
// values. A plastic layer adds its own plastic strain component 6 (OWN_PLASTIC) or the point's
// variable 7.
inline double solid_averaged_values(const solid_records::SectionView& sv, const double* var, double* pv,
                                    bool own_plastic) {
  if (var == nullptr) return 0.0;
  if (sv.layers == 0) {
    const MAT_RECORD* m = sv.sec->MAT;
    if (m != nullptr && m->MATYPE == 7) return var[1];
    if (m != nullptr && m->MATYPE == 92) return var[24];
    return solid_records::plastic(m) ? var[6] : 0.0;
  }
  // A layer's variables start at L.first: its damage is its second, a composite's its 25th,
  // a plastic layer's own equivalent plastic strain its seventh.
  double eps = 0.0;
  const double n = static_cast<double>(sv.layers);
  for (const solid_records::SectionView::Layer& L : sv.layer) {
    double d = 0.0;
    if (L.mat != nullptr && L.mat->MATYPE == 7)
      d = var[L.first + 1];
    else if (L.mat != nullptr && L.mat->MATYPE == 92)
      d = var[L.first + 24];
    else if (solid_records::plastic(L.mat))
      eps += own_plastic ? var[L.first + 6] : var[6];
    if (sv.nppv >= 2) {
      pv[0] += d / n;
      pv[1] = std::max(pv[1], d);
    }
  }
  eps /= n;
  if (sv.nppv >= 1) eps = pv[0];
  return eps;
}


// What a family writes in its mesh block: the type code of POST_ELSET, the points and nodes
// per element and the local-axes option of POST_ELDIMS, the type code of the history head.
struct SolidMeshLayout {
  int code = 18;
  int points = 8;
  int nodes = 8;
  int local = 0;
  int hist_code = 18;
};

// The mesh block of a set in ".f17" and, with requests, the opening and heading of its
// stress-history file (its unit into HUNIT).
template <class Set>
void solid_mesh_block(C_INPUT& c, Set& set, const MAT_DBA& db, veldran::RecordWriter& f17,
                      const HistoryOpener& open_history, const SolidMeshLayout& L) {
  using namespace solid_records;
  try {
    f17.begin().put_int(L.code).put_int(set.NELEM).put_text(set.SNAME, 30).end();
    const SetPost post = set_post(set, db);
    f17.begin().put_int(L.points).put_int(L.nodes).put_int(8 + post.nppv).put_int(L.local).end();
    if (post.first != nullptr) {
      f17.begin().put_int(static_cast<int>(post.first->post.size())).end();
      for (const POST_VAR& v : post.first->post) {
        f17.begin().put_int(v.KIND).put_int(v.DIM);
        for (const std::string& name : v.NAMES) f17.put_text(name, 15);
        f17.end();
      }
    }
    for (const auto& e : set.elems) f17.begin().put_int(e.ISEC).put_ints(e.LNODS).end();
    f17.begin().put_reals(set.ANGLE).end();
    for (const auto& e : set.elems) f17.begin().put_reals(e.EANGL).end();
    if (set.NREQS >= 1) {
      veldran::RecordWriter& h = open_history(set.HUNIT);
      h.begin().put_int(set.NREQS).put_int(9).put_ints(set.REQPT).end();
      h.begin().put_int(L.hist_code).put_text(set.SNAME, 30);
      for (const char* name : {"S_xx", "S_yy", "S_zz", "S_xy", "S_xz", "S_yz", "Eps", "Eqs", "S_y"}) h.put_text(name, 5);
      h.end();
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

// How a family lists its point results: the column heading, whether a point column follows
// the label, and the values per listing line.
struct SolidListing {
  const char* heading = " ELEM G   S-XX         S-YY         S-ZZ         S-XY         S-XZ         S-YZ         EPST         VMST";
  bool point_column = true;
  std::size_t per_line = 13;
};

// The point records of ".f16" (RESNOW), the results listing (IWRIT 1) and the history block
// of time TIME (HISTNOW, into HIST when the set has an open history file). A request q names
// point (q - 1) mod NGAUS + 1 of the element labelled (q - 1) div NGAUS + 1. POINT_VALUES
// (section view, element position, point, its internal variables or null, post values) gives EPS and fills the post values.
template <class Set, class PointValues>
void solid_results(C_INPUT& c, const Set& set, const MAT_DBA& db, bool histnow, bool resnow, int iwrit, double time,
                   veldran::RecordWriter& f16, veldran::RecordWriter* hist, const SolidListing& L,
                   PointValues&& point_values) {
  using namespace solid_records;
  const std::size_t ng = static_cast<std::size_t>(set.NGAUS);
  const std::size_t stride = static_cast<std::size_t>(set.NVARP);
  auto varin = [&](std::size_t ie, std::size_t g) -> const double* {
    return set.elems[ie].VARON && !set.VARIN.empty() ? set.VARIN.data() + (ie * ng + g) * stride : nullptr;
  };
  try {
    if (histnow && set.NREQS >= 1 && hist != nullptr) {
      hist->begin().put_real(time).end();
      int last = -1;
      bool plas = false;
      for (int q : set.REQPT) {
        std::array<double, 9> v{};
        const int label = (q - 1) / set.NGAUS + 1;
        const std::size_t g = static_cast<std::size_t>((q - 1) % set.NGAUS);
        const int k = q >= 1 ? find_element(set, label) : -1;
        if (k >= 0) {  // requests are checked when read; an absent element writes zeros
          const auto& e = set.elems[static_cast<std::size_t>(k)];
          if (e.ISEC != last) {
            last = e.ISEC;
            plas = plastic(db.section_at(e.ISEC).MAT);
          }
          const double* s = e.STRES.data() + 6 * g;
          std::copy(s, s + 6, v.begin());
          const double* var = varin(static_cast<std::size_t>(k), g);
          v[6] = plas && var != nullptr ? var[6] : 0.0;
          v[7] = von_mises(s);
        }
        hist->begin().put_reals(v).end();
      }
    }
    if (!resnow) return;
    if (iwrit == 1) {
      put_line(c, c.listing, "     STRESSES FOR 3-D SOLID ELEMENTS in MATERIAL AXES");
      put_line(c, c.listing, "");
      put_line(c, c.listing, L.heading);
    }
    const SetPost post = set_post(set, db);
    std::vector<double> rec(8 + static_cast<std::size_t>(post.nppv));
    SectionView sv;
    int last = -1;
    for (std::size_t ie = 0; ie < set.elems.size(); ++ie) {
      const auto& e = set.elems[ie];
      if (e.ISEC != last) {
        last = e.ISEC;
        sv.load(db.section_at(e.ISEC), db);
      }
      const int own = std::min(sv.nppv, post.nppv);
      for (std::size_t g = 0; g < ng; ++g) {
        const double* s = e.STRES.data() + 6 * g;
        std::fill(rec.begin(), rec.end(), 0.0);
        std::copy(s, s + 6, rec.begin());
        double pv[5] = {0, 0, 0, 0, 0};
        rec[6] = point_values(sv, ie, g, varin(ie, g), pv);
        rec[7] = von_mises(s);
        for (int k = 0; k < std::min(own, 5); ++k) rec[8 + static_cast<std::size_t>(k)] = pv[k];
        f16.begin().put_reals(rec).end();
        if (iwrit == 1) {
          std::string line = fixfmt::I(5, e.NUMEL);
          if (L.point_column) line += fixfmt::I(2, static_cast<long long>(g) + 1);
          const std::size_t lead = line.size();
          const std::size_t nv = 8 + static_cast<std::size_t>(own);
          for (std::size_t k = 0; k < nv; ++k) {
            if (k > 0 && k % L.per_line == 0) {
              put_line(c, c.listing, line);
              line = std::string(lead, ' ');
            }
            line += fixfmt::E(13, 4, rec[k]);
          }
          put_line(c, c.listing, line);
        }
      }
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

// The element records of a restart block: per element its header (NUMEL, ISEC, LNODS and the
// internal-variable extents: NV1 and NV2, or with ONE_EXTENT their product), its arrays (DVOLU,
// EANGL, CARTD, STRES of NGAUS points), its internal variables when it has any, and, for a
// solid-shell, its shell arrays; then the requested points.
template <class Set>
void solid_dump_elements(const Set& set, veldran::RecordWriter& out, bool one_extent) {
  constexpr std::size_t nn = static_cast<std::size_t>(Set::kNodes);
  const std::size_t ng = static_cast<std::size_t>(set.NGAUS);
  for (std::size_t ie = 0; ie < set.elems.size(); ++ie) {
    const auto& e = set.elems[ie];
    const int nv1 = e.VARON ? set.NVARP : 0, nv2 = e.VARON ? set.NGAUS : 0;
    out.begin().put_int(e.NUMEL).put_int(e.ISEC).put_ints(e.LNODS);
    if (one_extent)
      out.put_int(nv1 * nv2);
    else
      out.put_int(nv1).put_int(nv2);
    out.end();
    out.begin()
        .put_reals(std::span<const double>(e.DVOLU.data(), ng))
        .put_reals(e.EANGL)
        .put_reals(std::span<const double>(e.CARTD.data(), 3 * nn * ng))
        .put_reals(std::span<const double>(e.STRES.data(), 6 * ng))
        .end();
    if (nv1 >= 1)
      out.begin()
          .put_reals(std::span<const double>(set.VARIN.data() + ie * ng * static_cast<std::size_t>(nv1),
                                             static_cast<std::size_t>(nv1) * ng))
          .end();
    if constexpr (requires { set.SHELL; }) {
      if (set.SHELL)
        out.begin()
            .put_reals(std::span<const double>(set.CARTS.data() + ie * Set::kCarts, Set::kCarts))
            .put_reals(std::span<const double>(set.JACIN.data() + ie * Set::kJacin, 4 * ng))
            .end();
    }
  }
  if (set.NREQS >= 1) out.begin().put_ints(set.REQPT).end();
}

// Reads what solid_dump_elements wrote for the set's NELEM elements (ROUTINE names the reader
// in its messages; NPOIN nodes exist). Nothing is sized by the counts of the file before their
// records have been read.
template <class Set>
void solid_rest_elements(C_INPUT& c, const MAT_DBA& db, int npoin, Set& set, veldran::RecordReader& r,
                         const char* routine, bool one_extent) {
  constexpr std::size_t nn = static_cast<std::size_t>(Set::kNodes);
  const std::size_t ng = static_cast<std::size_t>(set.NGAUS);
  std::vector<std::vector<double>> vars;  // internal variables as read, pooled once all are known
  int stride = 0;
  for (int k = 0; k < set.NELEM; ++k) {
    vars.emplace_back();
    typename decltype(set.elems)::value_type e;
    next_restart_record(c, r, routine, 4 * (2 + nn + (one_extent ? 1 : 2)), "bad element record");
    e.NUMEL = r.get_int();
    e.ISEC = r.get_int();
    for (int& n : e.LNODS) n = r.get_int();
    int nv1 = r.get_int(), nv2 = set.NGAUS;
    if (one_extent) {
      if (nv1 < 0 || nv1 % set.NGAUS != 0) bad_restart_record(c, r, routine, "internal-variable count does not match the set");
      nv1 /= set.NGAUS;
      if (nv1 == 0) nv2 = 0;
    } else {
      nv2 = r.get_int();
    }
    if (e.ISEC < 1 || e.ISEC > db.NSECS || db.section_at(e.ISEC).SECTYP != SECTYP_SOLID)
      bad_restart_record(c, r, routine, "section position out of range or not SOLID");
    for (int n : e.LNODS)
      if (n < 1 || n > npoin) bad_restart_record(c, r, routine, "node number out of range");
    if (nv1 < 0 || nv1 > 10000 || (nv1 == 0 && nv2 != 0) || (nv1 > 0 && nv2 != set.NGAUS))
      bad_restart_record(c, r, routine, "internal-variable extents do not match the set");
    next_restart_record(c, r, routine, 8 * (ng + 3 + 3 * nn * ng + 6 * ng), "bad element arrays");
    r.get_reals(std::span<double>(e.DVOLU.data(), ng));
    r.get_reals(e.EANGL);
    r.get_reals(std::span<double>(e.CARTD.data(), 3 * nn * ng));
    r.get_reals(std::span<double>(e.STRES.data(), 6 * ng));
    if (nv1 >= 1) {
      next_restart_record(c, r, routine, 8 * static_cast<std::size_t>(nv1) * ng, "bad internal-variable record");
      std::vector<double>& v = vars[static_cast<std::size_t>(k)];
      v.resize(static_cast<std::size_t>(nv1) * ng);
      r.get_reals(v);
      e.VARON = true;
      stride = std::max(stride, nv1);
    }
    if constexpr (requires { set.SHELL; }) {
      if (set.SHELL) {
        next_restart_record(c, r, routine, 8 * (Set::kCarts + 4 * ng), "bad solid-shell record");
        set.CARTS.resize((static_cast<std::size_t>(k) + 1) * Set::kCarts);
        set.JACIN.resize((static_cast<std::size_t>(k) + 1) * Set::kJacin);
        r.get_reals(std::span<double>(set.carts(static_cast<std::size_t>(k)), Set::kCarts));
        r.get_reals(std::span<double>(set.jacin(static_cast<std::size_t>(k)), 4 * ng));
      }
    }
    set.elems.push_back(e);
  }
  if (stride > 0) {
    solid_varin_stride(set, stride);
    for (std::size_t k = 0; k < vars.size(); ++k) {
      const std::vector<double>& v = vars[k];
      const std::size_t nv1 = v.size() / ng;
      for (std::size_t g = 0; g < ng; ++g)
        for (std::size_t i = 0; i < nv1; ++i) set.VARIN[(k * ng + g) * static_cast<std::size_t>(stride) + i] = v[g * nv1 + i];
    }
  }
  if (set.NREQS >= 1) {
    next_restart_record(c, r, routine, 4 * static_cast<std::size_t>(set.NREQS), "requested list size does not match");
    set.REQPT.resize(static_cast<std::size_t>(set.NREQS));
    r.get_ints(set.REQPT);
  }
}

}  // namespace tarsk
