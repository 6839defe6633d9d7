// The results listing and the post-processor results of the beam family.
#include "beam3d/beam_output.hpp"

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "beam3d/beam_calls.hpp"
#include "beam3d/beam_driver.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "frame/kesp.hpp"
#include "frame/listing.hpp"
#include "output/listing.hpp"
#include "output/post_numbers.hpp"

#include "veldran/edit_format.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

namespace {

// Writes the results of a beam run: a listing on unit 2, post-processor results on unit 4, and one
// results unit per section request. Both entry points first ask output_skipped_v3d, then unpack
// the last element, since headings depend on the element type in hand. From there each loop over
// elements unpacks its own element with base5o_b3d_ into the shared k.ent and k.mat, so NTYPE,
// NNODE and NGAUX describe whichever element was unpacked last. Nodal values are found in TDISP
// through the node record; point values are read straight from the store records by word offset.
constexpr const char* kNodeStop = "  >>>>ERROR DE LECTURA EN BASE DE DATOS -6O-";

// Answers for the element now in hand, so the result can change after a call of base5o_b3d_.
bool beam_lines(const Kesp& k) { return k.ent.NTYPE == 1 || k.ent.NTYPE == 2 || k.ent.NTYPE == 30; }

// The column lines and node lines follow the type of the last element, whatever was unpacked
// before the call.
void last_element_in_hand(Kesp& k) {
  // Without elements nothing is unpacked, and NTYPE keeps the value it had before.
  if (k.ent.NELEM >= 1) base5o_b3d_(k, k.ent.NELEM);
}

// The node record of working node p: its dof count and the equation of its first dof. A node
// beyond the store stops the run.
void node_dofs(Kesp& k, int p, int& count, int& first) {
  ENTEROS& e = k.ent;
  // The range is checked before the node record is fetched, as p serves as its index.
  if (p < 1 || p > e.NPOIN) stop_b3d(k, kNodeStop, "", p, e.NPOIN);
  node_record_b3d(k, p);
  count = e.NGLIBL < 0 ? 0 : e.NGLIBL;
  // NGLIBA is the node's last equation: with NGLIBA 12 and NGLIBL 6 the first is 7. A negative
  // NGLIBL has become a count of 0, for which dofs_of reads nothing.
  first = e.NGLIBA - e.NGLIBL + 1;
}

// The working node of output position n.
int working_node(Kesp& k, int n) {
  const int npoin = k.ent.NPOIN;
  // Only an n within 1..NPOIN is used as a subscript of LPNTN; another n passes through unchanged
  // and meets the stop below, which can then name it.
  const int p = n >= 1 && n <= npoin ? std::abs(k.mat.LPNTN(n)) : n;
  if (p < 1 || p > npoin) stop_b3d(k, kNodeStop, "", p, npoin);
  return p;
}

// Column c of TDISP over `count` dofs from equation `first`.
std::span<const double> dofs_of(const Kesp& k, int first, int count, int c) {
  // Returns before the address of TDISP(first, c) is formed. Callers rely on this, as count - 3 is
  // negative for a node of fewer than three dofs.
  if (count <= 0) return {};
  return std::span<const double>(&k.mat.TDISP(first, c), static_cast<std::size_t>(count));
}

// Column 1 of TDISP gives the displacements, columns 2 and 3 the velocities and accelerations. The
// heading and the lines depend on the element type in hand, and nothing in the node loops unpacks
// another element.
void list_nodes(Kesp& k, std::ostream& out) {
  ENTEROS& e = k.ent;
  veldran::write_edit(out, "/, 10X, 'DISPLACEMENTS', /, 10X, 13('-'), /");
  if (beam_lines(k)) {
    veldran::write_edit(out, "/, 4X, 'NODO', 4X, 'X-DESP.', 5X, 'Y-DESP.', 5X, 'Z-DESP.', 5X, 'MX-GIR.', 5X, "
                             "'MY-GIR.', 5X, 'MZ-GIR.', /");
  }
  int count = 0, first = 0;
  for (int n = 1; n <= e.NPOIN; ++n) {
    node_dofs(k, working_node(k, n), count, first);
    // The number printed is the output position n, while the values belong to its working node.
    // Six values at most are passed, one for each field of the line.
    veldran::write_edit(out, "I6, 6E14.6", n, dofs_of(k, first, count < 6 ? count : 6, 1));
  }
  if (e.IDINA == 0) return;
  veldran::write_edit(out, "/, 10X, 'VELOCIDAD Y ACELERACION', /, 10X, 23('-'), /");
  for (int c = 2; c <= 3; ++c) {
    if (beam_lines(k)) {
      veldran::write_edit(out, c == 2 ? "/, 4X, 'NODO', 4X, 'X-VELO', 8X, 'Y-VELO', 8X, 'Z-VELO', /"
                                      : "/, 4X, 'NODO', 4X, 'X-ACEL', 8X, 'Y-ACEL', 8X, 'Z-ACEL', /");
    }
    for (int n = 1; n <= e.NPOIN; ++n) {
      node_dofs(k, working_node(k, n), count, first);
      // The last three dofs count as rotations and are left out: 6 dofs give 3 translations, 5
      // give 2, and 3 or fewer give an empty span.
      const int translations = count - 3 > 3 ? 3 : count - 3;
      veldran::write_edit(out, "I7, 5X, 3E14.6", n, dofs_of(k, first, translations, c));
    }
  }
}

void list_reactions(Kesp& k, std::ostream& out) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  veldran::write_edit(out, "/, 30X, 'REACTIONS', /, 30X, 9('-'), /");
  if (!beam_lines(k)) return;
  veldran::write_edit(out, "/, 6X, 'NODO', 5X, 'X-REAC', 5X, 'Y-REAC', 5X, 'Z-REAC', 5X, 'MX-REAC', 5X, 'MY-REAC', "
                           "5X, 'MZ-REAC', /");
  int count = 0, first = 0;
  double r[6];
  // Row i of TREACM follows the position in the NOFIX list, not the node number. The node record
  // is needed here only for the dof count; the equation it also returns is not used.
  for (int i = 1; i <= e.NVFIX; ++i) {
    node_dofs(k, working_node(k, m.NOFIX(i)), count, first);
    const int n = count < 6 ? count : 6;
    for (int d = 1; d <= n; ++d) r[d - 1] = m.TREACM(i, d);
    veldran::write_edit(out, "I6, 6E14.6", m.NOFIX(i), std::span<const double>(r, static_cast<std::size_t>(n)));
  }
}

