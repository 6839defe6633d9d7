// The increment card and the set-up of one increment of the beam family.
#include "beam3d/beam_increment.hpp"

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "beam3d/beam_driver.hpp"
#include "beam3d/beam_mass.hpp"
#include "beam3d/beam_store.hpp"
#include "elements/increment.hpp"
#include "frame/file_service.hpp"
#include "frame/kesp.hpp"
#include "frame/problem_file.hpp"
#include "solvers/arc_length.hpp"
#include "veldran/edit_format.hpp"

namespace kesp {

namespace {

// Opens one increment of the beam family: increm_b3d_ reads a card when one is due, advances time
// and load factor, and adds the increment's share of the loads to every element. The global arrays
// of Kesp hold one element at a time, so element work stands between base5o_b3d_, which brings the
// element in, and base5i_b3d_, which puts it back. Seismic loads have to be in RLOAD before that
// share is taken, and the echo prints values already advanced.
constexpr const char* kCardItems =
    "an increment card (KLECT FACTO DTIME TOLER MITER NOUTP(1..4) NALGO KARCL ARCLN NODIS LGRAD IPOST)";

// Reads the 15 values of a card; false at the end of the problem file. A card that the end of
// the file cuts short is damaged, not absent.
bool read_card_b3d(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // The order of the targets is the order of the items on the card, so a change here changes the
  // input format.
  std::vector<veldran::detail::ReadTarget> t = {
      veldran::detail::make_read_target(e.KLECT), veldran::detail::make_read_target(e.FACTO),
      veldran::detail::make_read_target(e.DTIME), veldran::detail::make_read_target(e.TOLER),
      veldran::detail::make_read_target(e.MITER)};
  for (int i = 1; i <= 4; ++i) t.push_back(veldran::detail::make_read_target(m.NOUTP(i)));
  for (int* v : {&e.NALGO, &e.KARCL}) t.push_back(veldran::detail::make_read_target(*v));
  t.push_back(veldran::detail::make_read_target(e.ARCLN));
  for (int* v : {&e.NODIS, &e.LGRAD, &e.IPOST}) t.push_back(veldran::detail::make_read_target(*v));
  const veldran::ReadStatus s = k.dts.reader.read_targets(t.data(), t.size());
  // An end after 7 of the 15 values leaves values_read at 7, so this test fails and the next one
  // stops the run.
  if (s == veldran::ReadStatus::end_of_file && k.dts.reader.values_read() == 0) return false;
  if (s != veldran::ReadStatus::ok) {
    const std::string& error = k.dts.reader.error();
    const std::size_t p = error.find(": ");
    stop_read_error(k, p == std::string::npos ? error : error.substr(p + 2), kCardItems);
  }
  return true;
}

// Seismic loads: the ground acceleration of the step, both components, times the row sums of
// every element's mass on its first two dofs; the element's own loads are replaced.
void seismic_loads_b3d(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // The loads are added up over the increments, so each one brings only the change of ACL:
  // accelerations 0.1, 0.3, 0.2 give 0.1, 0.2, -0.1. Past INSA + 1 or 5000 da stays zero and the
  // increment adds no seismic load.
  double da[2] = {0.0, 0.0};
  for (int c = 0; c < 2; ++c) {
    if (e.IINCS == 1) {
      da[c] = m.ACL(1, c + 1);
    } else if (e.IINCS <= e.INSA + 1 && e.IINCS <= 5000) {
      da[c] = m.ACL(e.IINCS, c + 1) - m.ACL(e.IINCS - 1, c + 1);
    }
  }
  for (int el = 1; el <= e.NELEM; ++el) {
    e.IELEM = el;
    base5o_b3d_(k, el);
    masmatb3d_(k, el);
    const int nevab = e.NNODE * e.NDOFN;
    for (int i = 1; i <= nevab; ++i) m.RLOAD(i, 1) = 0.0;
    for (int a = 1; a <= e.NNODE; ++a) {
      for (int d = 1; d <= 2 && d <= e.NDOFN; ++d) {
        const int r = (a - 1) * e.NDOFN + d;
        double row = 0.0;
        for (int c = 1; c <= nevab; ++c) row += m.EMASA(r, c);
        m.RLOAD(r, 1) = da[d - 1] * row;
      }
    }
    base5i_b3d_(k, el);
  }
}

// The increment's echo to the listing and, with NOUTP(4) = 1, the log.
void write_increment_echo(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const bool to_log = m.NOUTP(4) == 1;
  auto each = [&](auto&& write) {
    write(k.units.at(2).out());
    if (to_log) write(k.units.at(8).out());
  };
  each([&](std::ostream& out) {
    veldran::write_edit(out, "80('='), /, " + increment_heading_format(k), e.ICARG, e.TTIME, e.IINCS);
  });
  each([&](std::ostream& out) {
    veldran::write_edit(
        out, increment_card_format(k),
        e.TFACT, e.TOLER, e.MITER, m.NOUTP(1), m.NOUTP(2), e.NALGO, e.KARCL, e.ARCLN, e.NODIS, e.LGRAD, e.IPOST,
        e.LARGE, e.ISIME, e.IDINA);
    if (e.KARCL == 5 || e.KARCL == 6) {
      veldran::write_edit(out, "'0', 1X, ' PARES DE PUNTOS ARC-LENGTH'");
      for (int i = 1; i <= e.NROPU; ++i) {
        veldran::write_edit(out, "2I6", static_cast<int>(m.NPM(i, 1)), static_cast<int>(m.NPM(i, 2)));
      }
    }
  });
  // A KPROP outside 1..NMATS gives law 0, which prints nothing, instead of an index out of range.
  const int law = e.KPROP >= 1 && e.KPROP <= e.NMATS ? m.NTINT(e.KPROP) : 0;
  if (law == 8 || law == 10 || law == 11) {
    const int kind = m.NMATX(e.KPROP);
    each([&](std::ostream& out) {
      if (kind == 1) veldran::write_edit(out, "'0', 1X, ' MATRIZ CONSTITUTIVA:  CONSISTENTE'");
      if (kind == 2) veldran::write_edit(out, "'0', 1X, ' MATRIZ CONSTITUTIVA:  CONTINUA'");
    });
  }
  each([&](std::ostream& out) {
    if (m.VAREL(1) != 0.0) {
      veldran::write_edit(out, "'0', 1X, ' LONGITUD CARACTERISTICA IMPUESTA= ', F10.5", m.VAREL(1));
    } else {
      veldran::write_edit(out, "'0', 1X, ' CALCULO DE LA LONGITUD CARACTERISTICA COMO DSQRT(TVOLU)'");
    }
  });
}

}  // namespace

bool increm_b3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  makina_(k, 4);
  e.NROIT = 0;
  e.VALRA = 1.0000000150474662e30;
  // Holds for every increment of a static case but only for the first of a dynamic one, which
  // keeps that card's values to its end.
  if (!(e.IINCS != 1 && e.IDINA != 0)) {
    // KLECT counts the increments a card still serves: a card with KLECT 2 leaves 1 after this
    // increment and 0 after the next, and the third reads a new card.
    if (e.KLECT == 0) {
      if (!read_card_b3d(k)) return true;
      if (const std::string fault = increment_card_fault(k); !fault.empty()) {
        stop_b3d(k, "  >>>> TARJETA DE INCREMENTO NO VALIDA", fault, 0.0, 0.0);
      }
      if (e.LARGE != 0 && e.NALGO == 1) {
        stop_b3d(k, ">>>> ERROR EN GRANDES DEF. UTILIZAR NEWTON-RAPHSON", "", e.LARGE, e.NALGO);
      }
      if (e.KARCL != 0 && e.IDINA != 1) read_arc_card_v3d(k);
    }
    --e.KLECT;
  }
  e.TTIME += e.DTIME;
  // The growth of (TTIME / PERIOD)^ALFEXP over the step, taken as its slope at the new time
  // multiplied by DTIME. With ALFEXP 1 it is DTIME / PERIOD. TTIME has to be advanced first, since
  // it is a divisor.
  if (e.PERIOD != 0.0) e.VNCICL += std::pow(e.TTIME / e.PERIOD, e.ALFEXP) * (e.ALFEXP / e.TTIME) * e.DTIME;
  if (e.IDINA == 1) {
    e.KARCL = 0;
    e.FACTO = m.FACTD(e.IINCS);
    if (e.ISISM == 1) seismic_loads_b3d(k);
  }
  e.TFACT += e.FACTO;
  write_increment_echo(k);

  // Column 3 enters once, in the first increment of load case 1, and is not scaled by FACTO.
  const bool column_3 = e.ICARG == 1 && e.IINCS == 1;
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_b3d_(k, el);
    for (int i = 1; i <= e.NEVAB; ++i) {
      double d = e.FACTO * m.RLOAD(i, 1);
      if (column_3) d += m.RLOAD(i, 3);
      m.ELOAD(i, 1) += d;
      m.TLOAD(i) += d;
    }
    for (int a = 1; a <= e.NNODE; ++a) {
      const int n = std::abs(m.LNODS(a));
      if (n > e.NPOIN) stop_b3d(k, "  >>>>ERROR DE LECTURA EN BASE DE DATOS -6O-", "", n, e.NPOIN);
    }
    base5i_b3d_(k, el);
  }
  // The increment just converged tells arc-length control which way the path goes on.
  for (int i = 1; i <= e.NTOTV; ++i) {
    // DDISP has to be saved before the next line clears it.
    m.DLAST(i) = e.IINCS == 1 ? 0.0 : m.DDISP(i, 1);
    m.DDISP(i, 1) = 0.0;
    m.FIXED(i) = e.FACTO * m.FIXEM(i);
  }
  return false;
}

}  // namespace kesp
