// The post-processor files of the 3D solid family.
#include "output/post_files.hpp"

#include <cstdlib>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "frame/element_store.hpp"
#include "frame/kesp.hpp"
#include "output/listing.hpp"
#include "output/point_order.hpp"
#include "output/post_blocks.hpp"
#include "output/post_numbers.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

namespace {

// Names of the internal variables of the layer record.
inline constexpr const char* kVariableNames[14] = {"CAPAP", "ANGFI", "ANGSI", "PREYS", "HARDS", "DEGMA", "GAMMA",
                                                   "TAUMA", "KAPAD", "RRESI", "ST___", "RESFA", "DMACO", "TMACO"};

// The point set of the run is the one-point set of tetrahedra.
bool tetra_set(const ENTEROS& e) { return e.GAUSNAM.compare(0, 6, "\"TETRA") == 0; }

// The node count shared by every element: 4 or 8, or 0 with the count that stands out
// (-1 when both 4 and 8 occur).
int common_node_count(Kesp& k, int& other) {
  // Unpacks the elements one after another, so the last one stays loaded on return.
  ENTEROS& e = k.ent;
  bool four = false, eight = false;
  other = 0;
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_v3d_(k, el);
    if (e.NNODE == 4) {
      four = true;
    } else if (e.NNODE == 8) {
      eight = true;
    } else if (other == 0) {
      other = e.NNODE;
    }
  }
  // A foreign count outranks a mix: a mesh with 4, 8 and 6 nodes reports 6, not -1.
  if (other != 0) return 0;
  if (four && eight) {
    other = -1;
    return 0;
  }
  // A mesh without elements also gives 0, but with other left at 0.
  return four ? 4 : eight ? 8 : 0;
}

void warn_no_post_files(Kesp& k, int other) {
  const std::string why = other == -1 ? "the mesh mixes elements of 4 and of 8 nodes"
                                      : "the mesh has elements of " + std::to_string(other) + " nodes";
  const std::string text = " *** WARNING: NO POST-PROCESSOR FILES (.post.msh, .post.res) ARE WRITTEN FOR THIS RUN: " +
                           why + "; they describe meshes of 4-node or of 8-node elements only";
  // Unit 2 is the listing, so the message appears beside the results as well as on unit 8.
  for (int unit : {2, 8}) veldran::write_edit(k.units.at(unit).out(), "/, A, /", text);
}

// Which (material, layer) blocks exist and where each material sits in each composite.
struct MaterialLayers {
  int nmats = 0, maxlay = 0;
  // The material runs fastest, from 0, and layers count from 1: with nmats 3, flag(2, 2) is entry
  // 2 + 4 x 1 = 6.
  std::vector<int> mlflag;  // (0:NMATS, 1:MAXLAY)
  // The layer in which a composite holds a material. It starts at 1, so a composite without the
  // material still gives a valid layer to search.
  std::vector<int> laycm;   // (1:NMATC, 0:NMATS)
  // The number of blocks to try for a material: 1, or maxlay when some composite holds it more
  // than once.
  std::vector<int> nlayma;  // (0:NMATS)
  int& flag(int s, int l) { return mlflag[static_cast<std::size_t>(s + (nmats + 1) * (l - 1))]; }
  int& layer(int m, int s) { return laycm[static_cast<std::size_t>((m - 1) * (nmats + 1) + s)]; }
};

MaterialLayers material_layers(const Kesp& k) {
  const ENTEROS& e = k.ent;
  const MATRICES& m = k.mat;
  MaterialLayers t;
  t.nmats = e.NMATS;
  // Kept at 1 or more so that flag(0, 1) below always has an entry.
  t.maxlay = e.MAXLAY < 1 ? 1 : e.MAXLAY;
  t.mlflag.assign(static_cast<std::size_t>((e.NMATS + 1) * t.maxlay), 0);
  t.laycm.assign(static_cast<std::size_t>((e.NMATC < 1 ? 1 : e.NMATC) * (e.NMATS + 1)), 1);
  t.nlayma.assign(static_cast<std::size_t>(e.NMATS + 1), 1);
  // Material 0 stands for the composite as a whole, whose block exists in every run.
  t.flag(0, 1) = 1;
  std::vector<int> repeated(static_cast<std::size_t>(e.NMATS + 1), 0);
  std::vector<int> count(static_cast<std::size_t>(e.NMATS + 1), 0);
  for (int mc = 1; mc <= e.NMATC; ++mc) {
    // Cleared for each composite: a material used once in each of two composites is not repeated.
    std::fill(count.begin(), count.end(), 0);
    for (int l = 1; l <= m.NULAY(mc) && l <= t.maxlay; ++l) {
      for (int c = 1; c <= m.NUCOM(mc); ++c) {
        const int s = m.LCPRO(mc, l, c);
        if (s < 0 || s > e.NMATS) continue;
        t.flag(s, l) = 1;
        // In a composite with layers of materials 1, 2 and 1, material 1 counts as repeated and
        // gets a block per layer, while material 2 keeps a single block and layer(mc, 2) = 2.
        if (++count[static_cast<std::size_t>(s)] >= 2) repeated[static_cast<std::size_t>(s)] = 1;
        t.layer(mc, s) = l;
      }
    }
  }
  for (int s = 0; s <= e.NMATS; ++s) {
    if (repeated[static_cast<std::size_t>(s)] != 0) t.nlayma[static_cast<std::size_t>(s)] = t.maxlay;
  }
  return t;
}

