// The beam driver: take-over, set-up, and the load-case, increment and iteration loops.
#include "beam3d/beam_driver.hpp"

#include <ostream>
#include <string>

#include "beam3d/beam_access.hpp"
#include "beam3d/beam_setup.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "elements/class_driver.hpp"
#include "frame/error_stops.hpp"
#include "frame/file_service.hpp"
#include "frame/kesp.hpp"
#include "frame/problem_file.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/list_directed.hpp"
#include "veldran/unit_table.hpp"

namespace kesp {

void stop_b3d(Kesp& k, std::string_view cpara, std::string_view mensa, double a, double b) {
  k.ent.CPARA = message_text(cpara);
  if (!mensa.empty()) write_mensa(k, mensa);
  runend_b3d_(k, a, b);
}

veldran::Unit& side_unit_b3d(Kesp& k, int n) {
  veldran::Unit* u = k.units.find(n);
  if (u != nullptr && u->number() == n) return *u;
  return k.units.open(n, k.folder / ("fort." + std::to_string(n)), veldran::FileForm::text,
                      veldran::OpenMode::open_or_create);
}

void take_over_b3d(Kesp& k) {
  ENTEROS& e = k.ent;
  copy_hand_over_blocks(k);
  e.IEFLAG = 0;
  e.INDRIG = 1;
  e.MDOFN = 6;
  e.IPROB = 1;
  e.TOCPU = 0.0;
  e.CPUDA = 0.0;
  e.ICOUP = 1;
  const bool solver = (e.ISOLVER >= 1 && e.ISOLVER <= 5) || e.ISOLVER == 10;
  if (!solver) {
    stop_b3d(k, "** SOLVER NO DISPONIBLE TODAVIA **", "*** ISOLVER " + std::to_string(e.ISOLVER) + " SIN SOLVER",
             e.ISOLVER, 0.0);
  }
  // The large-displacement routines run for any LARGE other than 0, the finite-rotation state
  // exists for LARGE 1 only.
  if (e.LARGE != 0 && e.LARGE != 1) {
    stop_b3d(k, ">>>> ERROR EN GRANDES DEF. LARGE NO VALIDO",
             "*** LARGE " + std::to_string(e.LARGE) + ": SOLO 0 O 1", e.LARGE, 0.0);
  }
  // The finite-rotation tangent of LARGE 1 is not symmetric away from equilibrium: the solvers
  // that take one triangle of it (band Cholesky and LDLt, the frontal solver with ISIME 0)
  // would solve another system and may stop on a negative pivot the band LU never meets.
  const bool symmetric = e.ISOLVER == 4 || e.ISOLVER == 5 || (e.ISOLVER == 1 && e.ISIME == 0);
  if (e.LARGE == 1 && symmetric) {
    stop_b3d(k, "** SOLVER SIMETRICO CON LARGE 1: USAR ISOLVER 2 **",
             "*** ISOLVER " + std::to_string(e.ISOLVER) +
                 " CON LARGE 1: TANGENTE NO SIMETRICA, USAR ISOLVER 2 (LU), 3 O 10",
             e.ISOLVER, e.LARGE);
  }
  check_gmres_record_v3d(k);
}

int ALGOR_B3D(Kesp& k) {
  ENTEROS& e = k.ent;
  if (e.NALGO >= 1 && e.NALGO <= 4) return stiffness_policy_v3d(k);
  e.KRESL = 2;
  std::ostream& out = k.units.at(2).out();
  veldran::write_list(out, "VARIABLE KRESL IS NOT WELL DEFINED.");
  veldran::write_list(out, "STOP IN SUBROUTINE :------ ALGOR_B3D");
  stop_b3d(k, "VARIABLE KRESL IS NOT WELL DEFINED.",
           "*** NALGO " + std::to_string(e.NALGO) + " DE LA TARJETA DE INCREMENTO: SOLO 1, 2, 3 O 4", e.NALGO, 0.0);
}

void geosecy_(Kesp& k) {
  const BeamCalls& c = k.compb3d->calls;
  veldran::write_list(*k.screen);
  call_b3d(k, c.secciv3d_, "secciv3d_");
  call_b3d(k, c.geotime_, "geotime_", 1);
  call_b3d(k, c.inpub3d_, "inpub3d_");
  call_b3d(k, c.geotime_, "geotime_", 2);
  call_b3d(k, c.geocgme_, "geocgme_");
  call_b3d(k, c.geotime_, "geotime_", 3);
  call_b3d(k, c.geojour_, "geojour_");
  call_b3d(k, c.geotime_, "geotime_", 4);
  call_b3d(k, c.geodist_, "geodist_");
  call_b3d(k, c.geotime_, "geotime_", 5);
  call_b3d(k, c.geotime_, "geotime_", 6);
  call_b3d(k, c.locvert_, "locvert_", 1);
  call_b3d(k, c.geotime_, "geotime_", 7);
  call_b3d(k, c.geopost_, "geopost_");
  call_b3d(k, c.geotime_, "geotime_", 8);
  call_b3d(k, c.density_, "density_");
  call_b3d(k, c.geotime_, "geotime_", 9);
  veldran::write_list(*k.screen);
  k.screen->flush();
}

namespace {

// Adds the seconds since t0 to the run's computing time and to the given timer, if any.
void charge_time_b3d(Kesp& k, double t0, double* timer = nullptr) {
  const double dt = k.clock.read() - t0;
  k.ent.TOCPU += dt;
  k.ent.CPUID += dt;
  if (timer != nullptr) *timer += dt;
}

// The increment IINCS: card, iterations until convergence, the converged-increment work.
// Returns false when the problem file ended where the increment card was due.
bool run_increment_b3d(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const BeamCalls& c = k.compb3d->calls;
  call_b3d(k, c.termecb3d_, "termecb3d_", 1);
  if (e.ISOLVER != 1 && e.IINCS == 1) {
    const double t0 = k.clock.read();
    number_equations_v3d(k);
    calc_nba_b3d_(k);
    charge_time_b3d(k, t0);
  }
  if (call_b3d(k, c.increm_b3d_, "increm_b3d_")) return false;
  // The Gauss solver makes no second solve for the reference loads.
  if (e.ISOLVER == 10 && e.KARCL != 0) {
    stop_b3d(k, "** ARC-LENGTH NO DISPONIBLE CON ISOLVER 10 **",
             "*** KARCL " + std::to_string(e.KARCL) + " CON EL SOLVER DE GAUSS", e.KARCL, e.ISOLVER);
  }
  e.RATIO = e.REMAX = 9.999e+98;
  e.IITER = 1;
  if (e.MITER < 1) stop_b3d(k, "  >>>> MITER MENOR QUE 1: NINGUNA ITERACION", "", e.MITER, 1.0);
  for (;; ++e.IITER) {
    e.KRESL = ALGOR_B3D(k);
    if (e.IITER == 1) {
      if (e.IDINA == 1 && e.LARGE == 0) call_b3d(k, c.eqfor0_b3d_, "eqfor0_b3d_");
      if (e.IDINA == 1 && e.LARGE == 1) call_b3d(k, c.eqfor0l_b3d_, "eqfor0l_b3d_");
    } else {
      m.FIXED.fill(0.0);
    }
    call_b3d(k, c.solve_b3d, "solve_b3d", 1);
    if (e.KARCL != 0) call_b3d(k, c.arcle_b3d, "arcle_b3d");
    double t0 = k.clock.read();
    call_b3d(k, c.updat_b3d_, "updat_b3d_", 1);
    charge_time_b3d(k, t0, &e.CPUUP);
    t0 = k.clock.read();
    call_b3d(k, c.residu_b3d_, "residu_b3d_");
    charge_time_b3d(k, t0, &e.CPURE);
    if (e.IDINA == 1 && e.LARGE == 0) call_b3d(k, c.eqfor1_b3d_, "eqfor1_b3d_");
    if (e.IDINA == 1 && e.LARGE == 1) call_b3d(k, c.eqfor1l_b3d_, "eqfor1l_b3d_");
    t0 = k.clock.read();
    call_b3d(k, c.conver2_b3d_, "conver2_b3d_");
    charge_time_b3d(k, t0, &e.CPUCO);
    if (e.KINDP == 2) call_b3d(k, c.finish_b3d_, "finish_b3d_");
    if (m.NOUTP(1) > 0) {
      t0 = k.clock.read();
      call_b3d(k, c.output_b3d_, "output_b3d_", 2);
      charge_time_b3d(k, t0, &e.CPUOU);
    }
    e.NUNIT = 2;
    e.NUNLOG = 8;
    write_progress_line(k);
    if (e.NCHEK == 0) break;
    // The convergence test stops the run when iteration MITER ends unconverged; this bound
    // holds should it not.
    if (e.IITER >= e.MITER) {
      stop_b3d(k, " >>>>  DETENIDO en CONVER POR FALTA DE CONVERGENCIA ", "", e.RATIO, e.REMAX);
    }
  }
  if (e.KINDP == 1) call_b3d(k, c.finish_b3d_, "finish_b3d_");
  call_b3d(k, c.menerg_b3d_, "menerg_b3d_");
  call_b3d(k, c.damage_b3d_, "damage_b3d_");
  double t0 = k.clock.read();
  if (m.NOUTP(1) == 0) call_b3d(k, c.output_b3d_, "output_b3d_", 1);
  charge_time_b3d(k, t0, &e.CPUOU);
  t0 = k.clock.read();
  if (e.IPOST > 0) call_b3d(k, c.pospro_b3d_, "pospro_b3d_", 1, veldran::pad_text(e.TITLE, 72));
  charge_time_b3d(k, t0, &e.CPUOU);
  call_b3d(k, c.termecb3d_, "termecb3d_", 2);
  ++e.IINCS;
  return true;
}

}  // namespace

void run_beam3d(Kesp& k) {
  ENTEROS& e = k.ent;
  const BeamCalls& c = k.compb3d->calls;
  take_over_b3d(k);
  bind_beam_access(k);
  const bool first_pass = e.NPASO == 1;
  if (first_pass) {
    makina_(k, 4);
    inicial_(k, 3);
    e.KLECT = 0;
    e.IINCS = e.NIND1;
    double t0 = k.clock.read();
    geosecy_(k);
    charge_time_b3d(k, t0);
    zero_b3d_(k);
  }
  allocauno_(k);
  if (e.ISOLVER != 1) {
    const double t0 = k.clock.read();
    renumn_b3d_(k);
    charge_time_b3d(k, t0, &e.CPURN);
  }
  if (first_pass) read_free_whole(k, "the number of load cases (NCARG)", e.NCARG);
  // The section law before the first load case, whose gravity needs the sections' masses;
  // a dynamic load case forms it again (reading ".din" sets NPASO back to 1).
  double t0 = k.clock.read();
  call_b3d(k, c.calcin_b3d_, "calcin_b3d_");
  charge_time_b3d(k, t0, &e.CPUST);
  e.NPASO = 2;
  e.TFACT = 0.0;
  for (e.ICARG = e.NIND3; e.ICARG <= e.NCARG; ++e.ICARG) {
    e.FACTO = 0.0;
    call_b3d(k, c.loadpsb3d_, "loadpsb3d_");
    call_b3d(k, c.inpu3_b3d_, "inpu3_b3d_");
    if (e.NPASO == 1) {
      e.NPASO = 2;
      t0 = k.clock.read();
      call_b3d(k, c.calcin_b3d_, "calcin_b3d_");
      charge_time_b3d(k, t0, &e.CPUST);
    }
    // The end of the problem file at the first increment card ends the load case; at a later
    // one it stops the run: the load case would end short of its increments.
    for (e.IINCS = e.NIND1; e.IINCS <= e.NIND4;) {
      if (e.IINCS > e.NINCM) {
        stop_b3d(k, "  >>>> NUMERO DE INCREMENTOS MAYOR QUE NINCM", "", e.IINCS, e.NINCM);
      }
      if (!run_increment_b3d(k)) {
        if (e.IINCS == 1) break;
        stop_short_of_cards(k, stop_b3d, e.NIND4);
      }
    }
  }
}

void beam3d_(Kesp& k) {
  k.compb3d->calls = bound_beam_calls();
  run_beam3d(k);
}

}  // namespace kesp
