/*
 * Stores materials and sections in input order, finds them by number and evaluates their piecewise
 * linear curves. Appending a record does not touch the position indexes, so these have to be
 * rebuilt before positions are used. INTE_CR works from abscissas and values alone, while the
 * stored slopes are valid only after curve_slopes has run on the final points.
 */
#include "materials/mat_db.hpp"

#include <algorithm>

namespace tarsk {

std::string rtrim_blanks(const std::string& s) {
  std::size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\0')) --n;
  return s.substr(0, n);
}

std::unique_ptr<MAT_RECORD> INI_MAT() { return std::make_unique<MAT_RECORD>(); }

std::unique_ptr<SECT_RECORD> INI_SECT() { return std::make_unique<SECT_RECORD>(); }

MAT_RECORD& ADD_MAT(MAT_DBA& db, std::unique_ptr<MAT_RECORD> mat) {
  db.mats.push_back(std::move(mat));
  return *db.mats.back();
}

SECT_RECORD& ADD_SECT(MAT_DBA& db, std::unique_ptr<SECT_RECORD> sec) {
  db.sects.push_back(std::move(sec));
  return *db.sects.back();
}

void ADD_CUR(MAT_RECORD& mat, MAT_CURVE curve) { mat.curves.push_back(std::move(curve)); }

// The index holds plain pointers into the owned records: appending keeps them valid, but clearing
// the list leaves them dangling until the next rebuild.
void rebuild_mat_index(MAT_DBA& db) {
  db.NMATS = static_cast<int>(db.mats.size());
  db.MAT_INDEX.clear();
  for (auto& m : db.mats) db.MAT_INDEX.push_back(m.get());
}

void rebuild_sect_index(MAT_DBA& db) {
  db.NSECS = static_cast<int>(db.sects.size());
  db.SECT_INDEX.clear();
  for (auto& s : db.sects) db.SECT_INDEX.push_back(s.get());
}

bool MAT_SEARCH(const MAT_DBA& db, int matno, MAT_RECORD*& mat, int* position) {
  int count = 0;
  for (const auto& m : db.mats) {
    ++count;
    if (m->MATNO == matno) {
      mat = m.get();
      if (position) *position = count;
      return true;
    }
  }
  mat = nullptr;
  return false;
}

bool SECT_SEARCH(const MAT_DBA& db, int secno, SECT_RECORD*& sec, int* position) {
  int count = 0;
  for (const auto& s : db.sects) {
    ++count;
    if (s->SECNO == secno) {
      sec = s.get();
      if (position) *position = count;
      return true;
    }
  }
  sec = nullptr;
  return false;
}

// The smaller of the two counts bounds the search, so a count larger than the list does no harm.
// The result is 1-based, leaving 0 free for a name that is absent.
int find_curve(const MAT_RECORD& mat, const std::string& name, int ncurves) {
  const std::string key = rtrim_blanks(name.substr(0, 30));
  const int n = std::min<int>(ncurves, static_cast<int>(mat.curves.size()));
  for (int i = 0; i < n; ++i)
    if (rtrim_blanks(mat.curves[static_cast<std::size_t>(i)].NAME) == key) return i + 1;
  return 0;
}

// Walks from the hinted interval to the one holding x, which makes nearby successive calls cheap.
// It needs at least two points with rising abscissas; outside their range the end value is
// returned. Example: points (0,10), (1,20), (3,40) with x = 2 and k = 1 step to interval 2 and
// give 20 + 1 * 20 / 2 = 30, with k = 2.
double INTE_CR(const double* p, int n, double x, int& k) {
  auto X = [p](int i) { return p[3 * (i - 1)]; };
  auto Y = [p](int i) { return p[3 * (i - 1) + 1]; };
  int i = k;
  if (i >= n - 1) i = n - 1;
  if (i < 1) i = 1;
  for (;;) {
    // A NaN x fails every comparison, so it walks down to the first point and returns Y(1).
    if (!(X(i) <= x)) {  // X(i) > x, or unordered
      if (i == 1) {
        k = 1;
        return Y(1);
      }
      --i;
      continue;
    }
    if (X(i + 1) >= x) {
      k = i;
      return Y(i) + (x - X(i)) * (Y(i + 1) - Y(i)) / (X(i + 1) - X(i));
    }
    ++i;
    if (i >= n) {
      k = n - 1;
      return Y(n);
    }
  }
}

void CUR_POINT(int& n, const MAT_RECORD& mat, const MAT_CURVE*& curve) {
  if (n == 0) return;
  curve = &mat.curves[static_cast<std::size_t>(n - 1)];
  n = curve->NUMPTS;
}

// Neighbouring abscissas must differ, as their difference is the divisor. Points (0,200) and
// (0.1,250) both receive the slope 500.
void curve_slopes(MAT_CURVE& c) {
  const int n = c.NUMPTS;
  double* p = c.POINTS.data();
  for (int i = 1; i < n; ++i)
    p[3 * (i - 1) + 2] = (p[3 * i + 1] - p[3 * (i - 1) + 1]) / (p[3 * i] - p[3 * (i - 1)]);
  if (n >= 2) p[3 * (n - 1) + 2] = p[3 * (n - 2) + 2];
}

// A yield code of 1 or less gives 0 before the type is looked at. Types 91 and 92 use that same
// code as the count itself, and type 9 multiplies a fixed number by MTYPE(8).
int GET_NVAR(const MAT_RECORD& m, int space) {
  if (m.MTYPE(3) <= 1) return 0;
  if (space == 0) {
    if (m.MATYPE == 9) return 7 * m.MTYPE(8);
    if (m.MATYPE == 91 || m.MATYPE == 92) return m.MTYPE(3);
    return 7;
  }
  if (space == 1) {
    switch (m.MATYPE) {
      case 1: case 4: case 5: case 6: case 7: return 4;
      case 2: case 3: return m.MTYPE(5) > 1 ? 7 : 4;
      case 9: return 4 * m.MTYPE(8);
      case 91: case 92: return m.MTYPE(3);
      default: return 0;
    }
  }
  return 0;
}

}  // namespace tarsk
