// Concentrated masses and the lumped mass matrix.
#include "run/lumped_mass.hpp"

#include <algorithm>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "numerics/assembly.hpp"
#include "run/geometry_reader.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

using veldran::format_edit;

namespace {

// Does nothing without a listing stream; a failed write goes to RUNEN2 rather than leaving a cut
// listing unnoticed.
void listing(C_INPUT& c, const std::string& text) {
  if (c.listing == nullptr) return;
  *c.listing << text;
  if (!*c.listing) RUNEN2(c, "");
}

std::vector<double> row_of(const FArray<double>& a, int col, int n) {
  return std::vector<double>(a.col(col), a.col(col) + n);
}

}  // namespace

// A mass passes through three steps: INI_CMS empties the reading list, ADD_CMS appends to it, and
// STORE_CMS packs it into labels and masses and empties it again. None of them touches NCMS, so
// the caller has to make it match.
void INI_CMS(CMS_DB& db) { db.reading.clear(); }

void ADD_CMS(CMS_DB& db, const CMS_RECORD& rec) { db.reading.push_back(rec); }

// masses is allocated anew, so entries to be kept must already have been copied into reading;
// record i goes to column i + 1.
void STORE_CMS(CMS_DB& db, int ndofn) {
  db.labels.assign(db.reading.size(), 0);
  db.masses.allocate(ndofn, static_cast<int>(db.reading.size()));
  for (std::size_t i = 0; i < db.reading.size(); ++i) {
    db.labels[i] = db.reading[i].label;
    for (int j = 1; j <= ndofn; ++j) db.masses(j, static_cast<int>(i) + 1) = db.reading[i].values[static_cast<std::size_t>(j - 1)];
  }
  db.reading.clear();
}

void RDCONM(Tarsk& t, const std::string& strategy_code) {
  C_INPUT& c = t.c_input;
  CMS_DB& db = t.cms;
  const int ndofn = t.ctrl.NDOFN;
  LISTEN(c, "RDCONM");
  if (!EXISTS(c, "CONCEN")) {
    c.KEEP_COMMAND = true;
    return;
  }
  // Checked before the loops below, which index the values of a record up to ndofn.
  if (ndofn < 1 || ndofn > 6) RUNEND(c, "RDCONM: at most six values per node");
  INI_CMS(db);
  // ADD copies the stored masses into the new list and keeps NCMS: two stored and three read give
  // five. With NEW the word ADD is not looked at and counting starts from zero.
  if (rtrim_copy(strategy_code) != "NEW" && EXISTS(c, "ADD")) {
    for (int i = 1; i <= db.NCMS; ++i) {
      CMS_RECORD rec;
      rec.label = db.labels[static_cast<std::size_t>(i - 1)];
      for (int j = 1; j <= ndofn; ++j) rec.values[static_cast<std::size_t>(j - 1)] = db.masses(j, i);
      ADD_CMS(db, rec);
    }
  } else {
    db.NCMS = 0;
  }
  for (;;) {
    LISTEN(c, "RDCONM");
    if (EXISTS(c, "ENDCON")) break;
    CMS_RECORD rec;
    const auto label = truncate_to_int(c.PARAM[1]);
    if (!label) RUNEND(c, "RDCONM: value out of the integer range");
    rec.label = *label;
    node_of_label(t, rec.label, "RDCONM");
    // PARAM[1] is the label, so value j stands in PARAM[j + 1].
    for (int j = 1; j <= ndofn; ++j) rec.values[static_cast<std::size_t>(j - 1)] = c.PARAM[static_cast<std::size_t>(j + 1)];
    ++db.NCMS;
    ADD_CMS(db, rec);
  }
  STORE_CMS(db, ndofn);
  if (t.outp.IWRIT == 1) {
    listing(c, format_edit("/, ' Concentrated Masses', /, '   Node', 6X, 'X', 11X, 'Y', 11X, 'z', 10X, 'RX', 10X, "
                           "'RY', 10X, 'RZ'"));
    for (int i = 1; i <= db.NCMS; ++i)
      listing(c, format_edit("I8, 6E12.4", db.labels[static_cast<std::size_t>(i - 1)], row_of(db.masses, i, ndofn)));
  }
}

