// Gauss-point values of spot-weld and truss sets, nodal averaging and the per-step driver.
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "driver/model_head.hpp"
#include "driver/morvtojux.hpp"
#include "gauss/gauss_points.hpp"
#include "veldran/fixed_text.hpp"
#include "writers/ascii_post.hpp"
#include "writers/post_library.hpp"
#include "writers/tecplot_files.hpp"

namespace morvtojux {

// Reads the next ".f16" record of set S into VALUES (its NCOMP values, bounded); false
// (LEOF) at the end of the file.
bool read_point_record(Morvtojux& m, const POST_SET& s, double* values) {
  veldran::RecordReader& r = m.f16;
  const std::size_t n = static_cast<std::size_t>(s.NCOMP);
  if (!next_step_record(m, r, 8 * n)) return false;
  // The size must match exactly, since a longer record would also mean that the set's layout and
  // the file disagree.
  if (r.record_size() != 8 * n)
    stop_at(m, r, "set " + std::string(veldran::trim_right(s.SNAME)) + ": " + std::to_string(8 * n) +
                      " bytes of results expected, the record holds " + std::to_string(r.record_size()));
  r.get_reals(std::span<double>(values, n));
  // The finite check sees the values as they were read, before bounding changes them.
  check_finite(m, r, values, n, [&s] { return "a value of set " + std::string(veldran::trim_right(s.SNAME)); });
  for (std::size_t k = 0; k < n; ++k) values[k] = bound_value(values[k], 9.999e98, 9.99e-100, false);
  return true;
}

void GAUSS1(Morvtojux& m, POST_SET& s) {
  const CONFIG_SECTION& spot = m.config.SPOT;
  const bool at[3] = {spot.code("FORCE") > 1, spot.code("SHEAR") > 1, spot.code("EQPST") > 1};
  std::vector<double>& v = m.gauss_values;
  v.resize(static_cast<std::size_t>(s.NCOMP));
  for (int e = 1; e <= s.NELEM; ++e) {
    for (int g = 1; g <= s.NGAUS; ++g) {
      if (!read_point_record(m, s, v.data())) return;
      // Slots are counted over the requested values only, so STRSG has no gaps: with FORCE and
      // EQPST requested but not SHEAR, EQPST goes to slot 2.
      int slot = 0;
      for (int k = 0; k < 3; ++k)
        if (at[k]) s.STRSG(++slot, g, e) = v[static_cast<std::size_t>(k)];
    }
  }
}

void GAUSS2(Morvtojux& m, POST_SET& s, bool first_of_step) {
  GROUP_STORE& g2 = m.sets.groups[2];
  const POST_MODEL& d = m.model;
  const CONFIG_SECTION& truss = m.config.TRUSS;
  const int codes[3] = {truss.code("FORCE"), truss.code("STRES"), truss.code("EQPST")};
  // All truss sets of a step add to the same group sums, so clearing them at a later set would
  // lose the earlier contributions.
  if (first_of_step && g2.NNC > 0) {
    std::fill(g2.WNODE.begin(), g2.WNODE.end(), 0.0);
    std::fill(g2.VNODE.v.begin(), g2.VNODE.v.end(), 0.0);
  }
  std::vector<double>& v = m.gauss_values;
  v.resize(static_cast<std::size_t>(s.NCOMP));
  for (int e = 1; e <= s.NELEM; ++e) {
    const int n1 = s.LNODS(1, e), n2 = s.LNODS(2, e);
    double length2 = 0.0;
    for (int j = 1; j <= d.NDIME; ++j) length2 += (d.COORD(j, n2) - d.COORD(j, n1)) * (d.COORD(j, n2) - d.COORD(j, n1));
    const double length = std::sqrt(length2);
    // The weight 1 for an element of no length avoids a division by zero and still lets its values
    // count at the nodes.
    const double w = length == 0.0 ? 1.0 : 1.0 / length;
    for (int g = 1; g <= s.NGAUS; ++g) {
      if (!read_point_record(m, s, v.data())) return;
      int slot = 0, row = 0;
      for (int k = 0; k < 3; ++k) {
        const double value = v[static_cast<std::size_t>(k)];
        // A code above 1 keeps the value at the point and an odd code sums it at the nodes: 1 is
        // nodal only, 2 point only, 3 both. Slot and row therefore advance separately.
        if (codes[k] > 1) s.STRSG(++slot, g, e) = value;
        if (codes[k] % 2 == 1) {
          ++row;
          for (int i = 1; i <= s.NNODE; ++i) {
            const int j = g2.NODMAP(s.LNODS(i, e), 1);
            g2.VNODE(row, j) += w * value;
            // Every row of a node shares one weight, so it is added with the first row only.
            // Elements of length 2 and 0.5 with the values 10 and 20 meet as (0.5 * 10 + 2 * 20) /
            // 2.5 = 18 once AVERAG has divided.
            if (row == 1) g2.WNODE[static_cast<std::size_t>(j - 1)] += w;
          }
        }
      }
    }
  }
}

// Divides in place, so it may run only once on a step's sums. A column without positive weight is
// left as it is, and the result tells the caller that such nodes exist.
bool AVERAG(int nused, int nnc, Table2<double>& vnode, const std::vector<double>& wnode) {
  bool lzero = false;
  for (int j = 1; j <= nused; ++j) {
    const double w = wnode[static_cast<std::size_t>(j - 1)];
    if (w > 0.0) {
      for (int i = 1; i <= nnc; ++i) vnode(i, j) /= w;
    } else {
      lzero = true;
    }
  }
  return lzero;
}

namespace {

// Stops when ".f16" goes on but its rest cannot hold one record of the set's NCOMP values:
// the set's first read would fail anyway, and the work arrays are sized by NCOMP before it.
// A file cut inside a record of that length passes: the read meets the cut and ends the stage.
void check_point_room(Morvtojux& m, const POST_SET& s) {
  veldran::RecordReader& r = m.f16;
  std::error_code ec;
  const auto size = std::filesystem::file_size(r.name(), ec);
  // Without a file size there is nothing to compare, and the check is left out.
  if (ec) return;
  const long long rest = static_cast<long long>(size) - static_cast<long long>(r.position());
  // With NCOMP 10 the limit is 88 bytes. A rest of 0 passes, because the end of the file is left
  // to the read itself.
  if (rest > 0 && rest < 8 + 8 * static_cast<long long>(s.NCOMP)) {
    if (next_record_cut_short(r, 8 * static_cast<std::size_t>(s.NCOMP))) return;
    stop_at(m, r, "set " + std::string(veldran::trim_right(s.SNAME)) + ": " + std::to_string(s.NCOMP) +
                      " values per point announced, the rest of the file holds " + std::to_string(rest) + " bytes");
  }
}

}  // namespace

void read_gauss_step(Morvtojux& m) {
  bool first_truss = true, first_beam = true, first_shrev = true, first_2d = true, first_solid = true,
       first_shell = true, first_sheet = true, first_particle = true;
  // The readers take their records from the one ".f16" position in turn, so the sets must be
  // visited in the order in which their records stand in the file.
  for (std::size_t i = 0; i < m.sets.places.size(); ++i) {
    const SET_PLACE& place = m.sets.places[i];
    POST_SET& s = m.sets.set_at(place);
    // Rigid bodies (group 10) have no point records, and group 16 does not read one record per
    // Gauss point, so the room check does not fit either.
    if (place.group != 10 && place.group != 16) check_point_room(m, s);
    switch (place.group) {
      case 1: GAUSS1(m, s); break;
      case 2:
        GAUSS2(m, s, first_truss);
        first_truss = false;
        break;
      case 3:
        GAUSS3(m, s, first_2d);
        first_2d = false;
        break;
      case 5:
        GAUSS5(m, s, first_solid);
        first_solid = false;
        break;
      case 6:
        GAUSS6(m, s, first_shell);
        first_shell = false;
        break;
      case 12:
        // SETTYP is indexed in step with the places, hence the loop by index.
        GAUS12(m, s, first_sheet, m.sets.SETTYP[i]);
        first_sheet = false;
        break;
      case 16:
        GAUS16(m, s, first_particle, s.ETYPE);
        first_particle = false;
        break;
      case 8:
        GAUSS8(m, s, first_beam);
        first_beam = false;
        break;
      case 9:
        // Problem type 4 stores point values and generated-point vectors but adds no nodal sums,
        // so it takes no first-of-step flag.
        if (m.sets.NTYP2D == 4) GAUSS9C(m, s);
        else GAUSS9(m, s, first_shrev);
        first_shrev = false;
        break;
      default: break;
    }
  }
  // Averaging waits until every set has been read, since sets of one group share their nodal sums.
  for (int group : {2, 3, 5, 6, 8, 9, 12, 16}) {
    GROUP_STORE& g = m.sets.groups[static_cast<std::size_t>(group)];
    // AVERAG does its division inside this condition. The mid-side passes follow only when some
    // node had no positive weight, and they need corner values that are already averaged.
    if (g.NUSED < 1 || g.NNC < 1 || !AVERAG(g.NUSED, g.NNC, g.VNODE, g.WNODE)) continue;
    if (group == 3) AVES2D(m);
    if (group == 5) AVES3D(m);
    if (group == 6) AVESHL(m);
  }
  // The zone pass works on averaged values, so it has to stay behind the loop above.
  SGAUS12(m);
  READBR(m);
}

void write_gauss_results(Morvtojux& m) {
  // The writers receive the type of the last set, or 0 when there are no sets.
  const int itype = m.sets.SETTYP.empty() ? 0 : m.sets.SETTYP.back();
  if (m.post.tool_in_force == TOOL_B) JUXRESBIN(m, itype);
  if (m.post.tool_in_force == TOOL_G) JUXRES(m, itype);
  if (m.post.tool_in_force == TOOL_T) TECRES(m, m.tecplot.stem, true);
}

void PRGAUS(Morvtojux& m) {
  read_gauss_step(m);
  write_gauss_results(m);
}

}  // namespace morvtojux
