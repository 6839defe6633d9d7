/*
 * Saves the material and section database to a record file and rebuilds it from there. A counts
 * record comes first, then the materials with their curves, then the sections with their post
 * variables; writer and reader must agree on this order and on the fields of each record. The
 * reader compares record lengths with the counts before it fills the lists, and a mismatch ends
 * the run naming the record and file. Pointers are not written: a section carries its material
 * number, and the reader looks the material up again.
 */
#include "materials/mat_restart.hpp"

#include <algorithm>
#include <span>
#include <string>

#include "input/fatal_stops.hpp"
#include "materials/mat_db.hpp"
#include "materials/plastic.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace {

// Both text widths are part of the record layout: the reader derives expected record lengths from
// them, so changing one makes existing files unreadable.
constexpr std::size_t kCurveName = 30;
constexpr std::size_t kPostName = 15;

void write_section(const MAT_DBA& db, veldran::RecordWriter& w) {
  w.begin().put_int(static_cast<std::int32_t>(db.mats.size()))
      .put_int(static_cast<std::int32_t>(db.sects.size())).end();
  for (const auto& mp : db.mats) write_material_record(w, *mp, true);
  for (const auto& sp : db.sects) write_section_record(w, *sp);
}

[[noreturn]] void damaged(C_INPUT& c, const veldran::RecordReader& r, std::string_view routine,
                          const std::string& what) {
  RUNEND(c, std::string(routine) + ": " + what + " in record " + std::to_string(r.record_number()) + " of " +
                r.name());
}

// The counts already read promise another record, so the end of the file here means a damaged
// file.
void next(C_INPUT& c, veldran::RecordReader& r, std::string_view routine) {
  if (!r.next_record()) damaged(c, r, routine, "end of file");
}

// A count read from the file: non-negative.
int count(C_INPUT& c, veldran::RecordReader& r, std::string_view routine, std::int32_t n, const char* what) {
  if (n < 0) damaged(c, r, routine, std::string("negative ") + what);
  return n;
}

// The families read a section's properties by fixed positions for its type (and, for SHELL4,
// its form), and the material of every type but SHELL3 and SOLID: the lists must be at least as
// long as the section readers make them.
bool properties_fit(const SECT_RECORD& s) {
  const int ni = s.IPROP.size(), nr = s.RPROP.size();
  const bool bound = s.MATNO >= 0;
  switch (s.SECTYP) {
    case SECTYP_TRUSS: return bound && ni >= 2 && nr >= 2;
    case SECTYP_SPOT: return bound && ni >= 6 && nr >= 8;
    case SECTYP_BEAM: return bound && ni >= 1 && nr >= 17;
    // The required length grows with IPROP(1): 3 layers need 15 reals. The max keeps a negative
    // count from lowering the requirement below 12; the count itself is checked later in
    // read_section_record.
    case SECTYP_SHELL2: return bound && ni >= 4 && nr >= 12 + std::max(s.IPROP(1), 0);
    case SECTYP_SHELL3: return ni >= 4 && nr >= 26;
    case SECTYP_SHELL4: {
      // Indexed by SECFORM, hence the range test on it earlier in the same condition.
      static constexpr int kNeed[6] = {11, 11, 11, 14, 19, 40};
      return bound && ni >= 2 && s.SECFORM >= 0 && s.SECFORM <= 5 && nr >= kNeed[s.SECFORM];
    }
    default: return true;
  }
}

void read_section(C_INPUT& c, MAT_DBA& db, veldran::RecordReader& r) {
  next(c, r, "REST_MATE");
  if (r.record_size() != 8) damaged(c, r, "REST_MATE", "bad counts record");
  const int nmats = count(c, r, "REST_MATE", r.get_int(), "material count");
  const int nsecs = count(c, r, "REST_MATE", r.get_int(), "section count");
  // The old records go before the new ones are read, so pointers to former materials or sections
  // held elsewhere become invalid with this call.
  db.mats.clear();
  for (int im = 0; im < nmats; ++im) ADD_MAT(db, read_material_record(c, r, true, "REST_MATE"));
  rebuild_mat_index(db);
  db.sects.clear();
  for (int is = 0; is < nsecs; ++is) {
    auto s = read_section_record(c, r, "REST_MATE");
    // A negative number means a section without a material, whose MAT stays null. Otherwise the
    // material must be among those just read, which is why materials precede sections in the file.
    if (s->MATNO >= 0) {
      MAT_RECORD* m = nullptr;
      if (!MAT_SEARCH(db, s->MATNO, m)) damaged(c, r, "REST_MATE", "section material not found");
      s->MAT = m;
    }
    ADD_SECT(db, std::move(s));
  }
  rebuild_sect_index(db);
}

}  // namespace

