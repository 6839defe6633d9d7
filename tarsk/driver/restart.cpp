// Restart dump and resume: the framing of the restart file and its section order.
#include "driver/restart.hpp"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "input/c_input.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/file_manager.hpp"
#include "input/include_files.hpp"
#include "input/number_text.hpp"
#include "input/old_files.hpp"
#include "materials/mat_restart.hpp"
#include "output/export_files.hpp"
#include "run/kinc_db.hpp"
#include "run/lumped_mass.hpp"
#include "run/named_objects.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace {

// Section numbers of the dump layout that other modules write.
enum Section {
  kControl = 3, kRegistry = 4, kNodeSets = 5, kNodal = 7, kOutput = 8, kCurves = 9,
  kLoads = 17, kPseudoStatic = 22
};

void dump_other(Tarsk& t, int section, veldran::RecordWriter& w) {
  if (t.calls.dump_section) t.calls.dump_section(t, section, w);
}

void rest_other(Tarsk& t, int section, veldran::RecordReader& r) {
  if (t.calls.rest_section) t.calls.rest_section(t, section, r);
}

// The shell-face positions of the last force pass end the dump: the first contact step of a
// resumed run reads them before any force pass has rebuilt them.
bool shell_faces_on(const CTRL_DB& ctrl) { return ctrl.shell_face[0] || ctrl.shell_face[1]; }

bool contact_in_use(const CTRL_DB& ctrl) {
  for (const bool a : ctrl.contact_active)
    if (a) return true;
  return false;
}

// Every dump ends with a checksum record: the marker and the crc32 of every byte before the
// record. Its size with its two length words:
constexpr char kChecksumMarker[] = "CHKSUM";
constexpr std::uint64_t kChecksumPayload = 6 + 4;

// crc32 of the first BYTES bytes of IN (read from its start); false when they cannot be read.
bool crc_of_prefix(std::istream& in, std::uint64_t bytes, std::uint32_t& crc) {
  std::vector<char> buf(std::size_t{1} << 20);
  uLong sum = crc32(0L, Z_NULL, 0);
  in.clear();
  in.seekg(0);
  while (bytes > 0) {
    const std::size_t n = bytes < buf.size() ? static_cast<std::size_t>(bytes) : buf.size();
    if (!in.read(buf.data(), static_cast<std::streamsize>(n))) return false;
    sum = crc32(sum, reinterpret_cast<const Bytef*>(buf.data()), static_cast<uInt>(n));
    bytes -= n;
  }
  crc = static_cast<std::uint32_t>(sum);
  return true;
}

std::uint32_t le32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Appends the checksum record to the dump just written and flushed at PATH.
void write_checksum(C_INPUT& c, veldran::RecordWriter& w, const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::error_code ec;
  const std::uint64_t size = std::filesystem::file_size(path, ec);
  std::uint32_t crc = 0;
  if (!in || ec || !crc_of_prefix(in, size, crc)) RUNEN2(c, "");
  w.begin().put_text(kChecksumMarker, 6).put_int(static_cast<std::int32_t>(crc)).end();
  w.flush();
}

}  // namespace

