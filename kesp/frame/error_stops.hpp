#pragma once
// Error stops: the report in the listing, the computing-time summary, the closing of the
// run's units, then a FatalStop (exit status 1).
#include <string>
#include <string_view>

namespace kesp {

struct Kesp;

// A message line of an error stop: cut or blank-padded to 64 characters.
std::string message_text(std::string_view text);

// Puts text in MENSA and writes it to the listing as " -->" and MENSA in 70 columns.
void write_mensa(Kesp& k, std::string_view text);

// The calling sequence of a 3D routine that stops: CPARA, the MENSA line when mensa is not
// empty, then runend_v3d_ with the two values.
[[noreturn]] void stop_v3d(Kesp& k, std::string_view cpara, std::string_view mensa, double a,
                           double b);

// The same for a routine of the 2D family, through runend_v2d_.
[[noreturn]] void stop_v2d(Kesp& k, std::string_view cpara, std::string_view mensa, double a,
                           double b);

// The error stop of the 3D solid family.
[[noreturn]] void runend_v3d_(Kesp& k, double a, double b);
// The error stop of the 2D family (the report and summary of the 3D solid family's stop).
[[noreturn]] void runend_v2d_(Kesp& k, double a, double b);
// The error stop of the 3D beam family.
[[noreturn]] void runend_b3d_(Kesp& k, double a, double b);
// The short error stop of the head checks: report only, no summary.
[[noreturn]] void runend_(Kesp& k, double a, double b);

// A warning about the input: the line " *** WARNING: " and text in the listing and the log. The
// run goes on; its normal end counts the warnings on the console.
void warn_input(Kesp& k, std::string_view text);

// The computing-time summary of an error stop.
void summar_(Kesp& k);

// An element loaded by its weight whose material has no density (or, without_layers, no
// layer): " ERROR : NO PUEDO RESOLVER CON DENSIDAD NULA: " and what names the material (a
// composite or a section) and the element, on the console; the run stops at once.
[[noreturn]] void stop_on_null_density(Kesp& k, std::string_view what, int material, int element,
                                       bool without_layers);

// Writes line to the console (and, when with_listing, to the listing), then detail on a line
// of its own when it is not empty, closes the units of the problem file, listing, log and
// accelerations, and stops; the stop's message is line.
[[noreturn]] void stop_with_console_line(Kesp& k, std::string_view line, bool with_listing,
                                         std::string_view detail = {});

// A file of the run that cannot be opened, read or written: the cause on the console and,
// while it can be written, in the log; every unit is closed and the run stops.
[[noreturn]] void stop_on_file_error(Kesp& k, std::string_view cause);

}  // namespace kesp
