// The 3D solid driver: start of the run and model input.
#include "elements/class_driver.hpp"
#include "solid3d/solid_driver.hpp"

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "composite/composite_cache.hpp"
#include "constitutive/hardening.hpp"
#include "elements/fixities.hpp"
#include "elements/mesh_arrays.hpp"
#include "elements/renumbering.hpp"
#include "elements/update.hpp"
#include "frame/element_access.hpp"
#include "frame/error_stops.hpp"
#include "frame/file_service.hpp"
#include "frame/kesp.hpp"
#include "frame/problem_file.hpp"
#include "frame/store_layout.hpp"
#include "output/listing.hpp"
#include "output/post_files.hpp"
#include "output/restart.hpp"
#include "solid3d/bandwidth.hpp"
#include "solid3d/convergence.hpp"
#include "solid3d/dynamic_forces.hpp"
#include "solid3d/energy.hpp"
#include "solid3d/fixities.hpp"
#include "solid3d/increment.hpp"
#include "solid3d/initial_computations.hpp"
#include "solid3d/load_case.hpp"
#include "solid3d/model_input.hpp"
#include "solid3d/residual.hpp"
#include "solid3d/solid_access.hpp"
#include "solvers/arc_length.hpp"
#include "solvers/band_cholesky.hpp"
#include "solvers/band_ldlt.hpp"
#include "solvers/band_lu.hpp"
#include "solvers/frontal.hpp"
#include "solvers/gmres.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

// The viscous and visco-damage laws divide by their time constant and threshold (the modulus
// is checked with the elastic data): data they cannot use are refused, naming the material.
void check_rate_law_data_v3d(Kesp& k, int n) {
  const MATRICES& m = k.mat;
  const int code = m.NTINT(n);
  auto refuse = [&k, n, code](const char* what) {
    stop_v3d(k, "** DATOS DE MATERIAL NO VALIDOS **",
             "*** MATERIAL " + std::to_string(n) + ": NTINT " + std::to_string(code) + ", " + what, n, code);
  };
  const double tau = m.PROPS(n, 50);
  if ((code == 6 || code == 11) && !(tau > 0.0)) refuse("TIEMPO DE RELAJACION NO POSITIVO");
  if (code == 7 && !(tau >= 0.0)) refuse("TIEMPO DE RELAJACION NEGATIVO");
  if (code == 11 && !(m.PROPS(n, 30) > 0.0)) refuse("UMBRAL DE DANO NO POSITIVO");
}

void refuse_unbuilt_laws_v3d(Kesp& k) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  for (int n = 1; n <= e.NMATS; ++n) {
    const int code = m.NTINT(n);
    check_rate_law_data_v3d(k, n);
    // The equivalent plastic strain mode needs a curve it can evaluate (the laws that harden
    // by NHARD: plasticity other than code 3).
    const int hardening = m.NHARD(n);
    const bool dissipation = hardening == 1 || hardening == 2 || (hardening == 4 && code != 2);
    const bool hardens = code == 1 || code == 2 || (code >= 8 && code <= 10) || code == 12 || code == 13 ||
                         code == 14;
    if (hardens && !dissipation) check_hardening_curve_v3d(k, n);
    if (hardens && (hardening == 2 || (hardening == 4 && code != 2))) check_strength_ratio_v3d(k, n);
  }
}

void renumn_v3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  if (e.KRENU == 0) {
    for (int i = 1; i <= e.NPOIN; ++i) m.LPNTN(i) = i;
  } else if (e.KRENU == 1) {
    setcon_v3d_(k);
  }
  number_node_store(k);
}

void chkcon_v3d_(Kesp& k) {
  if (veldran::trim_right(k.ent.TYPEP) == "ACOP3D") refuse_restart_marker(k);
}