void LUMASS(Tarsk& t) {
  C_INPUT& c = t.c_input;
  CMS_DB& db = t.cms;
  NPO_DB& npo = t.npo;
  const int ndime = t.ctrl.NDIME, ndofn = t.ctrl.NDOFN, npoin = t.ctrl.NPOIN;
  const bool echo = t.outp.IWRIT == 1;
  npo.MASNOD.allocate(ndofn, npoin);
  if (db.NCMS > 0) {
    if (echo) listing(c, format_edit("5X, 'Concentrated Masses'"));
    for (int i = 1; i <= db.NCMS; ++i) {
      const int label = db.labels[static_cast<std::size_t>(i - 1)];
      const int n = CHNODE(t, label);
      if (echo) listing(c, format_edit("I8, 6F10.3", label, row_of(db.masses, i, ndofn)));
      // A label without a node adds nothing; a label given twice adds both its masses, since they
      // are summed.
      if (n < 1) continue;
      for (int j = 1; j <= ndofn; ++j) npo.MASNOD(j, n) += db.masses(j, i);
    }
  }
  // Set to zero after the point masses are added and before the element task, which gets its
  // address through task_args, so the total leaves the point masses out, as the listing says.
  db.TOTMAS = 0.0;
  send_element_task(t, t.calls, "LUMASS");
  if (t.ctrl.NCONT > 0 && t.calls.contac) t.calls.contac(t, "LUMASS");
  send_element_task(t, t.calls, "RIGBDY");
  if (t.kinc.NRIGSL > 0)
    RIGBDC(t.kinc.NDEPD - t.kinc.NRIGSL, t.kinc.NRIGSL, ndime, ndofn, t.ctrl.NEULR, npo, t.kinc);
  t.outp.TOTMAS = db.TOTMAS;  // the results output divides energies by it
  listing(c, format_edit("/, /, 'Total Mass of the System (Without Point Masses):', E15.7", db.TOTMAS));
  if (echo) {
    if (ndime == 2)
      listing(c, format_edit("/, /, '  Lumped Mass Matrix', /, ' Node', 6X, 'X', 11X, 'Y', 11X, 'a'"));
    else
      listing(c, format_edit("/, /, '  Lumped Mass Matrix', /, ' Node', 6X, 'X', 11X, 'Y', 11X, 'z', 10X, 'RX', 10X, "
                             "'RY', 10X, 'RZ'"));
    for (int n = 1; n <= npoin; ++n)
      listing(c, format_edit(veldran::fitted_i(5, npo.LABEL(n)) + ", 6E12.4", npo.LABEL(n), row_of(npo.MASNOD, n, ndofn)));
  }
  const double mscale = t.ctrl.MSCALE;
  // Scaling comes after the listing and before the assembly: the printed masses and TOTMAS are
  // unscaled, while MASNOD and the EQMAS built from it are scaled.
  for (double& m : npo.MASNOD.storage()) m *= mscale;
  const int neq = t.ctrl.NEQ;
  npo.EQMAS.allocate(neq);
  ENSMAL(ndofn * npoin, neq, npo.DOFCOD.data(), npo.MASNOD.data(), npo.EQMAS.data(), t.kinc.SLPTR.data(),
         t.kinc.MSCODE.data(), t.kinc.MSFACT.data(), t.outp.IWRIT, c.listing);
  if (t.sms.SMS_ACTIVE) FIBRE_MASS(t, npo.MASNOD);
}

void UPDLON_CM(Tarsk& t) {
  CMS_DB& db = t.cms;
  const int ndofn = t.ctrl.NDOFN;
  const bool warn = t.npo.chnode_warning;
  // A node that has gone is an ordinary case here, so the warning is switched off for the loop and
  // the earlier setting put back after it.
  t.npo.chnode_warning = false;
  INI_CMS(db);
  for (int i = 1; i <= db.NCMS; ++i) {
    const int label = db.labels[static_cast<std::size_t>(i - 1)];
    if (CHNODE(t, label) < 1) continue;
    CMS_RECORD rec;
    rec.label = label;
    for (int j = 1; j <= ndofn; ++j) rec.values[static_cast<std::size_t>(j - 1)] = db.masses(j, i);
    ADD_CMS(db, rec);
  }
  t.npo.chnode_warning = warn;
  // The loop above still needs the old count, so it changes only now: with five masses and two
  // nodes gone, NCMS becomes 3.
  db.NCMS = static_cast<int>(db.reading.size());
  STORE_CMS(db, ndofn);
}

void DUMP_CM(Tarsk& t, veldran::RecordWriter& w) {
  const CMS_DB& db = t.cms;
  const int ndofn = t.ctrl.NDOFN;
  try {
    // One record holds the count, then one per mass holds the label and ndofn reals. ndofn itself
    // is not written, so REST_CM needs NDOFN to have the same value already.
    w.begin().put_int(db.NCMS).end();
    for (int i = 1; i <= db.NCMS; ++i) {
      w.begin().put_int(db.labels[static_cast<std::size_t>(i - 1)]);
      for (int j = 1; j <= ndofn; ++j) w.put_real(db.masses(j, i));
      w.end();
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(t.c_input, "");
  }
}

void REST_CM(Tarsk& t, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  CMS_DB& db = t.cms;
  const int ndofn = t.ctrl.NDOFN;
  if (!r.next_record()) RUNEND(c, "REST_CM: end of the restart file");
  const int n = r.get_int();
  // The count sizes the arrays below, so a damaged one is refused before it can ask for an absurd
  // allocation.
  if (n < 0 || n > 100000000) RUNEND(c, "REST_CM: bad count in the restart file");
  db.NCMS = n;
  db.labels.assign(static_cast<std::size_t>(n), 0);
  db.masses.allocate(ndofn, n);
  for (int i = 1; i <= n; ++i) {
    if (!r.next_record()) RUNEND(c, "REST_CM: end of the restart file");
    db.labels[static_cast<std::size_t>(i - 1)] = r.get_int();
    for (int j = 1; j <= ndofn; ++j) db.masses(j, i) = r.get_real();
  }
}

}  // namespace tarsk