// Picks the part of a point record to list, and with it the headings and the word offset.
enum class Block { stresses, strains, plastic };

void list_point_block(Kesp& k, std::ostream& out, Block block, int copy) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  COMPB3D& c = *k.compb3d;
  // Taken once, from the element in hand at entry. The loop below unpacks every element but leaves
  // this answer as it is, and it ends on the last element again, ready for the next block.
  const bool lines = beam_lines(k);
  if (block == Block::stresses && lines) {
    veldran::write_edit(out, "/, 30X, 'GENERALIZED STRESSES', /, 30X, 20('-'), /, 4X, 'G.P.', 6X, 'N', 8X, 'M-YY', "
                             "8X, 'M-ZZ', 8X, 'T', 8X, 'V-Y', 8X, 'V-Z', /");
  } else if (block == Block::strains && lines) {
    veldran::write_edit(out, "/, 30X, 'GENERALIZED STRAINS', /, 30X, 19('-'), /, 4X, 'G.P.', 6X, 'E-xx', 8X, 'G-yy', "
                             "8X, 'G-zz', 8X, 'T-xx', 8X, 'E-xy', 8X, 'E-xz', /");
  } else if (block == Block::plastic && lines) {
    veldran::write_edit(out, "80('.'), /, '0', 1X, 'G.P.', 6X, 'XX-STRAIP', 5X, 'YY-STRAIP', 5X, 'XY-STRAIP', 5X, "
                             "'ZZ-STRAIP', 6X, 'MAX P.S.', 6X, 'MIN P.S.', 3X, 'ANGLE', 8X, 'DEFvolP.'");
  }
  // The stresses open the point record; the strains and the plastic strains start at the word
  // offsets held in the store layout.
  const int offset = block == Block::stresses ? 0 : block == Block::strains ? c.lay.IBD1[1] : c.lay.IBD1[2];
  const bool convert = e.LARGE != 0 && e.NLAG == 2;
  double v[6];
  for (int el = 1; el <= e.NELEM; ++el) {
    e.IELEM = el;
    base5o_b3d_(k, el);
    e.LPROP = m.MATNO(1);
    // KUCOM is the number of component records listed after the first one. It stays 0 unless
    // NOUTP(3) asks for them and the section number lies in the table, and NMATS caps it.
    e.KUCOM = m.NOUTP(3) != 0 && e.LPROP >= 1 && e.LPROP <= e.NMATC ? m.NUCOM(e.LPROP) : 0;
    if (e.KUCOM > e.NMATS) e.KUCOM = e.NMATS;
    const char* element_line = block == Block::stresses  ? "/, 5X, '------> ELEMENT NO. =', I5, /"
                               : block == Block::strains ? "'0', 5X, '------> ELEMENT NO. =', I5, /"
                                                         : "/, 5X, '------> ELEMENT NO. =', I5";
    veldran::write_edit(out, element_line, el);
    const int n = e.NSTR1 < 6 ? e.NSTR1 : 6;
    for (int g = 1; g <= e.NGAUX && g <= 2; ++g) {
      // Record 1 is labelled 0 and the components follow: with KUCOM 2, records 1, 2 and 3 print
      // as 0, 1 and 2.
      for (int r = 1; r <= e.KUCOM + 1; ++r) {
        const double* rec = c.BASE1.record(el, g, r, copy);
        e.IUCOM = r - 1;
        for (int i = 0; i < n; ++i) v[i] = rec[offset + i];
        e.KGASP = g;
        // Neither call changes v. The stress call is kept for its length check, which runs even
        // when no lines are printed, because the type test comes after it.
        if (convert && e.NTYPE < 41 && block == Block::stresses) cauchy_b3d_(k, v, g, 1);
        if (convert && e.NTYPE < 41 && block == Block::strains) almans_b3d_(k, v, g, 1);
        if (!lines) continue;
        veldran::write_edit(out, "I5, 1X, I2, 1X, I2, 2X, 12E14.6", g, e.KUCOM, e.IUCOM,
                            std::span<const double>(v, static_cast<std::size_t>(n)));
      }
    }
  }
}

