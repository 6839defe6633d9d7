#pragma once
// A run context with a straight chain of nodes along x and, on request, TRUSS bars between
// consecutive nodes; its element calls answer the tasks of the TRUSS family.
#include <sstream>
#include <string>
#include <string_view>

#include "elements/truss/truss_db.hpp"
#include "elements/truss/truss_io.hpp"
#include "input/command_reader.hpp"
#include "kinematics/kinematic_apply.hpp"
#include "materials/mat_db.hpp"
#include "run/tarsk.hpp"
#include "veldran/fatal_stop.hpp"

namespace tarsk::test {

// Answers the element tasks of the explicit driver for the TRUSS sets of the context.
inline void truss_elemnt(Tarsk& t, std::string_view task, double& s1, double& /*s2*/, int& s3) {
  const int ndime = t.ctrl.NDIME, ndofn = t.ctrl.NDOFN;
  for (ELE02_SET& set : t.ele02.sets) {
    if (task == "NEW   " || task == "NSTRA1" || task == "NSTRA2") {
      ACVDF2(ndime, set, t.npo.DOFCOD.data(), ndofn);
    } else if (task == "LUMASS") {
      std::ostringstream sink;
      LUMAS2(ndime, set, t.mat, t.npo.MASNOD.data(), ndofn, 0, t.cms.TOTMAS, sink);
    } else if (task == "INCDLT") {
      DELTC2(ndime, set, t.mat, s1, t.npo.COORCU.data(), t.ctrl.MSCALE);
    } else if (task == "RESVPL") {
      std::ostringstream log;
      RESVP2(ndime, set, t.mat, t.ele02.cache, t.npo.COORCU.data(), t.npo.RESNOD.data(), ndofn, s3, t.c_input, log);
    } else if (task == "DUMPIN") {
      DUMPI2(t.c_input, set, t.c_input.units.at(50).records_out());
    }
  }
}

inline void truss_elmdat(Tarsk& t, std::string_view task, int nelem, const std::string& name, int type) {
  if (type != 2) return;
  int n = nelem, nsets = static_cast<int>(t.ele02.sets.size());
  INPDA2(t, task, t.ctrl.NDIME, n, 0, name, nsets, &t.c_input.units.at(51).records_in());
}

// Nodal systems of NSYS entries (9: a matrix, 1: an angle) turned by Euler angles that differ from
// node to node, every fifth node without rotational dofs (ROTFLG); both arrays allocated.
inline void turned_systems(Tarsk& t, int nsys) {
  for (int n = 1; n <= t.ctrl.NPOIN; ++n) {
    t.npo.ROTFLG(n) = n % 5 != 0;
    const double euler[3] = {0.2 * n, 0.1 * n, -0.3 * n};
    if (nsys == 9)
      INROTM(euler, t.npo.NODSYS.col(n));
    else
      t.npo.NODSYS(1, n) = euler[0];
  }
}

struct KinModel {
  Tarsk t;
  std::ostringstream listing, log, console;

  // NPOIN nodes labelled 1..n (or LABELS) at x = 0, L, 2L ...; NDIME and NDOFN as given.
  KinModel(int npoin, int ndime, int ndofn, double L = 1.0) {
    t.c_input.listing = &listing;
    t.c_input.log = &log;
    t.c_input.console = &console;
    t.ctrl.NDIME = ndime;
    t.ctrl.NDOFN = ndofn;
    t.ctrl.NPOIN = npoin;
    t.ctrl.MSCALE = 1.0;
    t.ctrl.DTSCAL = 0.75;
    t.outp.IWRIT = 0;
    t.npo.LABEL.allocate(npoin);
    t.npo.COORIN.allocate(ndime, npoin);
    t.npo.COORCU.allocate(ndime, npoin);
    t.npo.COORPR.allocate(ndime, npoin);
    t.npo.VELNOD.allocate(ndofn, npoin);
    t.npo.NODSYS.allocate(1, 1);
    for (int n = 1; n <= npoin; ++n) {
      t.npo.LABEL(n) = n;
      t.npo.COORIN(1, n) = (n - 1) * L;
      t.npo.COORCU(1, n) = (n - 1) * L;
      t.npo.COORPR(1, n) = (n - 1) * L;
    }
    t.clock.cpu_source = [] { return 0.0; };
    t.calls.elemnt = truss_elemnt;
    t.calls.elmdat = truss_elmdat;
  }

  // Elastic TRUSS bars (engineering strain) between consecutive nodes.
  void add_bars(double E, double rho, double area) {
    auto m = INI_MAT();
    m->MATNO = 1;
    m->MATYPE = 1;
    m->MTYPE(3) = 1;
    m->PROPE.alloc(10);
    m->PROPE(1) = E;
    m->PROPE(5) = rho;
    m->PROPP.alloc(1);
    MAT_RECORD& mat = ADD_MAT(t.mat, std::move(m));
    auto s = INI_SECT();
    s->SECNO = 1;
    s->SECTYP = SECTYP_TRUSS;
    s->MATNO = 1;
    s->MAT = &mat;
    s->RPROP.alloc(2);
    s->RPROP(1) = area;
    s->IPROP.alloc(2);
    s->IPROP(1) = 3;
    ADD_SECT(t.mat, std::move(s));
    rebuild_mat_index(t.mat);
    rebuild_sect_index(t.mat);
    ELE02_SET set;
    set.SNAME = "bars";
    for (int n = 1; n < t.ctrl.NPOIN; ++n) {
      ELE02_ELM e;
      e.NUMEL = n;
      e.ISEC = 1;
      e.LNODS = {n, n + 1};
      set.elems.push_back(e);
    }
    set.NELEM = static_cast<int>(set.elems.size());
    int ierr = 0;
    std::ostringstream sink;
    GAUSS2(t.ctrl.NDIME, set, t.npo.COORIN.data(), ierr, sink);
    t.ele02.sets.push_back(std::move(set));
  }

  // Puts the data text on the input unit.
  void data(std::string_view text) { open_input_text(t.c_input, text); }
};

template <class F>
std::string stop_of(F&& f) {
  try {
    f();
  } catch (const veldran::FatalStop& e) {
    return e.what();
  }
  return "";
}

}  // namespace tarsk::test
