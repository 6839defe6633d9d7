// The dynamic data file of a dynamic load case and its accelerogram.
#include "elements/dynamic_data.hpp"

#include <cstddef>
#include <string>
#include <vector>

#include "frame/error_stops.hpp"
#include "frame/file_service.hpp"
#include "frame/kesp.hpp"
#include "frame/problem_file.hpp"

namespace kesp {

namespace {

// Reads the time-stepping constants and the history of a dynamic load case and turns them into the
// tables the steps use. read_dynamic_data_v3d reads the head, holds the counts to kHistoryRows
// before it fills FACTDM, FACTDT and FLEC, and passes the same open unit to aceler_v3d_ when ISISM
// is 1. The accelerogram is read from where the head ended, so the order of the records is fixed.
// Its accelerations end up in both ACC and ACL, as given or resampled to the time step.
constexpr int kHistoryRows = 5000;
constexpr const char* kDynamicStop = "  >>>> DETENIDO EN LA LECTURA DE DATOS DINAMICOS";

// A count of rows of the history tables that passes row 5000 (or is below low) stops the run.
void check_history_rows(Kesp& k, const char* item, long long rows, long long low) {
  if (rows >= low && rows <= kHistoryRows) return;
  stop_v3d(k, kDynamicStop,
           "*** DIAG. DE DATOS DINAMICOS, " + std::string(item) + " FUERA DE " + std::to_string(low) + "..5000",
           static_cast<double>(rows), kHistoryRows);
}

// Resamples one scaled component a (values at the times TC) at the steps (k - 1) DTIME,
// k = 2 .. INSA, interpolating linearly in whatever interval holds the step's time; steps past
// the record's last time keep 0.
void resample_component(Kesp& k, int npt, int column) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  for (int i = 1; i <= e.NTIME + 1; ++i) m.FAU(i) = 0.0;
  m.FAU(1) = m.ACC(1, column);
  const double last = m.TC(npt);
  // A step time is a rounded product and can land just past the last time of the record. A
  // billionth of a step is tolerated and then clamped to that last time, so the final value is not
  // lost.
  const double slack = 1.0e-9 * (e.DTIME > 0.0 ? e.DTIME : 0.0);
  // Step times do not decrease, so j only moves forward, and it stops at npt - 1 so that point j +
  // 1 exists.
  int j = 1;
  for (int step = 2; step <= e.INSA; ++step) {
    double t = (step - 1) * e.DTIME;
    if (t > last + slack) break;
    if (t > last) t = last;
    if (npt == 1 || t <= m.TC(1)) {
      m.FAU(step) = m.ACC(1, column);
      continue;
    }
    while (j + 1 < npt && m.TC(j + 1) < t) ++j;
    const double a0 = m.ACC(j, column), a1 = m.ACC(j + 1, column);
    // With 2.0 at time 0.1 and 4.0 at time 0.3, a step at 0.2 gets 2 + 2 * 0.1 / 0.2 = 3. The
    // divisor is positive because aceler_v3d_ refuses times that do not increase.
    m.FAU(step) = a0 + (a1 - a0) * (t - m.TC(j)) / (m.TC(j + 1) - m.TC(j));
  }
  // The scaled points of this column are overwritten, but TC is kept, so the other column can
  // still be resampled from its own points.
  for (int i = 1; i <= e.NTIME + 1; ++i) m.ACC(i, column) = m.FAU(i);
}

}  // namespace