// The length of the current element at point ig: the stop of a zero length.
void line_length_b3d(Kesp& k, int ig) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  // Type 30 has no length check, so it leaves here at once.
  if (e.NTYPE != 1 && e.NTYPE != 2) return;
  for (int a = 1; a <= e.NNODE; ++a) {
    // LNODS holds working numbers, possibly negative; LPNINV turns them into the numbers by which
    // COORD is indexed.
    for (int d = 1; d <= 3; ++d) m.ELCOD(d, a) = m.COORD(m.LPNINV(std::abs(m.LNODS(a))), d);
  }
  const double s = m.POSGP(ig);
  const int nshape = e.NNODE == 2 ? 2 : 3;
  // Derivatives of the shape functions at s, with the middle node second in the list. For two
  // nodes at x = 0 and x = 4 the tangent is -0.5*0 + 0.5*4 = 2, half the length.
  const double d2[2] = {-0.5, 0.5}, d3[3] = {(2 * s - 1) / 2, -2 * s, (2 * s + 1) / 2};
  double t[3] = {};
  for (int a = 1; a <= nshape; ++a) {
    const double da = nshape == 2 ? d2[a - 1] : d3[a - 1];
    for (int d = 0; d < 3; ++d) t[d] += da * m.ELCOD(d + 1, a);
  }
  // Written as "greater than zero" so that a NaN length also falls through to the stop.
  if (std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]) > 0.0) return;
  veldran::write_edit(k.units.at(2).out(),
                      "/, /, ' PROGRAMA DETENIDO EN LA SUBROUTINA JACOB1D', /, 11X, ' AREA CERO O NEGATIVA ', /, 10X,"
                      " ' ELEMENTO NUMERO ', I6",
                      e.IELEM);
  // Then the beams' error stop, which names the element on the console.
  stop_b3d(k, "JACOB1D", "*** ELEMENTO " + std::to_string(e.IELEM) + ": LONGITUD NULA (NODOS COINCIDENTES?)", e.IELEM, 0.0);
}

}  // namespace

