/* Stands in for clock_gettime and time when preloaded: the CPU clock and the date stand still, so
   timing tables, CPU-time abscissae and the dates in headers come out the same in every run whose
   computations are the same. Used by compare_tarsk_runs.sh and compare_kesp_runs.sh. */
#define _GNU_SOURCE
#include <time.h>
int clock_gettime(clockid_t id, struct timespec* ts) { (void)id; ts->tv_sec = 1000; ts->tv_nsec = 0; return 0; }
time_t time(time_t* t) { if (t) *t = 1700000000; return 1700000000; }
