/*
 * Keeps the curves in two forms, a list of records for editing and one packed array for
 * evaluation, and computes curve values from the packed one. GEN_CURPA packs the list and
 * rebuild_curve_list unpacks it again. After a curve is added or deleted, GEN_CURPA has to run
 * before FUNCTS or find_curve_number sees the change. Evaluating a tabulated curve writes its
 * search position into the packed array, so FUNCTS needs a modifiable database.
 */
#include "run/curves.hpp"

#include <cmath>
#include <utility>

#include "input/number_text.hpp"

namespace tarsk {

namespace {

// Linear interpolation in the sample points p[4], p[5], ... (times and values, npts pairs),
// starting the search at the stored point index and storing the new one back. A time given
// twice is a jump: at that time the curve takes the value after the jump, wherever the search
// starts (a resumed run starts with another stored index than the run it continues).
double tabulated(double* p, int count, double t) {
  // Five leading values, then pairs: a count of 11 means 3 points.
  const int npts = (count - 5) / 2;
  if (npts < 1) return 0.0;
  // p[5 + 2 (i - 1)] is the time of point i (1-based), p[6 + 2 (i - 1)] its value.
  auto time = [&](int i) { return p[5 + 2 * (i - 1)]; };
  auto value = [&](int i) { return p[6 + 2 * (i - 1)]; };
  if (npts == 1) return value(1);
  int k = static_cast<int>(p[4]);
  if (k < 1) k = 1;
  // k is the left end of a segment, so it stops at npts - 1 and point k + 1 exists.
  if (k > npts - 1) k = npts - 1;
  for (;;) {
    while (k > 1 && time(k) > t) --k;
    // The <= steps past a jump. With points (0,0), (1,5), (1,9), (2,9) and t = 1, k moves from 1
    // to 3 and the result is 9.
    if (k + 1 < npts && time(k + 1) <= t) {
      ++k;
      continue;
    }
    break;
  }
  const double ta = time(k), va = value(k), tb = time(k + 1), vb = value(k + 1);
  p[4] = k;
  // A segment of zero length would divide by zero below.
  if (tb == ta) return va;
  return va + (vb - va) * (t - ta) / (tb - ta);
}

}  // namespace

// Length of a curve's parameter block, including the leading values. Type 6 returns 0 and an
// unknown type -1.
int curve_parameter_count(int ltype, int numpts) {
  switch (ltype) {
    case 1:
    case 12:
      return 5;
    case 2:
    case 8:
    case 9:
      return 8;
    case 3:
      return 2 * numpts + 5;
    case 4:
    case 5:
    case 7:
    case 10:
      return 6;
    case 11:
      return 7;
    case 6:
      return 0;
    default:
      return -1;
  }
}

void ADD_CUR(CURVE_REC rec, std::vector<CURVE_REC>& list) { list.push_back(std::move(rec)); }

// Removes the first curve of that name from the list only; the packed array stays as it was.
bool delete_curve(CURV_DB& db, const std::string& name) {
  const std::string key = rtrim_copy(name);
  for (auto it = db.curves.begin(); it != db.curves.end(); ++it)
    if (rtrim_copy(it->name) == key) {
      db.curves.erase(it);
      return true;
    }
  return false;
}

// The array starts with one 1-based start position per curve, followed by the parameter blocks.
// Two curves of 5 and 8 parameters give NPACK = 15, starts 3 and 8, and blocks at 3..7 and 8..15.
void GEN_CURPA(CURV_DB& db) {
  db.names.clear();
  db.CURPA.clear();
  db.NCURV = static_cast<int>(db.curves.size());
  long npack = 0;
  for (const auto& c : db.curves) npack += c.count + 1;
  db.NPACK = static_cast<int>(npack);
  db.CURPA.assign(static_cast<std::size_t>(npack), 0.0);
  int next = db.NCURV + 1;
  for (int i = 0; i < db.NCURV; ++i) {
    const CURVE_REC& c = db.curves[i];
    db.names.push_back(rtrim_copy(c.name));
    db.CURPA[i] = next;
    for (int k = 0; k < c.count; ++k) db.CURPA[next - 1 + k] = c.params[k];
    next += c.count;
  }
}

// Returns a 1-based number, or 0 for an unknown name, for which FUNCTS gives 0.0.
int find_curve_number(const CURV_DB& db, const std::string& name) {
  const std::string key = rtrim_copy(name);
  for (int i = 0; i < db.NCURV; ++i)
    if (db.names[i] == key) return i + 1;
  return 0;
}

double FUNCTS(CURV_DB& db, int nc, double t) {
  if (t < 0.0 || nc <= 0 || nc > db.NCURV) return 0.0;
  const int start = static_cast<int>(db.CURPA[nc - 1]);
  // A block ends just before the next one starts; the last ends at NPACK.
  const int end = nc < db.NCURV ? static_cast<int>(db.CURPA[nc]) - 1 : db.NPACK;
  const int count = end - start + 1;
  if (count < 4) return 0.0;
  double* p = &db.CURPA[start - 1];
  const int ltype = static_cast<int>(p[0]);
  const double t0 = p[2], tend = p[3];
  // Outside its window a curve is zero; both ends of the window belong to it.
  if (ltype == 0 || t < t0 || t > tend) return 0.0;
  const double tt = t - t0;
  // Positions are 1-based, and one beyond the block reads as zero instead of running into the next
  // curve.
  auto v = [&](int pos) { return pos <= count ? p[pos - 1] : 0.0; };
  switch (ltype) {
    case 1:
      return v(5);
    case 2:
      return v(5) + v(6) * std::sin(v(7) * tt + v(8));
    case 3:
      return tabulated(p, count, t);
    case 4:
      return 0.5 * v(5) * (1.0 - std::cos(v(6) * tt));
    case 5:
      // Rises along half a cosine wave, then holds v(5).
      if (v(6) * tt < 3.1415926535898) return 0.5 * v(5) * (1.0 - std::cos(v(6) * tt));
      return v(5);
    case 7:
      if (tt < v(6)) return v(5) * tt / v(6);
      return v(5);
    case 8:
      return v(5) + v(6) * (1.0 - std::cos(v(7) * tt + v(8)));
    case 9: {
      // The pulse start v(7) is compared with t itself, not with the time since t0. At mid-pulse
      // the factor is 1 + 2 v(6).
      const double s = t - v(7);
      if (s > 0.0 && s < v(8))
        return v(5) * (1.0 + v(6) * (1.0 - std::cos(6.2831853071796 * s / v(8))));
      return v(5);
    }
    case 10:
      if (tt <= v(6)) return v(5) * (1.0 - tt / v(6));
      return 0.0;
    case 11: {
      const double q = tt / v(7);
      // The fraction of the period makes a triangular wave: with v(5) = 1, v(6) = 4, v(7) = 2, tt
      // = 0.5 gives 3, tt = 1 gives the peak 5 and tt = 1.5 gives 3 again.
      const double a = q - std::floor(q);
      if (a <= 0.5) return v(5) + 2.0 * v(6) * a;
      return v(5) + 2.0 * v(6) * (1.0 - a);
    }
    case 12:
      return v(5) * tt;
    default:
      return 0.0;
  }
}

// Replaces the whole list, taking each length from the start positions. Stored search positions of
// tabulated curves come along with the parameters.
void rebuild_curve_list(CURV_DB& db) {
  db.curves.clear();
  for (int i = 0; i < db.NCURV; ++i) {
    const int start = static_cast<int>(db.CURPA[i]);
    const int end = i + 1 < db.NCURV ? static_cast<int>(db.CURPA[i + 1]) - 1 : db.NPACK;
    CURVE_REC c;
    c.name = db.names[i];
    c.count = end - start + 1;
    c.params.assign(db.CURPA.begin() + (start - 1), db.CURPA.begin() + end);
    db.curves.push_back(std::move(c));
  }
}

}  // namespace tarsk
