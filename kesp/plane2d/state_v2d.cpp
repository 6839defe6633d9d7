// Start values of the 2D point records.
#include "plane2d/state_v2d.hpp"

#include <algorithm>

#include "frame/kesp.hpp"
#include "plane2d/element_store_v2d.hpp"

namespace kesp {

// Needs the model already read, since materials, layers and integration orders decide which
// records are written.
void zero_v2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  e.DTIME = e.TTIME = e.DISIP = 0.0;
  e.KGAUS = e.KGSUM = 0;
  e.PDEFO = e.PCINE = e.EINTR_ = e.EDISI = e.PINTR = e.DAMAGM = 0.0;
  e.TOCPU = e.CPUST = e.CPUSF = e.CPUAS = e.CPUSO = e.CPUDE = e.CPUSL = e.CPUSU = e.CPURE = 0.0;
  e.CPUDA = e.CPUOU = e.CPURS = e.CPURN = e.CPUUP = e.CPUCO = 0.0;
  e.TFACT = 0.0;
  std::fill(m.VB1_V2D.begin(), m.VB1_V2D.end(), 0.0);
  // Words not assigned below keep this zero in every stored record, because vb2 is not cleared
  // between components.
  std::fill(m.VB2_V2D.begin(), m.VB2_V2D.end(), 0.0);
  m.BAS1_V2D.fill(0.0);
  double* vb2 = m.VB2_V2D.data();
  // Gives the record 1-based word numbers, so word(2) is vb2[1].
  auto word = [vb2](int w) -> double& { return vb2[w - 1]; };
  for (e.IELEM = 1; e.IELEM <= e.NELEM; ++e.IELEM) {
    const int el = e.IELEM;
    base5o_v2d_(k, el);
    e.TVOLU = 0.0;
    e.TTVOL = 0.0;
    e.LPROP = m.MATNO(1);
    const bool serial_parallel = m.TYCOM[static_cast<std::size_t>(e.LPROP)] == "SP";
    for (int g1 = 1; g1 <= e.NGAUX; ++g1) {
      for (int g2 = 1; g2 <= e.NGAUY; ++g2) {
        for (int l = 1; l <= m.NULAY(e.LPROP); ++l) {
          for (int c = 1; c <= m.NUCOM(e.LPROP); ++c) {
            e.KPROP = m.LCPRO(e.LPROP, l, c);
            // A component's record is found by its place IUCOM, not by the loop counter c; the + 1
            // keeps the component records apart from slot 1.
            e.IUCOM = m.LOCMA(e.LPROP, l, e.KPROP);
            // Reads KPROP at the time of the call, so it must be set first.
            auto p = [&m, &e](int s) { return m.PROPS(e.KPROP, s); };
            word(2) = p(6);
            word(3) = p(5);
            word(4) = p(7);
            word(5) = p(33);
            word(8) = m.NTINT(e.KPROP) == 5 ? p(7) : p(30);
            word(9) = 1.0;
            word(11) = 1.0;
            word(12) = p(7);
            // Only the second component of a serial-parallel layer takes these two values; others
            // are reset to 0, since vb2 still holds the previous component's words.
            word(13) = serial_parallel && c == 2 ? m.FIBUCK(e.LPROP, l, 2) : 0.0;
            word(14) = serial_parallel && c == 2 ? m.FIBUCK(e.LPROP, l, 3) : 0.0;
            word(15) = 0.0;
            // The fibre data of an "SP" layer come from its first component and hold for the
            // layer's other components; other composites have none.
            if (!serial_parallel) {
              word(16) = word(17) = 0.0;
            } else if (c == 1) {
              word(16) = p(30);
              word(17) = m.FIBUCK(e.LPROP, l, 5);
            }
            // Both state copies start equal.
            for (int s = 1; s <= 2; ++s) {
              m.BAS2_V2D.store(m.POS_12(el, g1, g2, 1, e.IUCOM + 1, s), vb2);
            }
          }
        }
      }
      // Added once per g1, this totals NGAUX times NGAUY for the element: 9 for a 3 by 3 rule.
      e.KGAUS += e.NGAUY;
    }
    // Clearing runs to the maximum size MEVAB, not the element's own, and must come before
    // base5i_v2d_ packs the element.
    for (int i = 1; i <= e.MEVAB; ++i) {
      m.TLOAD(i) = 0.0;
      for (int c = 1; c <= 3; ++c) m.RLOAD(i, c) = m.ELOAD(i, c) = 0.0;
      for (int j = 1; j <= e.MEVAB; ++j) m.EMASA(i, j) = m.EDAMP(i, j) = m.ESTIF(i, j) = 0.0;
    }
    base5i_v2d_(k, el);
  }
  m.ASDIS.fill(0.0);
  // Unlike the arrays around it, this one starts at 1.
  m.IFFIX.fill(1);
  m.DDISP.fill(0.0);
  m.TDISP.fill(0.0);
  m.ELOADG.fill(0.0);
}

}  // namespace kesp
