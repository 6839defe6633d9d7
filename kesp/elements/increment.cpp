// The increment card and the set-up of one increment.
#include "elements/increment.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "frame/element_access.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/file_service.hpp"
#include "frame/kesp.hpp"
#include "frame/listing.hpp"
#include "frame/problem_file.hpp"
#include "solvers/arc_length.hpp"
#include "veldran/edit_format.hpp"

namespace kesp {

namespace {

// Reads the values of an increment card (its output flags as many as the family's card has);
// false at the end of the problem file. A card that the end of the file cuts short is
// damaged, not absent.
bool read_increment_card(Kesp& k, int max_flags) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // The order of the targets is the order of the values on the card, and they point into the
  // store, so a new item must be inserted at its card position. Values read before an error have
  // already replaced the old ones.
  std::vector<veldran::detail::ReadTarget> t = {
      veldran::detail::make_read_target(e.KLECT), veldran::detail::make_read_target(e.FACTO),
      veldran::detail::make_read_target(e.DTIME), veldran::detail::make_read_target(e.TOLER),
      veldran::detail::make_read_target(e.MITER)};
  for (int i = 1; i <= 4; ++i) t.push_back(veldran::detail::make_read_target(m.NOUTP(i)));
  for (int* v : {&e.NALGO, &e.KARCL}) t.push_back(veldran::detail::make_read_target(*v));
  t.push_back(veldran::detail::make_read_target(e.ARCLN));
  for (int* v : {&e.NODIS, &e.LGRAD, &e.IPOST}) t.push_back(veldran::detail::make_read_target(*v));
  // The smaller limit wins: with IB2_1 at 5 and a family card of 10 flags, five are read.
  const int flags = e.IB2_1 < max_flags ? e.IB2_1 : max_flags;
  for (int i = 1; i <= flags; ++i) t.push_back(veldran::detail::make_read_target(m.IIFLAG(i)));
  const veldran::ReadStatus s = k.dts.reader.read_targets(t.data(), t.size());
  // Running out of file before the first value means there is no further increment; any later
  // shortage falls through to the read error.
  if (s == veldran::ReadStatus::end_of_file && k.dts.reader.values_read() == 0) return false;
  if (s != veldran::ReadStatus::ok) {
    const std::string& error = k.dts.reader.error();
    // The reader's text is cut after its first colon and blank, so "a: b" is reported as "b";
    // without that separator it is used whole.
    const std::size_t p = error.find(": ");
    const std::string items =
        "an increment card (KLECT FACTO DTIME TOLER MITER NOUTP(1..4) NALGO KARCL ARCLN NODIS LGRAD IPOST "
        "IIFLAG(1.." + std::to_string(flags) + "))";
    stop_read_error(k, p == std::string::npos ? error : error.substr(p + 2), items);
  }
  return true;
}

}  // namespace

// Returns the text for the first switch outside its inclusive range, or an empty string. KARCL 7
// gives "KARCL 7 FUERA DE 0..6" and KLECT -1 gives "KLECT -1 NEGATIVO". The text names the
// reader's current record count, so call it right after the card is read.
std::string increment_card_fault(const Kesp& k) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const struct {
    const char* name;
    int value, low, high;
  } switches[] = {{"KLECT", e.KLECT, 0, std::numeric_limits<int>::max()},
                  {"NOUTP1", m.NOUTP(1), -1, 3},  // negative: no listing at all
                  {"NOUTP2", m.NOUTP(2), 0, 3},
                  {"NOUTP3", m.NOUTP(3), 0, 1},
                  {"NOUTP4", m.NOUTP(4), 0, 1},
                  {"KARCL", e.KARCL, 0, 6},
                  {"IPOST", e.IPOST, 0, 7}};
  for (const auto& s : switches) {
    if (s.value >= s.low && s.value <= s.high) continue;
    return "*** REGISTRO " + std::to_string(k.dts.records) + ": " + s.name + " " + std::to_string(s.value) +
           (s.high == std::numeric_limits<int>::max() ? " NEGATIVO"
                                                      : " FUERA DE " + std::to_string(s.low) + ".." +
                                                            std::to_string(s.high));
  }
  return "";
}

std::string increment_heading_format(const Kesp& k) {
  const ENTEROS& e = k.ent;
  // The field widths are fitted to the current values, so the format must be built after TTIME has
  // advanced and be written with the same three values in this order.
  return "'0', 1X, ' NUMERO DE CARGA ', " + fitted_i(4, e.ICARG) + ", 1X, ' TIEMPO REAL  CALCULO ', " +
         fitted_f(6, 2, e.TTIME) + ", 1X, ' NUMERO DE INCREMENTO ', " + fitted_i(4, e.IINCS);
}

