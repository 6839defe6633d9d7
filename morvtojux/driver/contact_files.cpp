// Contact pressures, gaps and wear: the headers of ".fc4" and ".fw4", the nodal area shares
// of their segments, and the step's nodal results.
#include "driver/contact_files.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "driver/morvtojux.hpp"
#include "veldran/fixed_text.hpp"
#include "writers/post_library.hpp"

namespace morvtojux {

namespace {

// Reads COUNT node numbers of the current record of R into OUT, each in LOW..NPOIN.
void read_nodes(Morvtojux& m, veldran::RecordReader& r, int* out, long long count, int low, const char* what) {
  // These numbers later index nodal arrays as node - 1, so a number outside the range stops the
  // run here. A LOW of 0 admits the unused third node of a 2-D segment.
  const int npoin = m.model.NPOIN;
  for (long long k = 0; k < count; ++k) {
    const int node = r.get_int();
    if (node < low || node > npoin)
      stop_at(m, r, std::string(what) + ": node " + std::to_string(node) + " outside " + std::to_string(low) + ".." +
                        std::to_string(npoin));
    out[k] = node;
  }
}

// Segment nodes: three per segment as the solver writes them; in 2-D the third is not used.
void read_segments(Morvtojux& m, veldran::RecordReader& r, Table2<int>& seg, int nseg, const char* what) {
  require_record(m, r, what);
  // Three 4-byte integers make 12 bytes per segment.
  require_size(m, r, 12 * static_cast<std::size_t>(nseg), what);
  seg.assign(3, nseg, 0);
  const bool plane = m.model.NDIME == 2;
  for (int s = 1; s <= nseg; ++s)
    for (int k = 1; k <= 3; ++k) read_nodes(m, r, &seg(k, s), 1, plane && k == 3 ? 0 : 1, what);
}

// Area share each node of segment S gets: a third of a triangle's area in 3-D, half a
// line's length in 2-D (times 2 pi times the mean radius when axisymmetric). X holds the
// coordinates used.
double segment_share(const Morvtojux& m, const Table2<int>& seg, int s, const Table2<double>& x) {
  // The axisymmetric factor is 2 pi times the mean radius with the 2 cancelled. Radii 1 and 3 on a
  // line of length 2 give (1 + 3) * 1 * pi = 12.57 per node, half of the band's 25.13.
  const int a = seg(1, s), b = seg(2, s);
  if (m.model.NDIME == 2) {
    const double dx = x(1, b) - x(1, a), dy = x(2, b) - x(2, a);
    const double half = std::sqrt(dx * dx + dy * dy) / 2.0;
    return m.sets.NTYP2D == 3 ? (x(1, a) + x(1, b)) * half * 3.141592654 : half;
  }
  const int c = seg(3, s);
  double u[3], v[3];
  for (int i = 0; i < 3; ++i) {
    u[i] = x(i + 1, b) - x(i + 1, a);
    v[i] = x(i + 1, c) - x(i + 1, a);
  }
  // The cross product of two edges is twice the triangle's area, so a sixth of its length is the
  // share of one node. Legs of 3 and 4 give 12 / 6 = 2, a third of the area 6.
  const double n0 = u[1] * v[2] - u[2] * v[1], n1 = u[2] * v[0] - u[0] * v[2], n2 = u[0] * v[1] - u[1] * v[0];
  return std::sqrt(n0 * n0 + n1 * n1 + n2 * n2) / 6.0;
}

// Reads the next record of R holding N values into VALUES; false (LEOF) at its end.
bool read_values(Morvtojux& m, veldran::RecordReader& r, std::vector<double>& values, int n) {
  if (!next_step_record(m, r, 8 * static_cast<std::size_t>(n))) return false;
  require_size(m, r, 8 * static_cast<std::size_t>(n), "step values");
  // VALUES takes the size of this record, so one buffer serves surfaces with different node
  // counts; its former contents are lost.
  values.resize(static_cast<std::size_t>(n));
  r.get_reals(values);
  check_finite(m, r, values.data(), values.size(), [] { return std::string("a contact value"); });
  return true;
}

}  // namespace

void READCS(Morvtojux& m) {
  CONT_DB& c = m.contact;
  veldran::RecordReader& r = m.fc4;
  c.surfaces.clear();
  for (;;) {
    require_record(m, r, "contact surface header");
    // 30 characters and three 4-byte logicals make 42 bytes.
    require_size(m, r, 42, "contact surface header");
    CONT_SURF s;
    s.CNAME = r.get_text(30);
    s.PRESF = r.get_logical();
    s.WRNKF = r.get_logical();
    s.CPRSF = r.get_logical();
    // A header asking for neither pressures nor gaps ends the list and has no count, node or
    // segment records after it.
    if (!s.PRESF && !s.WRNKF) break;
    require_record(m, r, "contact surface counts");
    require_size(m, r, 8, "contact surface counts");
    s.NNODC = r.get_int();
    s.NSEGC = r.get_int();
    // Both counts are checked before they become array and record sizes.
    check_count(m, r, s.NNODC, 4, "node count");
    check_count(m, r, s.NSEGC, 12, "segment count");
    require_record(m, r, "contact surface nodes");
    require_size(m, r, 4 * static_cast<std::size_t>(s.NNODC), "contact surface nodes");
    s.LNODC.resize(static_cast<std::size_t>(s.NNODC));
    read_nodes(m, r, s.LNODC.data(), s.NNODC, 1, "contact surface nodes");
    read_segments(m, r, s.LSEGC, s.NSEGC, "contact surface segments");
    // The flags gather over the surfaces, so they must be false on entry; open_contact_files
    // clears them. They are also set before s is moved away.
    c.LPRSA = c.LPRSA || s.PRESF;
    c.LGAPA = c.LGAPA || s.WRNKF;
    c.surfaces.push_back(std::move(s));
  }
}

void READCW(Morvtojux& m) {
  CONT_DB& c = m.contact;
  veldran::RecordReader& r = m.fw4;
  // One entry per node, so the model head must have been read before this call. The areas start
  // from zero for each file.
  c.AWEAR.assign(static_cast<std::size_t>(m.model.NPOIN), 0.0);
  Table2<int> seg;
  for (;;) {
    require_record(m, r, "wear surface header");
    require_size(m, r, 8, "wear surface header");
    const int n = r.get_int();
    const bool blank = r.get_logical();
    // A segment count of 0 ends the list; its logical has been read but is not used.
    if (n == 0) break;
    check_count(m, r, n, 12, "segment count");
    read_segments(m, r, seg, n, "wear surface segments");
    const int corners = m.model.NDIME == 2 ? 2 : 3;
    for (int s = 1; s <= n; ++s) {
      const double share = segment_share(m, seg, s, m.model.COORD);
      // The sign records the body: blank segments subtract, tool segments add. A blank node shared
      // by four triangles of area 6 ends at 4 * -2 = -8. WEARIN divides by the magnitude and sorts
      // the nodes by the sign.
      for (int k = 1; k <= corners; ++k) c.AWEAR[static_cast<std::size_t>(seg(k, s) - 1)] += blank ? -share : share;
    }
  }
}

void open_contact_files(Morvtojux& m, const std::string& fname) {
  CONT_DB& c = m.contact;
  CONFIG_SECTION& sec = m.config.CONTA;
  const int npoin = m.model.NPOIN;
  // Surfaces and flags of the previous file must not leak into this one, which may lack its own
  // contact files.
  c.LPRSA = c.LGAPA = false;
  c.surfaces.clear();
  m.fc4.close();
  m.fw4.close();
  if (sec.on("PRESS") || sec.on("GAPS")) {
    // If the file cannot be opened both flags stay false, and the lines below switch off both
    // requests.
    if (open_result_file(m.fc4, fname + ".fc4")) READCS(m);
    // A request the stage cannot serve stays off for the rest of the run.
    if (!c.LPRSA) sec.set("PRESS", 0);
    if (!c.LGAPA) sec.set("GAPS", 0);
    c.PRESC.clear();
    c.GAPSC.clear();
    // The request is looked up again because it may just have been switched off. Without it the
    // tables get no storage, so later code must ask the section before touching them.
    if (sec.on("PRESS")) {
      c.PRESC.assign(2, npoin, 0.0);
      c.AREAC.assign(2, npoin, 0.0);
      c.SHARE.assign(static_cast<std::size_t>(npoin), 0.0);
    }
    if (sec.on("GAPS")) c.GAPSC.assign(2, npoin, 0.0);
  }
  if (sec.on("WEAR")) {
    c.LWEAA = open_result_file(m.fw4, fname + ".fw4");
    if (c.LWEAA) {
      c.WEARN.assign(static_cast<std::size_t>(npoin), 0.0);
      // The wear areas are built once per file here, from COORD, whereas PRESNO works out its
      // areas at each step.
      READCW(m);
    } else {
      sec.set("WEAR", 0);
    }
  }
}

void PRESNO(Morvtojux& m) {
  CONT_DB& c = m.contact;
  const CONFIG_SECTION& sec = m.config.CONTA;
  const POST_MODEL& d = m.model;
  const bool press = sec.on("PRESS"), gaps = sec.on("GAPS");
  if (press) {
    // Both tables are sums over the surfaces of one step, so they restart from zero.
    std::fill(c.PRESC.v.begin(), c.PRESC.v.end(), 0.0);
    std::fill(c.AREAC.v.begin(), c.AREAC.v.end(), 0.0);
  }
  if (gaps) std::fill(c.GAPSC.v.begin(), c.GAPSC.v.end(), 0.0);
  const int corners = d.NDIME == 2 ? 2 : 3;
  for (const CONT_SURF& s : c.surfaces) {
    if (s.PRESF) {
      // The record is read even when pressures are not requested, because the gap records and the
      // next surface follow it in the same file.
      if (!read_values(m, m.fc4, c.VALUES, s.NNODC)) return;
      if (press) {
        // Shares are summed per surface, from COORC, so a node lying on two surfaces gets a
        // separate area for each.
        std::fill(c.SHARE.begin(), c.SHARE.end(), 0.0);
        for (int k = 1; k <= s.NSEGC; ++k) {
          const double share = segment_share(m, s.LSEGC, k, d.COORC);
          for (int i = 1; i <= corners; ++i) c.SHARE[static_cast<std::size_t>(s.LSEGC(i, k) - 1)] += share;
        }
        const int row = s.CPRSF ? 2 : 1;
        for (int j = 0; j < s.NNODC; ++j) {
          const int n = s.LNODC[static_cast<std::size_t>(j)];
          const double t = c.SHARE[static_cast<std::size_t>(n - 1)];
          // A listed node on no segment of its surface has no area: no pressure.
          if (!(t > 0.0)) continue;
          // Each surface adds its value divided by its own area. A node with 6 on area 2 and 4 on
          // area 4 gets 3 + 1 = 4, and AREAC holds 6.
          c.PRESC(row, n) += c.VALUES[static_cast<std::size_t>(j)] / t;
          c.AREAC(row, n) += t;
        }
      }
    }
    if (s.WRNKF) {
      for (int row = 1; row <= 2; ++row) {
        if (!read_values(m, m.fc4, c.VALUES, s.NNODC)) return;
        // Skipping comes after the read, so the reader still moves past both gap records.
        if (!gaps) continue;
        for (int j = 0; j < s.NNODC; ++j) {
          double& g = c.GAPSC(row, s.LNODC[static_cast<std::size_t>(j)]);
          const double v = c.VALUES[static_cast<std::size_t>(j)];
          // An entry at 0.0 takes the value as it is, otherwise the smaller one stays: 0.4
          // followed by 0.1 leaves 0.1.
          g = g == 0.0 ? v : std::min(g, v);
        }
      }
    }
  }
  // Tools T and F keep the step's tables for their own files; only B and G write them here.
  if (!writes_nodal_results(m)) return;
  if (press) {
    const CONFIG_KEY& k = sec.key("PRESS");
    for (int row = 1; row <= 2; ++row) {
      bool any = false;
      // A row is written if at least one node has area in it, so a model without binder surfaces
      // gets no empty binder result.
      for (int n = 1; n <= d.NPOIN && !any; ++n) any = c.AREAC(row, n) > 0.0;
      if (!any) continue;
      result_header(m, 1, 1, k.names.comp(row, 0), &k.names.comp(row, 0), 1);
      for (int n = 1; n <= d.NPOIN; ++n)
        if (c.AREAC(row, n) > 0.0) result_line(m, d.LABEL[static_cast<std::size_t>(n - 1)], false, 1, c.PRESC(row, n), 0.0, 0.0);
      result_end(m);
    }
  }
  if (gaps) {
    const CONFIG_KEY& k = sec.key("GAPS");
    // Unlike pressures, gaps are written for every node, with zeros where no surface lists it. The
    // third component is row 1 minus row 2.
    result_header(m, 2, 1, k.names.result(0), &k.names.comp(1, 0), 3);
    for (int n = 1; n <= d.NPOIN; ++n)
      result_line(m, d.LABEL[static_cast<std::size_t>(n - 1)], true, 3, c.GAPSC(1, n), c.GAPSC(2, n),
                  c.GAPSC(1, n) - c.GAPSC(2, n));
    result_end(m);
  }
}

void WEARIN(Morvtojux& m) {
  CONT_DB& c = m.contact;
  const POST_MODEL& d = m.model;
  if (!read_values(m, m.fw4, c.WEARN, d.NPOIN)) return;
  double largest = 0.0;
  for (std::size_t i = 0; i < c.WEARN.size(); ++i) {
    // Wear per area, with 0 for nodes on no wear surface, where the division has no meaning.
    // Values 6 on area -2 and 4 on area 4 become 3 and 1, and the scaling below turns them into 1
    // and 0.333.
    c.WEARN[i] = c.AWEAR[i] != 0.0 ? c.WEARN[i] / std::fabs(c.AWEAR[i]) : 0.0;
    // The first node seeds the maximum, so it comes from the data and not from the initial 0.
    largest = i == 0 ? c.WEARN[i] : std::max(largest, c.WEARN[i]);
  }
  // Without a positive maximum the values stay unscaled, which also avoids dividing by zero.
  if (largest > 0.0)
    for (double& w : c.WEARN) w /= largest;
  if (!writes_nodal_results(m)) return;
  const CONFIG_KEY& k = m.config.CONTA.key("WEAR");
  for (int part = 1; part <= 2; ++part) {
    // The blank (negative area), then the tools (positive area).
    result_header(m, 1, 1, k.names.comp(part, 0), &k.names.comp(part, 0), 1);
    for (int n = 1; n <= d.NPOIN; ++n) {
      const double a = c.AWEAR[static_cast<std::size_t>(n - 1)];
      if (part == 1 ? a < 0.0 : a > 0.0)
        result_line(m, d.LABEL[static_cast<std::size_t>(n - 1)], false, 1, c.WEARN[static_cast<std::size_t>(n - 1)], 0.0, 0.0);
    }
    result_end(m);
  }
}

// Compares file sizes with the reading position and reads nothing, so a step can be turned down
// before output starts. A record counts 8 bytes per value and 8 more: a surface of 100 nodes with
// pressures and gaps needs 3 * 808 = 2424.
bool contact_step_whole(Morvtojux& m) {
  const CONFIG_SECTION& sec = m.config.CONTA;
  const auto holds = [](veldran::RecordReader& r, std::uint64_t bytes) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(r.name(), ec);
    // A size that cannot be obtained counts as enough, which leaves the decision to the reads
    // themselves.
    return ec || size >= r.position() + bytes;
  };
  if (sec.on("PRESS") || sec.on("GAPS")) {
    std::uint64_t bytes = 0;
    for (const CONT_SURF& s : m.contact.surfaces)
      bytes += static_cast<std::uint64_t>((s.PRESF ? 1 : 0) + (s.WRNKF ? 2 : 0)) * (8 * static_cast<std::uint64_t>(s.NNODC) + 8);
    if (!holds(m.fc4, bytes)) return false;
  }
  return !sec.on("WEAR") || holds(m.fw4, 8 * static_cast<std::uint64_t>(m.model.NPOIN) + 8);
}

// Reads the same records in the same order as PRESNO and WEARIN, so both files stand at the next
// step afterwards. A change to the record layout must be made here, there and in
// contact_step_whole.
void skip_contact_step(Morvtojux& m) {
  const CONFIG_SECTION& sec = m.config.CONTA;
  if (sec.on("PRESS") || sec.on("GAPS")) {
    for (const CONT_SURF& s : m.contact.surfaces) {
      const int records = (s.PRESF ? 1 : 0) + (s.WRNKF ? 2 : 0);
      for (int k = 0; k < records; ++k)
        if (!read_values(m, m.fc4, m.contact.VALUES, s.NNODC)) return;
    }
  }
  if (sec.on("WEAR")) read_values(m, m.fw4, m.contact.WEARN, m.model.NPOIN);
}

}  // namespace morvtojux
