// The contact block of algorithm 4: control command, pair modifications, deletions of
// surfaces and pairs, new pairs; the list operations and the surface-use table; CONTA4.
#include <algorithm>
#include <ostream>
#include <string>
#include <unordered_map>
#include <utility>

#include "contact/contact_files.hpp"
#include "contact/contact_step.hpp"
#include "contact/contact_upkeep.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "run/cont4_db.hpp"
#include "run/named_objects.hpp"
#include "run/tarsk.hpp"
#include "veldran/list_directed.hpp"
#include "veldran/record_file.hpp"
#include "veldran/unit_table.hpp"

namespace tarsk {

namespace cont4_input {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Reads the surface name given with KEY and the face word after it: the code and the six
// characters echoed for it.
void surface_side(C_INPUT& c, std::string_view key, std::string& name, int& code, std::string& face) {
  const int slot = find_key(c, key);
  name = GET_NAME(c, {.key = key, .stype = "SURF"});
  // A name given as a word takes the slot after the key; a number or a label stays with it.
  const int wslot = c.PARAM[static_cast<std::size_t>(slot)] != 0.0 ? slot + 1 : slot + 2;
  // Past the last item or the last slot there is no face word and the side falls to CENTER. Six
  // letters decide BOTTOM and REVERS, so REVERSED is accepted too, while TOP must match as a
  // whole.
  const std::string word = wslot <= std::min(c.NITEM, C_INPUT::MAX_SLOTS) ? c.WORDS[static_cast<std::size_t>(wslot)] : "";
  const std::string w6 = word.substr(0, std::min<std::size_t>(word.size(), 6));
  if (w6 == "BOTTOM") {
    code = -2;
    face = w6;
  } else if (w6 == "REVERS") {
    code = -1;
    face = w6;
  } else if (word == "TOP") {
    code = 2;
    face = word;
  } else {
    code = 1;
    face = "CENTER";
  }
  // With code 1 the word is left untaken, since it may be the next key of the card rather than a
  // face.
  if (code != 1) c.TAKEN[static_cast<std::size_t>(wslot)] = true;  // the face word is read here
  face.resize(6, ' ');
}

// Where the forces of a pair act. A self-contact pair acts on both sides; an unknown code
// means both sides too.
void indcon_rule(C_INPUT& c, PAIR4& p, int value) {
  const std::string pad(15, ' ');
  if (p.SELFC) {
    if (value != 0) {
      put_line(c, c.listing, pad + "WARNING For SELF Contact Forces must be applied");
      put_line(c, c.listing, pad + " on BOTH surfaces, CHANGED");
    }
    value = 0;
  }
  if (value == 1) {
    put_line(c, c.listing, pad + "Contact Forces applied on SLAVE surface ONLY");
  } else if (value == 2) {
    put_line(c, c.listing, pad + "Contact Forces applied on MASTER surface ONLY");
  } else {
    value = 0;
    put_line(c, c.listing, pad + "Contact Forces applied on BOTH surfaces");
  }
  p.INDCON = value;
}

void check_freq(C_INPUT& c, const PAIR4& p, std::string_view who) {
  if (p.FREQ < 1)
    RUNEND(c, std::string(who) + ": FREQ MUST BE 1 OR MORE IN CONTACT PAIR " + p.NAME);
}

// A negative penalty pulls the surfaces together and a negative friction coefficient drives the
// sliding: neither is a contact law.
void check_coefficients(C_INPUT& c, const PAIR4& p, std::string_view who) {
  const std::pair<const char*, double> values[] = {
      {"NPENAL", p.NPENAL}, {"TPENAL", p.TPENAL}, {"STATIC", p.STATIC}, {"KINET", p.KINET}};
  for (const auto& [key, value] : values)
    if (value < 0.0)
      RUNEND(c, std::string(who) + ": " + key + " MUST NOT BE NEGATIVE IN CONTACT PAIR " + p.NAME);
}

// PRESUR of a surface: some pair computes pressure with it as slave.
void refresh_presur(CONT4_DB& db, int position) {
  if (position < 1 || position > static_cast<int>(db.surfs.size())) return;
  bool any = false;
  // The flag is worked out again from all pairs, since another pair may still need the pressure of
  // the same slave after one pair gave it up.
  for (const PAIR4& q : db.pairs) any = any || (q.PRESS && q.ISSURF == position);
  db.surfs[static_cast<std::size_t>(position - 1)].PRESUR = any;
}

// One pair card into P.
void CSPIN4(Tarsk& t, PAIR4& p) {
  C_INPUT& c = t.c_input;
  p.NAME = GET_NAME(c, {.key = "IPAIR", .text = "!  PAIR NAME:", .stype = "PAIR"});
  ADD_NAME(t, p.NAME, KIND_CONTACT_PAIR);
  std::string face;
  if (!EXISTS(c, "SLAVE")) RUNEND(c, "CSPINP: Slave surface not defined !");
  surface_side(c, "SLAVE", p.SLAVE, p.SPOSIT, face);
  put_line(c, c.listing, std::string(9, ' ') + "Slave surface :" + cont4_name30(p.SLAVE) + "  Surface posit.:" + face);
  if (!EXISTS(c, "MASTER")) RUNEND(c, "CSPINP: Master surface not defined!");
  surface_side(c, "MASTER", p.MASTER, p.MPOSIT, face);
  put_line(c, c.listing, "         Master surface:" + cont4_name30(p.MASTER) + "         Surface posit.:" + face);
  // Same surface and same side: the TOP and BOTTOM of one surface form an ordinary pair. The
  // result is needed by indcon_rule and by the default of FREQ below, so it comes before both.
  p.SELFC = p.MASTER == p.SLAVE && p.MPOSIT == p.SPOSIT;
  indcon_rule(c, p, GETINT(c, "INDCON", 0, "!Contact forces flag .............."));
  p.NPENAL = GETREA(c, "NPENAL", 0.0, "!Normal penalty coeff .............");
  p.TPENAL = GETREA(c, "TPENAL", 0.0, "!Tangential penalty coeff..........");
  p.STATIC = GETREA(c, "STATIC", 0.0, "!Static Friction coefficient ......");
  p.KINET = GETREA(c, "KINET", p.STATIC, " Kinetic Friction coefficient .....");
  // A cut-off that is not positive means no cut-off (1e9).
  const double cut = GETREA(c, "CUTOFF", 1e9, " CUT OFF value for penetration.....");
  // Both limits are stored as negative numbers. CUTOFF 0.5 is kept as -0.5 and makes the default
  // of GAPINC 0.5 / 20 = 0.025, kept as -0.025; a GAPINC that is not positive falls back to the
  // same twentieth.
  p.CUTOFF = cut > 0.0 ? -cut : -1e9;
  const double gap = GETREA(c, "GAPINC", -p.CUTOFF / 20.0, " Maximum Incremental Gap per Step..");
  p.GAPINC = gap > 0.0 ? -gap : p.CUTOFF / 20.0;
  p.APAR = {0.0, 0.0, 0.0, 0.0};
  p.START = GETREA(c, "START", 0.0, " Activation time ..................");
  p.END = GETREA(c, "END", 1e9, " Deactivation time  ...............");
  p.FREQ = GETINT(c, "FREQ", p.SELFC ? 1000 : 10000, " Frequency of global search .......");
  check_freq(c, p, "CSPIN4");
  check_coefficients(c, p, "CSPIN4");
  p.CPRESS = EXISTS(c, "CPRESS");
  p.PRESS = p.CPRESS || EXISTS(c, "PRESS");
  if (p.PRESS) put_line(c, c.listing, std::string(15, ' ') + "Contact pressure will be computed");
  p.WRINKL = EXISTS(c, "WRINKL");
  if (p.WRINKL) put_line(c, c.listing, std::string(15, ' ') + "Wrinkle control will be performed");
  p.INITED = false;
  put_line(c, c.listing, "");
  put_line(c, c.listing, "");
}

// The MODIFY block: new values for existing pairs.
void INPCO4(Tarsk& t) {
  // Reads cards until ENDPAI. The present value of the pair is the default of its keys, so a card
  // changes what it names and leaves the rest, apart from KINET, which follows a new STATIC.
  C_INPUT& c = t.c_input;
  CONT4_DB& db = t.cont4;
  put_line(c, c.listing, "");
  put_line(c, c.listing, "");
  put_line(c, c.listing, "     Modified Contact Parameters");
  put_line(c, c.listing, "");
  LISTEN(c, "INPCO4");
  if (!EXISTS(c, "PAIRIN")) RUNEND(c, "INPCO4: PAIR_INFO card expected !!!");
  for (;;) {
    LISTEN(c, "INPCO4");
    if (EXISTS(c, "ENDPAI")) break;
    const std::string name = GET_NAME(c, {.key = "IPAIR", .text = "! PAIR to be modified ", .stype = "PAIR"});
    const int ip = SRCH_PAIR4(db, name);
    // A wrong name ends the run here, whereas delete_block reports it and goes on; the index below
    // relies on that stop.
    if (ip < 0) {
      put_line(c, c.listing, " pair " + cont4_name30(name) + " DOES NOT exist ");
      RUNEND(c, "INPCO4: Non-existing pair to modify");
    }
    PAIR4& p = db.pairs[static_cast<std::size_t>(ip)];
    const int indcon = GETINT(c, "INDCON", p.INDCON, " Contact formulation flag .........");
    put_line(c, c.listing, std::string(12, ' ') + "0 flexible-flexible ");
    put_line(c, c.listing, std::string(12, ' ') + "1 flexible-rigid    ");
    indcon_rule(c, p, indcon);
    p.NPENAL = GETREA(c, "NPENAL", p.NPENAL, " Normal penalty coeff .............");
    p.TPENAL = GETREA(c, "TPENAL", p.TPENAL, " Tangential penalty coeff..........");
    const bool new_static = EXISTS(c, "STATIC");
    p.STATIC = GETREA(c, "STATIC", p.STATIC, " Static Friction coefficient ......");
    // With STATIC 0.2 and KINET 0.15 stored, a card giving just STATIC 0.3 sets both to 0.3;
    // without STATIC on the card KINET stays 0.15.
    p.KINET = GETREA(c, "KINET", new_static ? p.STATIC : p.KINET, " Kinetic Friction coefficient .....");
    p.START = GETREA(c, "START", p.START, " Activation time ..................");
    p.END = GETREA(c, "END", p.END, " Deactivation time  ...............");
    // The sign is turned for the default and turned back on storing, so a card without CUTOFF
    // keeps -0.5 as -0.5. A new CUTOFF alone does not rescale GAPINC, which keeps its own stored
    // value.
    const double cut = GETREA(c, "CUTOFF", -p.CUTOFF, " CUT OFF value for penetration.....");
    p.CUTOFF = cut > 0.0 ? -cut : -1e9;
    const double gap = GETREA(c, "GAPINC", -p.GAPINC, " Maximum Incremental Gap per Step..");
    p.GAPINC = gap > 0.0 ? -gap : p.CUTOFF / 20.0;
    p.FREQ = GETINT(c, "FREQ", p.FREQ, " Frequency of global search .......");
    check_freq(c, p, "INPCO4");
    check_coefficients(c, p, "INPCO4");
    if (EXISTS(c, "PRESS")) {
      if (!p.PRESS) {
        // Pressure asked for a pair read without it: its impulses start from zero now.
        p.PRESS = true;
        p.PRESN.allocate(p.NSNODE);
        refresh_presur(db, p.ISSURF);
      }
    } else if (EXISTS(c, "NOPRES") && p.PRESS) {
      // NOPRES counts when PRESS is not on the same card. CPRESS goes too because it implies
      // PRESS, and the flags are cleared before refresh_presur, which reads them.
      p.PRESS = false;
      p.CPRESS = false;
      p.PRESN.deallocate();
      refresh_presur(db, p.ISSURF);
    }
  }
}

// Reads the DELSUR or DELPAI block after its first command. Returns whether a record went.
bool delete_block(Tarsk& t, bool surfaces) {
  C_INPUT& c = t.c_input;
  CONT4_DB& db = t.cont4;
  put_line(c, c.listing, surfaces ? " Deleted surfaces " : " Deleted pairs ");
  put_line(c, c.listing, "");
  bool deleted = false;
  for (;;) {
    LISTEN(c, "CINPU4");
    if (EXISTS(c, "ENDDEL")) break;
    const std::string name = GET_NAME(c, {.text = surfaces ? "! Surface to delete " : "! Pair to delete ",
                                          .pos = 1,
                                          .stype = surfaces ? "SURF" : "PAIR"});
    const int k = surfaces ? SRCH4_SRF(db, name) : SRCH_PAIR4(db, name);
    if (k < 0) {
      cont4_write(c, c.listing,
                  veldran::format_list(surfaces ? "CINPU4:Specified surface doesn't exist :"
                                                : "CINPU4:Specified pair doesn't exist: ",
                                       cont4_name30(name)));
      continue;
    }
    if (surfaces) {
      // Erasing moves the later records down by one, so the positions stored in the pairs are out
      // of date until relink_pairs has run. Whether a pair still uses the surface is found out
      // there too.
      DEL4_SRF(db, k);
      --db.NSURF;
      DELETE_NAME(t.esets, name, KIND_CONTACT_SURFACE);
    } else {
      DEL_PAIR4(db, k);
      --db.NPAIR;
      DELETE_NAME(t.esets, name, KIND_CONTACT_PAIR);
    }
    deleted = true;
  }
  return deleted;
}

// After deletions: the surface positions of every pair, counted anew.
void relink_pairs(Tarsk& t, int table_size) {
  C_INPUT& c = t.c_input;
  CONT4_DB& db = t.cont4;
  // With surfaces A, B, C at positions 1, 2, 3, deleting A moves B to 1 and C to 2. SRCH4_SRF
  // counts from 0 and the pairs from 1, hence k + 1 below.
  const SurfaceUse use = CHKSU4(db, table_size);
  for (const std::string& name : use.names) {
    const int k = SRCH4_SRF(db, name);
    if (k < 0) RUNEND(c, "NINPU4: surface in use deleted     ");
    for (PAIR4& p : db.pairs) {
      if (p.SLAVE == name) p.ISSURF = k + 1;
      if (p.MASTER == name) p.IMSURF = k + 1;
    }
  }
}

}  // namespace cont4_input

// A null unit is passed over without an error; the stream state is tested after the write, so a
// failed write reaches RUNEN2.
void cont4_write(C_INPUT& c, std::ostream* unit, std::string_view text) {
  if (unit == nullptr) return;
  *unit << text;
  if (!*unit) RUNEN2(c, "");
}

std::string cont4_name30(std::string_view name) {
  std::string s(name.substr(0, std::min<std::size_t>(name.size(), 30)));
  s.resize(30, ' ');
  return s;
}

int SurfaceUse::find(std::string_view name) const {
  const std::string_view n = cont4_input::trimmed(name);
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == n) return static_cast<int>(i);
  return -1;
}

