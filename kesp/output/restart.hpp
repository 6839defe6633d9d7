#pragma once
// The restart record of a 3D solid or 2D run: the state after an increment and the lengths the
// output files had then, so that a later run of the same problem whose first title begins
// "START2" goes on from there with every output file continued as if never interrupted.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace kesp {

struct Kesp;
class PointRecords;

// Request not 0: saves the state into the problem's restart record (file table entry 3), four
// records rewritten from the start, the identity of the model and the checksum record. A position past 2147483647 bytes skips the save with a
// warning line in the listing and the log. Request 0: restores it, after checking the record
// against the model and the output files (a missing or unusable record, one of another or an
// edited model, or an output file shorter than saved, stops the run before any file is
// written: the run's output is held until then); then sets the problem file to its
// saved position, cuts the listing, log, post-processor results and curve files back to their
// saved lengths, advances the run position to the next increment (or load case) and writes
// the restart line.
void save_start_v3d_(Kesp& k, int request);

// The same for a 2D run: the record holds the 2D point, layer and material stores.
void save_start_v2d_(Kesp& k, int request);

// Before the run writes anything: when the problem file continues a saved MEC3D or MEC2D run
// (its class and first title read ahead), the checks of the restart record and of the output
// files that need no model. A refusal stops the run (exit 1) with its reason on the console,
// every file as it was; so nothing this run would write can hide a file cut short.
void check_restart_ahead(Kesp& k);

// Takes what identifies the model just read (its stores as read; the problem file's head end
// is taken by the head reader): the family's driver calls it once the model and the number of
// load cases are read, before it restores or starts the state. A save writes it into the
// record's identity record, a restore refuses a record whose identity differs.
void note_model_as_read(Kesp& k);

// The curve files (NCURV + 1 of them): their lengths into lengths (save), or each cut back to
// its entry of lengths (restore).
void arc_complemt_v3d_(Kesp& k, std::vector<std::int64_t>& lengths, bool save);

// One item of a restart record: count values of 32-bit integers or 64-bit reals.
struct RestartItem {
  enum Kind { int32, real64 } kind;
  void* data;
  std::uint64_t count;
  std::uint64_t bytes() const { return (kind == int32 ? 4 : 8) * count; }
};

// A point store as the run holds it, as items of a record: its counts (records, words,
// kinds, row words, then per kind its row words and patterns), per kind the words its rows
// keep, per kind its patterns, the tags and the rows. counts is the store of the first item.
void held_point_store_items(const PointRecords& p, std::vector<std::int32_t>& counts,
                            std::vector<RestartItem>& items);

// The largest part of a record: a longer one is written as continued parts, each framed by its
// length, negative when another part follows.
inline constexpr std::uint64_t kRestartPartBytes = 2147483647;

// Writes one framed record of items, in parts of at most part_bytes (streamed from the
// items' own arrays in large writes, never gathered whole); crc, when given, takes in every
// byte written. False when the stream failed.
bool write_restart_record(std::ostream& out, const std::vector<RestartItem>& items,
                          std::uint64_t part_bytes = kRestartPartBytes, std::uint32_t* crc = nullptr);

// The record that closes a restart file: the marker "CHKSUM" and the crc32 of every byte
// before it. False when the stream failed.
bool write_restart_checksum(std::ostream& out, std::uint32_t crc);

// What follows the records of a restart file read up to `after`: the checksum record, matching
// the bytes before it, and nothing after it. "" when so, else what is wrong (a file without
// it too). Reads the file from its start.
std::string check_restart_checksum(std::istream& in, std::uint64_t after);

// Where a record of a restart file lies: its first and past-last byte and its data length.
struct RestartSpan {
  std::uint64_t start = 0, end = 0;
  std::int64_t length = -1;
};

// Reads the records of a restart file in parts: scan() measures the record at the stream's
// position and checks its framing; begin() and read() take its bytes across its parts.
class RestartRecordReader {
 public:
  explicit RestartRecordReader(std::istream& in) : in_(in) {}
  // The record at the stream's position, the stream left after it; length -1 at a clean end
  // of file. why is "" when it is framed right, else what is wrong.
  RestartSpan scan(std::string& why);
  // Reads from the start of the record s.
  void begin(const RestartSpan& s);
  // The next n bytes of the record into p; false when it holds fewer.
  bool read(void* p, std::uint64_t n);
  // The items from the record, little-endian values into their places; false when it holds
  // fewer bytes.
  bool read_items(const std::vector<RestartItem>& items);
  // A point store written by held_point_store_items into p, which the model laid out; "" when
  // read, else what is wrong ("LONGITUD" when the record is shorter than its counts say or
  // they do not fit p: another model or another layout). p keeps its records' values only
  // when it is read whole.
  std::string read_held_point_store(PointRecords& p);
  // Bytes read from the record since begin().
  std::uint64_t consumed() const { return consumed_; }

 private:
  std::istream& in_;
  std::uint64_t part_left_ = 0;  // bytes left in the current part
  std::uint64_t consumed_ = 0;
  bool last_part_ = true;
  bool next_part();
};

}  // namespace kesp
