// Error stops of the implicit solver and the computing-time summary they print.
#include "frame/error_stops.hpp"

#include <ostream>

#include "frame/file_service.hpp"
#include "frame/kesp.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

// Ends a run on an error, or notes an input warning and lets the run go on. The family stops hold
// their texts in CPARA and MENSA and share one sequence: console line, listing report, time
// summary, closing of units, then a FatalStop. That order matters, because the report and the
// summary write to units 2 and 8, which the closing step shuts. The remaining stops skip the
// summary and close the units themselves. A stop leaves by exception, so nothing after the call
// runs in the caller.
std::string message_text(std::string_view text) { return veldran::pad_text(text, 64); }

// MENSA is kept as well as written, because the console line of the stop reads it back.
void write_mensa(Kesp& k, std::string_view text) {
  k.ent.MENSA = message_text(text);
  veldran::write_edit(k.units.at(2).out(), "' -->', A70", k.ent.MENSA);
}

void stop_v3d(Kesp& k, std::string_view cpara, std::string_view mensa, double a, double b) {
  k.ent.CPARA = message_text(cpara);
  // With an empty mensa the MENSA already held stays, and the console line shows it unless it is
  // blank.
  if (!mensa.empty()) write_mensa(k, mensa);
  runend_v3d_(k, a, b);
}

// The report block common to the three stops: the star line, the heading, CPARA and the
// two values.
void write_error_report(Kesp& k, double a, double b) {
  std::ostream& out = k.units.at(2).out();
  veldran::write_edit(out, "/, /, 5X, 34('* '), /, /, 25X, 'AN ERROR HAS BEEN DETECTED :', /");
  veldran::write_edit(out, "' -->', A70, /, 10X, 2(3X, E12.4)", message_text(k.ent.CPARA), a, b);
}

// The console line of an error stop: the stop and its message, and where the report is.
void write_stop_on_console(Kesp& k) {
  std::string line = " ERROR : " + std::string(veldran::trim(k.ent.CPARA));
  const std::string_view mensa = veldran::trim(k.ent.MENSA);
  if (!mensa.empty()) line += " " + std::string(mensa);
  // Held output never reaches the listing: the console line is the whole report.
  if (!k.mat.CAP[2].empty() && !k.output_held) line += " -- SEE " + k.mat.CAP[2];
  *k.screen << line << '\n';
  // Flushed before the listing is touched, so the message is out even if a later write or close
  // fails.
  k.screen->flush();
}

// beam_family decides only for SUBPROG: a VIGAS3D run closes its cross-section units through any
// family stop, a SUBPROG run only through runend_b3d_.
[[noreturn]] void end_run_of_family(Kesp& k, double a, double b, bool beam_family) {
  write_stop_on_console(k);
  write_error_report(k, a, b);
  summar_(k);
  inicial_(k, 2);
  const std::string_view type = veldran::trim_right(k.ent.TYPEP);
  // Mode 2 has already closed 1, 2, 8 and 16; mode 4 adds the cross-section units 10 and 11.
  if (type == "VIGAS3D" || (beam_family && type == "SUBPROG")) inicial_(k, 4);
  throw veldran::FatalStop(std::string(veldran::trim_right(k.ent.CPARA)));
}

void runend_v3d_(Kesp& k, double a, double b) { end_run_of_family(k, a, b, false); }

void runend_v2d_(Kesp& k, double a, double b) { end_run_of_family(k, a, b, false); }

void stop_v2d(Kesp& k, std::string_view cpara, std::string_view mensa, double a, double b) {
  k.ent.CPARA = message_text(cpara);
  if (!mensa.empty()) write_mensa(k, mensa);
  runend_v2d_(k, a, b);
}

void runend_b3d_(Kesp& k, double a, double b) { end_run_of_family(k, a, b, true); }

void runend_(Kesp& k, double a, double b) {
  write_stop_on_console(k);
  write_error_report(k, a, b);
  // Closed directly rather than through inicial_, so this stop does not depend on TYPEP and leaves
  // units 10 and 11 alone.
  for (int unit : {1, 2, 8, 16}) k.units.close(unit);
  throw veldran::FatalStop(std::string(veldran::trim_right(k.ent.CPARA)));
}

void warn_input(Kesp& k, std::string_view text) {
  const std::string line = " *** WARNING: " + std::string(text);
  for (int unit : {2, 8}) {
    if (k.units.is_open(unit)) k.units.at(unit).out() << line << '\n';
  }
  // Counted even when neither unit is open and the line was written nowhere.
  ++k.input_warnings;
}