// Selects the block heading and whether six components or one scalar are written per point.
enum class Block { stresses, strains, variable };

// The blocks of one Gauss-point result: one per (material, layer) pair that exists.
void write_point_blocks(Kesp& k, std::ostream& out, Block block, int variable, int state, int points,
                        MaterialLayers& t) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // Without the component output of NOUTP(3) only material 0, the composite, is written.
  const int last_material = m.NOUTP(3) != 0 ? e.NMATS : 0;
  const bool tetra = tetra_set(e);
  std::string name;
  for (int i = 0; i <= last_material; ++i) {
    const int layers = t.nlayma[static_cast<std::size_t>(i)];
    for (int j = 1; j <= layers; ++j) {
      // A material with a single block is written whatever its flags say; with several, only the
      // layers where it occurs are.
      if (layers != 1 && t.flag(i, j) != 1) continue;
      name = block == Block::stresses ? "STRESSES-" : block == Block::strains ? "STRAINS-" : "VARINT-";
      name += two_digits(i);
      if (layers > 1) name += "-L" + two_digits(j);
      // Pads to the width of the heading's name. The longest names still fit: STRESSES-02-L03 has
      // 15 characters, VARINT-02-L03 has 13.
      name.resize(block == Block::variable ? 13 : 16, ' ');
      if (block == Block::stresses) {
        veldran::write_edit(out, "'Result', 1X, '\"STRESSES\"', 1X, A16, 1X, F12.6, 1X, 'Matrix', 1X, "
                                 "'OnGaussPoints', 1X, A12", name, e.TTIME, e.GAUSNAM);
        veldran::write_edit(out, "'ComponentNames', 1X, '\"Sxx\"', 1X, '\"Syy\"', 1X, '\"Szz\"', 1X, '\"Sxy\"', 1X, "
                                 "'\"Sxz\"', 1X, '\"Syz\"'");
      } else if (block == Block::strains) {
        veldran::write_edit(out, "'Result', 1X, '\"STRAINS\"', 1X, A16, 1X, F12.6, 1X, 'Matrix', 1X, "
                                 "'OnGaussPoints', 1X, A12", name, e.TTIME, e.GAUSNAM);
        veldran::write_edit(out, "'ComponentNames', 1X, '\"Exx\"', 1X, '\"Eyy\"', 1X, '\"Ezz\"', 1X, '\"Exy\"', 1X, "
                                 "'\"Exz\"', 1X, '\"Eyz\"'");
      } else {
        const char* vname = kVariableNames[variable - 1];
        veldran::write_edit(out, "'Result', 1X, '\"', A5, '\"', 1X, A16, 1X, F12.6, 1X, 'Scalar', 1X, "
                                 "'OnGaussPoints', 1X, A12", vname, name, e.TTIME, e.GAUSNAM);
        veldran::write_edit(out, "'ComponentNames', 1X, '\"', A5, '\"'", vname);
      }
      veldran::write_list(out, "Values");
      for (int el = 1; el <= e.NELEM; ++el) {
        // Inactive elements have no lines in the block at all, unlike active ones without the
        // material, which write zeros.
        if (m.ACTIV(m.FELEM(el)) == 0) continue;
        e.IELEM = el;
        base5o_v3d_(k, el);
        e.LPROP = m.MATNO(1);
        // A material with one block may lie in a different layer in each composite, so the layer
        // comes from the element's own composite; otherwise the block fixes it.
        const int y = layers == 1 ? t.layer(e.LPROP, i) : j;
        bool match = false;
        int slot = 0;
        if (m.NUCOM(e.LPROP) < 1) {
          e.IUCOM = 1;
        } else {
          e.IUCOM = m.NUCOM(e.LPROP) + 1;
          // The layer is checked against this composite first, because maxlay may exceed its
          // number of layers and LCPRO would be read beyond them.
          if (i > 0 && y <= m.NULAY(e.LPROP)) {
            for (int c = 1; c <= m.NUCOM(e.LPROP) && !match; ++c) match = m.LCPRO(e.LPROP, y, c) == i;
            // Slot 0 remains for the composite; a component's place comes from LOCMA and is moved
            // up by one when the row is looked up.
            if (match) slot = m.LOCMA(e.LPROP, y, i);
          }
        }
        // An element of a one-point rule gives its one value at every point of the set.
        const bool centre = tetra || e.NGAUX * e.NGAUY * e.NGAUZ == 1;
        for (int q = 0; q < points; ++q) {
          // Stays zero when the element does not hold material i, so that every active element
          // still writes the full number of points.
          double v[6] = {};
          if (i == 0 || match) {
            const std::int64_t row = centre ? m.POS_12(el, 1, 1, 1, slot + 1, state)
                                            : m.POS_12(el, kHexaPointX[q], kHexaPointY[q], kHexaPointZ[q], slot + 1, state);
            if (block == Block::variable) {
              v[0] = m.BAS2_V3D.word(row, variable);
            } else {
              const int first = block == Block::strains ? e.IB1[1] : 0;
              // The store keeps XX, YY, XY, ZZ, XZ, YZ but the headings name xx, yy, zz, xy, xz,
              // yz, so the third and fourth are swapped. Words count from 1: if the strains
              // started after word 6, the zz value would be word 6 + 3 + 1 = 10.
              const int order[6] = {0, 1, 3, 2, 4, 5};
              for (int c = 0; c < 6; ++c) v[c] = m.BAS1_V3D.word(row, first + order[c] + 1);
            }
          }
          const std::span<const double> values(v, block == Block::variable ? 1 : 6);
          if (!post_values_plain(values)) {
            // Both ways of writing keep one layout: the element number leads the first point, and
            // five blanks lead the others.
            write_post_values(out, q == 0 ? number_lead(6, el) : std::string(5, ' '), values, 0, 25, 15);
          } else if (q == 0) {
            veldran::write_edit(out, "I6, 6(E25.15)", el, values);
          } else {
            veldran::write_edit(out, "5X, 6(E25.15)", values);
          }
        }
      }
      veldran::write_list(out, "End Values");
    }
  }
}

