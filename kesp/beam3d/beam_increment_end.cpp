// The end of a beam increment.
#include "beam3d/beam_increment_end.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>

#include "beam3d/beam_driver.hpp"
#include "beam3d/beam_mass.hpp"
#include "beam3d/beam_stiffness.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "elements/energy.hpp"
#include "elements/fixities.hpp"
#include "frame/kesp.hpp"
#include "veldran/edit_format.hpp"

namespace kesp {

namespace {

bool has_section_records(const Kesp& k) { return k.ent.NTYPE == 1 || k.ent.NTYPE == 2 || k.ent.NTYPE == 30; }

// Calls visit(element dof, equation) over the dofs of the current element; a node beyond the
// mesh stops the run.
template <class Visit>
void element_equations(Kesp& k, const Visit& visit) {
  ENTEROS& e = k.ent;
  for (int a = 1; a <= e.NNODE; ++a) {
    const int n = std::abs(k.mat.LNODS(a));
    if (n < 1 || n > e.NPOIN) stop_b3d(k, "  >>>>ERROR DE LECTURA EN BASE DE DATOS -6O-", "", n, e.NPOIN);
    node_record_b3d(k, n);
    for (int d = 1; d <= e.NDOFN && d <= e.NGLIBL; ++d) visit((a - 1) * e.NDOFN + d, e.NGLIBA - e.NGLIBL + d);
  }
}

// Copies every record of slot `from` of the last record index into slot `to`.
void copy_records4(RecordStore<4>& s, int from, int to) {
  const int w = s.words();
  for (std::size_t a = 1; a <= s.extent(1); ++a) {
    for (std::size_t b = 1; b <= s.extent(2); ++b) {
      for (std::size_t c = 1; c <= s.extent(3); ++c) {
        const double* src = s.record(a, b, c, static_cast<std::size_t>(from));
        std::copy(src, src + w, s.record(a, b, c, static_cast<std::size_t>(to)));
      }
    }
  }
}

void copy_records5(RecordStore<5>& s, int from, int to) {
  const int w = s.words();
  for (std::size_t a = 1; a <= s.extent(1); ++a) {
    for (std::size_t b = 1; b <= s.extent(2); ++b) {
      for (std::size_t c = 1; c <= s.extent(3); ++c) {
        for (std::size_t d = 1; d <= s.extent(4); ++d) {
          const double* src = s.record(a, b, c, d, static_cast<std::size_t>(from));
          std::copy(src, src + w, s.record(a, b, c, d, static_cast<std::size_t>(to)));
        }
      }
    }
  }
}

// Copies slot `from` of the last index of a column-major array into slot `to`: the slots are
// contiguous blocks of size / extent of the last index.
template <class A>
void copy_last_slot(A& a, std::size_t slots, int from, int to) {
  if (a.size() == 0 || slots == 0) return;
  const std::size_t block = a.size() / slots;
  const double* src = a.data() + block * static_cast<std::size_t>(from - 1);
  std::copy(src, src + block, a.data() + block * static_cast<std::size_t>(to - 1));
}

}  // namespace

void finish_b3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  COMPB3D& c = *k.compb3d;
  if (has_section_records(k)) {
    if (c.BASE1.allocated()) copy_records4(c.BASE1, 2, 1);
    if (c.BASE2.allocated()) copy_records5(c.BASE2, 2, 1);
    if (c.BASE3.allocated()) copy_records5(c.BASE3, 2, 1);
    copy_last_slot(c.LOCGLOB, 3, 2, 3);
    if (e.LARGE == 1) {
      copy_last_slot(c.LOCUR, 2, 1, 2);
      copy_last_slot(c.DINLAR, 2, 1, 2);
    }
  }
  e.DISIP += e.DISID;
  if (e.TTVOL != 0.0) e.DAMAGM = e.DAMAG / e.TTVOL;
}

void menerg_b3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const double pdis0 = internal_powers(
      k, [&k](int el) { base5o_b3d_(k, el); }, [&k](const auto& visit) { element_equations(k, visit); });
  const bool stiffness = e.RAYLB != 0.0;
  for (int el = 1; el <= e.NELEM; ++el) {
    e.IELEM = el;
    // The stiffness of the damping term, then the mass; the element store is left as it is.
    if (stiffness) rigib3d_(k, el, 2);
    base5o_b3d_(k, el);
    masmatb3d_(k, el);
    const int nevab = e.NEVAB;
    for (int i = 1; i <= nevab; ++i) m.EDISP(i, 2) = m.EDISP(i, 3) = 0.0;
    element_equations(k, [&m](int i, int g) {
      m.EDISP(i, 2) = m.TDISP(g, 2);
      m.EDISP(i, 3) = m.TDISP(g, 3);
    });
    double vcv = 0.0, vma = 0.0;
    for (int i = 1; i <= nevab; ++i) {
      double cv = 0.0, ma = 0.0;
      for (int j = 1; j <= nevab; ++j) {
        const double damp = e.RAYLA * m.EMASA(i, j) + (stiffness ? e.RAYLB * m.ESTIF(i, j) : 0.0);
        cv += damp * m.EDISP(j, 2);
        ma += m.EMASA(i, j) * m.EDISP(j, 3);
      }
      vcv += cv * m.EDISP(i, 2);
      vma += m.EDISP(i, 2) * ma;
    }
    // The damping power counts once per element, unless every component of its section's
    // composite is viscoelastic (its damping is its own).
    const int s = m.MATNO(1);
    bool damped = false;
    if (s >= 1 && s <= e.NMATC) {
      for (int q = 1; q <= m.NUCOM(s) && q <= e.NMATS && !damped; ++q) {
        const int mat = m.LCPRO(s, 1, q);
        damped = mat >= 1 && mat <= e.NMATS && m.NTINT(mat) != 7;
      }
    }
    if (damped) e.PDISI += vcv;
    e.PCINE += vma;
  }
  e.EDISI += (e.PDISI + pdis0) / 2 * e.DTIME;
  if (e.NTYPE >= 40) return;
  write_power_block(k);
}

void damage_b3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  for (int g = 1; g <= e.NTOTV; ++g) m.STFOR(g) = m.TOFOR(g) = 0.0;
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_b3d_(k, el);
    element_equations(k, [&m](int i, int g) {
      m.STFOR(g) += m.ELOAD(i, 2);
      m.TOFOR(g) += m.ELOAD(i, 3);
    });
  }
  force_damage_index(k, e.NTYPE <= 39);
}

void termecb3d_(Kesp& k, int mode) { termecv3d_(k, mode); }

}  // namespace kesp
