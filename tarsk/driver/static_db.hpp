#pragma once
// Parameters of a pseudo-static strategy, read from the TIME command of the control block.

namespace tarsk {

struct STATIC_DB {
  int SSTEP = 10;
  int NIDES = 100;
  int NPERI = 2000;
  int MITER = 10000;
  double TOLER = 0.01;
  int ITTOL = 1;
  int LVSET = 0;
  int NSS = 2;
  int NDS = 5;
};

}  // namespace tarsk