// Reads the phase timers as they stand and stores TOCPU and CPUSO back in ENTEROS; the other sums
// stay local.
void summar_(Kesp& k) {
  ENTEROS& e = k.ent;
  e.TOCPU = k.clock.read() - e.TIME1;
  const double mat = e.CPUST + e.CPUSF + e.CPUAS;
  e.CPUSO = e.CPUDE + e.CPUSL + e.CPUSU;
  const double io = e.CPUDA + e.CPUOU + e.CPURS;
  // The time no timer claims: with TOCPU 100, CPUSO 40, mat 30, io 10, CPUUP 5 and the rest 0,
  // other is 15. It is a plain difference, so timers adding up to more than TOCPU make it
  // negative.
  const double other = e.TOCPU - e.CPUSO - e.CPURE - e.CPURN - e.CPUUP - e.CPUCO - mat - io;
  // Main rows are shares of the total, indented rows shares of their group: mat 50 of TOCPU 200
  // prints 25 %, and CPUSF 40 of that mat prints 80 %. A base of 0, as in a run shorter than one
  // clock second, gives 0 instead of a division by zero.
  auto pct = [](double value, double base) { return base > 0.0 ? value * 100.0 * (1.0 / base) : 0.0; };

  for (int unit : {2, 8}) {
    veldran::write_edit(k.units.at(unit).out(),
                        "/, /, 25X, 30('='), /, 33X, 'STOP CARD FOUND', /, 25X, 30('='), /, /");
  }
  // The table goes to the log, once: the side unit of the summary is the log.
  veldran::write_edit(
      k.units.at(8).out(),
      "/, 10X, 'SUMMARY OF COMPUTING TIMES :', /, 10X, 26('='), /, /,"
      " 15X, 'TOTAL CPU TIME             :', F10.2, /,"
      " 15X, 'COMPUTING MATRICES         :', F10.2, ' (', F6.2, ' % )', /,"
      " 20X, 'INITIAL COMPUTATIONS       :', F10.2, ' (', F6.2, ' % )', /,"
      " 20X, 'STIFFNESS MATRIX           :', F10.2, ' (', F6.2, ' % )', /,"
      " 20X, 'ASSEMBLY PROCESS           :', F10.2, ' (', F6.2, ' % )', /,"
      " 15X, 'SOLVING EQUATIONS          :', F10.2, ' (', F6.2, ' % )', /,"
      " 20X, 'COMPUTING DECOMPOSITION    :', F10.2, ' (', F6.2, ' % )', /,"
      " 20X, 'SOLVING LOWER MATRIX       :', F10.2, ' (', F6.2, ' % )', /,"
      " 20X, 'SOLVING UPPER MATRIX       :', F10.2, ' (', F6.2, ' % )', /,"
      " 15X, 'UPDATING DISPLACEMENTS     :', F10.2, ' (', F6.2, ' % )', /,"
      " 15X, 'EVALUATING RESIDUAL FORCES :', F10.2, ' (', F6.2, ' % )', /,"
      " 15X, 'CHECKING CONVERGENCE       :', F10.2, ' (', F6.2, ' % )', /,"
      " 15X, 'I/O   OPERATIONS           :', F10.2, ' (', F6.2, ' % )', /,"
      " 20X, 'INPUT OPERATIONS           :', F10.2, ' (', F6.2, ' % )', /,"
      " 20X, 'OUTPUT TO EXTERNAL FILES   :', F10.2, ' (', F6.2, ' % )', /,"
      " 20X, 'I/O RESTART FILE           :', F10.2, ' (', F6.2, ' % )', /,"
      " 15X, 'RENUMBERING OPERATIONS     :', F10.2, ' (', F6.2, ' % )', /,"
      " 15X, 'OTHER OPERATIONS           :', F10.2, ' (', F6.2, ' % )', /, /",
      e.TOCPU, mat, pct(mat, e.TOCPU), e.CPUST, pct(e.CPUST, mat), e.CPUSF, pct(e.CPUSF, mat),
      e.CPUAS, pct(e.CPUAS, mat), e.CPUSO, pct(e.CPUSO, e.TOCPU), e.CPUDE, pct(e.CPUDE, e.CPUSO),
      e.CPUSL, pct(e.CPUSL, e.CPUSO), e.CPUSU, pct(e.CPUSU, e.CPUSO), e.CPUUP,
      pct(e.CPUUP, e.TOCPU), e.CPURE, pct(e.CPURE, e.TOCPU), e.CPUCO, pct(e.CPUCO, e.TOCPU), io,
      pct(io, e.TOCPU), e.CPUDA, pct(e.CPUDA, io), e.CPUOU, pct(e.CPUOU, io), e.CPURS,
      pct(e.CPURS, io), e.CPURN, pct(e.CPURN, e.TOCPU), other, pct(other, e.TOCPU));
  for (int unit : {2, 8}) {
    veldran::write_list(k.units.at(unit).out(), "KESP: * * * END OF ANALYSIS * * *");
  }
}

void stop_with_console_line(Kesp& k, std::string_view line, bool with_listing, std::string_view detail) {
  *k.screen << line << '\n';
  if (!detail.empty()) *k.screen << detail << '\n';
  k.screen->flush();
  // The listing may not be open yet when this stop is called, so it is tested first.
  if (with_listing && k.units.is_open(2)) {
    k.units.at(2).out() << line << '\n';
    if (!detail.empty()) k.units.at(2).out() << detail << '\n';
  }
  for (int unit : {1, 2, 8, 16}) k.units.close(unit);
  throw veldran::FatalStop(std::string(line));
}

// For material 3 of element 12 without layers the line ends in "3 SIN CAPAS DEL ELEMENTO 12".
void stop_on_null_density(Kesp& k, std::string_view what, int material, int element, bool without_layers) {
  stop_with_console_line(k,
                         " ERROR : NO PUEDO RESOLVER CON DENSIDAD NULA: " + std::string(what) + " " +
                             std::to_string(material) + (without_layers ? " SIN CAPAS" : "") + " DEL ELEMENTO " +
                             std::to_string(element),
                         false);
}

void stop_on_file_error(Kesp& k, std::string_view cause) {
  const std::string line = " ERROR : " + std::string(cause);
  *k.screen << line << '\n';
  k.screen->flush();
  // The log may itself be the file that failed, so it is written only when it exists and its state
  // is good.
  if (veldran::Unit* log = k.units.find(8); log != nullptr && log->good()) {
    log->out() << line << '\n';
  }
  // The failure is reported: a second one while closing adds nothing.
  try {
    // Closing can raise UnitError again; it is caught here so that the FatalStop below still
    // carries the first cause.
    k.units.close_all();
  } catch (const veldran::UnitError&) {
  }
  throw veldran::FatalStop(line);
}

}  // namespace kesp