// The head holds 14 integers: number, type, MTYPE(1..8) and four sizes. The reader stores these
// sizes in MTYPE(9..12), so after a restart those codes equal the real list lengths. Each curve
// then takes two records, a head and its points.
void write_material_record(veldran::RecordWriter& w, const MAT_RECORD& m, bool curve_names) {
  w.begin().put_int(m.MATNO).put_int(m.MATYPE);
  // The list sizes are written as the lists hold them, so the reader can check them.
  const int ncur = std::min<int>(m.MTYPE(12), static_cast<int>(m.curves.size()));
  for (int i = 1; i <= 8; ++i) w.put_int(m.MTYPE(i));
  w.put_int(m.PROPE.size()).put_int(m.PROPP.size()).put_int(m.PROPT.size()).put_int(ncur);
  w.end();
  w.begin().put_reals(m.PROPE.v).put_reals(m.PROPP.v).put_reals(m.PROPT.v).end();
  for (int k = 0; k < ncur; ++k) {
    const MAT_CURVE& cur = m.curves[static_cast<std::size_t>(k)];
    w.begin().put_int(cur.NUMPTS);
    if (curve_names) w.put_text(cur.NAME, kCurveName);
    w.end();
    w.begin().put_reals(cur.POINTS).end();
  }
}

// Counts are taken from the lists and not from NIPROP, NRPROP and NPOST, so the head agrees with
// what follows even if those members differ.
void write_section_record(veldran::RecordWriter& w, const SECT_RECORD& s) {
  w.begin().put_int(s.SECNO).put_int(s.SECTYP).put_int(s.MATNO).put_int(s.IPROP.size())
      .put_int(s.RPROP.size()).put_int(s.SECFORM).put_int(static_cast<std::int32_t>(s.post.size()))
      .put_int(s.NPVAL).end();
  w.begin().put_ints(s.IPROP.v).put_reals(s.RPROP.v).end();
  for (const POST_VAR& p : s.post) {
    w.begin().put_int(p.KIND).put_int(p.DIM);
    for (const std::string& n : p.NAMES) w.put_text(n, kPostName);
    w.end();
  }
}

// The flag curve_names must be the one used for writing: a curve head has 34 bytes with the name
// and 4 without, and the other length is refused. Read failures thrown by the record reader pass
// through to the caller.
std::unique_ptr<MAT_RECORD> read_material_record(C_INPUT& c, veldran::RecordReader& r, bool curve_names,
                                                 std::string_view routine) {
  auto m = INI_MAT();
  next(c, r, routine);
  if (r.record_size() != 14 * 4) damaged(c, r, routine, "bad material head");
  m->MATNO = r.get_int();
  m->MATYPE = r.get_int();
  for (int i = 1; i <= 12; ++i) m->MTYPE(i) = r.get_int();
  // Negative sizes must be stopped before the sum below, where the cast to an unsigned type would
  // turn them into huge numbers.
  for (int i = 9; i <= 12; ++i) count(c, r, routine, m->MTYPE(i), "property size");
  next(c, r, routine);
  const std::size_t n = static_cast<std::size_t>(m->MTYPE(9)) + static_cast<std::size_t>(m->MTYPE(10)) +
                        static_cast<std::size_t>(m->MTYPE(11));
  // Comparing with the record length before alloc also keeps a damaged count from asking for a
  // huge amount of memory.
  if (r.record_size() != 8 * n) damaged(c, r, routine, "property sizes do not match the record");
  m->PROPE.alloc(m->MTYPE(9));
  m->PROPP.alloc(m->MTYPE(10));
  m->PROPT.alloc(m->MTYPE(11));
  r.get_reals(m->PROPE.v);
  r.get_reals(m->PROPP.v);
  r.get_reals(m->PROPT.v);
  // The point updates of types 1 and 5 read the plastic properties by fixed positions when the
  // yield code is above elastic: a damaged code must not send them past an elastic material's.
  if (m->MATYPE == 1 || m->MATYPE == 5) {
    const int yield = m->MTYPE(3);
    const int top = m->MATYPE == 1 ? YIELD_BBC03 : YIELD_HILL48;
    const int nplastic = m->MATYPE == 1 ? 27 : 29;
    // An elastic code passes with any number of plastic properties; a plastic one needs exactly 27
    // for type 1 or 29 for type 5.
    if (yield < 0 || yield > top || (yield > YIELD_ELASTI && m->PROPP.size() != nplastic))
      damaged(c, r, routine, "yield code does not match the plastic properties");
  }
  for (int k = 0; k < m->MTYPE(12); ++k) {
    MAT_CURVE cur;
    next(c, r, routine);
    if (r.record_size() != 4 + (curve_names ? kCurveName : 0)) damaged(c, r, routine, "bad curve head");
    cur.NUMPTS = r.get_int();
    if (curve_names) cur.NAME = rtrim_blanks(r.get_text(kCurveName));
    // INTE_CR reads the point after the current one, so a curve needs at least one full interval.
    if (cur.NUMPTS < 2) damaged(c, r, routine, "curve of fewer than two points");
    next(c, r, routine);
    // Three reals of 8 bytes per point: abscissa, value and slope. The slopes come from the file
    // and are not computed again here.
    if (r.record_size() != 24 * static_cast<std::size_t>(cur.NUMPTS))
      damaged(c, r, routine, "curve size does not match the record");
    cur.POINTS.resize(3 * static_cast<std::size_t>(cur.NUMPTS));
    r.get_reals(cur.POINTS);
    ADD_CUR(*m, std::move(cur));
  }
  return m;
}

