#include "input/file_manager.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/include_files.hpp"
#include "input/number_text.hpp"
#include "veldran/record_file.hpp"
#include "veldran/unit_table.hpp"

namespace tarsk {

namespace fs = std::filesystem;
using veldran::FileForm;
using veldran::OpenMode;

namespace {

std::string upper(std::string s) {
  UPCASE(s);
  return s;
}

// Opens a unit; an open failure stops the run with the file's name.
veldran::Unit& open_unit(C_INPUT& c, int unit, const std::string& path, FileForm form, OpenMode mode,
                         bool temporary = false) {
  try {
    if (unit == C_INPUT::LISTING_UNIT) c.listing = nullptr;
    if (unit == C_INPUT::LOG_UNIT) c.log = nullptr;
    if (unit == C_INPUT::REPORT_UNIT) c.report = nullptr;
    return c.units.open(unit, temporary ? fs::path() : fs::path(path), form, mode, temporary);
  } catch (const veldran::UnitError& e) {
    std::string msg = "OPENFI: CANNOT OPEN FILE ";
    msg.append(path);
    const std::string what = e.what();
    const std::size_t cause = what.rfind("): ");
    if (cause != std::string::npos) msg.append(": ").append(what.substr(cause + 3));
    RUNEND(c, msg);
  }
}

// A file rewritten from its start: replaced, or a nameless temporary file in a check run.
veldran::Unit& open_rewritten(C_INPUT& c, int unit, const std::string& path, FileForm form) {
  return open_unit(c, unit, path, form, OpenMode::replace, c.CHECK_RUN);
}

// A file continued at OPEN_POSITION ("APPEND" or "ASIS": from its start, cut at the first
// write), or a nameless temporary file in a check run.
veldran::Unit& open_continued(C_INPUT& c, int unit, const std::string& path, FileForm form) {
  if (c.CHECK_RUN) return open_unit(c, unit, path, form, OpenMode::replace, true);
  return open_unit(c, unit, path, form, c.OPEN_POSITION == "APPEND" ? OpenMode::append : OpenMode::open_or_create);
}

// Creates the working copy afresh and writes the expanded deck into it. Runs started together
// in one folder share the copy's fixed name; creating it exclusively keeps a run from writing
// into another run's copy. A copy found under the name belongs to such a run, which already
// holds its deck in memory, so it is removed and the creation tried again.
void write_work_copy(C_INPUT& c, const std::string& path, std::string_view text) {
  constexpr int kTries = 5;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    if (c.work_copy_seam) c.work_copy_seam(false);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) {
        std::error_code ec;
        fs::remove(path, ec);
        continue;
      }
      RUNEND(c, "OPENFI: CANNOT CREATE THE WORKING COPY " + c.WORK_COPY_NAME);
    }
    int err = 0;
    for (std::size_t done = 0; done < text.size() && err == 0;) {
      const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
      if (n > 0) {
        done += static_cast<std::size_t>(n);
      } else if (n < 0 && errno != EINTR) {
        err = errno;
      }
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) RUNEN2(c, "OPENFI: CANNOT WRITE THE WORKING COPY " + c.WORK_COPY_NAME + ": " + std::strerror(err));
    if (c.work_copy_seam) c.work_copy_seam(true);
    return;
  }
  RUNEND(c, "OPENFI: CANNOT CREATE THE WORKING COPY " + c.WORK_COPY_NAME + ": another run keeps replacing it");
}

void startup(C_INPUT& c) {
  if (c.WORK_COPY_NAME.empty()) c.WORK_COPY_NAME = "VELDRAN.dat";
  const std::string work = c.FILE_PREFIX + c.WORK_COPY_NAME;
  const std::string base = in_run_folder(c.FILE_PREFIX, rtrim_copy(c.BASE_NAME));
  // The log first, so that a data or include file that cannot be opened is reported in it.
  c.log = &open_unit(c, C_INPUT::LOG_UNIT, base + ".deb", FileForm::text, OpenMode::append).out();
  std::error_code ec;
  fs::remove(work, ec);
  // The run reads the deck it expanded, not whatever file carries the copy's name when it
  // comes to read: another run in the folder may have replaced the copy by then.
  std::ostringstream deck;
  GENFIL(c, in_run_folder(c.FILE_PREFIX, rtrim_copy(c.DATA_FILE_NAME)), deck, c.FILE_PREFIX);
  write_work_copy(c, work, deck.view());
  open_input_text(c, deck.view());
  // A resumed run replaces the listing only once its dump was accepted: until then the lines
  // wait in memory, so that a refused dump leaves the interrupted run's listing as it was.
  if (c.defer_listing) {
    c.deferred_listing_path = base + ".rsn";
    c.deferred_listing.str("");
    c.listing = &c.deferred_listing;
    return;
  }
  c.listing = &open_unit(c, C_INPUT::LISTING_UNIT, base + ".rsn", FileForm::text, OpenMode::replace).out();
}

