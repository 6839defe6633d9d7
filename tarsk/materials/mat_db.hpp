#pragma once
// The material and section database: materials with their property lists and curves,
// sections with their property lists and post-process descriptors, the position indexes
// that element records use, and the small lookups on them.
//
// Lists keep input order. Records are owned through unique_ptr so that a section's
// material reference and the position indexes stay valid while later records are appended.
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace tarsk {

// A 1-based list of values sized by a companion count (PROPE, PROPP, IPROP, ...).
template <class T>
struct List1 {
  std::vector<T> v;
  T& operator()(int i) { return v[static_cast<std::size_t>(i - 1)]; }
  const T& operator()(int i) const { return v[static_cast<std::size_t>(i - 1)]; }
  int size() const { return static_cast<int>(v.size()); }
  bool allocated() const { return !v.empty(); }
  void alloc(int n) { v.assign(static_cast<std::size_t>(n > 0 ? n : 0), T{}); }
  T* data() { return v.data(); }
  const T* data() const { return v.data(); }
};

// One named curve of a material: per point abscissa, value and the slope of the
// segment that starts there (the last point repeats the last slope).
struct MAT_CURVE {
  int NUMPTS = 0;
  std::string NAME;            // trimmed; compared as a blank-padded 30-character text
  std::vector<double> POINTS;  // (3, NUMPTS) column order
  double x(int i) const { return POINTS[static_cast<std::size_t>(3 * (i - 1))]; }
  double y(int i) const { return POINTS[static_cast<std::size_t>(3 * (i - 1) + 1)]; }
  double slope(int i) const { return POINTS[static_cast<std::size_t>(3 * (i - 1) + 2)]; }
};

struct MAT_RECORD {
  int MATNO = 0;
  int MATYPE = 0;
  std::array<int, 12> mtype_{3, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0};
  int& MTYPE(int i) { return mtype_[static_cast<std::size_t>(i - 1)]; }
  int MTYPE(int i) const { return mtype_[static_cast<std::size_t>(i - 1)]; }
  List1<double> PROPE, PROPP, PROPT;
  std::vector<MAT_CURVE> curves;  // the material's curve list, in input order
};

struct POST_VAR {
  int KIND = 0;  // 0 scalar, 1 vector, 2 tensor
  int DIM = 0;
  std::array<std::string, 7> NAMES;  // each up to 15 characters
};

struct SECT_RECORD {
  int SECNO = 0;
  int SECTYP = 0;
  int MATNO = 0;
  int NIPROP = 1;
  int NRPROP = 1;
  int SECFORM = 0;
  int NPOST = 0;
  int NPVAL = 0;
  List1<int> IPROP;
  List1<double> RPROP;
  MAT_RECORD* MAT = nullptr;
  std::vector<POST_VAR> post;  // the POST_VAR list
};

// Section type codes.
inline constexpr int SECTYP_SOLID = 0, SECTYP_TRUSS = 1, SECTYP_SPOT = 2, SECTYP_SHELL2 = 12,
                     SECTYP_SHELL3 = 13, SECTYP_SHELL4 = 14, SECTYP_BEAM = 42;

struct MAT_DBA {
  std::vector<std::unique_ptr<MAT_RECORD>> mats;   // material list, input order
  std::vector<std::unique_ptr<SECT_RECORD>> sects; // section list, input order
  int NMATS = 0;
  int NSECS = 0;
  std::vector<MAT_RECORD*> MAT_INDEX;   // position p at [p-1]
  std::vector<SECT_RECORD*> SECT_INDEX;

  SECT_RECORD& section_at(int position) { return *SECT_INDEX[static_cast<std::size_t>(position - 1)]; }
  const SECT_RECORD& section_at(int position) const {
    return *SECT_INDEX[static_cast<std::size_t>(position - 1)];
  }
  MAT_RECORD& material_at(int position) { return *MAT_INDEX[static_cast<std::size_t>(position - 1)]; }
};

// Creation and appending.
std::unique_ptr<MAT_RECORD> INI_MAT();
std::unique_ptr<SECT_RECORD> INI_SECT();
MAT_RECORD& ADD_MAT(MAT_DBA& db, std::unique_ptr<MAT_RECORD> mat);
SECT_RECORD& ADD_SECT(MAT_DBA& db, std::unique_ptr<SECT_RECORD> sec);
void ADD_CUR(MAT_RECORD& mat, MAT_CURVE curve);
// Rebuild MAT_INDEX / SECT_INDEX (and NMATS / NSECS) from the lists.
void rebuild_mat_index(MAT_DBA& db);
void rebuild_sect_index(MAT_DBA& db);

// Searches: the first record with that number; position is written only when found.
bool MAT_SEARCH(const MAT_DBA& db, int matno, MAT_RECORD*& mat, int* position = nullptr);
bool SECT_SEARCH(const MAT_DBA& db, int secno, SECT_RECORD*& sec, int* position = nullptr);

// Curves.
// Position (1-based) of the curve named `name` among the first `ncurves` curves, 0 if absent.
int find_curve(const MAT_RECORD& mat, const std::string& name, int ncurves);
// Value of the curve at x; k is the caller's interval hint (1 on a first call).
double INTE_CR(const double* points, int numpts, double x, int& k);
inline double INTE_CR(const MAT_CURVE& c, double x, int& k) { return INTE_CR(c.POINTS.data(), c.NUMPTS, x, k); }
// n = 0: nothing; else curve = the n-th curve and n becomes its NUMPTS.
void CUR_POINT(int& n, const MAT_RECORD& mat, const MAT_CURVE*& curve);
// Slopes of every segment; the last point repeats the last segment's slope.
void curve_slopes(MAT_CURVE& c);

// Internal variables per point kept by the material's stress update (space 0 solid, 1 shell).
int GET_NVAR(const MAT_RECORD& mat, int space);

// Accessors.
inline double GET_YOUNG(const SECT_RECORD& s) { return s.MAT->PROPE(1); }
inline double GET_POISS(const SECT_RECORD& s) { return s.MAT->PROPE(2); }
inline double GET_BULK(const SECT_RECORD& s) { return s.MAT->PROPE(4); }
inline double GET_DENS(const SECT_RECORD& s, double factor = 1.0) { return s.MAT->PROPE(5) * factor; }
inline double GET_THICK(const SECT_RECORD& s) { return s.RPROP(1); }
inline int GET_MAT_TYPE(const SECT_RECORD& s) { return s.MAT->MATYPE; }
inline int GET_SUBMODEL(const SECT_RECORD& s) { return s.MAT->MTYPE(8); }
inline double GET_HCAPAC(const SECT_RECORD& s) { return s.MAT->PROPT(1); }
inline double GET_HCOND(const SECT_RECORD& s) { return s.MAT->PROPT(2); }
inline double GET_MYOUNG(const MAT_RECORD& m) { return m.PROPE(1); }
inline double GET_MPOISS(const MAT_RECORD& m) { return m.PROPE(2); }

// Trim trailing blanks (fixed texts compare trimmed).
std::string rtrim_blanks(const std::string& s);

}  // namespace tarsk
