#pragma once
// Bandwidths of the equations of the 3D model and their checks against the band store.

namespace kesp {

struct Kesp;
struct ENTEROS;

// What a family's band report changes: the width of its numbers, the text after "ANCHO DE
// BANDA CON RENUMERACION " on the line of the free equations, the banded LU's limit on
// 2 NTBANDA in units of MBANDA, and the choice of the report's unit (NUNIT).
struct BandReport {
  int width;
  const char* restrained;
  int lu_limit;
  void (*unit)(ENTEROS& e);
};

// The same through the bound element access, the report's numbers `width` columns wide.
void measure_bandwidths(Kesp& k, int width);
void measure_bandwidths(Kesp& k, const BandReport& report);

}  // namespace kesp
