#pragma once
// Drawbead lines of a stage (".dbl"): their segments, the element set each lies on, and
// the marks of the converted step.
#include <string>
#include <vector>

#include "driver/tables.hpp"

namespace morvtojux {

struct Morvtojux;
struct POST_SET;

struct DBEAD_REC {
  std::string DBNAM;  // 30 characters
  std::string DBSET;  // name of the element set it lies on, 30 characters
  int NSEGD = 0;
  int NNODD = 0;
  // i > 0: the i-th rotation-free shell set; 100 + i: the i-th shell set with rotations;
  // below 1: on no set (lines naming the same set share one negative code).
  int KASSG = 0;
  bool LSAME = false;         // segment k is element k of the set
  Table2<int> LNODD;          // (NNODD, NSEGD)
  std::vector<char> LMARK;    // marks of the converted step
  std::vector<int> IELEM;     // element of the set holding segment k
};

struct DBEAD_DB {
  int NDBEAD = 0;
  std::vector<DBEAD_REC> lines;  // in file order
  std::vector<int> DBNEL;        // element count of each line's set (0: none)
  int NDBSET = 0;                // distinct sets the lines lie on
  int NDBFRE = 0;                // distinct negative codes
  std::vector<char> marks;       // work: one mark per element of a set
};

// Opens the stage's ".dbl" when drawbeads are asked for and reads its lines (no file, or a
// count that cannot be read: no drawbeads).
void open_drawbeads(Morvtojux& m, const std::string& fname);

// Reads the lines and ties each to a set of the stage by name.
void INPDDB(Morvtojux& m);

// For every segment, the first free element of S whose first M nodes hold all its nodes
// (0 when none); true when every segment found one.
bool ASSIGN_ELEMENT(const DBEAD_REC& line, const POST_SET& s, int m, std::vector<int>& ielem);

// The marks of a converted step; a passed-over step reads past them.
void READBR(Morvtojux& m);
void skip_drawbead_step(Morvtojux& m);

// Writes the marks of every line and of all lines of a set, on the set's Gauss points.
void PRJUDB(Morvtojux& m);

}  // namespace morvtojux
