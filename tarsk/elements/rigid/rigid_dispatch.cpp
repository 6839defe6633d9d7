#include <sstream>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/rigid/rigid_io.hpp"
#include "input/fatal_stops.hpp"
#include "model/geometry_reader.hpp"
#include "veldran/unit_table.hpp"

namespace tarsk {

namespace {

// Lines written by a routine into a text, sent to a text unit of the run.
void put_text(C_INPUT& c, std::ostream* unit, const std::string& text) {
  std::size_t b = 0;
  while (b < text.size()) {
    std::size_t e = text.find('\n', b);
    if (e == std::string::npos) e = text.size();
    put_line(c, unit, text.substr(b, e - b));
    b = e + 1;
  }
}

}  // namespace

void ELEM10(Tarsk& t, std::string_view task, const std::string& name, const Elem10Args& a) {
  ELE10_DB& db = t.ele10;
  if (db.sets.empty()) return;
  C_INPUT& c = t.c_input;
  NPO_DB& npo = t.npo;
  const int ndime = t.ctrl.NDIME, ndofn = t.ctrl.NDOFN, neulr = t.ctrl.NEULR;
  const int iwrit = t.outp.IWRIT;
  if (task == "DELETE" || task == "SURFAC") {
    if (a.found == nullptr || *a.found) return;
    const int k = SRCH_ELE10(db, name);
    if (k < 0) return;
    *a.found = true;
    if (task == "DELETE") {
      DEL_ELE10(db, k);
      if (a.counts) --(*a.counts)[9];
    } else if (!SURF10(db.sets[static_cast<std::size_t>(k)], ndime, t.surf.CURRENT_SURFACE)) {
      RUNEND(c, "SURF10: SURFACES OF WEDGE RIGID BODIES ARE NOT AVAILABLE IN THIS VERSION");
    }
    return;
  }
  for (ELE10_SET& set : db.sets) {
    if (task == "LUMASS") {
      double total = 0.0;
      if (set.NTYPE != 0 && set.MASTER != 0) {
        std::ostringstream os;
        const bool ok = LUMA10(set, ndime, t.mat, npo.COORIN.data(), npo.MASNOD.data(), ndofn, iwrit, total, os);
        put_text(c, c.listing, os.str());
        if (!ok) {
          if (iwrit > 0) put_line(c, c.log, "");
          RUNEN3(c, "LUMA10: error in rigid body definition");
        }
      } else if (set.NTYPE == 0 && set.TMASS != 0.0 && set.MASTER != 0) {
        LUMA10P(set, ndime, npo.MASNOD.data(), ndofn, total);
      }
      if (a.totmas) *a.totmas += total;
    } else if (task == "NEW   " || task == "NSTRA1" || task == "NSTRA2") {
      std::ostringstream os;
      ACVD10(set, ndime, ndofn, t.kinc.NRIGSL, npo.DOFCOD.data(), npo.ROTFLG, os);
      put_text(c, c.listing, os.str());
    } else if (task == "UPDLON") {
      std::vector<int> oldlab(npo.OLDLAB.data(), npo.OLDLAB.data() + npo.OLDLAB.size());
      UPDL10(set, oldlab, [&t](int label) { return CHNODE(t, label); });
    } else if (task == "RIGBDY") {
      std::ostringstream os;
      if (set.NTYPE == 0) {
        const RigidMassReport rep = RIGBDY(set, ndime, ndofn, neulr, npo, iwrit, os);
        put_text(c, c.listing, os.str());
        if (rep.no_mass) RUNEN3(c, "RIGBDY: a rigid body without mass defined");
      } else if (set.MASTER != 0) {
        RIGB10(set, ndime, ndofn, neulr, npo, os);
        put_text(c, c.listing, os.str());
      }
    } else if (task == "DUMPIN") {
      DUMP10(c, set, c.units.at(50, veldran::FileForm::record).records_out());
    } else if (task == "WRTPOS") {
      MASE10(c, set, c.units.at(17, veldran::FileForm::record).records_out());
    }
  }
}

}  // namespace tarsk
