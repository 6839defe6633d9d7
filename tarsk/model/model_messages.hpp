#pragma once
// Where the model-data routines send their messages: the fatal stop, console-and-log lines
// and output-listing lines. Kept in one place so that the routines stay free of unit handling.
#include <string_view>

namespace tarsk {

struct Tarsk;

// Fatal data error: the error stop with MESSAGE (written without trailing blanks).
[[noreturn]] void model_stop(Tarsk& t, std::string_view message);
// One line to the console and then to the log.
void model_console_log(Tarsk& t, std::string_view line);
// One line to the output listing.
void model_listing(Tarsk& t, std::string_view line);

}  // namespace tarsk