// Compares without trailing blanks and gives an index from 0, or -1 when the name is absent; the
// surface positions stored in the pairs count from 1 instead.
int SRCH_PAIR4(const CONT4_DB& db, std::string_view name) {
  const std::string_view n = cont4_input::trimmed(name);
  for (std::size_t i = 0; i < db.pairs.size(); ++i)
    if (cont4_input::trimmed(db.pairs[i].NAME) == n) return static_cast<int>(i);
  return -1;
}

int SRCH4_SRF(const CONT4_DB& db, std::string_view name) {
  const std::string_view n = cont4_input::trimmed(name);
  for (std::size_t i = 0; i < db.surfs.size(); ++i)
    if (cont4_input::trimmed(db.surfs[i].NAME) == n) return static_cast<int>(i);
  return -1;
}

// Removes the record alone: NPAIR and the name table are left to the caller. An index outside the
// list, such as the -1 of a failed search, does nothing.
void DEL_PAIR4(CONT4_DB& db, int index) {
  if (index >= 0 && index < static_cast<int>(db.pairs.size())) db.pairs.erase(db.pairs.begin() + index);
}

void DEL4_SRF(CONT4_DB& db, int index) {
  if (index >= 0 && index < static_cast<int>(db.surfs.size())) db.surfs.erase(db.surfs.begin() + index);
}