std::uint64_t check_dump_checksum(C_INPUT& c, const std::filesystem::path& path, const std::string& name) {
  std::ifstream in(path, std::ios::binary);
  std::error_code ec;
  const std::uint64_t size = std::filesystem::file_size(path, ec);
  const auto damaged = [&](const std::string& what) {
    RUNEND(c, "RESTAR: damaged restart file " + name + ": " + what);
  };
  if (!in || ec) damaged("unreadable");
  // The records are walked by their length words up to the checksum record, which must end
  // the file: so a dump cut short, one with bytes appended and one of another build (without
  // the record) are told apart and each is refused.
  std::uint64_t at = 0;
  std::int64_t record = 0;
  for (;;) {
    if (at == size) damaged("it ends after record " + std::to_string(record) + " without its checksum record (cut short)");
    ++record;
    unsigned char head[4];
    if (size - at < 8) damaged("cut short inside record " + std::to_string(record));
    in.seekg(static_cast<std::streamoff>(at));
    if (!in.read(reinterpret_cast<char*>(head), 4)) damaged("unreadable");
    const std::uint64_t length = le32(head);
    if (length > size - at - 8) damaged("cut short inside record " + std::to_string(record) + " (or its length word is damaged)");
    unsigned char body[kChecksumPayload];
    if (length == kChecksumPayload) {
      if (!in.read(reinterpret_cast<char*>(body), static_cast<std::streamsize>(kChecksumPayload))) damaged("unreadable");
    } else {
      in.seekg(static_cast<std::streamoff>(at + 4 + length));
    }
    if (!in.read(reinterpret_cast<char*>(head), 4)) damaged("unreadable");
    if (le32(head) != length) damaged("the length words of record " + std::to_string(record) + " differ");
    const std::uint64_t next = at + 8 + length;
    if (length == kChecksumPayload && std::string(reinterpret_cast<const char*>(body), 6) == kChecksumMarker) {
      if (next != size) damaged(std::to_string(size - next) + " bytes after its checksum record");
      std::uint32_t crc = 0;
      if (!crc_of_prefix(in, at, crc)) damaged("unreadable");
      if (crc != le32(body + 6)) damaged("checksum mismatch");
      return at;
    }
    at = next;
  }
}

