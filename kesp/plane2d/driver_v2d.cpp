// The 2D driver: start of the run, set-up and the load cases.
#include "plane2d/driver_v2d.hpp"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "elements/class_driver.hpp"
#include "elements/fixities.hpp"
#include "elements/model_input.hpp"
#include "elements/renumbering.hpp"
#include "frame/error_stops.hpp"
#include "frame/file_service.hpp"
#include "frame/kesp.hpp"
#include "frame/problem_file.hpp"
#include "output/restart.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "plane2d/fixities_v2d.hpp"
#include "plane2d/increment_v2d.hpp"
#include "plane2d/load_case_v2d.hpp"
#include "plane2d/model_input_v2d.hpp"
#include "plane2d/plane_access.hpp"
#include "plane2d/plane_calls.hpp"
#include "plane2d/post_mesh_v2d.hpp"
#include "plane2d/renumbering_v2d.hpp"
#include "plane2d/state_v2d.hpp"
#include "plane2d/store_layout_v2d.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp {

void setcon_v2d_(Kesp& k) {
  NodeLists lists;
  const int spread = build_node_lists(k, lists, true);
  number_by_neighbour_lists(k, lists, spread);
  write_renumbering_table(k, "2(5X, I5), 10X, 2(5X, I5)");
}

void renumn_v2d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  if (e.KRENU == 1) {
    setcon_v2d_(k);
  } else if (e.KRENU == 2) {
    NodeLists lists;
    build_node_lists(k, lists, false);
    const std::vector<int> number = level_structure_numbering(lists);
    for (int i = 1; i <= e.NPOIN; ++i) m.LPNTN(i) = number[static_cast<std::size_t>(i - 1)];
    for (int i = 1; i <= e.NPOIN; ++i) m.LPNINV(m.LPNTN(i)) = i;
  } else {
    for (int i = 1; i <= e.NPOIN; ++i) m.LPNTN(i) = i;
  }
  number_node_store(k);
}

void termec_v2d_(Kesp& k, int mode) { termecv3d_(k, mode); }

void refuse_unbuilt_laws_v2d(Kesp& k) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  for (int n = 1; n <= e.NMATS; ++n) {
    const int code = m.NTINT(n);
    const std::string material = "*** MATERIAL " + std::to_string(n) + ": ";
    const bool built = code == 0 || code == 4 || code == 5 || code == 6 || code == 7 || code == 21 ||
                       code == 9 || code == 10 || code == 1 || code == 2 || code == 3 || code == 8 ||
                       (code >= 11 && code <= 15);
    if (!built) {
      stop_v2d(k, "** LEY DE MATERIAL NO DISPONIBLE TODAVIA **",
               material + "NTINT " + std::to_string(code) + " SIN LEY", n, code);
    }
    // The viscoelastic laws divide by the time constant and the modulus.
    auto refuse = [&](const char* what) {
      stop_v2d(k, "** DATOS DE MATERIAL NO VALIDOS **", material + "NTINT " + std::to_string(code) + ", " + what, n,
               code);
    };
    if (code == 6 && !(m.PROPS(n, 50) > 0.0)) refuse("TIEMPO DE RELAJACION NO POSITIVO");
    if (code == 6 && !(m.PROPS(n, 1) > 0.0)) refuse("MODULO DE YOUNG NO POSITIVO");
    if (code == 7 && !(m.PROPS(n, 50) >= 0.0)) refuse("VISCOSIDAD NEGATIVA");
    // The Lubliner passes divide their multiplier by the rate parameter.
    if (code == 3 && !(m.PROPS(n, 34) > 0.0)) refuse("PARAMETRO DE VELOCIDAD (34) NO POSITIVO");
    // The scalar damage laws need an equivalent stress and divide by their damage stress.
    const bool scalar_damage = code == 4 || code == 21 || code == 12;
    if (scalar_damage && m.NCRIT(n) < 1) refuse("NCRIT SIN TENSION EQUIVALENTE");
    if (scalar_damage && !(m.PROPS(n, 30) > 0.0)) refuse("TENSION DE DANO NO POSITIVA");
    // The generalised damage law has a yield criterion for its surface and divides by the
    // compressive strength and the strength ratio (code 13 runs it before its plastic return).
    const bool generalised = code == 5 || code == 13;
    if (generalised && (m.NCRIT(n) < 1 || m.NCRIT(n) > 5)) refuse("NCRIT SIN TENSION EQUIVALENTE");
    if (generalised && !(m.PROPS(n, 7) > 0.0)) refuse("RESISTENCIA A COMPRESION NO POSITIVA");
    if (generalised && !(m.PROPS(n, 20) > 0.0)) refuse("RELACION DE RESISTENCIAS NO POSITIVA");
    // A negative exponent of a threshold curve is infinite at kappa 0 (0 stops when used).
    if (generalised && (m.PROPS(n, 10) < 0.0 || m.PROPS(n, 16) < 0.0)) refuse("EXPONENTE Q NEGATIVO");
    // The visco-damage law divides by its relaxation time, modulus and damage stress.
    if (code == 11 && !(m.PROPS(n, 50) > 0.0)) refuse("TIEMPO DE RELAJACION NO POSITIVO");
    if (code == 11 && !(m.PROPS(n, 1) > 0.0)) refuse("MODULO DE YOUNG NO POSITIVO");
    if (code == 11 && !(m.PROPS(n, 30) > 0.0)) refuse("TENSION DE DANO NO POSITIVA");
  }
}