std::string increment_card_format(const Kesp& k) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  // The descriptors must match the argument list of the write in prepare_increment one for one.
  // ARCLN has a fixed E14.6 field; the others are fitted to their values.
  return "'0', 1X, ' FACTOR DE CARGA       =', " + fitted_f(10, 5, e.TFACT) + ", 2X, /, '  TOLERANCIA            =', " +
         fitted_f(10, 5, e.TOLER) + ", 2X, '  MAX. Nr. ITERACIONES  =', " + fitted_i(5, e.MITER) +
         ", /, /, '  COD. SALIDA INICIAL   =', " + fitted_i(5, m.NOUTP(1)) + ", 2X, '  COD. DE SALIDA FINAL  =', " +
         fitted_i(5, m.NOUTP(2)) + ", /, /, '  ALGORITMO DE SOLUCION =', " + fitted_i(5, e.NALGO) +
         ", 2X, '  TIPO DE ARC-LENGTH    =', " + fitted_i(5, e.KARCL) +
         ", /, /, '  LONGITUD DE ARCO      =', E14.6, 2X, '  NODO y GRAD. DE LIB   =', " + fitted_i(4, e.NODIS) +
         ", ',', 1X, " + fitted_i(4, e.LGRAD) + ", /, /, '  POST-PROC EN FEMVIEW  =', " + fitted_i(5, e.IPOST) +
         ", 2X, '  LARGE =', " + fitted_i(5, e.LARGE) + ", 3X, ' ISIME =', " + fitted_i(5, e.ISIME) +
         ", 2X, ' IDINA =', " + fitted_i(5, e.IDINA);
}

