// The results listing of the 3D solid family.
#include "output/listing.hpp"

#include <cstdlib>
#include <ostream>
#include <span>

#include "frame/element_store.hpp"
#include "frame/kesp.hpp"
#include "frame/listing.hpp"
#include "numerics/principal.hpp"
#include "output/curves.hpp"
#include "output/measures.hpp"
#include "veldran/edit_format.hpp"

namespace kesp {

// Writes the results of an increment to the listing on unit 2 and then has the curve files
// extended. output_v3d_ first asks output_skipped_v3d whether the increment is left out, then
// picks an output code that decides how far it goes through displacements, reactions and the three
// point blocks. The list routines read the node and element stores through the shared ENTEROS and
// MATRICES and leave the last node or element they visited loaded there.
bool output_skipped_v3d(const Kesp& k, bool dynamic_counts) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  if (e.PERIOD == 0.0 && !(dynamic_counts && e.IDINA == 1)) return false;
  // An increment without a row in FLEC is kept in the output; the test has to precede the read
  // below, which would otherwise leave the table.
  if (e.IINCS < 1 || static_cast<std::size_t>(e.IINCS) > m.FLEC.extent(1)) return false;
  return m.FLEC(e.IINCS, 3) == 0.0;
}

namespace {

// The node store record of input node n: its dof count and the equation of its first dof.
void node_dofs(Kesp& k, int node, int& count, int& first) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int p = std::abs(m.LPNTN(node));
  e.NGLIBL = static_cast<int>(m.VBAS6(1, p));
  e.NGLIBA = static_cast<int>(m.VBAS6(e.IB6_1 + 1, p));
  // Callers copy into arrays with room for three dofs per node, so the count is cut to 0 to 3. The
  // first equation still uses the full NGLIBL: with NGLIBL 4 and NGLIBA 20 it is 17, and the count
  // is 3.
  count = e.NGLIBL < 0 ? 0 : e.NGLIBL > 3 ? 3 : e.NGLIBL;
  first = e.NGLIBA - e.NGLIBL + 1;
}

void list_displacements(Kesp& k, std::ostream& out) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  if (e.NTYPE <= 6) veldran::write_edit(out, "'0', 5X, 'DISPLACEMENTS'");
  if (e.NTYPE == 6) {
    veldran::write_edit(out, "'0', 6X, 'NODO', 6X, 'X-DESP.', 7X, 'Y-DESP.', 7X, 'Z-DESP.'");
  }
  for (int n = 1; n <= e.NPOIN; ++n) {
    int count = 0, first = 0;
    node_dofs(k, n, count, first);
    // The span relies on the dofs of a node lying next to each other in a TDISP column. A node
    // without dofs gets an empty span, since its first equation may not exist.
    const std::span<const double> values = count > 0 ? std::span<const double>(&m.TDISP(first, 1), count)
                                                     : std::span<const double>();
    veldran::write_edit(out, "I10, 3E14.6", n, values);
  }
  if (e.IDINA == 0) return;
  veldran::write_edit(out, "'0', 5X, 'VELOCIDAD Y ACELERACION'");
  if (e.NTYPE == 6) {
    veldran::write_edit(out, "'0', 4X, 'NODO', 5X, 'X-VELO', 8X, 'Y-VELO', 8X, 'Z-VELO', 8X, 'X-ACEL', 8X, "
                             "'Y-ACEL', 8X, 'Z-ACEL'");
  }
  for (int n = 1; n <= e.NPOIN; ++n) {
    int count = 0, first = 0;
    node_dofs(k, n, count, first);
    double v[6];
    for (int d = 0; d < count; ++d) {
      v[d] = m.TDISP(first + d, 2);
      // Packed by count, not by 3, so that no unset entry is printed: with two dofs the velocities
      // fill v[0] and v[1], the accelerations v[2] and v[3], and four values are written.
      v[count + d] = m.TDISP(first + d, 3);
    }
    veldran::write_edit(out, "I7, 5X, 6E14.6", n, std::span<const double>(v, 2 * static_cast<std::size_t>(count)));
  }
}

void list_reactions(Kesp& k, std::ostream& out) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  veldran::write_edit(out, "'0', 5X, 'REACTIONS'");
  if (e.NTYPE == 6) {
    veldran::write_edit(out, "'0', 6X, 'NODO', 5X, 'X-REAC.', 7X, 'Y-REAC.', 7X, 'Z-REAC.'");
  }
  if (e.NTYPE > 11) return;
  for (int i = 1; i <= e.NVFIX; ++i) {
    const int node = m.NOFIX(i);
    int count = 0, first = 0;
    // An entry of NOFIX outside the mesh keeps count 0, so its line shows the number alone.
    if (node >= 1 && node <= e.NPOIN) node_dofs(k, node, count, first);
    if (count > static_cast<int>(m.TREACM.extent(2))) count = static_cast<int>(m.TREACM.extent(2));
    double r[3];
    for (int d = 0; d < count; ++d) r[d] = m.TREACM(i, d + 1);
    veldran::write_edit(out, "I10, 2X, 3E14.6", node, std::span<const double>(r, count));
  }
}

// Chooses the heading, the part of the record that is read and what the tenth column holds.
enum class PointBlock { stresses, strains, plastic };