namespace {

std::string dump_suffix(int ndump) {
  std::string s = ".";
  s += static_cast<char>('0' + (ndump % 1000) / 100);
  s += static_cast<char>('0' + (ndump % 100) / 10);
  s += static_cast<char>('0' + ndump % 10);
  return s;
}

// What tells the model of a dump from any other: its counts, digests of its nodes (labels and
// coordinates as read) and of its elements' connectivity, and a digest of each record of the
// data file read up to the dump. A resume compares the data file it was given with the
// records' digests and the restored model with the rest.
struct ModelIdentity {
  std::int32_t npoin = 0, nsets = 0, nelem = 0, nmats = 0, nsecs = 0;
  std::uint32_t nodes = 0, elements = 0;
  std::vector<std::int32_t> records;
};
constexpr char kModelMarker[] = "MODEL ";
constexpr std::size_t kModelHead = 6 + 9 * 4;
// The state of the time loop that a resumed run takes on as the interrupted run left it, and
// the stop flag of a run that stopped at the dump (a dump of an earlier build ends before it).
constexpr char kStepsMarker[] = "STEPS ";
constexpr std::size_t kStepsRecord = 6 + 4 + 8 + 4 + 4;

uLong add_crc(uLong crc, const void* p, std::size_t n) {
  if (n == 0) return crc;  // crc32 of a null buffer would restart the sum
  return crc32(crc, static_cast<const Bytef*>(p), static_cast<uInt>(n));
}

std::int32_t record_crc(const std::string& record) {
  return static_cast<std::int32_t>(add_crc(crc32(0L, Z_NULL, 0), record.data(), record.size()));
}

ModelIdentity model_identity(Tarsk& t, std::size_t data_records) {
  ModelIdentity m;
  const NPO_DB& npo = t.npo;
  m.npoin = t.ctrl.NPOIN;
  uLong nodes = crc32(0L, Z_NULL, 0);
  nodes = add_crc(nodes, npo.LABEL.data(), npo.LABEL.size() * sizeof(int));
  nodes = add_crc(nodes, npo.COORIN.data(), npo.COORIN.size() * sizeof(double));
  m.nodes = static_cast<std::uint32_t>(nodes);
  uLong elements = crc32(0L, Z_NULL, 0);
  for (const ESET_ENTRY& e : t.esets.entries) {
    if (e.kind != KIND_ELEMENT_SET) continue;
    ++m.nsets;
    elements = add_crc(elements, e.name.data(), e.name.size());
    FArray<int> conn;
    if (t.calls.slnods == nullptr || !t.calls.slnods(t, e.name, conn) || !conn.allocated()) continue;
    m.nelem += conn.extent(2);
    elements = add_crc(elements, conn.data(), conn.size() * sizeof(int));
  }
  m.elements = static_cast<std::uint32_t>(elements);
  m.nmats = t.mat.NMATS;
  m.nsecs = t.mat.NSECS;
  const C_INPUT& c = t.c_input;
  const std::size_t n = std::min(data_records, c.input_records.size());
  m.records.reserve(n);
  for (std::size_t i = 0; i < n; ++i) m.records.push_back(record_crc(c.input_records[i]));
  return m;
}

void write_identity(Tarsk& t, veldran::RecordWriter& w, int stop) {
  const C_INPUT& c = t.c_input;
  const ModelIdentity m = model_identity(t, c.input_open ? c.input_pos : 0);
  w.begin().put_text(kModelMarker, 6).put_int(m.npoin).put_int(m.nsets).put_int(m.nelem).put_int(m.nmats);
  w.put_int(m.nsecs).put_int(static_cast<std::int32_t>(m.nodes)).put_int(static_cast<std::int32_t>(m.elements));
  w.put_int(static_cast<std::int32_t>(m.records.size())).put_int(0).end();
  w.begin().put_ints(m.records).end();
  w.begin().put_text(kStepsMarker, 6).put_int(t.explit.nstep).put_real(t.dyn.first_dt).put_int(t.dyn.state_checked);
  w.put_int(stop).end();
}

ModelIdentity read_identity(C_INPUT& c, veldran::RecordReader& r, const std::string& name) {
  ModelIdentity m;
  if (!r.next_record() || r.record_size() != kModelHead || r.get_text(6) != kModelMarker)
    RUNEND(c, "RESTAR: restart file " + name + " was not written by this build of tarsk (it has no model record)");
  m.npoin = r.get_int();
  m.nsets = r.get_int();
  m.nelem = r.get_int();
  m.nmats = r.get_int();
  m.nsecs = r.get_int();
  m.nodes = static_cast<std::uint32_t>(r.get_int());
  m.elements = static_cast<std::uint32_t>(r.get_int());
  const std::int32_t n = r.get_int();
  if (!r.next_record() || n < 0 || r.record_size() != 4 * static_cast<std::uint64_t>(n))
    r.fail("model record of a wrong size");
  m.records.resize(static_cast<std::size_t>(n));
  r.get_ints(m.records);
  return m;
}

// Whether the data file's strategies up to strategy ISTRA are END_STRATEGY commands only, as
// in the new-strategy file that runs on from a thickness-control stop: such a file carries
// none of the model, which is the dump's.
bool only_strategy_ends(const C_INPUT& c, int istra) {
  int seen = 0;
  for (const std::string& record : c.input_records) {
    if (seen >= istra) return true;
    std::string up = rtrim_copy(record);
    up.erase(0, up.find_first_not_of(" \t"));
    UPCASE(up);
    if (up.empty() || up[0] == '$') continue;
    if (up != "END_STRATEGY") return false;
    ++seen;
  }
  return seen >= istra;
}

// A dump is resumed only with the data file it was written from, up to the record the run had
// read: the first record that differs, or the end of a shorter file, stops the run.
void check_data_file(C_INPUT& c, const ModelIdentity& m, int istra, const std::string& name) {
  if (istra >= 1 && only_strategy_ends(c, istra)) return;
  const std::string head = "RESTAR: restart file " + name + " was written by another model: ";
  const std::size_t have = c.input_records.size();
  for (std::size_t i = 0; i < m.records.size(); ++i) {
    if (i >= have)
      RUNEND(c, head + "the data file " + c.DATA_FILE_NAME + " ends after " + std::to_string(have) +
                    " records, before the dump's position at record " + std::to_string(m.records.size()));
    if (record_crc(c.input_records[i]) != m.records[i]) RUNEND(c, head + record_position(c, i + 1) + " differs");
  }
}

// The restored model against the model record of its dump: a difference means a dump whose
// sections belong to another model than its record says.
void check_restored_model(Tarsk& t, const ModelIdentity& m, const std::string& name) {
  const ModelIdentity now = model_identity(t, 0);
  const auto differ = [&](const std::string& what, long long restored, long long recorded) {
    RUNEND(t.c_input, "RESTAR: restart file " + name + " does not match its model record: " + what + " " +
                          std::to_string(restored) + " restored, " + std::to_string(recorded) + " recorded");
  };
  if (now.npoin != m.npoin) differ("nodes", now.npoin, m.npoin);
  if (now.nsets != m.nsets) differ("element sets", now.nsets, m.nsets);
  if (now.nelem != m.nelem) differ("elements", now.nelem, m.nelem);
  if (now.nmats != m.nmats) differ("materials", now.nmats, m.nmats);
  if (now.nsecs != m.nsecs) differ("sections", now.nsecs, m.nsecs);
  if (now.nodes != m.nodes) differ("digest of the nodes' labels and coordinates", now.nodes, m.nodes);
  if (now.elements != m.elements) differ("digest of the elements' connectivity", now.elements, m.elements);
}

// Returns the stop flag of the run at the dump.
int read_steps(Tarsk& t, veldran::RecordReader& r) {
  if (!r.next_record() || (r.record_size() != kStepsRecord && r.record_size() != kStepsRecord - 4) ||
      r.get_text(6) != kStepsMarker)
    r.fail("time-loop record missing");
  const std::int32_t nstep = r.get_int();
  const double first_dt = r.get_real();
  const std::int32_t checked = r.get_int();
  const std::int32_t stop = r.record_size() == kStepsRecord ? r.get_int() : 0;
  if (nstep < 0 || nstep == INT_MAX || !(first_dt >= 0.0) || !std::isfinite(first_dt)) r.fail("time-loop record out of range");
  t.explit.nstep = nstep;
  t.dyn.first_dt = first_dt;
  t.dyn.state_checked = checked;
  return stop;
}

// What stopped the run at a dump, by its stop flag.
std::string stop_reason(int stop) {
  if (stop == -1) return "thickness control";
  if (stop == -2) return "pseudo-static stage not completed";
  if (stop == 1) return "divergence";
  return "stop flag " + std::to_string(stop);
}

}  // namespace