// Returns true when the file ends before a needed card, false once the increment is ready. The
// order matters: the card supplies DTIME and FACTO, these advance the time and load factor, and
// the final FACTO scales the element loads and prescribed values at the end.
bool prepare_increment(Kesp& k, const IncrementRules& rules) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const ElementAccess& access = k.access;
  const int nelem = access.elements(k);
  makina_(k, 4);
  // FACTP has to take the factor of the previous increment before the card or the FACTD table
  // replaces FACTO.
  e.FACTP = e.FACTO;
  e.NROIT = 0;
  e.VALRA = 1.0000000150474662e30;
  // With IDINA nonzero the card of increment 1 stays in force for the later increments.
  const bool keep_card = e.IDINA != 0 && e.IINCS != 1;
  if (!keep_card) {
    // KLECT counts the increments a card still covers. A card with KLECT 3 goes to 2, 1 and 0 over
    // three increments, and the fourth reads a new card.
    if (e.KLECT == 0) {
      if (!read_increment_card(k, rules.flags)) return true;
      if (const std::string fault = increment_card_fault(k); !fault.empty()) {
        stop_element_family(k, "  >>>> TARJETA DE INCREMENTO NO VALIDA", fault, 0.0, 0.0);
      }
      if (e.LARGE != 0 && e.NALGO == 1) {
        stop_element_family(k, ">>>> ERROR EN GRANDES DEF. UTILIZAR NEWTON-RAPHSON", "", e.LARGE, 1.0);
      }
      if (rules.check_card != nullptr) rules.check_card(k);
      // The arc-length data follow the increment card in the file, so they are read right after
      // it. IDINA 1 skips them because it sets KARCL to zero below.
      if (e.KARCL != 0 && e.IDINA != 1) read_arc_card_v3d(k);
    }
    --e.KLECT;
  }
  e.TTIME += e.DTIME;
  if (e.PERIOD != 0.0) {
    if (rules.cycles_by_step) {
      // Both branches add the time derivative of (TTIME / PERIOD)^ALFEXP times DTIME. With ALFEXP
      // 1, PERIOD 0.5 and DTIME 0.1 that is 0.2. They differ in the order of operations, which can
      // change the last bits, so merging them could alter results.
      e.VNCICL += e.DTIME * (e.ALFEXP / e.TTIME) * std::pow(e.TTIME / e.PERIOD, e.ALFEXP);
    } else {
      e.VNCICL += e.ALFEXP * std::pow(e.TTIME / e.PERIOD, e.ALFEXP) / e.TTIME * e.DTIME;
    }
  }
  if (e.IDINA == 1) {
    e.KARCL = 0;
    e.FACTO = m.FACTD(e.IINCS);
    if (e.ISISM == 1) {
      double da[2] = {0.0, 0.0};
      for (int c = 0; c < 2; ++c) {
        if (e.IINCS == 1) {
          da[c] = m.ACL(1, c + 1);
        } else if (e.IINCS <= e.INSA + 1) {
          // Loads accumulate over the increments, so the change of ACL is applied and not its
          // value: 0.2 followed by 0.5 gives 0.3 in increment 2. After increment INSA + 1 the
          // change stays zero.
          da[c] = m.ACL(e.IINCS, c + 1) - m.ACL(e.IINCS - 1, c + 1);
        }
      }
      for (int el = 1; el <= nelem; ++el) {
        // The mass rule must leave element el current with EMASA filled, since the element is
        // packed below without an unpack in this loop.
        rules.mass(k, el);
        for (int i = 1; i <= e.NEVAB; ++i) m.RLOAD(i, 1) = 0.0;
        for (int a = 1; a <= e.NNODE; ++a) {
          for (int d = 1; d <= 2 && d <= e.NDOFN; ++d) {
            const int r = (a - 1) * e.NDOFN + d;
            double row = 0.0;
            // The load is the row sum of EMASA times the acceleration change: a sum of 2 and a
            // change of 0.3 give 0.6. Dofs beyond the first two of a node keep the zero set above.
            for (int c = 1; c <= e.NEVAB; ++c) row += m.EMASA(r, c);
            m.RLOAD(r, 1) = da[d - 1] * row;
          }
        }
        access.pack(k, el);
      }
    }
  }
  // The total is advanced before the card format is built, so the echo includes this increment.
  e.TFACT += e.FACTO;

  int listing = 2, log = 8;
  rules.units(k, listing, log);
  const bool to_log = m.NOUTP(4) == 1;
  const std::string head = std::string(80, '=');
  const std::string heading = increment_heading_format(k), card = increment_card_format(k);
  for (int unit : {listing, log}) {
    if (unit == log && !to_log) continue;
    std::ostream& out = k.units.at(unit).out();
    veldran::write_edit(out, "A", head);
    veldran::write_edit(out, heading, e.ICARG, e.TTIME, e.IINCS);
  }
  for (int unit : {listing, log}) {
    if (unit == log && !to_log) continue;
    veldran::write_edit(
        k.units.at(unit).out(), card,
        e.TFACT, e.TOLER, e.MITER, m.NOUTP(1), m.NOUTP(2), e.NALGO, e.KARCL, e.ARCLN, e.NODIS, e.LGRAD, e.IPOST,
        e.LARGE, e.ISIME, e.IDINA);
  }
  if (e.KARCL == 5 || e.KARCL == 6) {
    for (int unit : {2, 8}) {
      if (unit == 8 && !to_log) continue;
      std::ostream& out = k.units.at(unit).out();
      veldran::write_edit(out, "'0', 1X, ' PARES DE PUNTOS ARC-LENGTH'");
      for (int i = 1; i <= e.NROPU; ++i) {
        veldran::write_edit(out, "2I6", static_cast<int>(m.NPM(i, 1)), static_cast<int>(m.NPM(i, 2)));
      }
    }
  }
  // A KPROP outside 1..NMATS gives law 0, which avoids an invalid NTINT subscript and prints no
  // line on the constitutive matrix.
  const int law = e.KPROP >= 1 && e.KPROP <= e.NMATS ? m.NTINT(e.KPROP) : 0;
  if (law == 8 || law == 10 || law == 11) {
    const int kind = m.NMATX(e.KPROP);
    for (int unit : {2, 8}) {
      if (unit == 8 && !to_log) continue;
      if (kind == 1) veldran::write_edit(k.units.at(unit).out(), "'0', 1X, ' MATRIZ CONSTITUTIVA:  CONTINUA'");
      if (kind == 2) veldran::write_edit(k.units.at(unit).out(), "'0', 1X, ' MATRIZ CONSTITUTIVA:  CONSISTENTE'");
    }
  }
  for (int unit : {listing, log}) {
    if (unit == log && !to_log) continue;
    if (m.VAREL(1) == 0.0) {
      veldran::write_edit(k.units.at(unit).out(), "'0', 1X, ' CALCULO DE LA LONGITUD CARACTERISTICA COMO DSQRT(TVOLU)'");
    } else {
      veldran::write_edit(k.units.at(unit).out(), "'0', 1X, ' LONGITUD CARACTERISTICA IMPUESTA= ', F10.5", m.VAREL(1));
    }
  }

  // Column 3 enters once, in the first increment of the first load case, and is not scaled by
  // FACTO. With FACTO 0.25, 100 in column 1 and 10 in column 3, that increment adds 25 + 10 = 35;
  // one without the column 3 share adds 25.
  const bool first = rules.first_share_of_column_3 && e.IINCS == 1 && e.ICARG == 1;
  for (int el = 1; el <= nelem; ++el) {
    access.unpack(k, el);
    for (int i = 1; i <= e.NEVAB; ++i) {
      double d = e.FACTO * m.RLOAD(i, 1);
      if (first) d += m.RLOAD(i, 3);
      // The same amount goes to both arrays, and both are added to, so whatever ELOAD already
      // holds is carried into this increment.
      m.ELOAD(i, 1) += d;
      m.TLOAD(i) += d;
    }
    access.pack(k, el);
  }
  // The increment just converged tells arc-length control which way the path goes on.
  for (int i = 1; i <= e.NTOTV; ++i) {
    // DLAST must take the old increment before DDISP is cleared on the next line; increment 1 has
    // no predecessor and gets zero.
    m.DLAST(i) = e.IINCS == 1 ? 0.0 : m.DDISP(i, 1);
    m.DDISP(i, 1) = 0.0;
    // Prescribed values are applied in the same proportion as the loads: a value of 0.02 with
    // FACTO 0.25 gives 0.005 for this increment.
    m.FIXED(i) = e.FACTO * m.FIXEM(i);
  }
  return false;
}

}  // namespace kesp