void stress_history(C_INPUT& c, const OpenfiOptions& opt) {
  ++c.STRESS_UNIT;
  if (c.STRESS_UNIT > 40) {
    put_line(c, c.listing, "TOO many sets with required stresses Max=20");
    RUNEND(c, "TOO many sets with required stresses Max=20");
  }
  if (opt.allocated) *opt.allocated = c.STRESS_UNIT;
  open_continued(c, c.STRESS_UNIT, in_run_folder(c.FILE_PREFIX, rtrim_copy(c.BASE_NAME)) + ".p" + two_digits(c.STRESS_UNIT),
                 FileForm::record);
}

// Copies of the stage's result files are taken from what has been written so far.
void flush_result_units(C_INPUT& c) {
  for (int u = 11; u <= 90; ++u) {
    veldran::Unit* unit = c.units.find(u);
    if (unit != nullptr && unit->form() == FileForm::record) {
      try {
        unit->flush();
      } catch (const veldran::UnitError&) {
        RUNEN2(c, "");
      }
    }
  }
}

int copy_saved(const std::string& ext, const std::string& src, const std::string& dst) {
  if (ext == ".f16" || ext == ".f17") return COPY_FILE(src, dst);
  return IF_EXIST_COPY_FILE(src, dst);
}

void restart_dump(C_INPUT& c, const std::string& suffix, const OpenfiOptions& opt) {
  if (!opt.append || (*opt.append != 0 && *opt.append != 1))
    RUNEND(c, "OPENFI: internal error with file   ");
  const std::string base = rtrim_copy(c.BASE_NAME);
  c.RESTART_NAME = base + rtrim_copy(suffix);
  veldran::Unit& u = open_rewritten(c, 50, in_run_folder(c.FILE_PREFIX, c.RESTART_NAME), FileForm::record);
  try {
    u.records_out().begin().put_logical(*opt.append == 0).end();
  } catch (const std::exception&) {
    RUNEN2(c, "");
  }
  if (*opt.append == 1) {
    if (opt.status) *opt.status = 0;
    flush_result_units(c);
    for (const std::string& ext : saved_result_extensions()) {
      if (copy_saved(ext, in_run_folder(c.FILE_PREFIX, base + ext), in_run_folder(c.FILE_PREFIX, c.RESTART_NAME + ext)) != 0 && opt.status)
        *opt.status = -1;
    }
  }
}

// A result copy saved with a dump must hold whole records: the resumed run continues it, and a
// cut or mis-framed copy would become a file that no reader can follow past the cut. Every
// copy is checked before any is taken; a copy that is not there is not needed.
void check_result_copies(C_INPUT& c, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) continue;
    try {
      veldran::RecordReader r(path);
      while (r.next_record()) {
      }
    } catch (const veldran::RecordError& e) {
      RUNEN3(c, std::string("Damaged result copy, the run cannot resume: ") + e.what());
    }
  }
}

// A dump saves a copy of every result file the stage has open (they are opened when it starts),
// so a result file in the run's folder whose copy is not there lost it: the resumed run would
// continue that file from where the interrupted run left it, past the dump.
void check_copies_present(C_INPUT& c, const std::string& rsf, const std::string& target) {
  for (const std::string& ext : saved_result_extensions()) {
    const std::string copy = in_run_folder(c.FILE_PREFIX, rsf + ext);
    std::error_code ec;
    if (!fs::is_regular_file(copy, ec) && fs::exists(in_run_folder(c.FILE_PREFIX, target + ext), ec))
      RUNEN3(c, "Missing result copy, the run cannot resume: file '" + copy + "' is not there");
  }
}

// Puts back the result files saved with the dump RSF (record 0 of which said NO_COPIES) for
// the output base name BASE.
void restore_saved_results(C_INPUT& c, const std::string& rsf, bool no_copies, const std::string& base) {
  const int r = LFILE(rsf);
  const int n = std::max(r, static_cast<int>(rsf.size()) - 4);
  const bool same = base == rsf.substr(0, static_cast<std::size_t>(r));
  const std::string stage = rsf.substr(static_cast<std::size_t>(r), static_cast<std::size_t>(n - r));
  auto in_folder = [&](const std::string& n) { return in_run_folder(c.FILE_PREFIX, n); };
  if (no_copies) {
    if (same) return;
    const std::string src = rsf.substr(0, static_cast<std::size_t>(n));
    std::vector<std::string> sources;
    for (const std::string& ext : saved_result_extensions()) sources.push_back(in_folder(src + ext));
    check_result_copies(c, sources);
    for (const std::string& ext : saved_result_extensions()) copy_saved(ext, in_folder(src + ext), in_folder(base + stage + ext));
    return;
  }
  const std::string target = same ? rsf.substr(0, static_cast<std::size_t>(n)) : base + stage;
  check_copies_present(c, rsf, target);
  std::vector<std::string> sources;
  for (const std::string& ext : saved_result_extensions()) sources.push_back(in_folder(rsf + ext));
  sources.push_back(in_folder(rsf + ".f18"));
  check_result_copies(c, sources);
  for (const std::string& ext : saved_result_extensions()) {
    copy_saved(ext, in_folder(rsf + ext), in_folder(target + ext));
    if (ext == ".f17") IF_EXIST_COPY_FILE(in_folder(rsf + ".f18"), in_folder(target + ".f18"));
  }
}

