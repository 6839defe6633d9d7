/*
 * Forwards the messages of the model-data routines to the streams held in t.c_input: stops go
 * through RUNEND, single lines through put_line.
 */
#include "model/model_messages.hpp"

#include "input/fatal_stops.hpp"
#include "run/tarsk.hpp"

namespace tarsk {

void model_stop(Tarsk& t, std::string_view message) { RUNEND(t.c_input, message); }

void model_console_log(Tarsk& t, std::string_view line) {
  put_line(t.c_input, t.c_input.console, line);
  put_line(t.c_input, t.c_input.log, line);
}

void model_listing(Tarsk& t, std::string_view line) {
  put_line(t.c_input, t.c_input.listing, line);
}

}  // namespace tarsk
