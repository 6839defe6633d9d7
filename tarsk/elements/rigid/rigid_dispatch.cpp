// ELEM10: the tasks of the run driver for every rigid set.
#include <sstream>
#include <string>

#include "elements/rigid/rigid_io.hpp"
#include "input/fatal_stops.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

namespace {

// Rigid sets have no stress history and no stable increment of their own.
constexpr SetRoutines<ELE10_SET> kRigidRoutines{
    [](C_INPUT& c, ELE10_SET& set, veldran::RecordWriter& f17, const HistoryOpener&) { MASE10(c, set, f17); },
    DUMP10};

}  // namespace

// Runs one task of the driver on one set. Tasks with rigid-body work of their own are cases of the
// switch; the rest go to the shared set routines with the table above. The routines called here
// write into a string stream, which is passed to the listing before a failure stops the run, so
// that their messages are not lost.
static bool rigid_work(FamilyRun& r, ELE10_SET& set) {
  Tarsk& t = r.t;
  C_INPUT& c = r.c;
  NPO_DB& npo = t.npo;
  const int ndime = t.ctrl.NDIME, ndofn = t.ctrl.NDOFN, neulr = t.ctrl.NEULR;
  const int iwrit = t.outp.IWRIT;
  switch (r.task) {
    case FamilyTask::surfac:
      if (!SURF10(set, ndime, t.surf.CURRENT_SURFACE))
        RUNEND(c, "SURF10: SURFACES OF WEDGE RIGID BODIES ARE NOT AVAILABLE IN THIS VERSION");
      return true;
    case FamilyTask::lumass: {
      // Stays 0 when no case applies, for instance for a body without a master, and add_mass then
      // adds nothing.
      double total = 0.0;
      // MASNOD is passed with ndofn as its leading dimension, one column per node, and the
      // element-defined body is measured on the initial coordinates COORIN.
      if (set.NTYPE != 0 && set.MASTER != 0) {
        std::ostringstream os;
        const bool ok = LUMA10(set, ndime, t.mat, npo.COORIN.data(), npo.MASNOD.data(), ndofn, iwrit, total, os);
        r.listing(os.str());
        if (!ok) {
          if (iwrit > 0) put_line(c, c.log, "");
          RUNEN3(c, "LUMA10: error in rigid body definition");
        }
      } else if (set.NTYPE == 0 && set.TMASS != 0.0 && set.MASTER != 0) {
        LUMA10P(set, ndime, npo.MASNOD.data(), ndofn, total);
      }
      r.add_mass(total);
      return true;
    }
    case FamilyTask::new_strategy: {
      std::ostringstream os;
      // NRIGSL is passed by reference and only incremented, so the slaves of successive sets add
      // up in one count.
      ACVD10(set, ndime, ndofn, t.kinc.NRIGSL, npo.DOFCOD.data(), npo.ROTFLG, os);
      r.listing(os.str());
      return true;
    }
    case FamilyTask::updlon:
      UPDL10(set, r.old_labels(), r.new_number());
      return true;
    case FamilyTask::rigbdy: {
      std::ostringstream os;
      if (set.NTYPE == 0) {
        const RigidMassReport rep = RIGBDY(set, ndime, ndofn, neulr, npo, iwrit, os);
        r.listing(os.str());
        // The result is tested only for node-defined bodies; the report of RIGB10 below is not
        // used.
        if (rep.no_mass) RUNEN3(c, "RIGBDY: a rigid body without mass defined");
      } else if (set.MASTER != 0) {
        // An element-defined body without a master is skipped, as there is no node to carry its
        // mass properties.
        RIGB10(set, ndime, ndofn, neulr, npo, os);
        r.listing(os.str());
      }
      return true;
    }
    case FamilyTask::resvpl:
      rigid_gyroscopic_moments(set, ndime, ndofn, neulr, npo);
      return true;
    default:
      return set_routine_work(r, set, kRigidRoutines);
  }
}

TARSK_FAMILY_ENTRY(ELEM10, 10, ele10, rigid_work)

}  // namespace tarsk
