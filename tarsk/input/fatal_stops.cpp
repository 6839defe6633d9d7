#include "input/fatal_stops.hpp"

#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

#include "input/command_reader.hpp"
#include "input/number_text.hpp"
#include "veldran/fatal_stop.hpp"

namespace tarsk {

namespace {

const char* const kBanner = "* * * AN ERROR HAS BEEN DETECTED * * *";

std::string stars_line() {
  std::string s(5, ' ');
  for (int i = 0; i < 34; ++i) s += "* ";
  return s;
}

// Writes a line and reports whether the stream is still good.
bool try_line(std::ostream& os, std::string_view line) {
  os << line << '\n';
  return static_cast<bool>(os);
}

// Closes a unit on the way out of a stop; a failure here changes nothing any more.
void close_quietly(C_INPUT& c, int unit) {
  if (unit == C_INPUT::LISTING_UNIT) {
    c.listing = nullptr;
    if (c.listing_file.is_open()) c.listing_file.close();
  }
  if (unit == C_INPUT::LOG_UNIT) {
    c.log = nullptr;
    if (c.log_file.is_open()) c.log_file.close();
  }
  try {
    if (c.units.is_open(unit)) c.units.close(unit, veldran::CloseAction::keep);
  } catch (const std::exception&) {
  }
}

// "cannot write unit 55 ('run.deb'): No space left on device" for the first unit of the
// table whose writes failed; "" when none did.
std::string failed_unit_text(C_INPUT& c) {
  try {
    c.units.check_writes();
  } catch (const veldran::UnitError& e) {
    return e.what();
  }
  return "";
}

}  // namespace

void put_line(C_INPUT& c, std::ostream* unit, std::string_view line) {
  if (unit == nullptr) return;
  *unit << line << '\n';
  if (!*unit) RUNEN2(c, "");
}

void delete_work_copy(C_INPUT& c) {
  c.input_open = false;
  c.input_records.clear();
  c.input_pos = 0;
  if (!c.WORK_COPY_NAME.empty()) {
    // The copy under the name may be another run's in the same folder; that run holds its deck
    // in memory and writes its copy through its own open file, so removing the name is harmless.
    std::error_code ec;
    std::filesystem::remove(c.FILE_PREFIX + c.WORK_COPY_NAME, ec);
  }
}

void RUNEND(C_INPUT& c, std::string_view message) {
  // The console says why the run stops and which record was being read; the log holds the
  // whole block.
  if (c.console != nullptr) {
    *c.console << kBanner << '\n' << ' ' << rtrim_copy(message) << '\n';
    const std::string where = last_record_position(c);
    if (!where.empty()) *c.console << " LAST RECORD READ: " << where << ": " << rtrim_copy(c.CARD) << '\n';
    c.console->flush();
  }
  // Before the log is open (early start-up) the block goes to the console, so that the
  // message is not lost.
  std::ostream& out = c.log != nullptr ? *c.log : *c.console;
  bool ok = true;
  auto line = [&](std::string_view s) {
    if (ok) ok = try_line(out, s);
  };
  line("");
  line("");
  line(stars_line());
  line("");
  line(std::string(25, ' ') + "AN ERROR HAS BEEN DETECTED:");
  line("");
  line(" " + rtrim_copy(message));
  line("     LAST CARD READ : ");
  line(rtrim_copy(c.CARD));
  line("");
  line(stars_line());
  line("     Number of words: " + fmt_i(c.NWORD, 2) + "  Number of pars :" + fmt_i(c.NPARA, 2));
  const int nitem = c.NITEM < 0 ? 0 : (c.NITEM > C_INPUT::MAX_SLOTS ? C_INPUT::MAX_SLOTS : c.NITEM);
  for (int k = 1; k <= nitem; ++k)
    line("     " + rtrim_copy(c.WORDS[k]) + " = " + fmt_e(c.PARAM.v[static_cast<std::size_t>(k)], 20, 10));
  if (ok) out.flush();
  if (!ok || !out) RUNEN2(c, "");
  delete_work_copy(c);
  *c.console << "* * * See detailes in *.deb file * * *" << std::endl;
  throw veldran::FatalStop(rtrim_copy(message));
}

void RUNEN2(C_INPUT& c, std::string_view message) {
  std::string msg = rtrim_copy(message);
  // Without a message of the caller, the first unit whose writes failed names the file and
  // the cause.
  if (msg.empty()) msg = failed_unit_text(c);
  const char* const block[] = {"", "", "  AN ERROR HAS BEEN DETECTED:",
                               "  FAILED WRITTING, THE DISK IS POSSIBLY FULL.", "",
                               "  PLEASE, CHECK AND FREE DISK SPACE BEFORE CONTINUING.", ""};
  // The console always says why the run stops: the log may be the file that failed.
  if (c.console != nullptr) {
    for (const char* l : block) *c.console << l << '\n';
    if (!msg.empty()) *c.console << msg << '\n';
    c.console->flush();
  }
  delete_work_copy(c);
  for (std::ostream* unit : {c.report, c.log}) {
    if (unit == nullptr) continue;
    unit->clear();
    for (const char* l : block) *unit << l << '\n';
    *unit << msg << '\n';
    unit->flush();
  }
  close_quietly(c, C_INPUT::LOG_UNIT);
  throw veldran::FatalStop(msg.empty() ? std::string("write failed") : msg);
}

void check_units_written(C_INPUT& c) {
  try {
    c.units.flush_all();
  } catch (const veldran::UnitError& e) {
    RUNEN2(c, e.what());
  }
  for (std::ostream* s : {c.listing, c.log, c.report}) {
    if (s == nullptr) continue;
    s->flush();
    if (!*s) RUNEN2(c, "");
  }
}

void RUNEN3(C_INPUT& c, std::string_view message) {
  const std::string msg = rtrim_copy(message);
  *c.console << "\n\n" << kBanner << '\n' << "ERROR: " << msg << std::endl;
  if (c.log != nullptr) {
    *c.log << "\n\n" << kBanner << '\n' << " ERROR: " << msg << '\n';
    c.log->flush();
    if (!*c.log) RUNEN2(c, "");
  }
  delete_work_copy(c);
  if (c.fatal_timing_report) {
    // The timing table is the last report of a run; a failure inside it must not hide the
    // original stop.
    try {
      c.fatal_timing_report();
    } catch (const veldran::FatalStop&) {
    }
  }
  close_quietly(c, C_INPUT::LISTING_UNIT);
  close_quietly(c, C_INPUT::LOG_UNIT);
  throw veldran::FatalStop(msg);
}

}  // namespace tarsk
