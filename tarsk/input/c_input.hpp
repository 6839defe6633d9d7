#pragma once
// State of the command reader and of the file manager of a run: the command in hand (words,
// numbers, labels by slot), the working copy of the data file, the fixed text units (listing,
// log, report) and the file names of the run.
//
// Slot arrays are indexed from 1 as the commands count them: WORDS[1] .. WORDS[60]; index 0 is
// never used. LABELS[1] .. LABELS[7] likewise.
#include <array>
#include <cstddef>
#include <fstream>
#include <functional>
#include <iosfwd>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "veldran/unit_table.hpp"

namespace tarsk {

// The numbers of a command by slot, 0 .. 60. Every access through [] counts as a read of the
// slot by a reader; the command reader writes through V and clears the marks, so that numbers
// no reader looked at draw a warning.
struct SlotNumbers {
  static constexpr std::size_t N = 61;
  std::array<double, N> v{};
  mutable std::array<bool, N> read{};
  double& operator[](std::size_t k) {
    read[k] = true;
    return v[k];
  }
  const double& operator[](std::size_t k) const {
    read[k] = true;
    return v[k];
  }
  void fill(double x) {
    v.fill(x);
    read.fill(false);
  }
  static constexpr std::size_t size() { return N; }
};

struct C_INPUT {
  static constexpr int MAX_SLOTS = 60;    // slots of a command
  static constexpr int MAX_LABELS = 7;    // quoted labels in one command
  static constexpr int CARD_LENGTH = 88;  // characters of a record that are read
  static constexpr int WORD_LENGTH = 128;
  static constexpr int LABEL_LENGTH = 30;

  static constexpr int LISTING_UNIT = 3;
  static constexpr int INPUT_UNIT = 4;
  static constexpr int LOG_UNIT = 55;
  static constexpr int REPORT_UNIT = 62;

  // ---- the command in hand ------------------------------------------------------------
  std::string CARD = std::string(CARD_LENGTH, ' ');  // last record read, blank-padded to 88
  std::array<std::string, MAX_SLOTS + 1> WORDS{};    // upper-cased, no '_', "" when blank
  SlotNumbers PARAM;                                 // 0.0 when blank; -k for LABELS[k]
  std::array<std::string, MAX_LABELS + 1> LABELS{};  // as written, cut to 30, trailing blanks off
  // Each slot's token as written: its number's, or its word's when it has no number.
  std::array<std::string, MAX_SLOTS + 1> TYPED{};
  int NWORD = 0;
  int NPARA = 0;
  int NITEM = 0;
  int NLABEL = 0;  // labels of the current command (LABELS[1..NLABEL] are valid)
  // Words of the command that a reader took (by keyword, or as a keyword's value), and
  // whether any reader looked for a keyword in it: words of a looked-up command that no one
  // took, and numbers without a word that no one read (PARAM's marks), draw a warning when
  // the next command is read.
  mutable std::array<bool, MAX_SLOTS + 1> TAKEN{};
  mutable bool LOOKED_UP = false;
  bool ECHO_ON = false;
  bool KEEP_COMMAND = false;

  // ---- the working copy of the data file, open on INPUT_UNIT ---------------------------
  // Held as its records; input_pos is the index of the next record to read.
  bool input_open = false;
  std::vector<std::string> input_records;
  std::size_t input_pos = 0;
  // Where each record of the working copy comes from (data file or include file, and its
  // line), when the copy was made by GENFIL; empty otherwise.
  struct RecordOrigin {
    int file = 0;  // index into origin_files
    int line = 0;  // from 1
  };
  std::vector<std::string> origin_files;
  std::vector<RecordOrigin> input_origins;
  std::size_t command_record = 0;  // record (from 1) that ended the command in hand; 0: none

  // ---- units of the run -----------------------------------------------------------------
  // Every file of the run is opened on this table by OPENFI (file_manager.hpp).
  veldran::UnitTable units;
  // The fixed text units: each points to the stream of its open unit, or is null while the
  // unit is not open (writes to a closed unit are dropped). Tests may point them at string
  // streams.
  std::ostream* listing = nullptr;  // LISTING_UNIT, output listing ".rsn"
  std::ostream* log = nullptr;      // LOG_UNIT, log ".deb"
  std::ostream* report = nullptr;   // REPORT_UNIT, report ".rpt"
  std::ostream* console = &std::cout;
  // A resumed run keeps its listing lines here until the dump is accepted (file_manager.hpp).
  bool defer_listing = false;
  std::ostringstream deferred_listing;
  std::string deferred_listing_path;
  // Streams opened outside the unit table by their owners (the report of a run).
  std::ofstream listing_file, log_file, report_file;

  // ---- file names of the run -----------------------------------------------------------
  std::string FILE_PREFIX = "./";
  std::string BASE_NAME;
  std::string ROOT_NAME;
  std::string STAGE_SUFFIX;
  std::string DATA_FILE_NAME;
  std::string WORK_COPY_NAME;  // working copy of the data file; deleted by every stop
  std::string RESTART_NAME;
  std::string RSF_NAME;
  // The result files saved with the dump being resumed, put back only once it was accepted.
  struct PendingCopies {
    bool pending = false;
    std::string rsf;         // the dump's name
    bool no_copies = false;  // its first record: an end-of-strategy dump, saved with no copies
    std::string base;        // the output base name the copies go to
  };
  PendingCopies pending_copies;
  std::string OPEN_STATUS = "UNKNOWN";
  std::string OPEN_POSITION = "ASIS";
  int STRESS_UNIT = 20;
  bool CHECK_RUN = false;

  // Called by RUNEN3 after the working copy is gone: the run-timing owner stops the total
  // timer and writes the timing table here. Empty until the start-up installs it.
  std::function<void()> fatal_timing_report;

  // Test seam of the start-up: called just before the working copy is created (false) and
  // after it is written and closed (true). Empty in a run.
  std::function<void(bool written)> work_copy_seam;
};

}  // namespace tarsk
