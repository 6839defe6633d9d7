// The model head of ".f17", its forming-limit curves, the step headers and the nodal
// records of a step, as tarsk writes them.
#include "driver/model_head.hpp"

#include <algorithm>
#include <ostream>

#include "driver/morvtojux.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/list_directed.hpp"

namespace morvtojux {

// Linear search in reading order, so the first curve with the given number wins if a later stage
// brings the same number again. The pointer refers into the curves vector, which RDFLC grows, so
// it must not be held across the reading of another stage. The result is null when no curve
// matches.
const FLC_REC* FLC_DB::SRCH_FLC(int id) const {
  for (const FLC_REC& c : curves)
    if (c.IDFLC == id) return &c;
  return nullptr;
}

// The first record of ".f17" cannot be read: the interruption, then what was wrong with it.
[[noreturn]] void head_interrupted(Morvtojux& m, const std::string& why) {
  const std::string message = "ERROR: " + why + ": the results file is cut or damaged";
  discard_stage_files(m);
  if (m.console != nullptr) {
    veldran::write_edit(*m.console, "/, /, 7X, '         *** Post Processing interrupted!!!', /");
    veldran::write_list(*m.console, message);
    m.console->flush();
  }
  throw veldran::FatalStop(message);
}

// Each curve takes three records: three integers, four reals, then the points. The reader must
// stand just after the index record that gave NFLC, because nothing here searches for the curves.
void RDFLC(Morvtojux& m) {
  veldran::RecordReader& r = m.f17;
  for (int k = 0; k < m.model.NFLC; ++k) {
    FLC_REC c;
    require_record(m, r, "forming-limit curve");
    require_size(m, r, 12, "forming-limit curve head");
    c.IDFLC = r.get_int();
    c.KFLC = r.get_int();
    c.NPFLC = r.get_int();
    require_record(m, r, "forming-limit curve parameters");
    require_size(m, r, 32, "forming-limit curve parameters");
    c.FMARG = r.get_real();
    c.FBETA = r.get_real();
    c.FLOWS = r.get_real();
    c.FTHIN = r.get_real();
    const double params[4] = {c.FMARG, c.FBETA, c.FLOWS, c.FTHIN};
    const auto curve = [&c] { return "a parameter of forming-limit curve " + std::to_string(c.IDFLC); };
    check_finite(m, r, params, 4, curve);
    // The count is checked before it sizes anything. A point is two reals, so 5 points need an
    // 80-byte record and 10 entries in PFLC.
    check_count(m, r, c.NPFLC, 16, "point count of a forming-limit curve");
    require_record(m, r, "forming-limit curve points");
    require_size(m, r, static_cast<std::size_t>(c.NPFLC) * 16, "forming-limit curve points");
    c.PFLC.resize(static_cast<std::size_t>(2 * c.NPFLC));
    r.get_reals(c.PFLC);
    check_finite(m, r, c.PFLC.data(), c.PFLC.size(),
                 [&c] { return "a point of forming-limit curve " + std::to_string(c.IDFLC); });
    m.flc.curves.push_back(std::move(c));
  }
}

void read_model_head(Morvtojux& m, const std::string& fname) {
  POST_MODEL& d = m.model;
  CONFIG_SECTION& nodal = m.config.NODAL;
  veldran::RecordReader& r = m.f17;
  // Starting from a fresh model drops the tables of the previous stage and the step layout found
  // for it, so the first step header of this stage decides the layout anew.
  d = POST_MODEL{};
  m.step = 0;

  // The first record is read directly, not through require_record, so that a damaged one ends in
  // head_interrupted while an empty file gets its own message.
  try {
    if (!r.next_record()) stop_run(m, "ERROR: file '" + r.name() + "' is empty: the head of the results is missing");
  } catch (const veldran::RecordError& e) {
    head_interrupted(m, e.what());
  }
  // Only a record that is too short counts as an interrupted head; one longer than 16 bytes is
  // stopped by require_size below.
  if (r.record_size() < 16)
    head_interrupted(m, "file '" + r.name() + "', record 1 holds " + std::to_string(r.record_size()) +
                            " bytes, 16 expected");
  require_size(m, r, 16, "head record");
  d.NDIME = r.get_int();
  d.NDOFN = r.get_int();
  d.LPRES = r.get_logical();
  d.NTEMP = r.get_int();
  if (d.NDIME != 2 && d.NDIME != 3) stop_at(m, r, "NDIME " + std::to_string(d.NDIME) + " is neither 2 nor 3");
  // READVA relies on both bounds: the upper one is the length of its rate buffer, and the lower
  // one keeps NDOFN - NDIME, the number of angular rates, from going negative.
  if (d.NDOFN < d.NDIME || d.NDOFN > 6)
    stop_at(m, r, "NDOFN " + std::to_string(d.NDOFN) + " outside " + std::to_string(d.NDIME) + "..6");
  if (d.NTEMP < 0 || d.NTEMP > 3) stop_at(m, r, "temperature count " + std::to_string(d.NTEMP) + " outside 0..3");

  require_record(m, r, "title record");
  // The title fills whatever follows the two counts, so only a minimum length can be required
  // here.
  if (r.record_size() < 8) stop_at(m, r, "title record shorter than its two counts");
  d.NPOIN = r.get_int();
  const int flag = r.get_int();
  const std::string title = r.get_text(r.remaining());
  d.TITLE = veldran::pad_text(title, 20);
  d.full_title = std::string(veldran::trim_right(title));
  // KANAL 1 means that each step carries a velocity and an acceleration record per node; with 2
  // the step has neither.
  d.KANAL = flag > 0 ? 1 : 2;
  // A node record is a 4-byte label and two sets of NDIME reals: 36 bytes in 2-D, 52 in 3-D. The
  // count is tested against the rest of the file before the tables below are sized by it.
  const std::size_t node_bytes = 4 + 16 * static_cast<std::size_t>(d.NDIME);
  check_count(m, r, d.NPOIN, static_cast<long long>(node_bytes) + 8, "node count");

  const int n = d.NPOIN, nd = d.NDIME;
  d.LABEL.assign(static_cast<std::size_t>(n), 0);
  d.file_labels.assign(static_cast<std::size_t>(n), 0);
  d.COORD.assign(nd, n);
  d.COORO.assign(nd, n);
  d.LWRIT.assign(static_cast<std::size_t>(n), 0);
  d.DISPL.assign(nd, n);
  d.COORC.assign(nd, n);
  if (d.NTEMP < 1) nodal.set("TEMPE", 0);
  if (nodal.on("TEMPE")) d.TEMPN.assign(d.NTEMP, n);

  for (int i = 1; i <= n; ++i) {
    require_record(m, r, "node record");
    require_size(m, r, node_bytes, "node record");
    const int label = r.get_int();
    // Tool T gets consecutive numbers in place of the file's labels; file_labels keeps the
    // originals, which the error messages use.
    d.LABEL[static_cast<std::size_t>(i - 1)] = m.config.TOOL == TOOL_T ? i : label;
    d.file_labels[static_cast<std::size_t>(i - 1)] = label;
    for (int j = 1; j <= nd; ++j) d.COORD(j, i) = r.get_real();
    for (int j = 1; j <= nd; ++j) d.COORO(j, i) = r.get_real();
    const auto coordinate = [label] { return "a coordinate of node " + std::to_string(label); };
    check_finite(m, r, d.COORD.col(i), static_cast<std::size_t>(nd), coordinate);
    check_finite(m, r, d.COORO.col(i), static_cast<std::size_t>(nd), coordinate);
  }
  // The difference runs over the raw storage of the tables, which works because all three are
  // sized NDIME by NPOIN. COORD 1.0 and COORO 1.5 give 0.5.
  if (nodal.on("IDISP")) {
    d.DISPI.assign(nd, n);
    for (std::size_t k = 0; k < d.DISPI.v.size(); ++k) d.DISPI.v[k] = d.COORO.v[k] - d.COORD.v[k];
  }

  require_record(m, r, "material count");
  require_size(m, r, 4, "material count");
  d.NMATS = r.get_int();
  check_count(m, r, d.NMATS, 0, "material count");
  require_record(m, r, "forming-limit indices");
  // The record holds one index per material followed by the curve count, so 3 materials make 16
  // bytes. This test ties NMATS to the real record length before IFLC is sized.
  require_size(m, r, 4 * (static_cast<std::size_t>(d.NMATS) + 1), "forming-limit indices");
  d.IFLC.resize(static_cast<std::size_t>(d.NMATS));
  r.get_ints(d.IFLC);
  d.NFLC = r.get_int();
  // The smallest curve is three records counted at 8 bytes each plus the 12-byte head and the 32
  // bytes of parameters, 68 in all. The points are left to the check in RDFLC.
  check_count(m, r, d.NFLC, 3 * 8 + 12 + 32, "forming-limit curve count");

  RDFLC(m);
  ELMDAT(m, fname);

  if (d.KANAL == 1) {
    if (nodal.on("VELOC")) d.VELON.assign(nd, n);
    if (nodal.on("ACCEL")) d.ACCEN.assign(nd, n);
  } else {
    for (const char* k : {"VELOC", "ACCEL", "ANGVE", "ANGAC"}) nodal.set(k, 0);
  }
  if (!d.LPRES) nodal.set("PRESS", 0);
  if (nodal.on("PRESS")) d.PRESN.assign(static_cast<std::size_t>(n), 0.0);
  // Rotations and their rates depend on the step layout, decided at the first step.
}

// Expected byte length of record i (from 0) of a step group of the given layout; 0 past
// the group's end.
std::size_t step_record_bytes(const POST_MODEL& d, bool ground, bool rot, long long i) {
  // The blocks follow the order in which READVA reads them, and the two must change together.
  // Subtracting each block passed turns i into an index within the next. With a ground record, 10
  // nodes in 2-D, no rotations, KANAL 1, one temperature and pressures, record 0 has 24 bytes, 1
  // to 10 have 16, 11 to 30 have 8 * NDOFN, 31 to 50 have 8, and 51 gives 0.
  const long long n = d.NPOIN;
  if (ground) {
    if (i == 0) return 24;
    --i;
  }
  if (i < n) return 8 * static_cast<std::size_t>(d.NDIME);
  i -= n;
  if (rot) {
    if (i < n) return d.NDIME == 2 ? 8 : 24;
    i -= n;
  }
  if (d.KANAL == 1 && i < 2 * n) return 8 * static_cast<std::size_t>(d.NDOFN);
  i -= d.KANAL == 1 ? 2 * n : 0;
  if (d.NTEMP > 0) {
    if (i < n) return 8 * static_cast<std::size_t>(d.NTEMP);
    i -= n;
  }
  if (d.LPRES && i < n) return 8;
  return 0;
}

void decide_step_layout(Morvtojux& m) {
  POST_MODEL& d = m.model;
  // A second reader on the same file looks ahead, so m.f17 stays on the step header and READVA can
  // then read the step normally.
  veldran::RecordReader probe(m.f17.name());
  for (std::int64_t k = 0; k < m.f17.record_number(); ++k) probe.next_record();
  // Candidates (ground, rotations): 0 (no, no), 1 (yes, no), 2 (no, yes), 3 (yes, yes).
  bool fits[4] = {true, true, true, true};
  long long count = 0;
  bool closed = false;  // the group ends at the next step header
  for (;;) {
    try {
      if (!probe.next_record()) break;
    } catch (const veldran::RecordError&) {
      if (!probe.cut_short()) throw;
      break;  // the file ends inside a record: a group cut short, as below
    }
    // A length of 13 marks a step header, since the records of every layout are multiples of 8
    // bytes long.
    if (probe.record_size() == 13) {
      closed = true;
      break;
    }
    // Bit 1 of c is the ground record and bit 2 the rotations. In 3-D, ground, displacement and
    // rotation records are all 24 bytes long, so often only the number of records tells the
    // layouts apart.
    for (int c = 0; c < 4; ++c)
      if (fits[c] && step_record_bytes(d, c & 1, c & 2, count) != probe.record_size()) fits[c] = false;
    ++count;
  }
  int chosen = -1;
  // The order of trial settles ties. For one node in 3-D without other data, two 24-byte records
  // fit both layout 1 and layout 2: NDOFN 6 tries 2, 3, 0, 1 and takes 2, while NDOFN 3 tries 0,
  // 1, 2, 3 and takes 1.
  const int preferred_rot = d.NDOFN > d.NDIME ? 2 : 0;
  for (int pass = 0; pass < 2 && chosen < 0; ++pass) {
    for (int c : {preferred_rot, preferred_rot + 1, 2 - preferred_rot, 3 - preferred_rot}) {
      if (!fits[c]) continue;
      const bool whole = step_record_bytes(d, c & 1, c & 2, count) == 0 &&
                         (count == 0 || step_record_bytes(d, c & 1, c & 2, count - 1) != 0);
      // First pass: the group holds exactly the layout's records; second: a group cut
      // short by the end of the file (the last step of a run still writing).
      if ((pass == 0 && whole) || (pass == 1 && !closed)) {
        chosen = c;
        break;
      }
    }
  }
  if (chosen < 0)
    stop_at(m, m.f17, "the records of the first step do not match the head of the file (" + std::to_string(count) +
                           " records for " + std::to_string(d.NPOIN) + " nodes)");
  d.GROUND = chosen & 1;
  d.ROTREC = chosen & 2;
  d.layout_known = true;
  d.NROT = d.ROTREC ? (d.NDIME == 2 ? 1 : 3) : 0;

  CONFIG_SECTION& nodal = m.config.NODAL;
  const int nrate = d.NDOFN - d.NDIME;
  // Angular rates need both rotation records and degrees of freedom beyond NDIME; EULER needs only
  // the records.
  if (d.NROT < 1 || nrate < 1) {
    if (d.NROT < 1) nodal.set("EULER", 0);
    nodal.set("ANGVE", 0);
    nodal.set("ANGAC", 0);
  }
  if (nodal.on("EULER")) d.EULEN.assign(d.NROT, d.NPOIN);
  if (d.KANAL == 1 && nodal.on("ANGVE")) d.ANGVN.assign(nrate, d.NPOIN);
  if (d.KANAL == 1 && nodal.on("ANGAC")) d.ANGAN.assign(nrate, d.NPOIN);
}

bool read_step_header(Morvtojux& m, int& step) {
  veldran::RecordReader& r = m.f17;
  if (!next_step_record(m, r, 13)) return false;
  require_size(m, r, 13, "step header");
  step = r.get_int();
  m.step = step;
  m.model.VSTEP = r.get_real();
  check_finite(m, r, &m.model.VSTEP, 1, [] { return std::string("the step's time or load value"); });
  m.model.KSTEP = r.get_text(1)[0];
  // This must come while m.f17 is still on the header, because the look-ahead starts from its
  // record number, and before READVA, which uses GROUND and NROT.
  if (!m.model.layout_known) decide_step_layout(m);
  return true;
}

// Reads the next record of a step; false (LEOF) at the end of the file.
bool step_record(Morvtojux& m, std::size_t bytes, const char* what) {
  if (!next_step_record(m, m.f17, bytes)) return false;
  require_size(m, m.f17, bytes, what);
  return true;
}

// Blocks that were not requested are still read record by record, since the file is sequential. On
// an early return the nodes not reached keep their earlier values.
void READVA(Morvtojux& m) {
  POST_MODEL& d = m.model;
  const CONFIG_SECTION& nodal = m.config.NODAL;
  veldran::RecordReader& r = m.f17;
  const int n = d.NPOIN, nd = d.NDIME;
  // The inner function builds the text only when a check fails, so naming the node costs nothing
  // for good values.
  const auto node = [&d](const char* what, int i) {
    return [&d, what, i] {
      return std::string(what) + " of node " + std::to_string(d.file_labels[static_cast<std::size_t>(i - 1)]);
    };
  };
  if (d.GROUND && !step_record(m, 24, "ground record")) return;
  for (int i = 1; i <= n; ++i) {
    if (!step_record(m, 8 * static_cast<std::size_t>(nd), "displacement record")) return;
    for (int j = 1; j <= nd; ++j) {
      double v = r.get_real();
      // An infinity is no displacement to bound: it is refused as NaN is.
      check_finite(m, r, &v, 1, node("a displacement", i));
      // Zero stays zero, 3e120 becomes 9.99e98 and -5e-120 becomes -9.99e-100. COORC is formed
      // from the bounded value, so it agrees with DISPL.
      v = bound_value(v, 9.99e98, 9.99e-100, true);
      d.DISPL(j, i) = v;
      d.COORC(j, i) = d.COORD(j, i) + v;
    }
  }
  if (d.NROT > 0) {
    // EULEN is sized only when EULER is on, so this flag also keeps the code from writing to an
    // empty table.
    const bool keep = nodal.on("EULER");
    for (int i = 1; i <= n; ++i) {
      if (!step_record(m, 8 * static_cast<std::size_t>(d.NROT), "rotation record")) return;
      if (!keep) continue;
      r.get_reals(std::span<double>(d.EULEN.col(i), static_cast<std::size_t>(d.NROT)));
      check_finite(m, r, d.EULEN.col(i), static_cast<std::size_t>(d.NROT), node("a rotation", i));
    }
  }
  if (d.KANAL == 1) {
    double buf[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    const int nrate = d.NDOFN - nd;
    const bool lin[2] = {nodal.on("VELOC"), nodal.on("ACCEL")};
    const bool ang[2] = {nodal.on("ANGVE"), nodal.on("ANGAC")};
    Table2<double>* lin_t[2] = {&d.VELON, &d.ACCEN};
    Table2<double>* ang_t[2] = {&d.ANGVN, &d.ANGAN};
    // All velocities come first, then all accelerations, not pairs per node.
    for (int kind = 0; kind < 2; ++kind) {
      for (int i = 1; i <= n; ++i) {
        if (!step_record(m, 8 * static_cast<std::size_t>(d.NDOFN), kind == 0 ? "velocity record" : "acceleration record"))
          return;
        r.get_reals(std::span<double>(buf, static_cast<std::size_t>(d.NDOFN)));
        // The whole record is checked if either part is wanted, so a NaN among the angular rates
        // stops the run even when only VELOC is on.
        if (lin[kind] || ang[kind])
          check_finite(m, r, buf, static_cast<std::size_t>(d.NDOFN),
                       node(kind == 0 ? "a velocity" : "an acceleration", i));
        // With NDIME 3 and NDOFN 6, the first three values go to the linear table and the last
        // three to the angular one.
        if (lin[kind]) std::copy(buf, buf + nd, lin_t[kind]->col(i));
        if (ang[kind] && nrate > 0) std::copy(buf + nd, buf + d.NDOFN, ang_t[kind]->col(i));
      }
    }
  }
  if (d.NTEMP > 0) {
    // TEMPN, like PRESN below, has storage only when its request is on.
    const bool keep = nodal.on("TEMPE");
    for (int i = 1; i <= n; ++i) {
      require_record(m, r, "temperature record");
      require_size(m, r, 8 * static_cast<std::size_t>(d.NTEMP), "temperature record");
      if (!keep) continue;
      r.get_reals(std::span<double>(d.TEMPN.col(i), static_cast<std::size_t>(d.NTEMP)));
      check_finite(m, r, d.TEMPN.col(i), static_cast<std::size_t>(d.NTEMP), node("a temperature", i));
    }
  }
  if (d.LPRES) {
    const bool keep = nodal.on("PRESS");
    for (int i = 1; i <= n; ++i) {
      require_record(m, r, "pressure record");
      require_size(m, r, 8, "pressure record");
      if (!keep) continue;
      d.PRESN[static_cast<std::size_t>(i - 1)] = r.get_real();
      check_finite(m, r, &d.PRESN[static_cast<std::size_t>(i - 1)], 1, node("the pressure", i));
    }
  }
}

}  // namespace morvtojux