namespace {

// One increment: the constitutive start-up of the load case, the equations and bandwidths of
// its first increment, the card, the iterations until convergence and the converged-increment
// work. Returns false when the problem file ended where the increment card was due.
bool run_increment_v2d(Kesp& k, int& save_counter) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const PlaneCalls& c = *k.plane_calls;
  double t0 = k.clock.read();
  if (e.NPASO == 1) {
    call_v2d(k, c.calcin_v2d_, "calcin_v2d_");
    ++e.NPASO;
  }
  charge_time(k, t0, e.CPUST);
  termec_v2d_(k, 1);
  if (e.ISOLVER != 1 && e.IINCS == 1) {
    t0 = k.clock.read();
    number_equations_v3d(k);
    calc_nba_v2d_(k);
    charge_time(k, t0, e.CPUID);
  }
  if (e.IDINA != 0 && e.IINCS == 1 && e.IRFLAG == 1) call_v2d(k, c.masmat1_v2d_, "masmat1_v2d_");
  if (increm_v2d_(k)) return false;
  e.RATIO = e.REMAX = 9.999e+98;
  if (e.MITER < 1) stop_v2d(k, "  >>>> MITER MENOR QUE 1: NINGUNA ITERACION", "", e.MITER, 1.0);
  for (e.IITER = 1;; ++e.IITER) {
    e.KRESL = stiffness_policy_v3d(k);
    if (e.IITER > 1) {
      for (int i = 1; i <= e.NTOTV; ++i) m.FIXED(i) = 0.0;
    }
    if (e.KRESL == 1 && e.IRFLAG == 1) {
      e.KGAUS = 0;
      e.KGSUM = 0;
      t0 = k.clock.read();
      for (int el = 1; el <= e.NELEM; ++el) {
        call_v2d(k, c.rigi_v2d_, "rigi_v2d_", el, 1);
        base5i_v2d_(k, el);
      }
      charge_time(k, t0, e.CPUSF);
      if (e.IDINA == 1) {
        e.COEFM = 1.0 / (e.VNEWB * e.DTIME * e.DTIME);
        e.COEFC = e.VNEWG * e.COEFM * e.DTIME;
      }
    }
    if (e.IDINA == 1 && e.IITER == 1) call_v2d(k, c.eqfor0_v2d_, "eqfor0_v2d_");
    switch (e.ISOLVER) {
      case 1: call_v2d(k, c.front_v2d_, "front_v2d_", 1); break;
      case 2: call_v2d(k, c.solv_lu_v2d_, "solv_lu_v2d_", 1); break;
      case 3: call_v2d(k, c.gmres_v2d_, "gmres_v2d_", 1); break;
      case 4: call_v2d(k, c.solv_cho_v2d_, "solv_cho_v2d_", 1); break;
      case 5: call_v2d(k, c.solv_ldl_v2d_, "solv_ldl_v2d_", 1); break;
      default: break;
    }
    if (e.KARCL != 0) call_v2d(k, c.arcle_v2d_, "arcle_v2d_");
    t0 = k.clock.read();
    call_v2d(k, c.updat_v2d_, "updat_v2d_", 1);
    charge_time(k, t0, e.CPUUP);
    t0 = k.clock.read();
    call_v2d(k, c.residu_v2d_, "residu_v2d_");
    charge_time(k, t0, e.CPURE);
    if (e.IDINA == 1) call_v2d(k, c.eqfor1_v2d_, "eqfor1_v2d_");
    t0 = k.clock.read();
    call_v2d(k, c.conver_v2d_, "conver_v2d_");
    charge_time(k, t0, e.CPUCO);
    if (e.KINDP == 2) call_v2d(k, c.finish_v2d_, "finish_v2d_");
    if (m.NOUTP(1) > 0) {
      t0 = k.clock.read();
      call_v2d(k, c.output_v2d_, "output_v2d_", 2);
      charge_time(k, t0, e.CPUOU);
    }
    e.NUNIT = 2;
    e.NUNLOG = 8;
    e.TIME2 = k.clock.read();
    write_progress_line(k);
    if (e.NCHEK == 0) break;
    // The convergence test stops the run when iteration MITER ends unconverged; this bound
    // holds should it not.
    if (e.IITER >= e.MITER) {
      stop_v2d(k, " >>>>  DETENIDO en CONVER POR FALTA DE CONVERGENCIA ", "", e.RATIO, e.REMAX);
    }
  }
  if (e.KINDP == 1) call_v2d(k, c.finish_v2d_, "finish_v2d_");
  call_v2d(k, c.menerg_v2d_, "menerg_v2d_");
  call_v2d(k, c.damage_v2d_, "damage_v2d_");
  if (m.NOUTP(1) == 0) {
    t0 = k.clock.read();
    call_v2d(k, c.output_v2d_, "output_v2d_", 1);
    charge_time(k, t0, e.CPUOU);
  }
  if (e.IPOST > 0) {
    t0 = k.clock.read();
    call_v2d(k, c.pospro_v2d_, "pospro_v2d_", 1);
    charge_time(k, t0, e.CPUOU);
  }
  termec_v2d_(k, 2);
  // The restart point: the first converged increment of the load case and its last.
  if (c.save_start_v2d_ != nullptr && (save_counter == 1 || e.IINCS == e.NIND4)) {
    c.save_start_v2d_(k, save_counter);
  }
  ++save_counter;
  ++e.IINCS;
  return true;
}

}  // namespace

