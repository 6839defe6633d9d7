// The results listing of the 2D family.
#include "plane2d/listing_v2d.hpp"

#include <cstdlib>
#include <ostream>
#include <span>

#include "frame/kesp.hpp"
#include "frame/listing.hpp"
#include "numerics/principal.hpp"
#include "output/listing.hpp"
#include "output/measures.hpp"
#include "plane2d/curves_v2d.hpp"
#include "plane2d/element_store_v2d.hpp"
#include "veldran/edit_format.hpp"

namespace kesp {

// The angle from pstre2_v3d_ is in radians and 0.3183098861837907 is 1/pi, so 0.785398 comes out
// as 45 degrees.
void principal_degrees_v2d(double a, double b, double c, double& smax, double& smin, double& degrees) {
  double angle = 0.0;
  pstre2_v3d_(a, b, c, smax, smin, angle);
  degrees = angle * 180.0 * 0.3183098861837907;
}

namespace {

// The node store record of input node n: its dof count (at most 3) and its first equation.
void node_dofs_v2d(Kesp& k, int node, int& count, int& first) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  // The map entry can carry a sign; only its magnitude is the column in the node store.
  const int p = std::abs(m.LPNTN(node));
  e.NGLIBL = static_cast<int>(m.VBAS6(1, p));
  e.NGLIBA = static_cast<int>(m.VBAS6(e.IB6_1 + 1, p));
  count = e.NGLIBL < 0 ? 0 : e.NGLIBL > 3 ? 3 : e.NGLIBL;
  // NGLIBA is the node's last equation: with NGLIBA 12 and NGLIBL 2 the dofs are equations 11 and
  // 12. The unclamped count is used here, so limiting count to 3 does not move the first equation.
  first = e.NGLIBA - e.NGLIBL + 1;
}

bool frame_or_truss(int type) { return type == 1 || type == 2; }
bool plane_solid(int type) { return type >= 3 && type <= 5; }

void list_nodes_v2d(Kesp& k, std::ostream& out) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  // One heading serves the whole list, chosen by the NTYPE current on entry; no element is
  // unpacked here.
  const int type = e.NTYPE;
  if (type <= 5) veldran::write_edit(out, "'0', 5X, 'DISPLACEMENTS'");
  if (type == 3 || type == 4) veldran::write_edit(out, "'0', 6X, 'NODO', 6X, 'X-DESP.', 7X, 'Y-DESP.'");
  if (type == 5) veldran::write_edit(out, "'0', 6X, 'NODO', 6X, 'R-DESP.', 7X, 'Z-DESP.'");
  for (int n = 1; n <= e.NPOIN; ++n) {
    int count = 0, first = 0;
    node_dofs_v2d(k, n, count, first);
    // A node without dofs prints its number alone, and the empty span avoids indexing TDISP with
    // an equation that does not exist.
    const std::span<const double> values = count > 0 ? std::span<const double>(&m.TDISP(first, 1), count)
                                                     : std::span<const double>();
    veldran::write_edit(out, "I10, 3E14.6", n, values);
  }
  // Static cases end here, having no velocities or accelerations to list.
  if (e.IDINA == 0) return;
  veldran::write_edit(out, "'0', 5X, 'VELOCIDAD Y ACELERACION'");
  if (frame_or_truss(type)) {
    veldran::write_edit(out, "'0', 4X, 'NODO', 5X, 'X-VELO', 8X, 'Y-VELO', 8X, '0-VELO', 8X, 'X-ACEL', 8X, "
                             "'Y-ACEL', 8X, '0-ACEL'");
  } else if (type == 3 || type == 4) {
    veldran::write_edit(out, "'0', 4X, 'NODO', 5X, 'X-VELO', 8X, 'Y-VELO', 8X, 'X-ACEL', 8X, 'Y-ACEL'");
  } else if (type == 5) {
    veldran::write_edit(out, "'0', 4X, 'NODO', 5X, 'R-VELO', 8X, 'Z-VELO', 8X, 'Z-ACEL', 8X, 'Z-ACEL'");
  }
  for (int n = 1; n <= e.NPOIN; ++n) {
    int count = 0, first = 0;
    node_dofs_v2d(k, n, count, first);
    double v[6];
    // Velocities fill the first count places and accelerations the next: with two dofs, v[0] and
    // v[1] are velocities, v[2] and v[3] accelerations. The limit of 3 in node_dofs_v2d keeps this
    // within the six places.
    for (int d = 0; d < count; ++d) {
      v[d] = m.TDISP(first + d, 2);
      v[count + d] = m.TDISP(first + d, 3);
    }
    veldran::write_edit(out, "I7, 5X, 6E14.6", n, std::span<const double>(v, 2 * static_cast<std::size_t>(count)));
  }
}

