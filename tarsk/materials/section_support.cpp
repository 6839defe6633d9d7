// Helpers shared by the shell and solid section readers.
#include <cmath>
#include <sstream>
#include <string>

#include "input/fatal_stops.hpp"
#include "materials/elastic.hpp"
#include "materials/hardening.hpp"
#include "materials/section_readers.hpp"

namespace tarsk {

void damage_post_vars(SECT_RECORD& s, int count) {
  static const char* const names[6][2] = {
      {"Damage//Average", "Average_damage"}, {"Damage//Maximum", "Maximum_damage"},
      {"Damage//Layers", "Layers_damaged"},  {"Damage//Matrix", "Matrix_damage"},
      {"Damage//Fiber", "Fiber_damage"},     {"Damage//MaxMtrx", "Max_Mtrx_Dmg"}};
  s.post.clear();
  // Names are taken in table order: a count of 5 leaves out the last one, and larger counts stop
  // at 6.
  for (int k = 0; k < count && k < 6; ++k) {
    POST_VAR p;
    p.KIND = 0;
    p.DIM = 1;
    p.NAMES[0] = names[k][0];
    p.NAMES[1] = names[k][1];
    s.post.push_back(p);
  }
  // Every entry is a scalar, so the numbers of variables and of values agree.
  s.NPOST = s.NPVAL = static_cast<int>(s.post.size());
}

std::array<double, 5> rotation_factors(double radians) {
  const double cs = std::cos(radians), sn = std::sin(radians);
  // For 30 degrees: 0.75, 0.25, 0.433, 0.866 and 0.5.
  return {cs * cs, sn * sn, cs * sn, 2.0 * cs * sn, cs * cs - sn * sn};
}

void refuse_power_law_from_zero(C_INPUT& c, const MAT_RECORD& m, const char* who) {
  if (!has_yield_function(m) || m.MTYPE(4) != 3 || m.PROPP.size() < 4) return;
  double yield = 0.0, slope = 0.0;
  // Evaluates the hardening law at zero plastic strain, the state of the first yielding point, and
  // so tests the actual result instead of the constants.
  ISOHA14(3, yield, slope, 0.0, m.PROPP(1), m.PROPP(2), m.PROPP(3), m.PROPP(4));
  if (!std::isfinite(yield) || !std::isfinite(slope))
    RUNEND(c, std::string(who) + ": IHLUDW hardening needs EFREF > 0 (no finite yield stress and slope at zero plastic strain)");
}

void elastic_matrix(C_INPUT& c, const MAT_RECORD& m, int code, double* d) {
  std::ostringstream lst, con;
  // ELASTIFF writes into buffers; the listing text is then split so that put_line gets it line by
  // line, and nothing is listed when the buffer is empty.
  ELASTIFF(d, code, m, lst, con);
  std::istringstream lines(lst.str());
  for (std::string line; std::getline(lines, line);) put_line(c, c.listing, line);
  // The console stream is optional and may be null.
  if (c.console) *c.console << con.str();
}

}  // namespace tarsk