void cauchy_b3d_(Kesp& k, double*, int ig, int) { line_length_b3d(k, ig); }

// Leaves the strains as they are. The length check has already run by then, as output_b3d_ lists
// the stress block of the same elements before the strains.
void almans_b3d_(Kesp&, double*, int, int) {}

// The output codes add up: 1 lists the nodes, 2 adds the reactions, 3 adds the three point blocks.
// The load factor heads the listing whatever the code, and the curve points depend on NCURV alone.
void output_b3d_(Kesp& k, int copy) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  if (output_skipped_v3d(k, false)) return;
  // Chooses between the two codes: IITER 1 with NCHEK 1 takes NOUTP(1), while IITER 1 with NCHEK
  // 0, or any later iteration, takes NOUTP(2).
  const bool final_code = e.IITER >= 2 || (e.IITER == 1 && e.NCHEK == 0);
  const int koutp = final_code ? m.NOUTP(2) : m.NOUTP(1);
  last_element_in_hand(k);
  std::ostream& out = k.units.at(2).out();
  // TFACT is passed twice, once to fit the edit field to its size and once as the value printed.
  veldran::write_edit(out, "/, 11X, 'RESULTADOS EN LA SALIDA =', " + fitted_f(10, 5, e.TFACT) + ", /, 11X, 25('='), /",
                      e.TFACT);
  if (koutp >= 1) list_nodes(k, out);
  if (koutp >= 2) list_reactions(k, out);
  if (koutp >= 3) {
    veldran::write_edit(out, "/, 20X, 'CODE3 :'");
    list_point_block(k, out, Block::stresses, copy);
    list_point_block(k, out, Block::strains, copy);
    list_point_block(k, out, Block::plastic, copy);
  }
  if (e.NCURV > 0) call_b3d(k, k.compb3d->calls.outcu_b3d_, "outcu_b3d_");
}