void list_reactions_v2d(Kesp& k, std::ostream& out) {
  ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  const int type = e.NTYPE;
  veldran::write_edit(out, "'0', 5X, 'REACTIONS'");
  if (frame_or_truss(type)) {
    veldran::write_edit(out, "'0', 6X, 'NODO', 6X, 'X-REAC.', 7X, 'Y-REAC.', 7X, 'M-REAC.'");
  } else if (type == 3 || type == 4) {
    veldran::write_edit(out, "'0', 6X, 'NODO', 6X, 'X-REAC.', 7X, 'Y-REAC.'");
  } else if (type == 5) {
    veldran::write_edit(out, "'0', 6X, 'NODO', 6X, 'R-REAC.', 7X, 'Z-REAC.'");
  }
  // Thermal types get the title but no rows.
  if (type > 5) return;
  // Row i of the reactions belongs to fixity record i.
  for (int i = 1; i <= e.NVFIX; ++i) {
    const int node = m.NOFIX(i);
    int count = 0, first = 0;
    // A record whose node is outside the mesh keeps count 0, so its line shows only the node
    // number.
    if (node >= 1 && node <= e.NPOIN) node_dofs_v2d(k, node, count, first);
    // TREACM may have fewer columns than the node has dofs; only the columns present are read.
    if (count > static_cast<int>(m.TREACM.extent(2))) count = static_cast<int>(m.TREACM.extent(2));
    double r[3];
    for (int d = 0; d < count; ++d) r[d] = m.TREACM(i, d + 1);
    veldran::write_edit(out, "I10, 3E14.6", node, std::span<const double>(r, count));
  }
}

// The order matters: the value is the first index into the names table of block_heading_v2d.
enum class PlaneBlock { stresses, strains, plastic };

void block_heading_v2d(std::ostream& out, PlaneBlock block, int type) {
  const bool plane = type == 3 || type == 4;
  const char* const names[3][2][4] = {
      {{"XX-STRESS", "YY-STRESS", "XY-STRESS", "ZZ-STRESS"}, {"RR-STRESS", "ZZ-STRESS", "RZ-STRESS", "TT-STRESS"}},
      {{"XX-STRAIN", "YY-STRAIN", "XY-STRAIN", "ZZ-STRAIN"}, {"RR-STRAIN", "ZZ-STRAIN", "RZ-STRAIN", "TT-STRAIN"}},
      {{"XX-STRAIP", "YY-STRAIP", "XY-STRAIP", "ZZ-STRAIP"}, {"RR-STRAIP", "ZZ-STRAIP", "RZ-STRAIP", "TT-STRAIP"}}};
  if (block == PlaneBlock::stresses) {
    if (type < 1 || type > 5) return;
    veldran::write_edit(out, "80('.')");
    if (frame_or_truss(type)) {
      veldran::write_edit(out, "'0', 1X, 'G.P.', 6X, 'ESF.AXIAL', 5X, 'ESF.CORTE', 5X, 'MOM.FLECT'");
      return;
    }
  } else if (block == PlaneBlock::plastic) {
    veldran::write_edit(out, type == 5 ? "80(',')" : "80('.')");
  }
  // Only plane and axisymmetric types have component headings; frames and trusses left above with
  // their own stress heading and get none for strains.
  if (!plane && type != 5) return;
  const auto& n = names[static_cast<int>(block)][type == 5 ? 1 : 0];
  switch (block) {
    case PlaneBlock::stresses:
      veldran::write_edit(out, "'0', 1X, 'G.P.', 6X, A, 5X, A, 5X, A, 5X, A, 6X, 'MAX P.S.', 6X, 'MIN P.S.', 4X, "
                               "'ANGLE', 8X, 'E.P.S.'", n[0], n[1], n[2], n[3]);
      break;
    case PlaneBlock::strains:
      veldran::write_edit(out, "'0', 1X, 'G.P.', 6X, A, 5X, A, 5X, A, 5X, A, 6X, 'MAX P.S.', 6X, 'MIN P.S.', 3X, "
                               "'ANGLE', 8X, 'DEFvol.'", n[0], n[1], n[2], n[3]);
      break;
    case PlaneBlock::plastic:
      veldran::write_edit(out, "'0', 1X, 'G.P.', 6X, A, 5X, A, 5X, A, 5X, A, 6X, 'MAX P.S.', 6X, 'MIN P.S.', 3X, "
                               "'ANGLE', 8X, 'DEFvolP.'", n[0], n[1], n[2], n[3]);
      break;
  }
}

