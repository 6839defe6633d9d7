/*
 * Reads the local date and time and takes differences between dates or times held as three
 * integers, largest unit first.
 */
#include "numerics/clock_dates.hpp"

#include <ctime>

namespace tarsk {

void IDNTDT(int* idate, int* itime) {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  idate[0] = tm.tm_year + 1900;
  idate[1] = tm.tm_mon + 1;
  idate[2] = tm.tm_mday;
  itime[0] = tm.tm_hour;
  itime[1] = tm.tm_min;
  itime[2] = tm.tm_sec;
}

int CALCSEG(const int* itime1, const int* itime2) {
  // From 10:59:50 to 11:00:05 this gives (60 - 59 + 0) * 60 - 50 + 5 = 15.
  return ((itime2[0] - itime1[0]) * 60 - itime1[1] + itime2[1]) * 60 - itime1[2] + itime2[2];
}

namespace {

int day_count(const int* d) {
  static constexpr int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int y = d[0], m = d[1];
  int n = 365 * (y - 1) + (y - 1) / 4;
  if (m >= 1 && m <= 12) n += before[m - 1];
  // Earlier years' leap days are in (y - 1) / 4; this adds the current one. 28 February to 1 March
  // 2024 counts 61 - 59 = 2.
  if (m > 2 && y % 4 == 0) n += 1;
  return n + d[2];
}

}  // namespace

int CALCDIA(const int* idate1, const int* idate2) { return day_count(idate2) - day_count(idate1); }

}  // namespace tarsk