void pos_disp_v3d_(Kesp& k, std::ostream& out) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  veldran::write_list(out, "Result ", "\"DISPLACEMENTS\" ", "\"DISPLACEMENTS\" ", e.TTIME, " Vector ", "Onnodes");
  veldran::write_list(out, "ComponentNames ", "\"DX\" ", "\"DY\" ", "\"DZ\"");
  veldran::write_list(out, "Values");
  // Other element types get the heading and the closing line with no values between them.
  if (e.NTYPE == 6) {
    for (int n = 1; n <= e.NPOIN; ++n) {
      const int p = std::abs(m.LPNTN(n));
      e.NGLIBL = static_cast<int>(m.VBAS6(1, p));
      e.NGLIBA = static_cast<int>(m.VBAS6(e.IB6_1 + 1, p));
      // Cut to the three components of the vector, as the heading names DX, DY and DZ; a node
      // without dofs writes its number alone.
      const int count = e.NGLIBL < 0 ? 0 : e.NGLIBL > 3 ? 3 : e.NGLIBL;
      const std::span<const double> values =
          count > 0 ? std::span<const double>(&m.TDISP(e.NGLIBA - e.NGLIBL + 1, 1), count) : std::span<const double>();
      if (post_values_plain(values)) {
        veldran::write_edit(out, "I6, 3(1X, E25.15)", n, values);
      } else {
        write_post_values(out, number_lead(6, n), values, 1, 25, 15);
      }
    }
  }
  veldran::write_list(out, "End Values");
}

}  // namespace

int post_mesh_names_v3d(Kesp& k, int& other) {
  ENTEROS& e = k.ent;
  other = 0;
  const int nnode = common_node_count(k, other);
  // pospro_v3d_ writes nothing unless this flag is set, so the names must be settled before the
  // first results.
  e.post_files_written = nnode != 0;
  if (nnode != 0) {
    const bool tetra = nnode == 4;
    e.ELTYP = tetra ? "TetraHedra  " : "HexaHedra   ";
    e.MESHNAM = tetra ? "\"TETRA-G1\"  " : "\"HEXA-G8\"   ";
    // The point set carries the mesh name, and tetra_set recognises the one-point set by how that
    // name begins. Changing the name means changing that test too.
    e.GAUSNAM = e.MESHNAM;
  }
  return nnode;
}

