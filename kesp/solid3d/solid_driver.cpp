// The 3D solid driver: start of the run and model input.
#include "solid3d/solid_driver.hpp"

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "composite/composite_cache.hpp"
#include "constitutive/hardening.hpp"
#include "output/listing.hpp"
#include "output/post_files.hpp"
#include "output/restart.hpp"
#include "frame/error_stops.hpp"
#include "frame/element_access.hpp"
#include "frame/kesp.hpp"
#include "frame/problem_file.hpp"
#include "frame/file_service.hpp"
#include "elements/bandwidth.hpp"
#include "elements/convergence.hpp"
#include "solid3d/dynamic_forces.hpp"
#include "elements/energy.hpp"
#include "elements/fixities.hpp"
#include "elements/increment.hpp"
#include "solid3d/initial_computations.hpp"
#include "elements/load_case.hpp"
#include "elements/model_input.hpp"
#include "elements/renumbering.hpp"
#include "solid3d/residual.hpp"
#include "elements/solid_access.hpp"
#include "frame/store_layout.hpp"
#include "elements/mesh_arrays.hpp"
#include "elements/update.hpp"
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

void copy_hand_over_blocks(Kesp& k) {
  ENTEROS& e = k.ent;
  const HandOverBlocks& d = k.datos;
  e.NIND1 = d.DATOS1[1];
  e.NIND3 = d.DATOS1[3];
  e.NPASO = d.DATOS1[4];
  e.NPUNT1 = d.DATOS1[5];
  e.NPUNT2 = d.DATOS1[6];
  e.NUNIT = d.DATOS1[7];
  e.NUNLOG = d.DATOS1[8];
  e.IN2 = d.DATOS1[14];
  e.TYPEP = d.DATOS2[1];
  e.coupled_3d = veldran::trim_right(e.TYPEP) == "ACOP3D";
  e.TITLE1 = d.DATOS2[2];
  e.TITLE2 = d.DATOS2[3];
  const auto& w = d.DATOS3;
  e.KINDP = w[1];
  e.LARGE = w[2];
  e.ISIME = w[3];
  e.NCONST = w[4];
  e.NLAG = w[5];
  e.NPOIN = w[6];
  e.NELEM = w[7];
  e.NMATC = w[8];
  e.NMATS = w[9];
  e.NINCM = w[10];
  e.IRFLAG = w[11];
  e.ISOLVER = w[12];
  e.KRENU = w[13];
  e.ISMOO = w[14];
  e.MAXLAY = w[15];
  e.MATRAP = w[16];
  e.MAVERT = w[17];
  e.IFIPO = w[18];
  e.ICOUP = w[19];
  e.MIB5 = w[20];
  e.NKRYLO = w[21];
  e.NITER = w[22];
  e.GMTOL = d.DATOS3_GMTOL;
  e.IPRINT = w[24];
  e.MNODE = w[25];
  e.NFASE = w[26];
  e.NORI = w[27];
  for (int i = 1; i <= 20; ++i) k.mat.CAP[i] = d.DATOS4[i];
  e.CB = d.DATOS4[21];
}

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

// Refuses the solver options whose routines are not available yet.
void refuse_unbuilt_options_v3d(Kesp& k) {
  const ENTEROS& e = k.ent;
  if (e.ISOLVER < 1 || e.ISOLVER > 5) {
    stop_v3d(k, "** SOLVER NO DISPONIBLE TODAVIA **", "*** ISOLVER " + std::to_string(e.ISOLVER) + " SIN SOLVER",
             e.ISOLVER, 0.0);
  }
}

// A GMRES run needs a Krylov space of one vector at least: with none it makes no correction
// and the run would stop for want of convergence.
void check_gmres_record_v3d(Kesp& k) {
  const ENTEROS& e = k.ent;
  if (e.ISOLVER == 3 && e.NKRYLO < 1) {
    stop_v3d(k, "  >>>> DETENIDO EN LA RUTINA GMRES",
             "*** DIMENSION DE KRYLOV NKRYLO " + std::to_string(e.NKRYLO) + " MENOR QUE 1", e.NKRYLO, 1.0);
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

void number_node_store(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // The dof counts of the nodes that bear each working number, and their running sum.
  std::vector<double> counts(static_cast<std::size_t>(e.NPOIN) + 1, 0.0);
  for (int i = 1; i <= e.NPOIN; ++i) counts[static_cast<std::size_t>(std::abs(m.LPNTN(i)))] = m.VBAS6(1, i);
  double sum = 0.0;
  for (int n = 1; n <= e.NPOIN; ++n) {
    sum += counts[static_cast<std::size_t>(n)];
    m.VBAS6(1, n) = counts[static_cast<std::size_t>(n)];
    m.VBAS6(e.IB6_1 + 1, n) = sum;
  }
  if (e.NPOIN >= 1) {
    e.NGLIBL = static_cast<int>(m.VBAS6(1, e.NPOIN));
    e.NGLIBA = static_cast<int>(m.VBAS6(e.IB6_1 + 1, e.NPOIN));
  }
}

namespace {
bool restart_title(const Kesp& k) { return k.ent.TITLE1.compare(0, 6, "START2") == 0; }
}  // namespace

void refuse_restart_marker(Kesp& k) {
  if (restart_title(k)) {
    stop_v3d(k, "  >>>> DETENIDO EN LA RUTINA VER2D ", "*** DIAGNOSTICO DE VER2D, START2 NO APLICA", 0.0, 0.0);
  }
}

void chkcon_v3d_(Kesp& k) {
  if (veldran::trim_right(k.ent.TYPEP) == "ACOP3D") refuse_restart_marker(k);
}

void number_equations_v3d(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  e.I_DOF = 0;
  for (int i = 1; i <= e.NTOTV; ++i) m.IPERM(i) = m.IFFIX(i, 1) == 0 ? ++e.I_DOF : 0;
}

int stiffness_policy_v3d(Kesp& k) {
  const ENTEROS& e = k.ent;
  switch (e.NALGO) {
    case 1:
      return e.IINCS == 1 && e.IITER == 1 ? 1 : 2;
    case 2:
      return 1;
    case 3:
      return e.IITER == 1 ? 1 : 2;
    case 4:
      return e.IITER == 2 || (e.IITER == 1 && e.IINCS == 1) ? 1 : 2;
    default:
      break;
  }
  std::ostream& out = k.units.at(2).out();
  veldran::write_list(out, "VARIABLE KRESL IS NOT WELL DEFINED.");
  veldran::write_list(out, "STOP IN SUBROUTINE :------ ALGORV3D");
  stop_element_family(k, "VARIABLE KRESL IS NOT WELL DEFINED.",
                      "*** NALGO " + std::to_string(e.NALGO) + " DE LA TARJETA DE INCREMENTO: SOLO 1, 2, 3 O 4",
                      e.NALGO, 0.0);
}

void charge_time(Kesp& k, double t0, double& timer) {
  const double dt = k.clock.read() - t0;
  k.ent.TOCPU += dt;
  k.ent.CPUID += dt;
  timer += dt;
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
        const std::string where = "*** CARGA " + std::to_string(e.ICARG) +
                                  ": EL FICHERO TERMINA ANTES DEL INCREMENTO " + std::to_string(e.IINCS);
        stop_v3d(k, "  >>>> FALTAN TARJETAS DE INCREMENTO", where, e.IINCS, last);
      }
    }
    if (ended && restart_title(k)) e.TITLE1.replace(0, 6, "START1");
  }
}

}  // namespace kesp
