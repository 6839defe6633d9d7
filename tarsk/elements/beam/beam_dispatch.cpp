// ELEMT8: the tasks of the run driver for every beam set.
#include <sstream>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/beam/beam_io.hpp"
#include "input/fatal_stops.hpp"
#include "input/file_manager.hpp"
#include "model/geometry_reader.hpp"
#include "numerics/shape_functions.hpp"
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

void ELEMT8(Tarsk& t, std::string_view task, const std::string& name, const Elemt8Args& a) {
  ELE08_DB& db = t.ele08;
  if (db.sets.empty()) return;
  C_INPUT& c = t.c_input;
  const int ndime = t.ctrl.NDIME;
  const int ndofn = t.ctrl.NDOFN;
  const int iwrit = t.outp.IWRIT;
  if (task == "DELETE") {
    if (a.found == nullptr || *a.found) return;
    const int k = SRCH_ELE08(db, name);
    if (k < 0) return;
    *a.found = true;
    DEL_ELE08(db, k);
    if (a.counts) --(*a.counts)[7];
    return;
  }
  if (task == "RESVPL") {
    for (ELE08_SET& set : db.sets) {
      int ierr = 0;
      std::ostream& out = c.listing != nullptr ? *c.listing : *c.console;
      RESVP8(set, t.mat, t.npo.DOFCOD.data(), t.npo.COORCU.data(), t.npo.NODSYS.data(), t.npo.EQVEL.data(),
             t.npo.RESNOD.data(), ndofn, ierr, out);
      if (ierr != 0) {
        if (!out) RUNEN2(c, "");
        if (a.istop) *a.istop = 1;
      }
    }
    return;
  }
  for (ELE08_SET& set : db.sets) {
    if (task.substr(0, 3) == "NEW" || task == "NSTRA1" || task == "NSTRA2") {
      ACVDF8(set, t.npo.DOFCOD.data(), ndofn, t.npo.ROTFLG);
    } else if (task == "UPDLON") {
      std::vector<int> oldlab(t.npo.OLDLAB.data(), t.npo.OLDLAB.data() + t.npo.OLDLAB.size());
      UPDLO8(set, oldlab, [&t](int label) { return CHNODE(t, label); });
      // A node deleted under an element would leave the element without it.
      for (const ELE08_ELM& e : set.elems)
        for (int k = 0; k < set.NNODE; ++k)
          if (e.LNODS[static_cast<std::size_t>(k)] < 1) RUNEND(c, "UPDLO8: a node of a beam element was deleted");
    } else if (task == "CLOSEF") {
      if (set.NREQS > 0 && set.HUNIT > 0) close_unit(c, set.HUNIT);
    } else if (task == "DUMPIN") {
      DUMPI8(c, set, c.units.at(50, veldran::FileForm::record).records_out());
    } else if (task == "GAUSSC") {
      SHAPE9(set.WEIGP.data(), set.POSGP.data(), set.SHAPE.data(), set.DERIV.data(), set.NNODE, set.NGAUS);
      put_line(c, c.listing, "  Initial strains in beams (if exist) ");
      std::ostringstream os;
      int ierr = 0;
      const bool angles = t.npo.EULANG.extent(1) >= 3 && t.npo.EULANG.extent(2) >= t.ctrl.NPOIN;
      GAUSS8(set, t.npo.COORIN.data(), angles ? t.npo.EULANG.data() : nullptr, ierr, os);
      put_text(c, c.listing, os.str());
      if (ierr != 0 && a.istop) *a.istop = 1;
    } else if (task == "LUMASS") {
      std::ostringstream os;
      double total = 0.0;
      LUMAS8(ndime, set, t.mat, t.npo.MASNOD.data(), ndofn, iwrit, total, os);
      put_text(c, c.listing, os.str());
      if (a.totmas) *a.totmas += total;
    } else if (task == "OUTDYN") {
      const bool res = a.found != nullptr && *a.found;
      if (!a.hist_now && !res) continue;
      veldran::RecordWriter* hist = nullptr;
      if (a.hist_now && set.NREQS > 0 && set.HUNIT > 0)
        hist = &c.units.at(set.HUNIT, veldran::FileForm::record).records_out();
      veldran::RecordWriter& f16 = c.units.at(16, veldran::FileForm::record).records_out();
      OUTDY8(c, set, a.hist_now, res, iwrit, a.time, f16, hist);
    } else if (task == "WRTPOS") {
      veldran::RecordWriter& f17 = c.units.at(17, veldran::FileForm::record).records_out();
      MASEL8(c, set, f17, [&c](int& unit) -> veldran::RecordWriter& {
        OPENFI(c, 21, std::string_view{}, {.allocated = &unit});
        return c.units.at(unit, veldran::FileForm::record).records_out();
      });
    } else if (task == "INCDLT") {
      if (a.dt) DELTC8(set, t.mat, *a.dt, t.npo.COORCU.data(), t.ctrl.MSCALE);
    }
  }
}

}  // namespace tarsk
