#pragma once
// Small ".f17"/".f16" files laid out as tarsk writes them, for the converter's tests.
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "driver/morvtojux.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/record_file.hpp"

namespace morvtojux_test {

using veldran::RecordWriter;

// Head of ".f17": node i has the label 10 i, reference coordinates (i, 2i, 3i) and stage-start
// coordinates shifted by SHIFT in every direction.
inline void write_head(RecordWriter& w, int ndime, int ndofn, int npoin, int dynamic, std::string_view title,
                       double shift = 0.0, int nmats = 1) {
  w.begin().put_int(ndime).put_int(ndofn).put_int(0).put_int(0).end();
  w.begin().put_int(npoin).put_int(dynamic).put_text(title, 99).end();
  for (int i = 1; i <= npoin; ++i) {
    w.begin().put_int(10 * i);
    for (int j = 1; j <= ndime; ++j) w.put_real(double(i * j));
    for (int j = 1; j <= ndime; ++j) w.put_real(double(i * j) + shift);
    w.end();
  }
  w.begin().put_int(nmats).end();
  w.begin();
  for (int k = 0; k <= nmats; ++k) w.put_int(0);
  w.end();
}

inline void set_header(RecordWriter& w, int code, int nelem, std::string_view name) {
  w.begin().put_int(code).put_int(nelem).put_text(name, 30).end();
}

inline void ints(RecordWriter& w, std::initializer_list<int> v) {
  w.begin();
  for (int x : v) w.put_int(x);
  w.end();
}

inline void reals(RecordWriter& w, std::initializer_list<double> v) {
  w.begin();
  for (double x : v) w.put_real(x);
  w.end();
}

// The post-value descriptor record of a set: two integers, then seven names of 15 characters.
inline void post_names(RecordWriter& w, int a, int b, std::initializer_list<const char*> names) {
  w.begin().put_int(a).put_int(b);
  for (const char* name : names) w.put_text(name, 15);
  w.end();
}

inline void end_sets(RecordWriter& w) { set_header(w, 0, 0, ""); }

// A truss set of 1 element between nodes 1 and 2, three values per element.
inline void truss_set(RecordWriter& w, std::string_view name = "BAR") {
  set_header(w, 2, 1, name);
  ints(w, {2, 3});
  ints(w, {1, 1, 2});
}

inline void step_header(RecordWriter& w, int n, double value, char kind) {
  w.begin().put_int(n).put_real(value).put_text(std::string_view(&kind, 1), 1).end();
}

// A converter context reading from strings and writing its console to a string.
struct Converter {
  morvtojux::Morvtojux m;
  std::istringstream keyboard;
  std::ostringstream console;

  explicit Converter(const std::string& answers = "") : keyboard(answers) {
    m.keyboard = &keyboard;
    m.console = &console;
    morvtojux::set_config_defaults(m.config);
  }
};

// Runs F, which must stop the run; the console must hold MESSAGE.
template <class F>
void expect_stop(Converter& c, F&& f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no stop; expected: " << message;
  } catch (const veldran::FatalStop& e) {
    EXPECT_EQ(e.exit_status, 1);
    EXPECT_NE(c.console.str().find(message), std::string::npos) << c.console.str();
  }
}

}  // namespace morvtojux_test