namespace {

void write_values_end(std::ostream& out) { veldran::write_list(out, "End Values"); }

void post_node_displacements(Kesp& k, std::ostream& out, double step) {
  ENTEROS& e = k.ent;
  veldran::write_list(out, "Result ", "\"DISPLACEMETS\" ", "\"DISP \"", step, " Vector ", "Onnodes");
  veldran::write_list(out, "ComponentNames ", "\"DX\" \"DY\" \"DZ\"");
  veldran::write_list(out, "Values");
  int count = 0, first = 0;
  for (int n = 1; n <= e.NPOIN; ++n) {
    node_dofs(k, working_node(k, n), count, first);
    // The test stands after node_dofs, so a node out of range stops the run even when no line is
    // due.
    if (!beam_lines(k)) continue;
    const int translations = count - 3 > 3 ? 3 : count - 3;
    const std::span<const double> values = dofs_of(k, first, translations, 1);
    if (post_values_plain(values)) {
      veldran::write_edit(out, "I5, 3(1X, E12.6)", n, values);
    } else {
      write_post_values(out, number_lead(5, n), values, 1, 12, 6);
    }
  }
  write_values_end(out);
}

// Eleven points along every element of 2 or 3 nodes, from s = -1 to 1.
void post_element_displacements(Kesp& k, std::ostream& out, double step) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  veldran::write_edit(out, "'Result', 1X, '\"DISPLA\"', 1X, '\"DISP11\"', 1X, F10.5, 1X, 'Vector', 1X, "
                           "'OnGausspoints', 1X, '\"GAUSS11CN\"'", step);
  veldran::write_list(out, "ComponentNames ", "\"DX\" \"DY\" \"DZ\"");
  veldran::write_list(out, "Values");
  int first[3] = {}, count = 0;
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_b3d_(k, el);
    // Also keeps the index of first[] and n[] within their three entries.
    if (e.NNODE != 2 && e.NNODE != 3) continue;
    // The node list holds working numbers already.
    for (int a = 1; a <= e.NNODE; ++a) node_dofs(k, std::abs(m.LNODS(a)), count, first[a - 1]);
    // Starts one step early, so that the first addition gives -1; the eleven points are then -1,
    // -0.8 and so on up to 1, within rounding.
    double s = -1.2;
    for (int point = 1; point <= 11; ++point) {
      s += 0.2;
      double n[3];
      if (e.NNODE == 2) {
        // The weights add up to 1: at s = -0.8 they are 0.9 and 0.1.
        n[0] = (1 - s) / 2, n[1] = (1 + s) / 2;
      } else {
        // The middle node is the second of the list, so at s = 0 the weights are 0, 1, 0.
        n[0] = (s * s - s) / 2, n[1] = 1 - s * s, n[2] = (s * s + s) / 2;
      }
      double d[3] = {};
      for (int q = 0; q < 3; ++q) {
        // The three translations are the node's first three equations, one after the other from
        // first[a].
        for (int a = 0; a < e.NNODE; ++a) d[q] += n[a] * m.TDISP(first[a] + q, 1);
      }
      if (!post_values_plain(d)) {
        write_post_values(out, point == 1 ? number_lead(5, el) + " " : std::string(6, ' '), d, 0, 14, 6);
      } else if (point == 1) {
        veldran::write_edit(out, "I5, 1X, 3E14.6", el, d[0], d[1], d[2]);
      } else {
        veldran::write_edit(out, "6X, 3E14.6", d[0], d[1], d[2]);
      }
    }
  }
  write_values_end(out);
}

// The value lines of one resultant block: elements of g points, words w of each point record.
void post2ga_(Kesp& k, std::ostream& out, int g, const int w[3]) {
  ENTEROS& e = k.ent;
  COMPB3D& c = *k.compb3d;
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_b3d_(k, el);
    if (e.NGAUX != g || !beam_lines(k)) continue;
    for (int p = 1; p <= e.NGAUX; ++p) {
      // Takes component record 1 of state copy 1, whatever copy the listing was asked for. The
      // words in w count from 1, hence the - 1 below.
      const double* rec = c.BASE1.record(el, p, 1, 1);
      const double values[3] = {rec[w[0] - 1], rec[w[1] - 1], rec[w[2] - 1]};
      if (!post_values_plain(values)) {
        write_post_values(out, p == 1 ? number_lead(6, el) + " " : std::string(6, ' '), values, 0, 14, 6);
      } else if (p == 1) {
        veldran::write_edit(out, "I6, 1X, 3E14.6", el, rec[w[0] - 1], rec[w[1] - 1], rec[w[2] - 1]);
      } else {
        veldran::write_edit(out, "6X, 3E14.6", rec[w[0] - 1], rec[w[1] - 1], rec[w[2] - 1]);
      }
    }
  }
}