// Returns the section with MAT still null; linking it to its material is left to the caller, as
// read_section does.
std::unique_ptr<SECT_RECORD> read_section_record(C_INPUT& c, veldran::RecordReader& r, std::string_view routine) {
  auto s = INI_SECT();
  next(c, r, routine);
  if (r.record_size() != 8 * 4) damaged(c, r, routine, "bad section head");
  s->SECNO = r.get_int();
  s->SECTYP = r.get_int();
  s->MATNO = r.get_int();
  s->NIPROP = count(c, r, routine, r.get_int(), "integer property size");
  s->NRPROP = count(c, r, routine, r.get_int(), "real property size");
  s->SECFORM = r.get_int();
  s->NPOST = count(c, r, routine, r.get_int(), "post-variable count");
  s->NPVAL = r.get_int();
  next(c, r, routine);
  // For a beam, with 1 integer and 17 reals, the record must have 4 + 136 = 140 bytes.
  if (r.record_size() != 4 * static_cast<std::size_t>(s->NIPROP) + 8 * static_cast<std::size_t>(s->NRPROP))
    damaged(c, r, routine, "property sizes do not match the record");
  s->IPROP.alloc(s->NIPROP);
  s->RPROP.alloc(s->NRPROP);
  r.get_ints(std::span<std::int32_t>(s->IPROP.v.data(), s->IPROP.v.size()));
  r.get_reals(s->RPROP.v);
  // This check needs the filled lists and has to come before IPROP(1) is used as a layer count.
  if (!properties_fit(*s)) damaged(c, r, routine, "section properties do not fit its type");
  // The shell families take their layer rules by the layer count (IPROP(1)): at most five
  // layers for SHELL4, seven for SHELL2, as the section readers allow.
  if (s->SECTYP == SECTYP_SHELL4 || s->SECTYP == SECTYP_SHELL2) {
    const int nlayr = s->IPROP.size() >= 1 ? s->IPROP(1) : 1;
    if (nlayr < 1 || nlayr > (s->SECTYP == SECTYP_SHELL4 ? 5 : 7)) damaged(c, r, routine, "layer count out of range");
  }
  for (int k = 0; k < s->NPOST; ++k) {
    next(c, r, routine);
    // Two integers and seven names of 15 characters make 113 bytes.
    if (r.record_size() != 8 + 7 * kPostName) damaged(c, r, routine, "bad post variable");
    POST_VAR p;
    p.KIND = r.get_int();
    p.DIM = r.get_int();
    for (std::string& nm : p.NAMES) nm = rtrim_blanks(r.get_text(kPostName));
    s->post.push_back(std::move(p));
  }
  return s;
}

// A failed write raises RecordError, which is turned here into a stop of the run through RUNEN2.
void DUMP_MATE(C_INPUT& c, const MAT_DBA& db, veldran::RecordWriter& out) {
  try {
    write_section(db, out);
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

// Layout faults end the run inside read_section; this handler covers errors raised by the record
// reader itself and passes on their text.
void REST_MATE(C_INPUT& c, MAT_DBA& db, veldran::RecordReader& in) {
  try {
    read_section(c, db, in);
  } catch (const veldran::RecordError& e) {
    RUNEND(c, std::string("REST_MATE: ") + e.what());
  }
}

}  // namespace tarsk
