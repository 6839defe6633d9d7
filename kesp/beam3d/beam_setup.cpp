// Start state, node numbering and bandwidths of the beam family.
#include "beam3d/beam_setup.hpp"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "beam3d/beam_driver.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "elements/bandwidth.hpp"
#include "elements/mesh_arrays.hpp"
#include "elements/renumbering.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/store_layout.hpp"

namespace kesp {

void zero_b3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  COMPB3D& c = *k.compb3d;
  e.DTIME = e.TTIME = 0.0;
  e.KGAUS = e.KGSUM = 0;
  e.DISIP = e.PDEFO = e.PCINE = e.EINTR_ = e.EDISI = e.PINTR = e.DAMAGM = 0.0;
  e.TOCPU = e.CPUST = e.CPUSF = e.CPUAS = e.CPUSO = e.CPUDE = e.CPUSL = e.CPUSU = e.CPURE = 0.0;
  e.CPUDA = e.CPUOU = e.CPURS = e.CPURN = e.CPUUP = e.CPUCO = 0.0;
  e.TFACT = 0.0;
  c.BASE1.fill(0.0);
  std::vector<double>& vb2 = c.VB2;
  std::vector<double>& vb3 = c.VB3;
  for (int el = 1; el <= e.NELEM; ++el) {
    e.IELEM = el;
    base5o_b3d_(k, el);
    e.LPROP = m.MATNO(1);
    e.TVOLU = 0.0;
    e.TTVOL = 0.0;
    const bool beam = e.NTYPE == 1 || e.NTYPE == 2 || e.NTYPE == 10 || e.NTYPE == 30;
    for (int g = 1; g <= e.NGAUX; ++g) {
      std::fill(vb2.begin(), vb2.end(), 0.0);
      if (!beam) continue;
      std::fill(vb3.begin(), vb3.end(), 0.0);
      c.LSECC = e.LPROP;
      for (int t = 1; t <= c.NTRAP(e.LPROP); ++t) {
        c.ITRAP = t;
        const int mat = c.NTPMAT(e.LPROP, t);
        e.KUCOM = m.NUCOM(mat);
        for (int q = 1; q <= e.KUCOM; ++q) {
          e.IUCOM = q;
          // The cell and component slots must lie inside the stores (and the component inside
          // the composite table).
          if (t > e.MATRAP || q > e.NMATS || g > 2) {
            stop_b3d(k, "  >>>>ERROR DE LECTURA EN BASE DE DATOS -2-", "", el, t);
          }
          e.KPROP = m.LCPRO(mat, 1, q);
          auto p = [&m, &e](int j) { return m.PROPS(e.KPROP, j); };
          vb2[2 - 1] = p(6);
          vb2[3 - 1] = p(5);
          vb2[4 - 1] = p(7);
          vb2[5 - 1] = p(33);
          vb2[8 - 1] = m.NTINT(e.KPROP) == 5 ? p(7) : p(30);
          vb2[9 - 1] = 1.0;
          vb2[11 - 1] = 1.0;
          vb2[12 - 1] = p(7);
          for (RecordStore<5>* store : {&c.BASE2, &c.BASE3}) {
            const bool first = store == &c.BASE2;
            const std::vector<double>& rec = first ? vb2 : vb3;
            const char* cpara = first ? "  >>>>ERROR DE LECTURA EN BASE DE DATOS -2-"
                                      : "  >>>>ERROR DE LECTURA ENBASE DE DATOS -3-";
            for (int s = 1; s <= 2; ++s) {
              for (int slot : {t + 1, 1}) {
                if (slot == 1 && t != 1) continue;
                if (!store->holds(el, g, slot, q + 1, s)) stop_b3d(k, cpara, "", el, slot == 1 ? 0 : t);
                std::memcpy(store->record(el, g, slot, q + 1, s), rec.data(), rec.size() * sizeof(double));
              }
            }
          }
        }
      }
    }
    for (int i = 1; i <= e.NEVAB; ++i) {
      m.TLOAD(i) = 0.0;
      for (int col = 1; col <= 3; ++col) m.ELOAD(i, col) = m.RLOAD(i, col) = 0.0;
      for (int j = 1; j <= e.NEVAB; ++j) m.ESTIF(i, j) = m.EMASA(i, j) = m.EDAMP(i, j) = 0.0;
    }
    base5i_b3d_(k, el);
  }
  m.ASDIS.fill(0.0);
  m.IFFIX.fill(1);
  m.DDISP.fill(0.0);
  m.TDISP.fill(0.0);
  // The dense system exists for the Gauss solver only: (6 NPOIN)^2 reals are out of reach for
  // models that the band solvers take with ease.
  if (e.ISOLVER == 10) {
    const std::int64_t n = static_cast<std::int64_t>(e.NPOIN) * e.MDOFN;
    allocate_or_stop(k, m.MATRIK, "MATRIK", {n, n}, 0.0);
    allocate_or_stop(k, m.ASLOD, "ASLOD", {n}, 0.0);
  }
}

void allocauno_(Kesp& k) { allocauno_v3d_(k); }

void renumn_b3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  FArray<double, 2>& base6 = k.compb3d->BASE6;
  const int np = e.NPOIN;
  if (e.KRENU == 0) {
    for (int i = 1; i <= np; ++i) m.LPNTN(i) = i;
  } else if (e.KRENU == 1) {
    setcon_v3d_(k);
  }
  // The record of input node i moves to its working number LPNTN(i); the last dof of every
  // working node is the running sum of the dof counts, in one pass.
  std::vector<double> counts(static_cast<std::size_t>(np) + 1, 0.0);
  for (int i = 1; i <= np; ++i) {
    const int b = m.LPNTN(i);
    if (b < 1 || b > np) stop_b3d(k, "  >>>>ERROR DE LECTURA EN BASE DE DATOS -6O-", "", b, np);
    counts[static_cast<std::size_t>(b)] = base6(1, i);
  }
  double sum = 0.0;
  for (int n = 1; n <= np; ++n) {
    sum += counts[static_cast<std::size_t>(n)];
    base6(1, n) = counts[static_cast<std::size_t>(n)];
    base6(k.compb3d->lay.IBD6_1 + 1, n) = static_cast<int>(sum);
  }
  if (np >= 1) node_record_b3d(k, np);
}

// The bandwidths through the beam access, whose node records check every node number.
void calc_nba_b3d_(Kesp& k) { measure_bandwidths(k, 5); }

}  // namespace kesp