void geopost_v3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  int other = 0;
  const int nnode = post_mesh_names_v3d(k, other);
  // Both files are emptied before the node count is judged, so a run without post-processor output
  // leaves no earlier contents behind.
  k.units.at(3).truncate(0);
  k.units.at(4).truncate(0);
  if (nnode == 0) {
    // The same value the element loop below leaves behind, so IELEM ends alike on both paths.
    e.IELEM = e.NELEM + 1;
    // An empty mesh also arrives here, but has no node count to complain about.
    if (e.NELEM >= 1) warn_no_post_files(k, other);
    return;
  }
  const bool tetra = nnode == 4;
  const int set_points = tetra ? 1 : 8;
  std::ostream& msh = k.units.at(3).out();
  veldran::write_edit(msh, "'MESH', 1X, A10, 1X, 'Dimension', 1X, I1, 1X, 'Elemtype', 1X, A12, 1X, 'Nnode', 1X, I1",
                      e.MESHNAM, 3, e.ELTYP, nnode);
  veldran::write_list(msh, "Coordinates");
  for (int n = 1; n <= e.NPOIN; ++n) {
    // F12.6, widened so that a blank always parts a coordinate from the field before it.
    const double x = m.COORD(n, 1), y = m.COORD(n, 2), z = m.COORD(n, 3);
    veldran::write_edit(msh,
                        "I6, " + veldran::spaced_f(12, 6, x) + ", " + veldran::spaced_f(12, 6, y) + ", " +
                            veldran::spaced_f(12, 6, z),
                        n, x, y, z);
  }
  veldran::write_list(msh, "End Coordinates");
  veldran::write_list(msh, "Elements");
  // Room for the element number, eight nodes and the material; a tetrahedron uses six of the ten.
  int line[10];
  // The shared IELEM is itself the loop counter, so nothing called in the body may change it.
  for (e.IELEM = 1; e.IELEM <= e.NELEM; ++e.IELEM) {
    base5o_v3d_(k, e.IELEM);
    line[0] = e.IELEM;
    // Turns the element's store numbers back into input node numbers, the ones under which the
    // coordinates were written.
    for (int a = 1; a <= e.NNODE; ++a) line[a] = m.LPNINV(std::abs(m.LNODS(a)));
    line[e.NNODE + 1] = m.MATNO(1);
    veldran::write_edit(msh, "10I7", std::span<const int>(line, static_cast<std::size_t>(e.NNODE) + 2));
  }
  veldran::write_list(msh, "End elements");
  std::ostream& res = k.units.at(4).out();
  veldran::write_list(res, "Jux Post Results File 1.0");
  veldran::write_list(res);
  veldran::write_edit(res, "1X, A11, 2X, A12, 5X, A8, 3X, A12, 3X, A12", "GaussPoints", e.GAUSNAM, "Elemtype", e.ELTYP,
                      e.MESHNAM);
  veldran::write_edit(res, "1X, A24, I3", "Number of Gauss Points: ", set_points);
  veldran::write_list(res, "Natural Coordinates   : Internal");
  veldran::write_list(res, "End GaussPoints");
  veldran::write_list(res);
}

void pospro_v3d_(Kesp& k, int state) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // Dynamic load cases count here, so with IDINA 1 an increment can be left out of these files and
  // still be listed.
  if (!e.post_files_written || output_skipped_v3d(k, true)) return;
  // Every element writes the points the head defines for the set.
  const int points = tetra_set(e) ? 1 : 8;
  MaterialLayers t = material_layers(k);
  std::ostream& out = k.units.at(4).out();
  // The levels of IPOST add up: 2 gives displacements, 3 adds stresses, 4 adds strains and 7 adds
  // the internal variables; 5 and 6 write the same as 4.
  if (e.IPOST >= 2) pos_disp_v3d_(k, out);
  if (e.IPOST >= 3) write_point_blocks(k, out, Block::stresses, 0, state, points, t);
  if (e.IPOST >= 4) write_point_blocks(k, out, Block::strains, 0, state, points, t);
  if (e.IPOST >= 7) {
    // Stops at 14 because kVariableNames has no name beyond that, however many variables the
    // record holds.
    for (int v = 1; v <= e.IB2_1 && v <= 14; ++v) {
      if (m.IIFLAG(v) == 1) write_point_blocks(k, out, Block::variable, v, state, points, t);
    }
  }
}

}  // namespace kesp