void restart_read(C_INPUT& c, std::string& name, bool keep_copies) {
  // A dump that cannot be found or opened stops the run before it has written anything: the
  // stop adds no timing table.
  auto refuse = [&c](const std::string& why) {
    c.fatal_timing_report = nullptr;
    RUNEN3(c, why);
  };
  std::string rsf = rtrim_copy(name);
  if (upper(rsf).find(".RSF") != std::string::npos) {
    std::ifstream list(in_run_folder(c.FILE_PREFIX, rsf));
    if (!list) refuse("Unknown '" + rsf + "' file.");
    std::string line;
    if (!std::getline(list, line)) refuse("Bad name in '" + rsf + "' file.");
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = rtrim_copy(line);
    while (!line.empty() && line.front() == ' ') line.erase(0, 1);
    if (line.empty()) refuse("Bad name in '" + rsf + "' file.");
    rsf = line;
    name = rsf;
  }
  bool no_copies = false;
  try {
    veldran::Unit& u = c.units.open(51, in_run_folder(c.FILE_PREFIX, rsf), FileForm::record, OpenMode::must_exist);
    if (!u.records_in().next_record()) refuse("Bad first record in '" + rsf + "' file.");
    no_copies = u.records_in().get_logical();
  } catch (const veldran::UnitError&) {
    refuse("Unknown '" + rsf + "' file.");
  } catch (const veldran::RecordError&) {
    refuse("Bad first record in '" + rsf + "' file.");
  }
  if (keep_copies) {
    c.pending_copies = C_INPUT::PendingCopies{true, rsf, no_copies, rtrim_copy(c.BASE_NAME)};
    return;
  }
  restore_saved_results(c, rsf, no_copies, rtrim_copy(c.BASE_NAME));
}

void restart_list(C_INPUT& c, std::string& name) {
  const std::string list_name = rtrim_copy(name) + ".rsf";
  name.clear();
  std::ifstream list(in_run_folder(c.FILE_PREFIX, list_name));
  if (!list) return;
  std::string line;
  if (std::getline(list, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    name = rtrim_copy(line);
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
  }
  // A list without a name cannot say where to resume; starting a new problem instead would
  // delete the old run's files.
  if (name.empty()) RUNEN3(c, "Bad name in '" + list_name + "' file.");
}

}  // namespace

void OPEN_DEFERRED_LISTING(C_INPUT& c) {
  if (!c.defer_listing) return;
  c.defer_listing = false;
  std::ostream& out = open_unit(c, C_INPUT::LISTING_UNIT, c.deferred_listing_path, FileForm::text, OpenMode::replace).out();
  out << c.deferred_listing.str();
  c.deferred_listing.str("");
  c.listing = &out;
  if (!out) RUNEN2(c, "");
}

void RESTORE_RESULT_COPIES(C_INPUT& c) {
  if (!c.pending_copies.pending) return;
  const C_INPUT::PendingCopies p = c.pending_copies;
  c.pending_copies = {};
  restore_saved_results(c, p.rsf, p.no_copies, p.base);
}

const std::vector<std::string>& saved_result_extensions() {
  static const std::vector<std::string> exts = [] {
    std::vector<std::string> e = {".f16", ".f17", ".ctc", ".fc4", ".fw4"};
    for (int u = 11; u <= 15; ++u) e.push_back(".p" + std::to_string(u));
    for (int u = 19; u <= 40; ++u) e.push_back(".p" + std::to_string(u));
    e.push_back(".p70");
    e.push_back(".p42");
    e.push_back(".dbl");
    e.push_back(".vol");
    return e;
  }();
  return exts;
}

