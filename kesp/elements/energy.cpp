// Power balance and damage indices of a converged increment.
#include "elements/energy.hpp"

#include <cmath>
#include <cstdlib>
#include <string>

#include "frame/element_store.hpp"
#include "frame/kesp.hpp"
#include "veldran/edit_format.hpp"

namespace kesp {

// Prints the power and energy block and derives the force-based damage index, both from values
// already in the element store. The index compares the norms of STFOR and TOFOR, so
// internal_powers has to fill them first; the powers and DAMAGM are read here, not computed.
// Output goes to unit 2.
void write_power_block(Kesp& k) {
  const ENTEROS& e = k.ent;
  std::ostream& out = k.units.at(2).out();
  const std::string rule(72, '-');
  veldran::write_edit(out, "A", rule);
  const struct {
    const char* label;
    double value;
  } lines[] = {{" Pot. deformativa           :", e.PDEFO},
               {" Pot. cinetica              :", e.PCINE},
               {" Pot. disipada              :", e.PDISI},
               {" Pot. (def.)+(cin.)+(disip.):", e.PDEFO + e.PCINE + e.PDISI},
               {" Pot. introducida           :", e.PINTR},
               {" Energ. introducida         :", e.EINTR_},
               {" Energ. disipada            :", e.EDISI}};
  for (const auto& line : lines) veldran::write_edit(out, "A, 2X, E14.6", line.label, line.value);
  veldran::write_edit(out, "A", rule);
}

void force_damage_index(Kesp& k, bool listed) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  double s = 0.0, t = 0.0;
  for (int g = 1; g <= e.NTOTV; ++g) {
    s += m.STFOR(g) * m.STFOR(g);
    t += m.TOFOR(g) * m.TOFOR(g);
  }
  // With a norm of 3 for STFOR and 5 for TOFOR the index becomes 1 - 3/5 = 0.4; equal norms give
  // 0.
  s = std::sqrt(s);
  t = std::sqrt(t);
  // No forces of the saved stresses (a stress-free start): no damage.
  e.DGFORC = t == 0.0 ? 0.0 : 1.0 - s / t;
  // DGFORC is stored by now, so a caller that passes listed as false still gets the index.
  if (!listed) return;
  std::ostream& out = k.units.at(2).out();
  veldran::write_edit(out, "'********  DANO GLOBAL -medida energetica--: ', E15.6", e.DAMAGM);
  veldran::write_edit(out, "'********  DANO GLOBAL -medida en fuerza-- : ', E15.6", e.DGFORC);
}

}  // namespace kesp
