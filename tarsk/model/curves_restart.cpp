/*
 * Saves the packed curve data as two records, the counts and then the names with the parameters,
 * and reads them back in the same order. Reading checks the record size and the curve positions on
 * a local copy, rebuilds the curve list and only then replaces the caller's data.
 */
#include "model/curves_restart.hpp"

#include <string>

#include "input/c_input.hpp"
#include "input/fatal_stops.hpp"
#include "input/number_text.hpp"
#include "run/curves.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

void DUMP_CURV(C_INPUT& c, const CURV_DB& db, veldran::RecordWriter& w) {
  try {
    w.begin().put_int(db.NCURV).put_int(db.NPACK).end();
    w.begin();
    for (const auto& n : db.names) w.put_text(n, 30);
    w.put_reals(db.CURPA).end();
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

void REST_CURV(C_INPUT& c, CURV_DB& db, veldran::RecordReader& r) {
  try {
    if (!r.next_record()) r.fail("curve counts missing");
    const int ncurv = r.get_int();
    const int npack = r.get_int();
    if (ncurv < 0 || npack < 0 || npack < ncurv) r.fail("curve counts out of range");
    if (!r.next_record()) r.fail("curve names and parameters missing");
    // A name takes 30 bytes and a parameter 8: 2 curves with 12 packed values need 60 + 96 = 156.
    if (r.remaining() != 30u * static_cast<std::size_t>(ncurv) + 8u * static_cast<std::size_t>(npack))
      r.fail("curve record does not match its counts");
    CURV_DB n;
    n.NCURV = ncurv;
    n.NPACK = npack;
    for (int i = 0; i < ncurv; ++i) n.names.push_back(rtrim_copy(r.get_text(30)));
    n.CURPA.resize(static_cast<std::size_t>(npack));
    r.get_reals(n.CURPA);
    // Each curve starts after the previous one and holds at least its four head values.
    double prev = ncurv;
    for (int i = 0; i < ncurv; ++i) {
      // CURPA opens with one start position per curve, counted from 1. With 2 curves and 12
      // values, starts 3 and 8 pass: each leaves 5 values, the last ending before 13.
      const double start = n.CURPA[i];
      const double next = i + 1 < ncurv ? n.CURPA[i + 1] : npack + 1.0;
      if (!(start >= prev + 1.0) || !(next - start >= 4.0) || start != static_cast<int>(start))
        r.fail("curve positions out of range");
      prev = start;
    }
    rebuild_curve_list(n);
    db = std::move(n);
  } catch (const veldran::RecordError& e) {
    RUNEND(c, std::string("REST_CURV: ") + e.what());
  }
}

}  // namespace tarsk
