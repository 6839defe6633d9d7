#pragma once
// Date and time of day from the system clock, and differences between them.

namespace tarsk {

// Local date (year, month, day) and time of day (hour, minute, second).
void IDNTDT(int* idate, int* itime);
// Seconds from the first time of day to the second (no wrap at midnight).
int CALCSEG(const int* itime1, const int* itime2);
// Days from the first date to the second.
int CALCDIA(const int* idate1, const int* idate2);

}  // namespace tarsk
