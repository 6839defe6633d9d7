// Nodal results through the writer library, in a fixed order of blocks per step.
#include "writers/nodal_results.hpp"

#include <algorithm>
#include <string>

#include "driver/model_head.hpp"
#include "driver/morvtojux.hpp"
#include "veldran/fixed_text.hpp"
#include "writers/post_library.hpp"

namespace morvtojux {

// Labels run on from the last node's label in set and element order, so a last label of 500 gives
// 501, 502 and so on. An element of six nodes yields two points, another one yields a single point
// if its second node is missing and otherwise none, without using up a label. The caller must have
// the vector result open.
void WRIDVA_SPOT(Morvtojux& m, const Table2<double>& v) {
  const POST_MODEL& d = m.model;
  int label = d.NPOIN > 0 ? d.LABEL[static_cast<std::size_t>(d.NPOIN - 1)] : 0;
  // x holds three components, so further rows of V are left out; with two rows the third component
  // stays 0.
  const int rows = std::min(v.rows, 3);
  for (const POST_SET& s : m.sets.groups[1].sets) {
    for (int e = 1; e <= s.NELEM; ++e) {
      if (s.NNODE == 6) {
        for (int j = 1; j <= 2; ++j) {
          double x[3] = {0.0, 0.0, 0.0};
          // Point 1 takes nodes 1 to 3 of the element and point 2 nodes 4 to 6; each is the sum of
          // the three nodal values weighted by WAREA.
          for (int i = 1; i <= rows; ++i)
            for (int k = 1; k <= 3; ++k) x[i - 1] += s.WAREA(k, j, e) * v(i, s.LNODS(3 * (j - 1) + k, e));
          result_line(m, ++label, true, 3, x[0], x[1], x[2]);
        }
      } else if (s.LNODS(2, e) < 1) {
        result_line(m, ++label, true, 3, 0.0, 0.0, 0.0);
      }
    }
  }
}

// A vector block of NDIME components from V, with the generated weld points.
void nodal_vector_block(Morvtojux& m, const CONFIG_KEY& k, const Table2<double>& v, bool weld_points,
                        bool line_points = false) {
  const POST_MODEL& d = m.model;
  result_header(m, 2, 1, k.names.result(0), &k.names.comp(1, 0), d.NDIME);
  for (int n = 1; n <= d.NPOIN; ++n) {
    if (!d.LWRIT[static_cast<std::size_t>(n - 1)]) continue;
    // In 2-D the table has no third row, so a zero is passed instead of reading v(3, n).
    result_line(m, d.LABEL[static_cast<std::size_t>(n - 1)], true, d.NDIME, v(1, n), v(2, n),
               d.NDIME == 3 ? v(3, n) : 0.0);
  }
  // The generated points belong to the same result and must be written before result_end closes
  // it.
  if (weld_points && m.sets.groups[1].NEXTRA > 0) WRIDVA_SPOT(m, v);
  // The text form's displacements end with the generated points of problem type 4.
  const SET_STORE& st = m.sets;
  if (line_points && st.NTYP2D == 4 && m.post.tool_in_force == TOOL_G)
    for (int p = 1; p <= st.NPEXT9; ++p)
      result_line(m, st.LPEXT9[static_cast<std::size_t>(p - 1)], true, d.NDIME, st.DPEXT9(1, p), st.DPEXT9(2, p), 0.0);
  result_end(m);
}

// Rotations or angular rates: ROWS values per node. The library takes one value as a
// scalar, more as a vector padded with zeros; the text form announces a scalar in 2-D and
// a vector in 3-D and writes three values (rotations: one value when there is one row).
void nodal_rotation_block(Morvtojux& m, const CONFIG_KEY& k, const Table2<double>& v, int rows, bool rotations) {
  const POST_MODEL& d = m.model;
  // The callers may pass NDOFN - NDIME, which is 0 without rotational freedoms; then not even a
  // header is written.
  if (rows < 1) return;
  const bool ascii = (m.post.tool_in_force == TOOL_G);
  // The text form decides by the dimension of the model, the library form by the number of rows.
  const bool scalar = ascii ? d.NDIME == 2 : rows == 1;
  result_header(m, scalar ? 1 : 2, 1, k.names.result(0), &k.names.comp(1, 0), scalar ? 1 : 3);
  // In the text form a single row of rates gives one value per node, while rotations always give
  // three, filled up with zeros. The library form follows the announced kind.
  const int written = ascii ? (rows == 1 && !rotations ? 1 : 3) : (scalar ? 1 : 3);
  for (int n = 1; n <= d.NPOIN; ++n) {
    if (!d.LWRIT[static_cast<std::size_t>(n - 1)]) continue;
    result_line(m, d.LABEL[static_cast<std::size_t>(n - 1)], !scalar, written, v(1, n), rows >= 2 ? v(2, n) : 0.0,
               rows >= 3 ? v(3, n) : 0.0);
  }
  result_end(m);
}

// This changes the model's own array, not a copy, so whatever reads the velocities or
// accelerations later in the step gets the bounded values.
void bound_in_place(Table2<double>& v) {
  for (double& x : v.v) x = bound_value(x, 9.99e98, 9.99e-100, true);
}

void WRIDVA(Morvtojux& m) {
  if (!writes_nodal_results(m)) return;
  POST_MODEL& d = m.model;
  const CONFIG_SECTION& nodal = m.config.NODAL;
  if (nodal.on("TDISP")) nodal_vector_block(m, nodal.key("TDISP"), d.DISPL, true, true);
  if (nodal.on("SDISP")) {
    Table2<double>& w = m.post.work;
    // The work table is reallocated only when its shape differs; old contents do no harm because
    // the next loop overwrites every element.
    if (w.rows != d.NDIME || w.cols != d.NPOIN) w.assign(d.NDIME, d.NPOIN);
    // Adds the offset between COORD and COORO to the displacement: 0.5 + 10.2 - 10.0 gives 0.7.
    // The sum runs over the flat storage, so all the tables must share one shape and layout.
    for (std::size_t i = 0; i < w.v.size(); ++i) w.v[i] = d.DISPL.v[i] + d.COORD.v[i] - d.COORO.v[i];
    nodal_vector_block(m, nodal.key("SDISP"), w, true);
  }
  if (nodal.on("IDISP")) nodal_vector_block(m, nodal.key("IDISP"), d.DISPI, true);
  if (nodal.on("VELOC")) {
    bound_in_place(d.VELON);
    nodal_vector_block(m, nodal.key("VELOC"), d.VELON, true);
  }
  if (nodal.on("ACCEL")) {
    bound_in_place(d.ACCEN);
    nodal_vector_block(m, nodal.key("ACCEL"), d.ACCEN, true);
  }
  if (nodal.on("EULER")) nodal_rotation_block(m, nodal.key("EULER"), d.EULEN, d.NROT, true);
  // With 6 freedoms in 3-D this gives 3 rows, with 3 freedoms in 2-D it gives 1.
  if (nodal.on("ANGVE")) nodal_rotation_block(m, nodal.key("ANGVE"), d.ANGVN, d.NDOFN - d.NDIME, false);
  if (nodal.on("ANGAC")) nodal_rotation_block(m, nodal.key("ANGAC"), d.ANGAN, d.NDOFN - d.NDIME, false);
  if (nodal.on("PRESS")) {
    const CONFIG_KEY& k = nodal.key("PRESS");
    result_header(m, 1, 1, k.names.result(0), &k.names.comp(1, 0), 1);
    for (int n = 1; n <= d.NPOIN; ++n)
      if (d.LWRIT[static_cast<std::size_t>(n - 1)])
        result_line(m, d.LABEL[static_cast<std::size_t>(n - 1)], false, 1, d.PRESN[static_cast<std::size_t>(n - 1)], 0.0,
                   0.0);
    result_end(m);
  }
  if (nodal.on("TEMPE")) {
    static constexpr const char* suffixes[3] = {"N", "BT", "NBT"};
    const CONFIG_KEY& k = nodal.key("TEMPE");
    for (int t = 1; t <= d.NTEMP && t <= 3; ++t) {
      // The row is chosen by the number of temperatures and the letter by t: one temperature gives
      // N, two give B and T, three give N, B and T.
      const char letter = suffixes[d.NTEMP - 1][t - 1];
      // Text form: name and letter; library form: at most 13 characters, "_" and letter.
      const std::string_view rn = veldran::trim_right(k.names.result(0));
      const std::string_view cn = veldran::trim_right(k.names.comp(1, 0));
      const bool ascii = (m.post.tool_in_force == TOOL_G);
      const std::string sep = ascii ? "" : "_";
      // In the library form 13 characters plus "_" and the letter make at most 15. A result name
      // TEMP with letter B becomes TEMP_B there and TEMPB in the text form.
      const std::string name =
          std::string(ascii ? rn : rn.substr(0, std::min<std::size_t>(13, rn.size()))) + sep + letter;
      const std::string comp = ascii ? std::string(cn) + letter : veldran::pad_text(std::string(cn) + sep + letter, 15);
      result_header(m, 1, 1, name, &comp, 1);
      for (int n = 1; n <= d.NPOIN; ++n)
        if (d.LWRIT[static_cast<std::size_t>(n - 1)])
          result_line(m, d.LABEL[static_cast<std::size_t>(n - 1)], false, 1, d.TEMPN(t, n), 0.0, 0.0);
      result_end(m);
    }
  }
}

}  // namespace morvtojux