// One point line: k, KUCOM, IUCOM and the values.
void point_line_v2d(std::ostream& out, int point, int kucom, int iucom, const double* v, int count) {
  veldran::write_edit(out, "I5, 1X, I2, 1X, I2, 2X, 8E14.6", point, kucom, iucom,
                      std::span<const double>(v, static_cast<std::size_t>(count)));
}

// Walks elements, grid points, then layers and components, loading one point record into VB1 for
// each printed line. base5o_v2d_ supplies the material and the point counts that bound the inner
// loops, so it has to run before they are read.
void list_point_block_v2d(Kesp& k, std::ostream& out, PlaneBlock block, int copy) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  block_heading_v2d(out, block, e.NTYPE);
  const bool convert = e.LARGE != 0 && e.NLAG == 2;
  for (int el = 1; el <= e.NELEM; ++el) {
    e.IELEM = el;
    base5o_v2d_(k, el);
    // The type is taken again for each element after the unpack, which may have changed NTYPE. The
    // cap of 4 leaves room in v for the four derived values.
    const int type = e.NTYPE, n = e.NSTR1 < 4 ? e.NSTR1 : 4;
    e.LPROP = m.MATNO(1);
    e.KUCOM = m.NUCOM(e.LPROP);
    // The strain block lists the point as a whole only; its second integer tells the components
    // when they are asked for.
    const int layers = block == PlaneBlock::strains || m.NOUTP(3) == 0 ? 0 : m.NULAY(e.LPROP);
    // KUCOM is printed on each line, so setting it to 0 marks a strain line for which no
    // components were asked.
    if (block == PlaneBlock::strains && m.NOUTP(3) == 0) e.KUCOM = 0;
    veldran::write_edit(out, "'0', 5X, '------> ELEMENT NO. =', I5", el);
    int point = 0;
    for (int gx = 1; gx <= e.NGAUX; ++gx) {
      for (int gy = 1; gy <= e.NGAUY; ++gy) {
        ++point;
        e.KGASP = point;
        // Pass 0 is the point as a whole and gives one line; later passes give a line for each
        // component of the layer. Two layers of two components make 1 + 4 = 5 lines.
        for (int l = 0; l <= layers; ++l) {
          if (m.NUCOM(e.LPROP) < 1) continue;
          const int records = l == 0 ? 1 : m.NUCOM(e.LPROP);
          for (int j = 1; j <= records; ++j) {
            e.IUCOM = l == 0 ? 0 : m.LOCMA(e.LPROP, l, m.LCPRO(e.LPROP, l, j));
            double* vb1 = m.VB1_V2D.data();
            // Record 1 of a point belongs to the whole, so component IUCOM is found in record
            // IUCOM + 1. VB1 is overwritten by each load, so values must be taken from it before
            // the next one.
            m.BAS1_V2D.load(m.POS_12(el, gx, gy, 1, e.IUCOM + 1, copy), vb1);
            double v[8] = {};
            if (!plane_solid(type) && block != PlaneBlock::plastic) {
              // Frames, trusses and thermal elements list their own words.
              const int from = block == PlaneBlock::stresses ? e.IB1[7] : frame_or_truss(type) ? e.IB1[1] : e.IB1[8];
              for (int c = 0; c < n; ++c) v[c] = vb1[from + c];
              point_line_v2d(out, point, e.KUCOM, e.IUCOM, v, n);
              continue;
            }
            double last = 0.0;
            switch (block) {
              case PlaneBlock::stresses:
                for (int c = 0; c < n; ++c) v[c] = vb1[c];
                // Converted before the principal values are formed, so those belong to the
                // stresses that are printed.
                if (convert && type < 6) cauchy_(k, v, gx, gy);
                // IB1[4] is used here as a word number counted from 1, hence the minus one,
                // whereas the other entries serve as offsets to which c is added.
                last = vb1[e.IB1[4] - 1];
                break;
              case PlaneBlock::strains:
                for (int c = 0; c < n; ++c) {
                  v[c] = vb1[e.IB1[1] + c];
                  last += v[c];
                }
                if (convert && type < 6) almans_(k, v, gx, gy);
                break;
              case PlaneBlock::plastic:
                for (int c = 0; c < n; ++c) {
                  v[c] = vb1[e.IB1[2] + c];
                  last += v[c];
                }
                break;
            }
            // Solid types have n = 4, so the principal values and angle take v[4] to v[6] and the
            // last column v[7]. That fills v exactly and matches the eight values of the line
            // format.
            principal_degrees_v2d(v[0], v[1], v[2], v[n], v[n + 1], v[n + 2]);
            v[n + 3] = last;
            point_line_v2d(out, point, e.KUCOM, e.IUCOM, v, n + 4);
          }
        }
      }
    }
  }
}

}  // namespace