void read_dynamic_data_v3d(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  inicial_(k, 5);
  UnitRecords din(k, 16, m.CAP[5]);
  din.read("the head of the dynamic data (ISISM DTIME INSA NTIME IFMAS RAYLA RAYLB VNEWB VNEWG IFATLOAD "
           "PERIOD VNCIC0 REVER ALFEXP IFRPO)",
           e.ISISM, e.DTIME, e.INSA, e.NTIME, e.IFMAS, e.RAYLA, e.RAYLB, e.VNEWB, e.VNEWG, e.IFATLOAD, e.PERIOD,
           e.VNCIC0, e.REVER, e.ALFEXP, e.IFRPO);
  check_history_rows(k, "INSA", e.INSA, 0);
  // Widening before the addition keeps a very large NTIME from overflowing an int.
  check_history_rows(k, "NTIME + 1", static_cast<long long>(e.NTIME) + 1, 1);
  if (e.IFRPO > 0) {
    // This is the last row the marker loop below writes, and it can lie past NTIME: NTIME 10 and
    // IFRPO 4 give 14 / 4 = 3 markers, the last in row 12.
    const long long last_marker =
        (static_cast<long long>(e.NTIME) + e.IFRPO) / e.IFRPO * static_cast<long long>(e.IFRPO);
    check_history_rows(k, "NTIME + IFRPO", last_marker, 0);
  }
  // The Newmark scheme divides by beta (COEFM = 1 / (beta DTIME^2)).
  if (e.IINTE == 1 && !(e.VNEWB > 0.0)) {
    stop_v3d(k, kDynamicStop, "*** DIAG. DE DATOS DINAMICOS, BETA DE NEWMARK NO POSITIVO", e.VNEWB, 0.0);
  }
  e.VNCICL += e.VNCIC0;
  for (int i = 1; i <= e.NTIME; ++i) {
    m.FACTDM(i) = m.FACTDT(i) = 0.0;
    for (int c = 1; c <= 3; ++c) m.FLEC(i, c) = 0.0;
  }
  // These factors of 1 stand unless ISISM is 0, when the table replaces them.
  for (int i = 1; i <= e.INSA && i <= e.NTIME; ++i) m.FACTDM(i) = m.FACTDT(i) = 1.0;
  if (e.ISISM == 0) {
    // With IFRPO above 0 the file gives two columns, because the third is filled with markers
    // below.
    const int per_row = e.IFRPO <= 0 ? 3 : 2;
    std::vector<double> table(static_cast<std::size_t>(e.INSA) * static_cast<std::size_t>(per_row), 0.0);
    din.read("the load-factor table of the dynamic data", table);
    for (int i = 1; i <= e.INSA; ++i) {
      for (int c = 1; c <= per_row; ++c) m.FLEC(i, c) = table[static_cast<std::size_t>((i - 1) * per_row + c - 1)];
    }
    m.FACTDM(1) = m.FLEC(1, 1);
    m.FACTDT(1) = m.FLEC(1, 2);
    for (int i = 2; i <= e.INSA; ++i) {
      // The table holds total factors and the steps take their differences: 0.5, 0.8, 0.8 becomes
      // 0.5, 0.3, 0.
      m.FACTDM(i) = m.FLEC(i, 1) - m.FLEC(i - 1, 1);
      m.FACTDT(i) = m.FLEC(i, 2) - m.FLEC(i - 1, 2);
    }
  }
  if (e.IFRPO > 0) {
    for (int i = 1; i <= e.NTIME; ++i) m.FLEC(i, 3) = 0.0;
    m.FLEC(1, 3) = 1.0;
    for (int n = 1; n <= (e.NTIME + e.IFRPO) / e.IFRPO; ++n) m.FLEC(n * e.IFRPO, 3) = 1.0;
  }
  if (e.ISISM == 1) aceler_v3d_(k, din);
  e.NIND4 = e.NTIME;
}

void aceler_v3d_(Kesp& k, UnitRecords& din) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  int npt = 0, iflag = 0;
  double factor = 0.0;
  din.read("the accelerogram's point count, factor and resampling flag (NPT FACTOR IFLAG)", npt, factor, iflag);
  // Resampling reads the first point, so it needs at least one; without it an empty record is
  // accepted.
  check_history_rows(k, "NPT", npt, iflag == 1 ? 1 : 0);
  din.read_fixed("the accelerogram's head");
  std::vector<double> points(static_cast<std::size_t>(npt) * 3, 0.0);
  din.read("the accelerogram's points (time and two accelerations each)", points);
  for (int j = 1; j <= npt; ++j) {
    m.TC(j) = points[static_cast<std::size_t>(3 * (j - 1))];
    m.ACC(j, 1) = points[static_cast<std::size_t>(3 * (j - 1) + 1)] * factor;
    m.ACC(j, 2) = points[static_cast<std::size_t>(3 * (j - 1) + 2)] * factor;
  }
  // Interpolation and the increments of the record need times that increase.
  for (int j = 2; j <= npt; ++j) {
    // The negated comparison also refuses a time that is NaN.
    if (!(m.TC(j) > m.TC(j - 1))) {
      stop_v3d(k, kDynamicStop, "*** DIAG. DE ACELER, TIEMPOS DEL ACELEROGRAMA QUE NO CRECEN", m.TC(j), m.TC(j - 1));
    }
  }
  int rows = npt;
  if (iflag == 1) {
    // Step 1 stands for time 0 and takes the first acceleration as it is, so a resampled record
    // has to begin there.
    if (m.TC(1) != 0.0) {
      stop_v3d(k, kDynamicStop, "*** DIAG. DE ACELER, EL ACELEROGRAMA NO EMPIEZA EN TIEMPO 0", m.TC(1), 0.0);
    }
    resample_component(k, npt, 1);
    resample_component(k, npt, 2);
    rows = e.NTIME + 1;
  }
  for (int i = 1; i <= rows; ++i) {
    m.ACL(i, 1) = m.ACC(i, 1);
    m.ACL(i, 2) = m.ACC(i, 2);
  }
}

}  // namespace kesp
