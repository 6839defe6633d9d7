#pragma once
// The model of one stage (dimensions, nodes, title, forming-limit ids) and the nodal arrays
// of the output step last read.
#include <string>
#include <vector>

#include "driver/tables.hpp"

namespace morvtojux {

struct POST_MODEL {
  std::string TITLE;  // first 20 characters of the title
  std::string full_title;  // the whole title, trailing blanks dropped (the Tecplot title line)
  int NDIME = 0;
  int NDOFN = 0;
  bool LPRES = false;  // one nodal pressure per node in every step
  int NTEMP = 0;       // temperatures per node in every step
  int NROT = 0;        // rotation values per node in every step (0, 1 or 3)
  int NPOIN = 0;
  int KANAL = 2;  // 1 dynamic, 2 static
  int NMATS = 0;
  std::vector<int> IFLC;  // forming-limit-curve id per material
  int NFLC = 0;
  std::vector<int> LABEL;     // node labels by internal number (index 0 = node 1)
  std::vector<int> file_labels;  // the labels as the file gives them (tool T numbers LABEL 1, 2, ...)
  Table2<double> COORD;       // reference coordinates
  Table2<double> COORO;       // stage-start (output) coordinates
  std::vector<char> LWRIT;    // node-written marks
  Table2<double> DISPI;       // COORO - COORD, when the initial displacement is requested
  Table2<double> DISPL;       // step: displacements
  Table2<double> COORC;       // step: current coordinates
  Table2<double> EULEN;       // step: rotation values
  Table2<double> VELON, ACCEN, ANGVN, ANGAN;
  Table2<double> TEMPN;
  std::vector<double> PRESN;
  double VSTEP = 0.0;
  std::string LSTEP = std::string(10, '\0');  // label of the step kind
  char KSTEP = ' ';
  bool LEOF = false;

  // Layout of a step group, decided per stage from its first group: a ground record
  // (3 reals) after the step header, rotation records after the displacements.
  bool layout_known = false;
  bool GROUND = false;
  bool ROTREC = false;
};

// One forming-limit curve.
struct FLC_REC {
  int IDFLC = 0;
  int KFLC = 1;
  int NPFLC = 0;
  std::vector<double> PFLC;  // (2, NPFLC): minor, major strain per point
  double FMARG = 0.0, FBETA = 0.0, FLOWS = 0.0, FTHIN = 0.0;
  // Segment tables of the forming-limit evaluation, built at the curve's first use.
  bool tables_built = false;
  std::vector<int> SEGKND;
  std::vector<double> SLOPE, CA, CB;
  double origin_distance = 0.0;
};

// The curves of every stage read so far, in reading order.
struct FLC_DB {
  std::vector<FLC_REC> curves;
  // The first curve with this id; nullptr when none.
  const FLC_REC* SRCH_FLC(int id) const;
};

}  // namespace morvtojux