namespace {

// One increment: the iterations until convergence, then the converged-increment work and,
// at the first increment the load case completes in this run (completed 1) and at its last,
// the restart record. Returns false when the increment card ended the load case.
bool run_increment_v3d(Kesp& k, int completed) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  if (e.NPASO == 1) {
    calcin_v3d_(k);
    ++e.NPASO;
  }
  termecv3d_(k, 1);
  if (e.IINCS == 1) {
    const double t0 = k.clock.read();
    number_equations_v3d(k);
    calc_nbav3d_(k);
    charge_time(k, t0, e.CPUID);
  }
  if (incremv3d_(k)) return false;
  e.RATIO = e.REMAX = 9.999e+98;
  if (e.MITER < 1) {
    stop_v3d(k, "  >>>> MITER MENOR QUE 1: NINGUNA ITERACION", "", e.MITER, 1.0);
  }
  for (int it = 1; it <= e.MITER; ++it) {
    e.IITER = it;
    e.KRESL = stiffness_policy_v3d(k);
    if (e.IITER != 1) {
      for (int i = 1; i <= e.NTOTV; ++i) m.FIXED(i) = 0.0;
    }
    if (e.IITER == 1 && e.IDINA == 1) eqfor0_v3d_(k);
    if (e.ISOLVER == 1) front_v3d_(k, 1);
    if (e.ISOLVER == 2) solv_lu_v3d_(k, 1);
    if (e.ISOLVER == 3) gmres_v3d_(k, 1);
    if (e.ISOLVER == 4) solv_cho_v3d_(k, 1);
    if (e.ISOLVER == 5) solv_ldl_v3d_(k, 1);
    if (e.KARCL != 0) arcle_v3d_(k);
    double t0 = k.clock.read();
    updat_v3d_(k, 1);
    charge_time(k, t0, e.CPUUP);
    t0 = k.clock.read();
    residu_v3d_(k);
    charge_time(k, t0, e.CPURE);
    if (e.IDINA == 1) eqfor1_v3d_(k);
    t0 = k.clock.read();
    conver_v3d_(k);
    charge_time(k, t0, e.CPUCO);
    if (e.KINDP == 2) finish_v3d_(k);
    if (m.NOUTP(1) > 0) {
      t0 = k.clock.read();
      output_v3d_(k, 2);
      charge_time(k, t0, e.CPUOU);
    }
    e.NUNIT = 2;
    e.NUNLOG = 8;
    e.TIME2 = k.clock.read();
    write_progress_line(k);
    if (e.NCHEK == 0) break;
  }
  if (e.KINDP == 1) finish_v3d_(k);
  menerg_v3d_(k);
  damage_v3d_(k);
  const double t0 = k.clock.read();
  if (m.NOUTP(1) == 0) output_v3d_(k, 1);
  if (e.IPOST > 0) pospro_v3d_(k, 1);
  charge_time(k, t0, e.CPUOU);
  termecv3d_(k, 2);
  if (completed == 1 || e.IINCS == e.NIND4) save_start_v3d_(k, completed);
  ++e.IINCS;
  return true;
}

}  // namespace

void ver3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  copy_hand_over_blocks(k);
  bind_solid_access_v3d(k);
  e.IEFLAG = 0;
  e.INDRIG = 1;
  e.MDOFN = 3;
  e.IPROB = 1;
  e.TOCPU = 0.0;
  e.CPUDA = 0.0;
  e.ICOUP = 1;
  e.KLECT = 0;
  e.IINCS = e.NIND1;
  makina_(k, 4);
  const double t0 = k.clock.read();
  inpuv3d_(k);
  refuse_unbuilt_laws_v3d(k);
  const double dt = k.clock.read() - t0;
  e.TOCPU += dt;
  e.CPUID += dt;
  allocauno_v3d_(k);
  read_free_whole(k, "the number of load cases (NCARG)", e.NCARG);
  note_model_as_read(k);
  if (restart_title(k)) {
    // A saved run goes on: its state, files and position come back from the restart record.
    if (veldran::trim_right(e.TYPEP) == "ACOP3D") chkcon_v3d_(k);
    save_start_v3d_(k, 0);
    forget_composite_cache_v3d(k);  // formed again from the restored material records
  } else {
    geopost_v3d_(k);
    zero_v3d_(k);
    const double t1 = k.clock.read();
    renumn_v3d_(k);
    charge_time(k, t1, e.CPURN);
    e.TFACT = 0.0;
  }
  if (e.NCARG >= e.NIND3) {
    refuse_unbuilt_options_v3d(k);
    check_gmres_record_v3d(k);
  }
  for (e.ICARG = e.NIND3; e.ICARG <= e.NCARG; ++e.ICARG) {
    // A load case resumed inside has its loads and restraints from the restart record.
    if (!restart_title(k) || e.NIND1 == 1) {
      e.FACTO = 0.0;
      loadps3d_(k);
      inpu3_v3d_(k);
      allocate_or_stop(k, m.NOFIX, "NOFIX", {e.NVFIX}, 0);
      build_dof_element_map_v3d(k);
      e.NPASO = 1;
      e.ICOUP = 1;
    }
    e.IINCS = e.NIND1;
    // The end of the problem file at the first increment card ends the load case (a problem
    // file without cards only reads its model); at a later one it stops the run: the load case
    // would end short of its increments.
    const int last = e.NIND4;
    bool ended = true;
    for (int completed = 1; e.IINCS <= last; ++completed) {
      if (e.IINCS > e.NINCM) {
        stop_v3d(k, "  >>>> NUMERO DE INCREMENTOS MAYOR QUE NINCM", "", e.IINCS, e.NINCM);
      }
      if (!run_increment_v3d(k, completed)) {
        ended = false;
        if (e.IINCS == 1) break;
        stop_short_of_cards(k, stop_v3d, last);
      }
    }
    if (ended && restart_title(k)) e.TITLE1.replace(0, 6, "START1");
  }
}

}  // namespace kesp
