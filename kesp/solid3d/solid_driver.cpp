// The 3D solid driver: start of the run and model input.
#include "solid3d/solid_driver.hpp"

#include <string>

#include "shell/error_stops.hpp"
#include "shell/kesp.hpp"
#include "shell/problem_file.hpp"
#include "shell/program_shell.hpp"
#include "solid3d/model_input.hpp"
#include "solid3d/store_layout.hpp"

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

void refuse_unbuilt_laws_v3d(Kesp& k) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  for (int n = 1; n <= e.NMATS; ++n) {
    const int code = m.NTINT(n);
    if ((code >= 1 && code <= 15) || code == 19) {
      stop_v3d(k, "** LEY DE MATERIAL NO DISPONIBLE TODAVIA **",
               "*** MATERIAL " + std::to_string(n) + ": NTINT " + std::to_string(code) + " SIN LEY", n, code);
    }
  }
  for (int ic = 1; ic <= e.NMATC; ++ic) {
    if (m.TYCOM[static_cast<std::size_t>(ic)] == "SP") {
      stop_v3d(k, "** LEY DE MATERIAL NO DISPONIBLE TODAVIA **",
               "*** COMPUESTO " + std::to_string(ic) + ": TYCOM SP SIN LEY", ic, 0.0);
    }
  }
}

void ver3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  copy_hand_over_blocks(k);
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
  read_free(k, "the number of load cases (NCARG)", e.NCARG);
  if (e.TITLE1.compare(0, 6, "START2") != 0) zero_v3d_(k);
}

}  // namespace kesp