void DUMPIN(Tarsk& t, int& ndump, bool last, bool rsflg1, bool rsflg2, int stop) {
  C_INPUT& c = t.c_input;
  ++ndump;
  const std::string suffix = dump_suffix(ndump);
  const double cpu = TIMUSE(t.clock);
  int status = 0;
  OPENFI(c, 50, suffix, {.append = last ? 0 : 1, .status = &status});
  veldran::RecordWriter& w = c.units.at(50).records_out();
  try {
    w.begin().put_int(ndump).put_real(cpu).end();
    w.begin().put_logical(rsflg1).put_logical(rsflg2).end();
    dump_other(t, kControl, w);
    write_identity(t, w, stop);
    dump_other(t, kRegistry, w);
    dump_other(t, kNodeSets, w);
    DUMP_KINC(t, w);
    dump_other(t, kNodal, w);
    dump_other(t, kOutput, w);
    dump_other(t, kCurves, w);
    DUMP_MATE(c, t.mat, w);
    send_element_task(t, t.calls, "DUMPIN");
    w.begin().put_text("ENDSET", 6).end();
    DUMP_KC(t, w);
    DUMP_IFX(t, w);
    DUMP_CM(t, w);
    DUMP_SMS_DATA(t, w);
    dump_other(t, kLoads, w);
    DUMP_DAMP(t, w);
    if (contact_in_use(t.ctrl) && t.calls.contac) t.calls.contac(t, "DUMPIN");
    DUMP_EXP_DATA(t, w);
    w.begin().put_logical(t.ctrl.PSEUDO_STATIC).end();
    if (t.ctrl.PSEUDO_STATIC) dump_other(t, kPseudoStatic, w);
    if (shell_faces_on(t.ctrl)) {
      const NPO_DB& npo = t.npo;
      w.begin().put_reals(npo.NODAV1.storage()).put_reals(npo.NODAV2.storage()).end();
    }
    w.flush();
    write_checksum(c, w, c.units.at(50).path());
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
  close_unit(c, 50);
  if (status == -1) return;
  MANAGE_LAST_FILE_NAMES(c, 1);
  if (ndump - 2 >= 1) DEL_OLD_FILES(c, 3, dump_suffix(ndump - 2));
}

void REST_EL(Tarsk& t, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  for (;;) {
    if (!r.next_record()) RUNEND(c, "REST_EL: end of the restart file");
    const std::string marker = r.get_text(6);
    if (marker == "ENDSET") {
      send_element_task(t, t.calls, "LINKIN");
      return;
    }
    if (!r.next_record()) RUNEND(c, "REST_EL: end of the restart file");
    const std::string type = r.get_text(6);
    const std::string name = rtrim_copy(r.get_text(30));
    if (!r.next_record()) RUNEND(c, "REST_EL: end of the restart file");
    const int nelem = r.get_int();
    const int code = eltype_code(type);
    if (code == 0) {
      if (c.listing) *c.listing << " Unrecognizable element type " << type << '\n';
      RUNEN3(c, "REST_EL: NON-VALID ELEMNT TYPE READ AT RESTART");
    }
    // Every element's records follow in this file, at least its label (4 bytes) each.
    if (nelem < 0 || 4 * static_cast<std::uint64_t>(nelem) > r.bytes_left())
      RUNEND(c, "REST_EL: bad element count in the restart file");
    if (t.calls.elmdat == nullptr) RUNEND(c, "REST_EL: no reader for the element sets");
    t.calls.elmdat(t, "RESTAR", nelem, name, code);
  }
}

void position_after_strategies(Tarsk& t, int count) {
  C_INPUT& c = t.c_input;
  int seen = 0;
  std::string record;
  while (seen < count) {
    if (!read_record(c, record)) RUNEND(c, "RESTAR: end of the data file before the restored strategy");
    if (rtrim(record).empty()) continue;
    std::string up = record.substr(0, std::min<std::size_t>(record.size(), C_INPUT::CARD_LENGTH));
    UPCASE(up);
    if (up.find("STR") == std::string::npos) continue;
    step_back(c);
    LISTEN(c, "NOECHO");
    // Only the END_STRATEGY command ends a strategy (END_STRESSES and the like do not).
    if (c.NWORD >= 1 && c.WORDS[1] == "ENDSTRATEGY") ++seen;
  }
}

void RESTAR(Tarsk& t, int& ndump, bool& rsflg1, bool& rsflg2) {
  C_INPUT& c = t.c_input;
  const double t0 = t.start.CPUREF;
  std::string name = c.RSF_NAME;
  // The result files saved with the dump are put back only once the whole dump was read and
  // found to be this model's: a refused dump leaves every result file as it was.
  OPENFI(c, 51, name, {.keep_copies = true});
  c.RSF_NAME = name;
  const std::string shown = rtrim_copy(name);
  // Nothing is restored from a dump whose checksum does not match; the records end where the
  // checksum record begins.
  const std::uint64_t data_end = check_dump_checksum(c, c.units.at(51).path(), shown);
  veldran::RecordReader& r = c.units.at(51).records_in();
  ModelIdentity model;
  try {
    if (!r.next_record()) RUNEND(c, "RESTAR: end of the restart file");
    ndump = r.get_int();
    if (ndump < 0 || ndump == INT_MAX) r.fail("dump number out of range");
    const double td = r.get_real();
    if (!r.next_record()) RUNEND(c, "RESTAR: end of the restart file");
    rsflg1 = r.get_logical();
    rsflg2 = r.get_logical();
    rest_other(t, kControl, r);
    model = read_identity(c, r, shown);
    check_data_file(c, model, t.ctrl.ISTRA, shown);
    // A run that stopped at its dump did not go on: resumed with the data file that stopped it
    // the strategy would run past the stop, as that run never did. A new-strategy file, which
    // carries none of the model, runs on from it.
    const int stop = read_steps(t, r);
    if (stop != 0 && !(t.ctrl.ISTRA >= 1 && only_strategy_ends(c, t.ctrl.ISTRA)))
      RUNEND(c, "RESTAR: restart file " + shown + " was written where the run stopped (" + stop_reason(stop) +
                    "): it cannot be resumed with the data file " + c.DATA_FILE_NAME +
                    ", only a new strategy can run on from it");
    rest_other(t, kRegistry, r);
    rest_other(t, kNodeSets, r);
    REST_KINC(t, r);
    rest_other(t, kNodal, r);
    rest_other(t, kOutput, r);
    double& acc = t.clock.TIMES[19 - 1];
    double& mark = t.clock.TIMES[20 + 19 - 1];
    acc = acc + td - mark;
    mark = t0;
    t.start.CPUREF = t0 - acc;
    rest_other(t, kCurves, r);
    REST_MATE(c, t.mat, r);
    REST_EL(t, r);
    REST_KC(t, r);
    REST_IFX(t, r);
    REST_CM(t, r);
    REST_SMS_DATA(t, r);
    rest_other(t, kLoads, r);
    REST_DAMP(t, r);
    if (rtrim_copy(c.BASE_NAME) != rtrim_copy(c.RSF_NAME).substr(0, static_cast<std::size_t>(LFILE(c.RSF_NAME))))
      ndump = 0;
    DEFNAM(c.BASE_NAME, t.ctrl.ISTRA);
    const std::string base = rtrim_copy(c.BASE_NAME);
    c.ROOT_NAME = base.substr(0, static_cast<std::size_t>(LFILE(base)));
    c.STAGE_SUFFIX = base.substr(static_cast<std::size_t>(LFILE(base)));
    if (contact_in_use(t.ctrl) && t.calls.contac) t.calls.contac(t, "RESTAR");
    if (shell_faces_on(t.ctrl)) {
      t.npo.NODAV1.allocate(t.ctrl.NDIME, t.ctrl.NPOIN);
      t.npo.NODAV2.allocate(t.ctrl.NDIME, t.ctrl.NPOIN);
      t.npo.NAVCNT.allocate(t.ctrl.NPOIN);
    }
    REST_EXP_DATA(t, r);
    if (!r.next_record()) RUNEND(c, "RESTAR: end of the restart file");
    t.ctrl.PSEUDO_STATIC = r.get_logical();
    if (t.ctrl.PSEUDO_STATIC) rest_other(t, kPseudoStatic, r);
    if (shell_faces_on(t.ctrl)) {
      if (!r.next_record()) r.fail("shell-face positions missing");
      NPO_DB& npo = t.npo;
      if (r.record_size() != 8 * (npo.NODAV1.size() + npo.NODAV2.size())) r.fail("shell-face positions of a wrong size");
      r.get_reals(npo.NODAV1.storage());
      r.get_reals(npo.NODAV2.storage());
    }
    if (r.position() != data_end) r.fail("records after the last section");
  } catch (const veldran::RecordError& e) {
    RUNEND(c, std::string("RESTAR: damaged restart file: ") + e.what());
  }
  check_restored_model(t, model, shown);
  close_unit(c, 51);
  position_after_strategies(t, t.ctrl.ISTRA);
  // The copies are checked before the listing is replaced: a refused resume leaves it too.
  RESTORE_RESULT_COPIES(c);
  OPEN_DEFERRED_LISTING(c);
  MANAGE_LAST_FILE_NAMES(c, 2);
  const std::string line = "+ PROGRAM SUCCESFULLY RESTARTED";
  if (c.console) *c.console << line << '\n';
  if (c.log) {
    *c.log << line << '\n';
    if (!*c.log) RUNEN2(c, "ERROR WHILE WRITING \"DEB\" FILE.");
  }
}

}  // namespace tarsk