void output_v2d_(Kesp& k, int copy) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  if (output_skipped_v3d(k, false)) return;
  // The second output code applies from iteration 2 on, or already at iteration 1 when NCHEK is 0;
  // otherwise the first code does. Iteration 1 with NCHEK 1 therefore uses NOUTP(1).
  const bool final_code = e.IITER >= 2 || (e.IITER == 1 && e.NCHEK == 0);
  const int koutp = final_code ? m.NOUTP(2) : m.NOUTP(1);
  // Thermal meshes are listed in a side file of their own, fort.29, started by the first listing
  // of the run (the shell lets unit 29 write into the listing until then).
  e.NUNIT = e.NTYPE < 6 ? 2 : 29;
  if (e.NUNIT == 29) {
    const veldran::Unit* side = k.units.find(29);
    // The file name is tested as well as the unit, because unit 29 may exist but lead elsewhere.
    // Once it is fort.29 it is not opened again, and later listings continue in it.
    if (side == nullptr || side->path().filename() != "fort.29") {
      k.units.open(29, k.folder / "fort.29", veldran::FileForm::text, veldran::OpenMode::open_or_create);
    }
  }
  // The stream is fetched only after the unit has been settled, since opening unit 29 changes
  // where it writes.
  std::ostream& out = k.units.at(e.NUNIT).out();
  veldran::write_edit(out, "' CODE2   :'");
  veldran::write_edit(out, "11X, 'RESULTADOS EN LA SALIDA =', " + fitted_f(10, 5, e.TFACT) + ", /, 11X, 35('*'), /",
                      e.TFACT);
  // The levels are cumulative: code 2 lists nodes and reactions, code 3 adds the point blocks, and
  // code 0 leaves just the title.
  if (koutp >= 1) list_nodes_v2d(k, out);
  if (koutp >= 2) list_reactions_v2d(k, out);
  if (koutp >= 3) {
    veldran::write_edit(out, "' CODE3   :'");
    list_point_block_v2d(k, out, PlaneBlock::stresses, copy);
    list_point_block_v2d(k, out, PlaneBlock::strains, copy);
    // The blocks before this have unpacked every element, so NTYPE is now that of the last one,
    // and it decides whether the plastic block is listed for the mesh.
    if (plane_solid(e.NTYPE)) list_point_block_v2d(k, out, PlaneBlock::plastic, copy);
  }
  // Curves do not depend on the output code, but a listing skipped at the top skips them too.
  if (e.NCURV > 0) outcu_v2d_(k);
}

}  // namespace kesp
