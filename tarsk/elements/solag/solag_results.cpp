// MASE18, OUTD18: the mesh block of a SOLAG set in ".f17", its point records in ".f16", the
// results listing and the stress-history file; SURF18 and NODS18: its boundary faces and the
// labels of its nodes.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "elements/solag/solag_io.hpp"
#include "input/c_input.hpp"
#include "input/fatal_stops.hpp"
#include "materials/fixed_format.hpp"
#include "materials/mat_db.hpp"
#include "materials/plastic.hpp"
#include "model/surfaces.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace solag_results {

inline bool plastic(const MAT_RECORD* m) { return m != nullptr && m->MTYPE(3) > YIELD_ELASTI; }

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

// EPS and the post values PV (the first sec.nppv of them) of one point whose internal variables
// are VAR (null when the element has none).
inline double point_values(const SectionView& sv, const double* var, double* pv) {
  const int n = sv.nppv;
  if (var == nullptr) return 0.0;
  if (sv.layers == 0) {
    const MAT_RECORD* m = sv.sec->MAT;
    double d = 0.0, eps = 0.0;
    if (m != nullptr && m->MATYPE == 7)
      d = var[1];
    else if (plastic(m))
      eps = var[6];
    if (n >= 4) {
      pv[0] = d;
      pv[1] = d;
      eps = d;
    }
    return eps;
  }
  double eps = 0.0;
  for (const SectionView::Layer& L : sv.layer) {
    double d = 0.0;
    if (L.mat != nullptr && L.mat->MATYPE == 7)
      d = var[L.first];
    else if (plastic(L.mat))
      eps += L.t * var[L.first + 5];
    if (n >= 4) {
      pv[0] += L.t * d;
      pv[1] = std::max(pv[1], d);
    }
  }
  eps /= sv.thick;
  if (n >= 4) {
    pv[0] /= sv.thick;
    eps = pv[0];
  }
  return eps;
}

// The post values announced for the set: the largest count among its sections, with the
// descriptors of the first section that has any.
struct SetPost {
  int nppv = 0;
  const SECT_RECORD* first = nullptr;
};