void post_resultants(Kesp& k, std::ostream& out, double step) {
  ENTEROS& e = k.ent;
  const BeamStoreLayout& l = k.compb3d->lay;
  struct Pair {
    const char* kind;
    int offset;
    const char* forces;
    const char* moments;
  };
  const Pair pairs[3] = {{"\"GENSTRES\"", 0, "\"NX\" \"VY\" \"VZ\"", "\"M-XX\" \"M-YY\" \"M-ZZ\""},
                         {"\"GENSTRAI\"", l.IBD1[1], "\"E-xx\" \"E-yy\" \"E-zz\"", "\"RotXX\" \"RotYY\" \"RotZZ\""},
                         {"\"GENSTRAP\"", l.IBD1[2], "\"Epxx\" \"Epyy\" \"Epzz\"", "\"RotPXX\" \"RotPYY\" \"RotPZZ\""}};
  const char* sets[2] = {"\"GAUSS1SN\"", "\"GAUSS2SN\""};
  // IPOST 3 writes the stresses, 4 adds the strains and 5 the plastic strains.
  for (int i = 0; i < 3 && e.IPOST >= 3 + i; ++i) {
    const Pair& p = pairs[i];
    // Elements of one and of two points go into separate results, each naming its own point set.
    // The header and the end line are written even if no element has g points.
    for (int g = 1; g <= 2; ++g) {
      for (int moments = 0; moments <= 1; ++moments) {
        veldran::write_edit(out, "1X, 'Result', 1X, A, 1X, A, 1X, F10.5, 1X, 'Vector', 1X, 'OnGausspoints', 1X, A10",
                            moments ? "\"FLECTOR\"" : "\"FUERZAS\"", p.kind, step, sets[g - 1]);
        veldran::write_list(out, "ComponentNames ", moments ? p.moments : p.forces);
        veldran::write_list(out, "Values");
        // Axial force and shears (words 1, 5, 6), torsion and bending (4, 2, 3).
        const int w[3] = {p.offset + (moments ? 4 : 1), p.offset + (moments ? 2 : 5), p.offset + (moments ? 3 : 6)};
        post2ga_(k, out, g, w);
        write_values_end(out);
      }
    }
  }
}

constexpr const char* kVectors[4] = {"STRES", "STRAI", "STRAN", "VSTRA"};
// The order is that of the words in a cell's BASE2 record, as r - 1 indexes both. Short names are
// padded to five characters, which with the quotes fill the A7 field.
constexpr const char* kVariables[12] = {"CAPAP", "ANGFI", "ANGSI", "PREYS", "HARDS", "DEGMA",
                                        "GAMMA", "TAUMA", "KAPAD", "RRESI", "ST   ", "RESFA"};

// The vertex averages of the cells of the section of request q: sums of `width` values of
// each cell through add(cell, sums), averaged over the cells that touch each vertex.
template <class Add>
void vertex_averages(Kesp& k, std::ostream& out, int s, int width, std::vector<double>& sums, std::vector<int>& counts,
                     const Add& add) {
  COMPB3D& c = *k.compb3d;
  const int nv = c.NVERT(s);
  // The vectors are shared by successive results, so they are cleared and resized here each time.
  sums.assign(static_cast<std::size_t>(nv * width), 0.0);
  counts.assign(static_cast<std::size_t>(nv), 0);
  double cell[3];
  for (int j = 1; j <= c.NTRAP(s); ++j) {
    add(j, cell);
    for (int corner = 1; corner <= 4; ++corner) {
      const int v = c.LVERT(s, j, corner);
      // A corner number outside the vertex table adds neither to the sums nor to the count.
      if (v < 1 || v > nv) continue;
      for (int i = 0; i < width; ++i) sums[static_cast<std::size_t>((v - 1) * width + i)] += cell[i];
      ++counts[static_cast<std::size_t>(v - 1)];
    }
  }
  for (int v = 1; v <= nv; ++v) {
    const int n = counts[static_cast<std::size_t>(v - 1)];
    // A vertex of no cell has no value of its own: 0.
    const double f = n > 0 ? 1.0 / n : 0.0;
    double avg[3];
    // Each touching cell weighs the same, whatever its area: cells of 1.0 and 3.0 give 2.0.
    for (int i = 0; i < width; ++i) avg[i] = sums[static_cast<std::size_t>((v - 1) * width + i)] * f;
    if (width == 3) {
      veldran::write_edit(out, "I5, 3(F14.8)", v, avg[0], avg[1], avg[2]);
    } else {
      veldran::write_edit(out, "I5, F14.8", v, avg[0]);
    }
  }
}

