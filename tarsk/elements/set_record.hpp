#pragma once
// The members that head the set record of every family with stress-history requests.
#include <string>

namespace tarsk {

struct SetRecord {
  std::string SNAME;  // set name
  int NELEM = 0;      // elements
  int NREQS = 0;      // requested elements (stress history)
  int HUNIT = 0;      // stress-history unit, 0 while none is open
};

}  // namespace tarsk