void close_unit(C_INPUT& c, int unit, bool remove) {
  if (unit == C_INPUT::LISTING_UNIT) c.listing = nullptr;
  if (unit == C_INPUT::LOG_UNIT) c.log = nullptr;
  if (unit == C_INPUT::REPORT_UNIT) c.report = nullptr;
  if (!c.units.is_open(unit)) return;
  try {
    c.units.close(unit, remove ? veldran::CloseAction::remove : veldran::CloseAction::as_opened);
  } catch (const veldran::UnitError& e) {
    RUNEN2(c, e.what());
  }
}

void DEFNAM(std::string& name, int nstra) {
  const std::string t = rtrim_copy(name);
  name = t.substr(0, static_cast<std::size_t>(LFILE(t))) + "_s" + std::to_string(nstra);
}

void OPENFI(C_INPUT& c, int unit, std::string_view name, const OpenfiOptions& opt) {
  std::string n(name);
  OPENFI(c, unit, n, opt);
}

void OPENFI(C_INPUT& c, int unit, std::string& name, const OpenfiOptions& opt) {
  c.OPEN_STATUS = c.CHECK_RUN ? "SCRATCH" : "UNKNOWN";
  c.OPEN_POSITION = opt.append && *opt.append == 1 ? "APPEND" : "ASIS";
  const std::string base = in_run_folder(c.FILE_PREFIX, rtrim_copy(c.BASE_NAME));
  const std::string caller = rtrim_copy(name);
  switch (unit) {
    case 2:
      open_rewritten(c, 2, base + ".tim", FileForm::text);
      return;
    case 5:
      startup(c);
      return;
    case 7: case 8: case 9: {
      static const char* const accel[] = {"accel.x", "accel.y", "accel.z"};
      open_unit(c, unit, c.FILE_PREFIX + accel[unit - 7], FileForm::text, OpenMode::must_exist);
      return;
    }
    case 10:
      open_rewritten(c, 10, in_run_folder(c.FILE_PREFIX, caller), FileForm::text);
      return;
    case 11: case 12: case 13: case 14: case 15: case 19: case 20: case 70:
      open_continued(c, unit, base + ".p" + std::to_string(unit), FileForm::record);
      return;
    case 16: case 17: case 18:
      c.STRESS_UNIT = 20;
      open_continued(c, unit, base + ".f" + std::to_string(unit), FileForm::record);
      return;
    case 21:
      stress_history(c, opt);
      return;
    case 41: open_continued(c, unit, base + ".ctc", FileForm::record); return;
    case 42: open_continued(c, unit, base + ".p42", FileForm::record); return;
    case 43: open_continued(c, unit, base + ".dbl", FileForm::record); return;
    case 44: open_continued(c, unit, base + ".fc4", FileForm::record); return;
    case 45: open_continued(c, unit, base + ".fw4", FileForm::record); return;
    case 46:
      open_rewritten(c, 46, in_run_folder(c.FILE_PREFIX, caller), FileForm::record);
      return;
    case 47: case 48: case 49:
      open_unit(c, unit, "", FileForm::record, OpenMode::replace, true);
      return;
    case 50:
      restart_dump(c, caller, opt);
      return;
    case 51:
      restart_read(c, name, opt.keep_copies);
      return;
    case 52: open_continued(c, unit, base + ".vol", FileForm::record); return;
    case 55:
      c.log = &open_unit(c, 55, base + ".deb", FileForm::text, OpenMode::append).out();
      return;
    case 57:
      open_unit(c, 57, in_run_folder(c.FILE_PREFIX, caller) + ".pai", FileForm::text, OpenMode::append);
      return;
    case 62: {
      veldran::Unit& u = c.CHECK_RUN ? open_unit(c, 62, base + ".rpt", FileForm::text, OpenMode::replace, true)
                                     : open_unit(c, 62, base + ".rpt", FileForm::text, OpenMode::append);
      c.report = &u.out();
      return;
    }
    case 63:
      restart_list(c, name);
      return;
    default:
      break;
  }
  if (unit >= 22 && unit <= 40) {
    put_line(c, c.listing, "OPENFI: tries to open file reserved for stresses" + fmt_i(unit, 4));
    RUNEND(c, "OPENFI: internal error with file   ");
  }
  if (unit >= 71 && unit <= 90) {
    try {
      c.units.open(unit, in_run_folder(c.FILE_PREFIX, caller), FileForm::record, OpenMode::must_exist);
      if (opt.status) *opt.status = 0;
    } catch (const veldran::UnitError&) {
      if (opt.status) {
        *opt.status = 1;
        return;
      }
      RUNEND(c, "OPENFI: CANNOT OPEN IMPORT FILE " + caller);
    }
    return;
  }
  open_unit(c, unit, base + caller, FileForm::text, OpenMode::open_or_create);
  put_line(c, c.listing, " unknown file " + fmt_i(unit, 3) + " OPEN ");
}

}  // namespace tarsk
