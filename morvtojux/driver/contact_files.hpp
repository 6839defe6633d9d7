#pragma once
// Contact pressures, gaps and wear of a stage: the surfaces of ".fc4", the signed nodal
// area of the wear surfaces of ".fw4", and the step's nodal tables.
#include <string>
#include <vector>

#include "driver/tables.hpp"

namespace morvtojux {

struct Morvtojux;

// One pressure surface of ".fc4".
struct CONT_SURF {
  std::string CNAME;   // 30 characters
  bool PRESF = false;  // a record of pressures per step
  bool CPRSF = false;  // contact (row 2) rather than binder (row 1) pressures
  bool WRNKF = false;  // two records of gap values per step
  int NNODC = 0;
  int NSEGC = 0;
  std::vector<int> LNODC;  // listed nodes
  Table2<int> LSEGC;       // (3, NSEGC) segment nodes as written (2-D: the first two)
};

struct CONT_DB {
  std::vector<CONT_SURF> surfaces;  // in file order
  bool LPRSA = false;               // some surface has pressures
  bool LGAPA = false;               // some surface has gaps
  bool LWEAA = false;               // the stage's ".fw4" is open
  Table2<double> PRESC;             // (2, NPOIN) binder and contact pressures of the step
  Table2<double> GAPSC;             // (2, NPOIN) actual and minimum gaps of the step
  std::vector<double> WEARN;        // (NPOIN) wear of the step
  std::vector<double> AWEAR;        // (NPOIN) signed nodal area of the wear surfaces
  Table2<double> AREAC;             // (2, NPOIN) contact area per pressure row
  std::vector<double> SHARE;        // (NPOIN) area share of a surface's nodes
  std::vector<double> VALUES;       // one record of values
};

// Opens the stage's ".fc4" and ".fw4" as far as the contact requests need them, reads their
// headers and switches off (for the rest of the run) a request the stage cannot serve.
void open_contact_files(Morvtojux& m, const std::string& fname);

// Whether ".fc4" and ".fw4", as far as they are in use, hold the whole step that follows.
bool contact_step_whole(Morvtojux& m);

// Headers of ".fc4" and ".fw4" (the wear header builds AWEAR from the reference coordinates).
void READCS(Morvtojux& m);
void READCW(Morvtojux& m);

// A converted step: the pressures and gaps, and the wear, read and written as nodal results.
void PRESNO(Morvtojux& m);
void WEARIN(Morvtojux& m);

// A passed-over step: its ".fc4" and ".fw4" records are read past.
void skip_contact_step(Morvtojux& m);

}  // namespace morvtojux