void ver2d_(Kesp& k) {
  *k.plane_calls = bound_plane_calls();
  run_plane2d(k);
}

void run_plane2d(Kesp& k) {
  ENTEROS& e = k.ent;
  copy_hand_over_blocks(k);
  e.IEFLAG = 0;
  e.INDRIG = 1;
  e.MDOFN = 3;
  e.IPROB = 1;
  e.TOCPU = 0.0;
  e.CPUDA = 0.0;
  e.ICOUP = 1;  // a coupled class runs as one mechanical problem
  e.KLECT = 0;
  e.IINCS = e.NIND1;
  makina_(k, 4);
  const double t0 = k.clock.read();
  inpuv2d_(k);
  refuse_unbuilt_laws_v2d(k);
  const double dt = k.clock.read() - t0;
  e.TOCPU += dt;
  e.CPUID += dt;
  allocauno_v2d_(k);
  read_free_whole(k, "the number of load cases (NCARG)", e.NCARG);
  note_model_as_read(k);
  bind_plane_access_v2d(k);
  if (is_restart_run(k)) {
    const std::string type(veldran::trim_right(e.TYPEP));
    if (type == "VIGAS2D" || type == "ACOP2D") chkcon_v2d_(k);
    // A saved run goes on: its state, files and position come back from the restart record.
    call_v2d(k, k.plane_calls->save_start_v2d_, "save_start_v2d_", 0);
  } else {
    geopost_v2d_(k);
    zero_v2d_(k);
    if (e.ISOLVER != 1) {
      const double t1 = k.clock.read();
      renumn_v2d_(k);
      charge_time(k, t1, e.CPURN);
    }
    e.TFACT = 0.0;
  }
  // The 2D classes always have their post mesh: written now, or kept from the saved run.
  e.post_files_written = true;
  if (e.NCARG >= e.NIND3) {
    refuse_unbuilt_options_v3d(k);
    check_gmres_record_v3d(k);
  }
  for (e.ICARG = e.NIND3; e.ICARG <= e.NCARG; ++e.ICARG) {
    // A load case resumed inside has its loads and restraints from the restart record.
    if (!is_restart_run(k) || e.NIND1 == 1) {
      e.FACTO = 0.0;
      loadps_v2d_(k);
      inpu3_v2d_(k);
      e.NPASO = 1;
      e.ICOUP = 1;
    }
    int save_counter = 1;
    // NINCM caps the increments of every load case. The end of the problem file at the first
    // increment card ends the load case (a problem file without cards only reads its model);
    // at a later one it stops the run: the load case would end short of its increments.
    const int last = e.NIND4;
    bool ended = true;
    for (e.IINCS = e.NIND1; e.IINCS <= last;) {
      if (e.IINCS > e.NINCM) {
        stop_v2d(k, "  >>>> NUMERO DE INCREMENTOS MAYOR QUE NINCM", "", e.IINCS, e.NINCM);
      }
      if (!run_increment_v2d(k, save_counter)) {
        ended = false;
        if (e.IINCS == 1) break;
        stop_short_of_cards(k, stop_v2d, last);
      }
    }
    if (ended && is_restart_run(k)) e.TITLE1.replace(0, 6, "START1");
  }
}

}  // namespace kesp