// Lists the surfaces in the order met, master before slave, with their uses as master (0) and
// slave (1). Slaves A and C on master B give B {2, 0}, A {0, 1}, C {0, 1}; a self-contact pair
// counts once in both. The capacity is recorded, not enforced here.
SurfaceUse CHKSU4(const CONT4_DB& db, int capacity) {
  SurfaceUse use;
  use.capacity = capacity;
  std::unordered_map<std::string, int> place;
  auto count = [&](const std::string& name, int row) {
    const std::string key(cont4_input::trimmed(name));
    auto [it, added] = place.try_emplace(key, use.size());
    if (added) {
      use.names.push_back(key);
      use.counts.push_back({0, 0});
    }
    ++use.counts[static_cast<std::size_t>(it->second)][static_cast<std::size_t>(row)];
  };
  for (const PAIR4& p : db.pairs) {
    count(p.MASTER, 0);
    count(p.SLAVE, 1);
  }
  return use;
}

// Reads optional blocks in fixed order: CONTRO, MODIFY, DELSUR, DELPAI, then new pairs. A command
// that does not open the block tried is held by KEEP_COMMAND, so the next LISTEN offers it to the
// next block; a block given too late is not recognised by the tests already passed.
void CINPU4(Tarsk& t, int IWRIT) {
  using namespace cont4_input;
  C_INPUT& c = t.c_input;
  CONT4_DB& db = t.cont4;
  CTRL_DB& ctrl = t.ctrl;
  if (db.NPAIR == 0) db.pairs.clear();
  if (db.NSURF == 0) db.surfs.clear();
  if (db.NPAIR == 0 || db.NSURF == 0) db.SRCHD = 0.0;

  LISTEN(c, "CINPU4");
  if (EXISTS(c, "CONTRO")) {
    if (IWRIT != 0) {
      put_line(c, c.listing, "");
      put_line(c, c.listing, "");
      put_line(c, c.listing, std::string(10, ' ') + "*** D A T A   F O R   C O N T A C T ***");
      put_line(c, c.listing, "");
      put_line(c, c.listing, std::string(10, ' ') + "*** A L G O R I T H M   4  ***");
      put_line(c, c.listing, "");
      put_line(c, c.listing, "");
    }
    const bool given = EXISTS(c, "DTIME");
    const double dtime = GETREA(c, "DTIME", 0.0, " Dtime to compute penalty param. ..");
    // Three cases are kept apart: no DTIME gives 0, DTIME with the value 0 gives -1, and another
    // value, such as 1e-6, is stored as it is.
    db.DTIME = !given ? 0.0 : dtime == 0.0 ? -1.0 : dtime;
    db.WEARIN = EXISTS(c, "WEARIN");
    if (db.WEARIN) put_line(c, c.listing, std::string(15, ' ') + "Work due to Friction will be computed");
    double iwric = 0.0;
    db.IWRIC = EXISTS(c, "IWRIC", nullptr, &iwric) && iwric == 1.0;
    db.WEAR.allocate(ctrl.NPOIN);
  } else {
    c.KEEP_COMMAND = true;
  }

  LISTEN(c, "CINPU4");
  if (EXISTS(c, "MODIFY"))
    INPCO4(t);
  else
    c.KEEP_COMMAND = true;

  const int table_size = db.NSURF;
  bool deleted = false;
  LISTEN(c, "CINPU4");
  if (EXISTS(c, "DELSUR"))
    deleted = delete_block(t, true);
  else
    c.KEEP_COMMAND = true;
  LISTEN(c, "CINPU4");
  // delete_block stands left of the || so that the block is read even when surfaces were deleted
  // before.
  if (EXISTS(c, "DELPAI"))
    deleted = delete_block(t, false) || deleted;
  else
    c.KEEP_COMMAND = true;
  // Relinking waits for both blocks, so a surface can go together with the pairs that use it in
  // one input; done right after DELSUR, it would still find those pairs and stop the run.
  if (deleted) relink_pairs(t, table_size);

  LISTEN(c, "CINPU4");
  if (EXISTS(c, "ADDCON")) LISTEN(c, "CINPU4");
  if (EXISTS(c, "PAIRIN")) {
    put_line(c, c.listing, "");
    put_line(c, c.listing, "  C O N T A C T   S U R F A C E S   P A I R S   D A T A ");
    put_line(c, c.listing, "");
    const int npair0 = db.NPAIR;
    for (;;) {
      LISTEN(c, "CINPU4");
      if (EXISTS(c, "ENDPAI")) break;
      PAIR4 p;
      CSPIN4(t, p);
      ++db.NPAIR;
      db.pairs.push_back(std::move(p));
    }
    // A new pair can bring at most two new surfaces: with 3 surfaces and 2 new pairs the capacity
    // is 3 + 2 * 2 = 7.
    SurfaceUse use = CHKSU4(db, db.NSURF + 2 * (db.NPAIR - npair0));
    CSINP4(t, IWRIT, db.NSURF, npair0, use);
  } else {
    c.KEEP_COMMAND = true;
  }

  // PFORCE has a column per pair, so it is rebuilt after the pair list may have changed.
  db.PFORCE.deallocate();
  if (db.NPAIR > 0) {
    db.PFORCE.allocate(3, db.NPAIR);
    for (const PAIR4& p : db.pairs) {
      // TOP raises the first flag and BOTTOM the second. This routine does not lower them, so
      // deleting a pair does not take them back.
      if (p.MPOSIT == 2 || p.SPOSIT == 2) ctrl.shell_face[0] = true;
      if (p.MPOSIT == -2 || p.SPOSIT == -2) ctrl.shell_face[1] = true;
    }
  } else {
    put_line(c, c.listing, "No pair defined: PAIR_INFO CARD EXPECTED     ");
  }
  ctrl.contact_pairs[3] = db.NPAIR;
}

