// The beam model of the problem file: mesh records and their echo, the node dof table, the
// refused records, the mesh check of the frontal solver, materials and curve definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "beam3d/compb3d.hpp"
#include "beam_fixture.hpp"

namespace kesp::test::beam_model_test {

// A model read to its end stops at the first routine after the section geometry.
// The model read to its end: its load case has no increment card, so the run ends there.
const char* const kReadToTheEnd = "";

// A labelled line of the material echo: the label dotted to 41 characters, then the value field.
std::string caption(std::string label, const std::string& field) {
  // Resizing both pads a short label with dots and cuts one longer than 41 characters, so the
  // colon stays in one column. The field is compared as given, leading blanks and line end
  // included.
  label.resize(41, '.');
  return "      " + label + ".....:  " + field;
}

// The tests run a whole problem file with run_beam and then look at two things: the stores left in
// k_ and the listing t.mec.sal. The order matters: stored values are read while k_ is alive, and
// the listing only after k_.reset() has released it.
class BeamModelInput : public BeamStores {
 protected:
  // Input node numbers of element el as stored, with their signs.
  std::vector<int> stored_nodes(int el) const {
    // Needs the k_ left by run_beam, so it has to be called before k_.reset().
    const COMPB3D& c = *k_->compb3d;
    std::vector<int> out;
    // Goes over all MNODE places, not just the element's own nodes, so a two-node element in these
    // models gives a list of three ending in 0. The numbers are kept as reals in BASE5, hence the
    // cast; a minus sign survives it.
    for (int i = 1; i <= k_->ent.MNODE; ++i) out.push_back(static_cast<int>(c.BASE5(c.lay.IBD5[3] + i, el)));
    return out;
  }
};

// The records come in the order 3, 1, 2. Storage goes by element number, so element 1 must hold
// nodes 1 and 2 although it was read second, while the echo must keep the order of reading.
TEST_F(BeamModelInput, ElementsStoredByNumberEchoedInReadingOrder) {
  BeamModel m;
  m.sizes = "3 3 1 1 5 0 4 0 0";
  // An element record holds its number, its section, a third field, FRACL, then type, NNODE,
  // NGAUS, NINTE and the node numbers. The 0.5 of element 2 makes its FRACL recognisable in the
  // echo.
  m.elements = "3 1 0 0.0 1 2 2 1  3 1\n1 1 0 0.0 1 2 2 1  1 2\n2 1 0 0.5 1 2 2 1  2 3\n";
  ASSERT_EQ(run_beam(m), kReadToTheEnd);
  EXPECT_EQ(stored_nodes(1), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(stored_nodes(2), (std::vector<int>{2, 3, 0}));
  EXPECT_EQ(stored_nodes(3), (std::vector<int>{3, 1, 0}));
  k_.reset();
  const std::vector<std::string> listing = lines_from("t.mec.sal", " ELEMENT  SECCIO FRACL ");
  ASSERT_GE(listing.size(), 4u);
  EXPECT_EQ(listing[1], "     3      1      0.000     1    2    2    1      3    1");
  EXPECT_EQ(listing[2], "     1      1      0.000     1    2    2    1      1    2");
  EXPECT_EQ(listing[3], "     2      1      0.500     1    2    2    1      2    3");
  // Three nodes: the second line pairs node 3 with the spare zero row.
  const std::vector<std::string> coords = lines_from("t.mec.sal", "    1     0.000     0.000");
  ASSERT_GE(coords.size(), 2u);
  // Nodes are echoed two to a line, so the line starting with node 3 is the second one.
  EXPECT_EQ(coords[1], "       3     2.000     0.000     0.000           4     0.000     0.000     0.000");
}

TEST_F(BeamModelInput, NodeDofsByMeshType) {
  // The types string holds the type of element 1 at position 0 and that of element 2 at position
  // 2, which limits it to one-digit types. The dofs are the counts expected for nodes 1 to 4; node
  // 3 belongs to no element.
  struct Case {
    std::string name, types;
    std::vector<int> dofs;
  };
  const std::vector<Case> cases = {
      {"one type: every node takes element 1's dofs", "1 1", {6, 6, 6, 6}},
      {"two types: an unused node has none", "1 2", {6, 6, 0, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BeamModel m;
    m.sizes = "4 2 1 1 5 0 4 0 0";
    m.elements = "1 1 0 0.0 " + c.types.substr(0, 1) + " 2 2 1  1 2\n2 1 0 0.0 " + c.types.substr(2, 1) + " 2 2 1  2 4\n";
    m.coordinates = "1 0 0 0\n2 1 0 0\n3 2 0 0\n4 3 0 0\n";
    ASSERT_EQ(run_beam(m), kReadToTheEnd);
    int last = 0;
    for (int n = 1; n <= 4; ++n) {
      // Row 1 of BASE6 holds a node's own dof count and row 2 the running total up to that node.
      // With two types the counts 6, 6, 0, 6 give totals 6, 12, 12, 18, so the unused node repeats
      // its predecessor's total and NTOTV is 18. With one type the total reaches 24.
      last += c.dofs[static_cast<std::size_t>(n - 1)];
      EXPECT_EQ(k_->compb3d->BASE6(1, n), c.dofs[static_cast<std::size_t>(n - 1)]);
      EXPECT_EQ(k_->compb3d->BASE6(2, n), last);
    }
    EXPECT_EQ(k_->ent.NTOTV, last);
  }
}

TEST_F(BeamModelInput, RefusedRecords) {
  // The change is a plain function pointer, so the lambdas of the table cannot capture anything.
  // They edit a default model, and the case expects both the routine that stops and the diagnostic
  // it leaves in the listing.
  struct Case {
    std::string name;
    void (*change)(BeamModel&);
    std::string stop, mensa;
  };
  const std::string check1 = "  >>>> DETENIDO EN LA RUTINA CHECK1";
  const std::vector<Case> cases = {
      {"element number 0", [](BeamModel& m) { m.elements = "0 1 0 0.0 1 2 2 1  1 2\n2 1 0 0.0 1 2 2 1  2 3\n"; },
       check1, "NUMEL 0 FUERA DE 1..NELEM"},
      {"element given twice", [](BeamModel& m) { m.elements = "1 1 0 0.0 1 2 2 1  1 2\n1 1 0 0.0 1 2 2 1  2 3\n"; },
       check1, "NUMEL 1 REPETIDO"},
      {"more nodes than MNODE", [](BeamModel& m) { m.elements = "1 1 0 0.0 1 4 2 1  1 2 3 1\n"; }, check1,
       "*** DIAG. DE CHECK1, REGISTRO 6, NNODE 4 FUERA DE 1..MNODE"},
      {"no node", [](BeamModel& m) { m.elements = "1 1 0 0.0 1 2 2 1  1 2\n2 1 0 0.0 1 0 2 1\n"; }, check1,
       "*** DIAG. DE CHECK1, REGISTRO 7, NNODE 0 FUERA DE 1..MNODE"},
      {"three Gauss points", [](BeamModel& m) { m.elements = "1 1 0 0.0 1 2 3 1  1 2\n2 1 0 0.0 1 2 2 1  2 3\n"; },
       check1, "NGAUS 3 FUERA DE 1..2"},
      {"no Gauss point", [](BeamModel& m) { m.elements = "1 1 0 0.0 1 2 0 1  1 2\n2 1 0 0.0 1 2 2 1  2 3\n"; },
       check1, "NGAUS 0 FUERA DE 1..2"},
      {"rule 4", [](BeamModel& m) { m.elements = "1 1 0 0.0 1 2 2 4  1 2\n2 1 0 0.0 1 2 2 1  2 3\n"; }, check1,
       "NINTE 4 FUERA DE 1..3"},
      {"node outside the mesh", [](BeamModel& m) { m.elements = "1 1 0 0.0 1 2 2 1  1 9\n2 1 0 0.0 1 2 2 1  2 3\n"; },
       check1, "NODO 9 FUERA DE 1..NPOIN"},
      {"type 10", [](BeamModel& m) { m.elements = "1 1 0 0.0 10 2 2 1  1 2\n2 1 0 0.0 1 2 2 1  2 3\n"; }, check1,
       "*** DIAGNOSTICO DE CHECK1, ERROR EN EL TIPO DE ELEMENTO"},
      {"too few nodes for NPOIN", [](BeamModel& m) { m.sizes = "5 2 1 1 5 0 4 0 0"; }, check1,
       "*** DIAGNOSTICO DE CHECK1, SIN CONGRUENCIA ENTRE NPOIN Y NELEM"},
      {"composite number 2", [](BeamModel& m) { m.composites = "2 1 1\n"; }, check1, "ICOMP 2 FUERA DE 1..NMATC"},
      {"more components than materials", [](BeamModel& m) { m.composites = "1 2 1 1\n"; }, check1,
       "NUCOM 2 FUERA DE 1..NMATS"},
      {"component material 2", [](BeamModel& m) { m.composites = "1 1 2\n"; }, check1, "LCPRO 2 FUERA DE 1..NMATS"},
      {"node record 4", [](BeamModel& m) { m.coordinates = "1 0 0 0\n4 1 0 0\n3 2 0 0\n"; }, check1,
       "IPOIN 4 FUERA DE 1..NPOIN"},
      {"material number 2", [](BeamModel& m) { m.materials = beam_material(2); }, check1,
       "MATERIAL 2 FUERA DE 1..NMATS"},
      {"section beyond the sections", [](BeamModel& m) {
         // The one case of the table that ends in CHECK2. Composites 1 and 2 are both accepted
         // while reading, so the run gets past CHECK1 and is stopped later by the section number 2
         // of element 1.
         m.sizes = "3 2 2 1 5 0 4 0 0";
         m.composites = "1 1 1\n2 1 1\n";
         m.elements = "1 2 0 0.0 1 2 2 1  1 2\n2 1 0 0.0 1 2 2 1  2 3\n";
       },
       "  >>>> DETENIDO EN LA RUTINA CHECK2", "*** NUMERO DE MATERIAL 0 O MAYOR A NMATC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh model per case keeps one change from reaching the next, so a stop can only come from
    // the record that was altered.
    BeamModel m;
    c.change(m);
    EXPECT_EQ(run_beam(m), "STOP: " + c.stop);
    k_.reset();
    // The second read happens only when the expectation fails; it then prints the whole listing,
    // which shows the diagnostic that was really written.
    EXPECT_NE(read("t.mec.sal").find(c.mensa), std::string::npos) << read("t.mec.sal");
  }
}

// A node is stored with a minus sign in the last element that holds it. In the chain 1-2, 2-3, 3-4
// node 1 ends in element 1 and node 2 in element 2, while nodes 3 and 4 both end in element 3.
TEST_F(BeamModelInput, FrontalMeshCheckKeepsTheLastAppearanceMarks) {
  BeamModel m;
  // The seventh number is 1 here and 4 in the models that keep plain node numbers; it selects the
  // frontal solver, and with it the marks.
  m.sizes = "4 3 1 1 5 0 1 0 0";
  m.elements = "1 1 0 0.0 1 2 2 1  1 2\n2 1 0 0.0 1 2 2 1  2 3\n3 1 0 0.0 1 2 2 1  3 4\n";
  m.coordinates = "1 0 0 0\n2 1 0 0\n3 2 0 0\n4 3 0 0\n";
  // No load case: the fixity reader of a load case clears the marks for the solvers to set.
  m.load_cases = "0\n";
  ASSERT_EQ(run_beam(m), "");
  EXPECT_EQ(stored_nodes(1), (std::vector<int>{-1, 2, 0}));
  EXPECT_EQ(stored_nodes(2), (std::vector<int>{-2, 3, 0}));
  EXPECT_EQ(stored_nodes(3), (std::vector<int>{-3, -4, 0}));
  for (int el = 1; el <= 3; ++el) EXPECT_EQ(k_->compb3d->BASE5(1, el), el == 1 ? 12.0 : 0.0);
  // The front holds two nodes of 6 dofs at its widest. Element 1 brings in nodes 1 and 2, and node
  // 1 leaves before element 2 brings in node 3, so the width stays at 12.
  EXPECT_EQ(k_->ent.NFRON, 12);
  k_.reset();
  EXPECT_NE(read("t.mec.sal").find(" MAXIMO ANCHO DE FRENTE ENCONTRADO =    12"), std::string::npos);
  // Node 3, off the origin, in no element: codes 18 and 19 and the records that follow.
  BeamModel unused = m;
  unused.sizes = "4 2 1 1 5 0 1 0 0";
  unused.elements = "1 1 0 0.0 1 2 2 1  1 2\n2 1 0 0.0 1 2 2 1  2 4\n";
  EXPECT_EQ(run_beam(unused), "STOP:   >>>> DETENIDO EN LA RUTINA CHECK2");
  k_.reset();
  const std::string listing = read("t.mec.sal");
  // The last string is an input card, not a diagnostic: after the errors the listing goes on with
  // the cards that had not been read yet, and the curve card is among them.
  for (const char* line : {" CONTROLE POR QUE EL NODO   3 NO APARECE NUNCA",
                           " *** DIAGNOSTICO DE CHECK2, ERROR 18      ASOCIADO  CON EL NUMERO    1",
                           " *** DIAGNOSTICO DE CHECK2, ERROR 19      ASOCIADO  CON EL NUMERO    1",
                           " SIGUE LA LISTA DE TARJETAS POST-ERROR ", "CURV,    0"}) {
    EXPECT_NE(listing.find(line), std::string::npos) << line;
  }
}

TEST_F(BeamModelInput, Materials) {
  BeamModel m;
  // Friction angle 30 degrees with the Drucker-Prager yield function.
  m.materials = beam_material(1, "4 2 0 1 1 1",
                              "210000.0 0.3 0.0 7.8e-9 0.0 30.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 0.0 "
                              "1000.0 1.0 50.0 1.0 0 0 0 0 0 0 0 0 0");
  ASSERT_EQ(run_beam(m), kReadToTheEnd);
  // For s = sin 30 = 0.5, (3 + s) / (3 - 3 s) is 3.5 / 1.5 = 2.333333, the figure looked for again
  // in the echo.
  EXPECT_NEAR(k_->mat.PROPS(1, 20), 3.5 / 1.5, 1e-12);
  EXPECT_EQ(k_->mat.PROPS(1, 35), 1.0);
  k_.reset();
  std::string listing = read("t.mec.sal");
  EXPECT_NE(listing.find(caption("RELATION BETWEEN TENSION-COMPRESION", "      2.333333\n")), std::string::npos);
  // The angle is given in degrees and echoed in radians: 30 * pi / 180 = 0.523599.
  EXPECT_NE(listing.find(caption("INTERNAL FRICTION", "      0.523599\n")), std::string::npos);
  EXPECT_NE(listing.find("      FRACTION OF TOTAL VOLUME.......................:        1.000000\n"), std::string::npos);
  EXPECT_NE(listing.find(caption("YIELD FUNCTION", "DRUCKER-PRAGER\n")), std::string::npos);
  // The yield function of code 7 is cut to its field.
  m.materials = beam_material(1, "7 2 16 1 1 1");
  ASSERT_EQ(run_beam(m), kReadToTheEnd);
  k_.reset();
  listing = read("t.mec.sal");
  // The field is 14 characters wide. DRUCKER-PRAGER just fills it, while this longer name loses
  // its end after the hyphen.
  EXPECT_NE(listing.find(caption("YIELD FUNCTION", "   CRIT. SIMO-\n")), std::string::npos);
  EXPECT_NE(listing.find(caption("INTEGRATION ALGORITHM", "PLASTICO PMA \n")), std::string::npos);
  // No modulus in the second direction.
  m.materials = beam_material(1, "2 2 0 1 1 1", "", "0 0 0 1.0 0.3 0.0 0.3 0.3 210000.0 0.3 0.3 80769.0 0 0");
  EXPECT_EQ(run_beam(m), "STOP: ** MATERIAL CON MODULO ELASTICO NULO O NEGATIVO  **");
  k_.reset();
  EXPECT_NE(read("t.mec.sal").find("0.1000E+01     0.0000E+00"), std::string::npos);
}

// With 100 fillers the marker is record 101 and is still found; with 101 it is record 102 and the
// search gives up. The default curve text is cleared first, since a marker of its own would be met
// earlier.
TEST_F(BeamModelInput, CurveMarkerWithinTheFirst101Records) {
  struct Case {
    int fillers;
    std::string stop;
  };
  for (const Case& c : {Case{100, kReadToTheEnd}, Case{101, "STOP:  >>>>  ERROR !!!. No encuentro: CURV"}}) {
    SCOPED_TRACE(c.fillers);
    BeamModel m;
    m.curves.clear();
    for (int i = 0; i < c.fillers; ++i) m.curves += "RELLENO\n";
    m.curves += "CURV,    0\n";
    EXPECT_EQ(run_beam(m), c.stop);
  }
}

// A FORCE card gives element, dof and node, and the stored dof counts along the element: 6 *
// (place of the node - 1) + dof. Node 8 is second in element 4, so its dof 2 becomes 6 + 2 = 8;
// node 7 is first, so its dof 3 stays 3. The place has to be found for a stored -8 too, so the
// sign must not count in the comparison.
TEST_F(BeamModelInput, ForceAxisCountsTheElementsDofs) {
  // Element 4 joins nodes 7 and 8; node 8 appears last there (stored -8), node 7 later.
  BeamModel m;
  m.sizes = "8 7 1 1 5 0 1 0 0";
  m.elements = "1 1 0 0.0 1 2 2 1  1 2\n2 1 0 0.0 1 2 2 1  2 3\n3 1 0 0.0 1 2 2 1  3 4\n4 1 0 0.0 1 2 2 1  7 8\n"
               "5 1 0 0.0 1 2 2 1  4 5\n6 1 0 0.0 1 2 2 1  5 6\n7 1 0 0.0 1 2 2 1  6 7\n";
  m.coordinates.clear();
  for (int n = 1; n <= 8; ++n) m.coordinates += std::to_string(n) + " " + std::to_string(n) + " 0 0\n";
  m.curves = "CURV,    2\nFUERZA NUDO 8\n  FORCE     4    2    8    0    0\n  IINCS     0    0    0    0    0\n"
             "FUERZA NUDO 7\n  IINCS\n  FORCE     4    3    7\n";
  m.load_cases = "0\n";
  ASSERT_EQ(run_beam(m), "");
  EXPECT_EQ(stored_nodes(4), (std::vector<int>{7, -8, 0}));
  const FArray<int, 2>& d = k_->mat.KDATS;
  // A row of KDATS is a curve. The first axis starts at column 1 and the second at column 6, and
  // the two curves put FORCE on different axes to cover both places.
  EXPECT_EQ((std::vector<int>{d(1, 1), d(1, 2), d(1, 3)}), (std::vector<int>{4, 8, 8}));
  EXPECT_EQ((std::vector<int>{d(2, 6), d(2, 7), d(2, 8)}), (std::vector<int>{4, 3, 7}));
  EXPECT_EQ(veldran::trim_right(k_->mat.CURVA(1, 1)), "FUERZA NUDO 8");
  // A node the element does not hold.
  m.curves = "CURV,    1\nFUERZA\n  FORCE     4    2    6\n  IINCS\n";
  EXPECT_EQ(run_beam(m), "STOP: ** EL PUNTO NO PERTENECE AL ELEMENTO **");
}

TEST_F(BeamModelInput, CurveDefinitionsOutsideTheModel) {
  // The axis is the card under test, and the item is the word the diagnostic must use for the
  // value out of range.
  struct Case {
    std::string axis, item;
  };
  // Three nodes, two elements of two points, one section of one cell of one component.
  const std::vector<Case> cases = {
      {"  DISPL     4    1    1", "NODO"},
      {"  DISPL     3    7    1", "GRADO DE LIBERTAD"},
      {"  DISPL     3    6    4", "COLUMNA"},
      {"  TREAC     1    0", "GRADO DE LIBERTAD"},
      {"  FORCE     3    1    3", "ELEMENTO"},
      {"  FORCE     0    1    3", "ELEMENTO"},
      {"  FORCE     2    7    3", "GRADO DE LIBERTAD"},
      {"  STRES     2    3    1", "PUNTO DE GAUSS"},
      {"  STRAI     2    2    7", "COMPONENTE"},
      {"  STRES     2    2    1    0    2", "CELDA"},
      {"  STRAP     2    2    1    2    1", "COMPONENTE DEL COMPUESTO"},
      {"  STRES     2    2    1    2    0", "COMPONENTE DEL COMPUESTO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    BeamModel m;
    // The first axis, IINCS, is valid, so the second is the one refused. The title PRUEBA returns
    // in the diagnostic with the curve number.
    m.curves = "CURV,    1\nPRUEBA\n  IINCS\n" + c.axis + "\n";
    EXPECT_EQ(run_beam(m), "STOP: ** DEFINICION DE CURVA NO VALIDA **");
    k_.reset();
    EXPECT_NE(read("t.mec.sal").find("*** CURVA 1 (PRUEBA): " + c.item + " FUERA DE RANGO"), std::string::npos)
        << read("t.mec.sal");
  }
  // Every item inside the model.
  BeamModel m;
  // These cards sit on the upper limits: node 3, dof 6 and column 3, then element 2, point 2,
  // component 6 and the only component of the only cell. A check that refused a limit itself would
  // stop this run.
  m.curves = "CURV,    2\nA\n  DISPL     3    6    3\n  STRES     2    2    6    1    1\nB\n  TREAC     1    6\n"
             "  FORCE     2    6    3\n";
  EXPECT_EQ(run_beam(m), kReadToTheEnd);
  // Curve B asks for dof 6 at node 3, the second node of element 2: 6 + 6 = 12.
  EXPECT_EQ(k_->mat.KDATS(2, 7), 12);
}

}  // namespace kesp::test::beam_model_test