void list_point_block(Kesp& k, std::ostream& out, PointBlock block, int copy) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  if (e.NTYPE == 6) {
    veldran::write_edit(out, "80('.')");
    switch (block) {
      case PointBlock::stresses:
        veldran::write_edit(out, "'0', 1X, 'G.P.', 9X, 'XX-STRESS', 5X, 'YY-STRESS', 5X, 'XY-STRESS', 5X, "
                                 "'ZZ-STRESS', 5X, 'XZ-STRESS', 5X, 'YZ-STRESS', 7X, 'P.S. 1', 8X, 'P.S. 2', 8X, "
                                 "'P.S. 3', 'E.P.S.'");
        break;
      case PointBlock::strains:
        veldran::write_edit(out, "'0', 1X, 'G.P.', 9X, 'XX-STRAIN', 5X, 'YY-STRAIN', 5X, 'XY-STRAIN', 5X, "
                                 "'ZZ-STRAIN', 5X, 'XZ-STRAIN', 5X, 'YZ-STRAIN', 7X, 'P.S. 1', 8X, 'P.S. 2', 8X, "
                                 "'P.S. 3', 8X, 'DEFvol.'");
        break;
      case PointBlock::plastic:
        veldran::write_edit(out, "'0', 1X, 'G.P.', 6X, 'XX-STRAIP', 5X, 'YY-STRAIP', 5X, 'XY-STRAIP', 5X, "
                                 "'ZZ-STRAIP', 5X, 'XZ-STRAIP', 5X, 'YZ-STRAIP', 7X, 'P.S. 1', 8X, 'P.S. 2', 8X, "
                                 "'P.S. 3', 8X, 'DEFvolP.'");
        break;
    }
  }
  const bool convert = e.LARGE != 0 && e.NLAG == 2;
  for (int el = 1; el <= e.NELEM; ++el) {
    e.IELEM = el;
    // MATNO describes the element unpacked last, so this call must come before LPROP is taken.
    base5o_v3d_(k, el);
    e.LPROP = m.MATNO(1);
    e.KUCOM = m.NUCOM(e.LPROP);
    // Layer 0 stands for the composite as a whole; the layers of its components are added only
    // when NOUTP(3) asks for them.
    const int layers = m.NOUTP(3) != 0 ? m.NULAY(e.LPROP) : 0;
    veldran::write_edit(out, "'0', 5X, '------> ELEMENT NO. =', I6", el);
    int point = 0;
    for (int gx = 1; gx <= e.NGAUX; ++gx) {
      for (int gy = 1; gy <= e.NGAUY; ++gy) {
        for (int gz = 1; gz <= e.NGAUZ; ++gz) {
          ++point;
          e.KGASP = point;
          for (int l = 0; l <= layers; ++l) {
            if (m.NUCOM(e.LPROP) < 1) continue;
            // With two components and three layers a point gets 1 + 3 x 2 = 7 lines.
            const int records = l == 0 ? 1 : m.NUCOM(e.LPROP);
            for (int j = 1; j <= records; ++j) {
              e.IUCOM = l == 0 ? 0 : m.LOCMA(e.LPROP, l, m.LCPRO(e.LPROP, l, j));
              // IUCOM counts from 0 but record slots from 1, so the composite is read from slot 1.
              m.BAS1_V3D.load(m.POS_12(el, gx, gy, gz, e.IUCOM + 1, copy), m.VB1_V3D.data());
              const double* vb1 = m.VB1_V3D.data();
              double v[10] = {};
              double last = 0.0;
              switch (block) {
                case PointBlock::stresses:
                  for (int c = 0; c < e.NSTR1; ++c) v[c] = vb1[c];
                  // Works on the copy in v, so the stored record keeps its Piola-Kirchhoff values.
                  if (convert) cauchy_v3d_(k, v, gx, gy, gz);
                  last = vb1[e.IB1[4] - 1];
                  break;
                case PointBlock::strains:
                  for (int c = 0; c < e.NSTR1; ++c) {
                    v[c] = vb1[e.IB1[1] + c];
                    last += v[c];
                  }
                  if (convert) almans_v3d_(k, v, gx, gy, gz);
                  break;
                case PointBlock::plastic:
                  for (int c = 0; c < e.NSTR1; ++c) {
                    v[c] = vb1[e.IB1[2] + c];
                    last += v[c];
                  }
                  break;
              }
              if (e.NTYPE != 6) continue;
              // Has to follow the conversion, so that the principal values in v[6] to v[8] belong
              // to the components printed beside them.
              pstre3_v3d_(v, v + 6);
              v[9] = last;
              veldran::write_edit(out, "I6, 1X, I2, 1X, I2, 2X, 12E14.6", point, e.KUCOM, e.IUCOM,
                                  std::span<const double>(v, 10));
            }
          }
        }
      }
    }
  }
}

}  // namespace

void output_v3d_(Kesp& k, int copy) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  if (output_skipped_v3d(k, false)) return;
  // NOUTP(2) serves from the second iteration on, or at the first when NCHEK is already 0;
  // otherwise NOUTP(1) applies.
  const bool final_code = e.IITER >= 2 || (e.IITER == 1 && e.NCHEK == 0);
  const int koutp = final_code ? m.NOUTP(2) : m.NOUTP(1);
  e.NUNIT = 2;
  std::ostream& out = k.units.at(2).out();
  veldran::write_edit(out, "11X, 'RESULTADOS EN LA SALIDA =', " + fitted_f(10, 5, e.TFACT) + ", /, 11X, 35('*'), /",
                      e.TFACT);
  // The codes add up: 1 lists displacements, 2 adds reactions, 3 adds the point blocks.
  if (koutp >= 1) list_displacements(k, out);
  if (koutp >= 2) list_reactions(k, out);
  if (koutp >= 3) {
    list_point_block(k, out, PointBlock::stresses, copy);
    list_point_block(k, out, PointBlock::strains, copy);
    list_point_block(k, out, PointBlock::plastic, copy);
  }
  // Curves do not depend on the output code, but a skipped increment returns before this and adds
  // no point.
  if (e.NCURV > 0) outcu_v3d_(k);
}

}  // namespace kesp