void post_sections(Kesp& k, double step) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  COMPB3D& c = *k.compb3d;
  std::vector<double> sums;
  std::vector<int> counts;
  for (int q = 1; q <= c.NSECC; ++q) {
    std::ostream& out = k.units.at(c.SECRES[static_cast<std::size_t>(q - 1)]).out();
    const int el = c.SECELE(q), g = c.SECGAU(q), mat = c.SECMAT(q);
    base5o_b3d_(k, el);
    const int s = m.MATNO(1);
    // An element whose section lies outside the table gets no results; its request is passed over.
    if (s < 1 || s > c.MASEC) continue;
    const int nstr1 = e.NSTR1;
    // A cell record the store does not hold stops the run.
    auto record = [&](RecordStore<5>& store, int j, const char* stop) {
      // Records are shifted by one in both indices: cell 1 of material 0 is found at (2, 1).
      if (el > e.NELEM || j > e.MATRAP || !store.holds(el, g, j + 1, mat + 1, 1)) stop_b3d(k, stop, "", el, j);
      return store.record(el, g, j + 1, mat + 1, 1);
    };
    for (int t = 1; t <= 4; ++t) {
      if (c.VARTEN(q, t) == 0) continue;
      const std::string name = std::string("\"") + kVectors[t - 1];
      veldran::write_edit(out, "1X, 'Result', 1X, A7, 1X, '\"SECTION\"', 1X, F10.5, 1X, 'Vector', 1X, 'OnNodes'",
                          name + "\"", step);
      veldran::write_edit(out, "'ComponentNames', 1X, A10, 1X, A10, 1X, A10", name + "-XX\"", name + "-XY\"",
                          name + "-XZ\"");
      veldran::write_list(out, "Values");
      vertex_averages(k, out, s, 3, sums, counts, [&](int j, double* cell) {
        // The vectors lie one after another, nstr1 words each: with nstr1 6, t = 3 starts at word
        // 12, counted from 0.
        const double* rec = record(c.BASE3, j, "  >>>>ERROR DE LECTURA ENBASE DE DATOS -3-") + (t - 1) * nstr1;
        cell[0] = rec[0], cell[1] = rec[3], cell[2] = rec[4];
      });
      write_values_end(out);
    }
    for (int r = 1; r <= 12; ++r) {
      if (c.VARINT(q, r) == 0) continue;
      const std::string name = std::string("\"") + kVariables[r - 1] + "\"";
      veldran::write_edit(out, "1X, 'Result', 1X, A7, 1X, '\"SECTION\"', 1X, F10.5, 1X, 'Scalar', 1X, 'OnNodes'", name,
                          step);
      veldran::write_edit(out, "'ComponentNames', 1X, A10", "   " + name);
      veldran::write_list(out, "Values");
      vertex_averages(k, out, s, 1, sums, counts, [&](int j, double* cell) {
        cell[0] = record(c.BASE2, j, "  >>>>ERROR DE LECTURA EN BASE DE DATOS -2-")[r - 1];
      });
      write_values_end(out);
    }
  }
}

}  // namespace

void pospro_b3d_(Kesp& k, int, const std::string&) {
  ENTEROS& e = k.ent;
  if (output_skipped_v3d(k, true)) return;
  // The step label is the time in a dynamic run (IDINA 1), the increment number in a static one
  // (IDINA 0), and 0 for other values.
  const double step = e.IDINA == 1 ? e.TTIME : e.IDINA == 0 ? static_cast<double>(e.IINCS) : 0.0;
  std::ostream& out = k.units.at(4).out();
  last_element_in_hand(k);
  if (e.IPOST >= 2) {
    post_node_displacements(k, out, step);
    post_element_displacements(k, out, step);
  }
  if (e.IPOST >= 3) post_resultants(k, out, step);
  // Section results depend on ISECP only, not on IPOST. Their units must have been opened by
  // geopost_ at set-up.
  if (k.compb3d->ISECP != 0) post_sections(k, step);
}

}  // namespace kesp