void CONTA4(Tarsk& t, std::string_view task, int flag) {
  const std::string_view w = cont4_input::trimmed(task);
  // Reading comes before the test for an empty contact database, since it can bring in the first
  // pairs.
  if (w == "NEW" || w == "NSTRA0" || w == "NSTRA1" || w == "NSTRA2") {
    CINPU4(t, flag);
    return;
  }
  C_INPUT& c = t.c_input;
  try {
    if (w == "LUMASS") {
      SURMS4(t);
      return;
    }
    if (w == "DUMPIN") {
      CDUMP4(t, c.units.at(50, veldran::FileForm::record).records_out());
      return;
    }
    if (w == "RESTAR") {
      CREST4(t, c.units.at(51, veldran::FileForm::record).records_in());
      return;
    }
  } catch (const veldran::RecordError& e) {
    // A record error while dumping goes to RUNEN2, the path of failed writes; otherwise the text
    // of the error is given with the restart routine's name.
    if (w == "DUMPIN") RUNEN2(c, "");
    RUNEND(c, std::string("CREST4: ") + e.what());
  }
  // Without pairs or surfaces there is nothing to apply or renumber.
  const CONT4_DB& db = t.cont4;
  // Both counts must be zero to leave: surfaces without a pair still pass on to the tasks below. A
  // task word that matches none of them does nothing.
  if (db.NPAIR == 0 && db.NSURF == 0) return;
  if (w == "FORCES") cont4_forces(t);
  else if (w == "INITIA") CELMN4P(t, t.ctrl.TTIME);
  else if (w == "WRTSUR") PRSUR4(t, flag);
  else if (w == "OUTDY1") cont4_outdy1(t, t.ctrl.DTIME, t.ctrl.TTIME);
  else if (w == "OUTDY2") cont4_outdy2(t, t.ctrl.DTIME);
  else if (w == "UPDLON") CUPDL4(t);
}

}  // namespace tarsk