inline SetPost set_post(const ELE18_SET& set, const MAT_DBA& db) {
  SetPost p;
  int last = -1;
  for (const ELE18_ELM& e : set.elems) {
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

}  // namespace solag_results

void MASE18(C_INPUT& c, ELE18_SET& set, const MAT_DBA& db, veldran::RecordWriter& f17,
            const HistoryOpener& open_history) {
  using namespace solag_results;
  try {
    f17.begin().put_int(18).put_int(set.NELEM).put_text(set.SNAME, 30).end();
    const SetPost post = set_post(set, db);
    f17.begin().put_int(set.NGAUS).put_int(8).put_int(8 + post.nppv).put_int(set.LOCAL).end();
    if (post.first != nullptr) {
      f17.begin().put_int(static_cast<int>(post.first->post.size())).end();
      for (const POST_VAR& v : post.first->post) {
        f17.begin().put_int(v.KIND).put_int(v.DIM);
        for (const std::string& name : v.NAMES) f17.put_text(name, 15);
        f17.end();
      }
    }
    for (const ELE18_ELM& e : set.elems) f17.begin().put_int(e.ISEC).put_ints(e.LNODS).end();
    f17.begin().put_reals(set.ANGLE).end();
    for (const ELE18_ELM& e : set.elems) f17.begin().put_reals(e.EANGL).end();
    if (set.NREQS >= 1) {
      veldran::RecordWriter& h = open_history(set.HUNIT);
      h.begin().put_int(set.NREQS).put_int(9).put_ints(set.REQPT).end();
      h.begin().put_int(18).put_text(set.SNAME, 30);
      for (const char* name : {"S_xx", "S_yy", "S_zz", "S_xy", "S_xz", "S_yz", "Eps", "Eqs", "S_y"}) h.put_text(name, 5);
      h.end();
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

void OUTD18(C_INPUT& c, const ELE18_SET& set, const MAT_DBA& db, bool histnow, bool resnow, int iwrit, double time,
            veldran::RecordWriter& f16, veldran::RecordWriter* hist) {
  using namespace solag_results;
  const std::size_t ng = static_cast<std::size_t>(set.NGAUS);
  const std::size_t stride = static_cast<std::size_t>(set.NVARP);
  auto varin = [&](std::size_t ie, std::size_t g) -> const double* {
    const ELE18_ELM& e = set.elems[ie];
    return e.VARON && !set.VARIN.empty() ? set.VARIN.data() + (ie * ng + g) * stride : nullptr;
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
          const ELE18_ELM& e = set.elems[static_cast<std::size_t>(k)];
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
      put_line(c, c.listing, " ELEM G   S-XX         S-YY         S-ZZ         S-XY         S-XZ         S-YZ         EPST         VMST");
    }
    const SetPost post = set_post(set, db);
    std::vector<double> rec(8 + static_cast<std::size_t>(post.nppv));
    SectionView sv;
    int last = -1;
    for (std::size_t ie = 0; ie < set.elems.size(); ++ie) {
      const ELE18_ELM& e = set.elems[ie];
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
        rec[6] = point_values(sv, varin(ie, g), pv);
        rec[7] = von_mises(s);
        for (int k = 0; k < std::min(own, 5); ++k) rec[8 + static_cast<std::size_t>(k)] = pv[k];
        f16.begin().put_reals(rec).end();
        if (iwrit == 1) {
          std::string line = fixfmt::I(5, e.NUMEL) + fixfmt::I(2, static_cast<long long>(g) + 1);
          const std::size_t nv = 8 + static_cast<std::size_t>(own);
          for (std::size_t k = 0; k < nv; ++k) {
            if (k > 0 && k % 13 == 0) {
              put_line(c, c.listing, line);
              line = std::string(7, ' ');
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

namespace {

constexpr int kHexFace[6][4] = {{1, 4, 3, 2}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}, {5, 6, 7, 8}};

}  // namespace

void SURF18(const ELE18_SET& set, SURFACE_REC& surface) {
  DELETE_SEG(surface.segs);
  surface.NSEG = 0;
  const std::size_t nfaces = set.elems.size() * 6;
  auto nodes = [&](std::size_t f, int j) {
    return set.elems[f / 6].LNODS[static_cast<std::size_t>(kHexFace[f % 6][j] - 1)];
  };
  // Faces grouped by their sorted nodes, each group in face order: a face matches the first
  // unmarked face of a later element in its group. A face with a repeated node matches every
  // face whose nodes include all of its own, so those are compared one by one.
  struct Key {
    std::array<int, 4> k;
    std::uint32_t f;
    bool operator<(const Key& o) const { return k != o.k ? k < o.k : f < o.f; }
  };
  std::vector<Key> keys(nfaces);
  std::vector<char> repeated(nfaces, 0);
  for (std::size_t f = 0; f < nfaces; ++f) {
    Key& key = keys[f];
    for (int j = 0; j < 4; ++j) key.k[static_cast<std::size_t>(j)] = nodes(f, j);
    std::sort(key.k.begin(), key.k.end());
    key.f = static_cast<std::uint32_t>(f);
    repeated[f] = std::adjacent_find(key.k.begin(), key.k.end()) != key.k.end();
  }
  std::vector<Key> order(keys);
  std::sort(order.begin(), order.end());
  std::vector<std::uint32_t> where(nfaces);
  for (std::size_t i = 0; i < nfaces; ++i) where[order[i].f] = static_cast<std::uint32_t>(i);
  auto contains = [&](std::size_t f, std::size_t g) {
    for (int j = 0; j < 4; ++j)
      if (std::find(keys[g].k.begin(), keys[g].k.end(), nodes(f, j)) == keys[g].k.end()) return false;
    return true;
  };
  std::vector<int> mark(nfaces, 0);
  for (std::size_t f = 0; f < nfaces; ++f) {
    if (mark[f] != 0) continue;
    const std::size_t e = f / 6;
    std::size_t match = nfaces;
    if (!repeated[f]) {
      // Four distinct nodes are held only by a face with the same four.
      for (std::size_t i = where[f] + 1; i < nfaces && order[i].k == keys[f].k && match == nfaces; ++i) {
        const std::size_t g = order[i].f;
        if (g / 6 > e && mark[g] == 0) match = g;
      }
    } else {
      for (std::size_t g = (e + 1) * 6; g < nfaces && match == nfaces; ++g)
        if (mark[g] == 0 && contains(f, g)) match = g;
    }
    if (match != nfaces) {
      mark[f] = -1;
      mark[match] = -1;
      continue;
    }
    mark[f] = ++surface.NSEG;
    SEGMENT_REC s;
    for (int j = 0; j < 4; ++j) s.n[static_cast<std::size_t>(j)] = nodes(f, j);
    ADD_SEG(s, surface.segs);
  }
}

void NODS18(const ELE18_SET& set, const int* labels, std::size_t npoin, std::vector<int>& list) {
  std::vector<char> used(npoin + 1, 0);
  for (const ELE18_ELM& e : set.elems)
    for (int n : e.LNODS)
      if (n >= 1 && static_cast<std::size_t>(n) <= npoin) used[static_cast<std::size_t>(n)] = 1;
  list.clear();
  list.reserve(static_cast<std::size_t>(std::count(used.begin(), used.end(), 1)));
  for (std::size_t n = 1; n < used.size(); ++n)
    if (used[n] != 0) list.push_back(labels[n - 1]);
}

}  // namespace tarsk
