// What the drivers of the problem classes share.
#include "elements/class_driver.hpp"

#include <ostream>
#include <string>

#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

// Holds the steps that problem-class drivers share: taking over the hand-over blocks, refusing
// options, numbering nodes and equations, choosing the stiffness code and charging time. The
// functions communicate through the shared blocks of Kesp. copy_hand_over_blocks sets the title,
// solver, Krylov and node counts that the checks and number_node_store read, so it belongs before
// them. This test matches the first six characters of the title only.
bool restart_title(const Kesp& k) { return k.ent.TITLE1.compare(0, 6, "START2") == 0; }

// The blocks are indexed from 1, and their slot numbers are a contract with whatever fills them:
// moving one here without the other side shifts values silently.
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
  // Trailing blanks are trimmed so that a padded problem type still compares equal.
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
  // The tolerance comes from a field of its own; slot 23 of DATOS3 is passed over.
  e.GMTOL = d.DATOS3_GMTOL;
  e.IPRINT = w[24];
  e.MNODE = w[25];
  e.NFASE = w[26];
  e.NORI = w[27];
  for (int i = 1; i <= 20; ++i) k.mat.CAP[i] = d.DATOS4[i];
  e.CB = d.DATOS4[21];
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

// Reorders row 1 of VBAS6 from node order to working-number order and stores the running sum in
// row IB6_1 + 1. Counts 3, 2, 3 with working numbers 2, 3, 1 become 3, 3, 2 with sums 3, 6, 8, so
// NGLIBL is 2 and NGLIBA 8. A second call would permute the reordered row again.
void number_node_store(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // The dof counts of the nodes that bear each working number, and their running sum.
  std::vector<double> counts(static_cast<std::size_t>(e.NPOIN) + 1, 0.0);
  // Collected in a buffer first, because the loop below overwrites the row being read. The sign of
  // LPNTN is dropped.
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

void refuse_restart_marker(Kesp& k) {
  if (restart_title(k)) {
    stop_v3d(k, "  >>>> DETENIDO EN LA RUTINA VER2D ", "*** DIAGNOSTICO DE VER2D, START2 NO APLICA", 0.0, 0.0);
  }
}

void number_equations_v3d(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  e.I_DOF = 0;
  // Free dofs are numbered 1 to I_DOF in order and restrained ones get 0: flags 0, 1, 0 give 1, 0,
  // 2.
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
      // With NALGO 4 the code is 1 at the second iteration of each increment, and also at the
      // first iteration of increment 1. In increment 2 the first iteration gives 2 and the second
      // 1.
      return e.IITER == 2 || (e.IITER == 1 && e.IINCS == 1) ? 1 : 2;
    default:
      break;
  }
  std::ostream& out = k.units.at(2).out();
  veldran::write_list(out, "VARIABLE KRESL IS NOT WELL DEFINED.");
  veldran::write_list(out, "STOP IN SUBROUTINE :------ ALGORV3D");
  // No value is returned after this call, so it must not come back.
  stop_element_family(k, "VARIABLE KRESL IS NOT WELL DEFINED.",
                      "*** NALGO " + std::to_string(e.NALGO) + " DE LA TARJETA DE INCREMENTO: SOLO 1, 2, 3 O 4",
                      e.NALGO, 0.0);
}

void charge_time(Kesp& k, double t0, double& timer) {
  // t0 must be an earlier reading of the same clock; the interval goes to both shared totals and
  // to the caller's own timer.
  const double dt = k.clock.read() - t0;
  k.ent.TOCPU += dt;
  k.ent.CPUID += dt;
  timer += dt;
}

void stop_short_of_cards(Kesp& k, void (*stop)(Kesp&, std::string_view, std::string_view, double, double),
                         int last) {
  const ENTEROS& e = k.ent;
  // The stop routine is a parameter, so each caller ends the run through its own.
  stop(k, "  >>>> FALTAN TARJETAS DE INCREMENTO",
       "*** CARGA " + std::to_string(e.ICARG) + ": EL FICHERO TERMINA ANTES DEL INCREMENTO " + std::to_string(e.IINCS),
       e.IINCS, last);
}

}  // namespace kesp
