#pragma once
// Named time curves: the input list as read, its packed form and their evaluation.
#include <string>
#include <string_view>
#include <vector>

namespace tarsk {

struct Tarsk;

// One curve as read. params[k - 1] is parameter k: 1 type, 2 use (-1 velocity, 1 force,
// 0 output), 3 start time, 4 end time, 5 and on the type's values.
struct CURVE_REC {
  std::string name;  // at most 30 characters, no trailing blanks
  int count = 0;
  std::vector<double> params;
};

struct CURV_DB {
  std::vector<CURVE_REC> curves;  // the input list in reading order
  int NCURV = 0;
  int NPACK = 0;
  std::vector<std::string> names;  // packed names; the curve number is the position
  // CURPA[0 .. NCURV-1] hold the 1-based position of each curve's first parameter; the
  // parameters follow. For a tabulated curve, parameter 5 holds its search position as the
  // 1-based index of a sample point, so it stays valid when the curves are repacked.
  std::vector<double> CURPA;
};

// Parameter count for a curve type; 0 for type 6, -1 for a type outside 1..12.
// NUMPTS is used by type 3 only.
int curve_parameter_count(int ltype, int numpts);

// Appends REC at the tail of the list.
void ADD_CUR(CURVE_REC rec, std::vector<CURVE_REC>& list);
// Removes the curve NAME from the input list; false when absent.
bool delete_curve(CURV_DB& db, const std::string& name);
// (Re)builds names, NCURV, NPACK and CURPA from the input list.
void GEN_CURPA(CURV_DB& db);
// Curve number of NAME (trailing blanks ignored); 0 when absent.
int find_curve_number(const CURV_DB& db, const std::string& name);
// Value of curve NC at time T. Updates the search position of a tabulated curve.
double FUNCTS(CURV_DB& db, int nc, double t);
// Rebuilds the input list from the packed form (after a restart).
void rebuild_curve_list(CURV_DB& db);

}  // namespace tarsk

namespace tarsk {

// Reads one curve definition (a CURVE_DATA command, and for tabulated curves one command per
// sample point) and appends it to the input list. STYPE "VELOC", "FORCE" or "COUTP".
void RDCURV(Tarsk& t, std::string_view stype, const std::string& name);
// Reads the optional curve block of a strategy (CURVE_DEFINITION ... END_CURVE_DEFINITION,
// as the new-strategy file writes it): each DEFINITION gives a curve of the model, named by
// its owner, new values (LTYPE 1, optionally START and END) or sample points (LTYPE 3); the
// curve keeps its place and its use.
void read_curve_definitions(Tarsk& t);
// Removes the curve NAME; an absent name only writes a line to the log.
void DEL_CUR(Tarsk& t, const std::string& name);
// Curve number of NAME; an absent name stops the run.
int GETCUN(Tarsk& t, const std::string& name);

}  // namespace tarsk
