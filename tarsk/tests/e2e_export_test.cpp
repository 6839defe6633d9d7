// Export files of element sets written at the end of a strategy and read back: the records of
// the unformatted form, the data-file form included into a data file, the import by a later
// strategy (renumbered copies, merged and renumbered materials, an overwritten set) and by a
// new run (plastic state bit for bit), a resumed run, and the refused blocks and files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "input/number_text.hpp"
#include "input_fixture.hpp"
#include "output/export_files.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::e2e_export_test {
namespace {

TEST(ExportDataReal, ShortestTextTheCommandReaderReadsBack) {
  // Every text fits the 20 characters the command reader converts of a number; values of at
  // most 16 digits, and 17-digit ones in most ranges, come back bit for bit.
  const double exact[] = {0.0, 1.0, -2.5, 0.1, 1.0 / 3.0, -1.0 / 3.0, 2.9627216869761913e-2, -1.2614748722142743e-2,
                          3.3056375229625185e-4, 328.22231571545586, -1.0e-300, 6.02214076e23, 1.0e17,
                          -0.7853981633974483, 123456789012.34567};
  for (const double v : exact) {
    SCOPED_TRACE(v);
    const std::string text = data_real(v);
    EXPECT_LE(text.size(), 20u) << text;
    const std::optional<double> back = read_real_token(text);
    ASSERT_TRUE(back.has_value()) << text;
    EXPECT_EQ(*back, v) << text;
  }
  // A negative value of 17 digits below 0.01 has no such text: it loses its last digit.
  const double v = -1.2345678901234567e-3;
  const std::string text = data_real(v);
  EXPECT_LE(text.size(), 20u) << text;
  const std::optional<double> back = read_real_token(text);
  ASSERT_TRUE(back.has_value()) << text;
  EXPECT_NEAR(*back, v, 1e-18);
}

#ifdef TARSK_EXE

using test::replaced_once;
using test::run_tarsk;
using test::TempDir;

int int_at(const std::string& r, std::size_t k) {
  std::int32_t v = 0;
  std::memcpy(&v, r.data() + 4 * k, 4);
  return v;
}

double real_at(const std::string& r, std::size_t byte) {
  double v = 0.0;
  std::memcpy(&v, r.data() + byte, 8);
  return v;
}

std::vector<int> ints(const std::string& r) {
  std::vector<int> v(r.size() / 4);
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = int_at(r, k);
  return v;
}

std::string text30(const std::string& name) { return name + std::string(30 - name.size(), ' '); }

// The plate of data/export/plate.dat, pulled past yield and exported at the end of its first
// strategy; a second strategy imports copies. The odd plate is the same mesh whose material 3
// is elastic with another Young's modulus.
const char* const kCopies =
    "END_STRATEGY\n"
    "NEW_STRATEGY\n"
    "TITLE: Copies of the exported plate\n"
    "TIME ENDTM=0.51\n"
    "END_CONTROL\n"
    "IMPORT\n"
    "  FILE = 'plate.exp', ELSNAM = COPYA, RENUMB, FROM = 1001\n"
    "  FILE = 'platecur.exp', ELSNAM = COPYB, RENUMB, ADD = 2000\n"
    "  FILE = 'odd.exp', ELSNAM = ODD, RENUMB, ADD = 3000\n"
    "  FILE = 'plate.exp', OVERWR, ADD = 0\n"
    "  FILE = 'loose.exp', ELSNAM = LOOSE2, ADD = 0\n"
    "END_IMPORT\n"
    "EXPORT\n"
    "  ELMSET = COPYA\n"
    "  FILE = 'copya.exp', MATERIALS\n"
    "  ELMSET = COPYB\n"
    "  FILE = 'copyb.exp', BOUNDARY\n"
    "  ELMSET = ODD\n"
    "  FILE = 'oddcopy.exp', MATERIALS\n"
    "END_EXPORT\n"
    "END_STRATEGY\n"
    "NEW_STRATEGY, POSITIONING\n"
    "TITLE: Copy A lifted by its node set\n"
    "  TRAVEC = 0.0 0.0 1.0\n"
    "    SET = COPYA\n"
    "  END_SET\n"
    "END_STRATEGY\n"
    "END_DATA\n";

std::string plate_data() { return test::test_data("export/plate.dat"); }

std::string export_block(const std::string& data) {
  const std::size_t a = data.find("EXPORT\n"), b = data.find("END_EXPORT\n");
  return data.substr(a, b + 11 - a);
}

std::string odd_data() {
  std::string d = replaced_once(plate_data(),
                                "  DEFINITION MATNO 3 MATYPE 1 MISES IHLINE\n    YOUNG 1000 POISS 0.25 DENS 2\n"
                                "    UNIAX 10 HARDS 100\n",
                                "  DEFINITION MATNO 3 MATYPE 1\n    YOUNG 2000 POISS 0.25 DENS 2\n");
  return replaced_once(d, export_block(d), "EXPORT\n  ELMSET = PLATE\n  FILE = 'odd.exp', MATERIALS\nEND_EXPORT\n");
}

// One folder where the odd plate and then the plate with its copies ran.
const TempDir& stage() {
  static const TempDir* d = [] {
    auto* dir = new TempDir;
    dir->write("odd.dat", odd_data());
    dir->write("stage.dat", replaced_once(plate_data(), "END_STRATEGY\nEND_DATA\n", kCopies));
    EXPECT_EQ(run_tarsk(*dir, "odd.dat OUT=odd"), 0) << dir->read("console.txt") << dir->read("odd.deb");
    EXPECT_EQ(run_tarsk(*dir, "stage.dat OUT=stage"), 0) << dir->read("console.txt") << dir->read("stage.deb");
    return dir;
  }();
  return *d;
}

std::vector<std::string> records(const std::string& file) { return test::record_bytes(stage().dir / file); }

const int kPlateNodes[15] = {1, 2, 3, 101, 102, 103, 201, 202, 301, 302, 303, 401, 402, 501, 502};
constexpr double kDegToRad = 0.017453292519943295;

// Element records: label, section, the nodes as a one-point element holds them (the side
// node opposite vertex k as node 3 + k).
struct Element {
  int label, secno;
  std::vector<int> nodes;
};
const Element kPlateElements[4] = {{1, 1, {1, 2, 102, 302, 501, 201}},
                                   {2, 1, {1, 102, 101, 401, 301, 501}},
                                   {3, 2, {2, 3, 103, 303, 502, 202}},
                                   {4, 2, {2, 103, 102, 402, 302, 502}}};

// Index of the first record after the materials and sections that start at record K.
std::size_t past_materials(const std::vector<std::string>& r, std::size_t k) {
  const int nmat = int_at(r[k], 0), nsec = int_at(r[k], 1);
  ++k;
  for (int m = 0; m < nmat; ++m) {
    EXPECT_EQ(r[k].size(), 56u);
    const int ncurves = int_at(r[k], 13);
    EXPECT_EQ(r[k + 1].size(), 8u * static_cast<std::size_t>(int_at(r[k], 10) + int_at(r[k], 11) + int_at(r[k], 12)));
    k += 2 + 2 * static_cast<std::size_t>(ncurves);
  }
  for (int s = 0; s < nsec; ++s) {
    EXPECT_EQ(r[k].size(), 32u);
    k += 2 + static_cast<std::size_t>(int_at(r[k], 6));
  }
  return k;
}

TEST(E2eExport, UnformattedFileHoldsNodesSectionsElementsAndFixities) {
  const std::vector<std::string> r = records("plate.exp");
  ASSERT_GT(r.size(), 70u);
  EXPECT_EQ(r[0], text30("PLATE"));
  EXPECT_EQ(ints(r[1]), (std::vector<int>{-1, -1, -1, -1, -1}));
  EXPECT_EQ(ints(r[2]), (std::vector<int>{15, 3, 9}));
  std::size_t k = 3;
  for (int n = 0; n < 15; ++n, k += 2) {
    SCOPED_TRACE(kPlateNodes[n]);
    ASSERT_EQ(r[k].size(), 4u + 9u * 8u);  // label, coordinates, stored angles, current angles
    EXPECT_EQ(int_at(r[k], 0), kPlateNodes[n]);
    ASSERT_EQ(r[k + 1].size(), 24u);  // its displacement
  }
  // Node 2, a vertex: its stored angles, and no nodal system (zero current angles).
  EXPECT_EQ(real_at(r[5], 4 + 24), 45.0 * kDegToRad);
  for (int i = 6; i < 9; ++i) EXPECT_EQ(real_at(r[5], 4 + 8 * static_cast<std::size_t>(i)), 0.0);
  // Node 201, a rotation node turned by 30 degrees about z: its system keeps that turn.
  EXPECT_EQ(real_at(r[15], 4 + 24), 30.0 * kDegToRad);
  EXPECT_NEAR(real_at(r[15], 4 + 48) + real_at(r[15], 4 + 64), 30.0 * kDegToRad, 1e-3);
  // The pulled end moved along x, the clamped corner did not.
  EXPECT_GT(real_at(r[8], 0), 0.05);
  EXPECT_EQ(real_at(r[4], 0), 0.0);
  // Two sections of one material: the material once.
  EXPECT_EQ(ints(r[k]), (std::vector<int>{1, 2}));
  EXPECT_EQ(int_at(r[k + 1], 0), 3);
  k = past_materials(r, k);
  EXPECT_EQ(ints(r[k]), (std::vector<int>{15}));
  EXPECT_EQ(ints(r[k + 1]), std::vector<int>(std::begin(kPlateNodes), std::end(kPlateNodes)));
  k += 2;
  ASSERT_EQ(r[k].size(), 34u);
  EXPECT_EQ(int_at(r[k], 0), 71);
  EXPECT_EQ(r[k].substr(4), text30("PLATE"));
  ASSERT_EQ(r[k + 1].size(), 32u);
  EXPECT_EQ(ints(r[k + 1].substr(0, 16)), (std::vector<int>{4, 6, 1, 0}));
  EXPECT_EQ(real_at(r[k + 1], 24), 1.0);  // STABQ
  k += 2;
  for (const Element& e : kPlateElements) {
    SCOPED_TRACE(e.label);
    ASSERT_EQ(r[k].size(), 40u);
    std::vector<int> s3 = ints(r[k].substr(0, 32));
    EXPECT_EQ(s3[0], e.label);
    EXPECT_EQ(s3[1], e.secno);
    EXPECT_EQ(std::vector<int>(s3.begin() + 2, s3.end()), e.nodes);
    EXPECT_EQ(ints(r[k + 1]), (std::vector<int>{1}));
    EXPECT_EQ(r[k + 2].size(), 40u);  // five plastic variables
    EXPECT_EQ(r[k + 3].size(), 64u);  // all eight plastic strains of the one-layer section
    EXPECT_GT(real_at(r[k + 2], 0), 0.0) << "the element yielded";
    k += 4;
  }
  EXPECT_EQ(ints(r[k]), (std::vector<int>{15, 3, 9}));
  EXPECT_EQ(ints(r[k + 1]), std::vector<int>(std::begin(kPlateNodes), std::end(kPlateNodes)));
  // Every node has a dof without free equation: the clamped ones all five, vertices their
  // rotations, rotation nodes their translations.
  EXPECT_EQ(ints(r[k + 2]), (std::vector<int>{15, 5}));
  k += 3;
  ASSERT_EQ(r.size(), k + 15);
  EXPECT_EQ(ints(r[k]), (std::vector<int>{1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(ints(r[k + 1]), (std::vector<int>{2, 0, 0, 0, 1, 1}));
  EXPECT_EQ(ints(r[k + 6]), (std::vector<int>{201, 1, 1, 1, 0, 0}));
  EXPECT_EQ(ints(r[k + 8]), (std::vector<int>{301, 1, 1, 1, 1, 1}));

  // A six-node set with BOUNDARY only: no displacement, material or plastic record, and no
  // fixed node (count 0).
  const std::vector<std::string> l = records("loose.exp");
  ASSERT_EQ(l.size(), 3u + 6u + 2u + 3u + 3u);
  EXPECT_EQ(ints(l[1]), (std::vector<int>{-1, 0, -1, 0, 0}));
  EXPECT_EQ(ints(l[2]), (std::vector<int>{6, 3, 9}));
  EXPECT_EQ(ints(l[10]), (std::vector<int>{11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(int_at(l[11], 0), 73);
  EXPECT_EQ(ints(l[13].substr(0, 32)), (std::vector<int>{1, 5, 11, 12, 13, 14, 15, 16}));
  EXPECT_EQ(ints(l[16]), (std::vector<int>{0, 5}));
}

TEST(E2eExport, DataFileFormKeepsEveryDigitAndAllEightStrains) {
  const std::string text = stage().read("platefull.txt");
  // The material and section blocks are written empty; fixities and initial conditions follow
  // the element definition.
  for (const char* block : {"MATERIAL_DEFINITION\n\nEND_MATERIAL_DEFINITION\n\nSECTION_DEFINITION\n\n"
                            "END_SECTION_DEFINITION\n\nSET_DEFINITION\n  ELS_NAME:PLATE  ELM_TYPE: SHELT",
                            "END_SET_DEFINITON\nKINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n",
                            "INITIAL_CONDITIONS\nDISPLACEMENTS\n", "GAUSS_INITIALIZATION PLATE\nGAUSS_VALUES\n"})
    EXPECT_NE(text.find(block), std::string::npos) << block;
  // Element 1's point: a line of its five plastic variables, then one of its eight strains,
  // each value the unformatted file's to the last bit.
  std::istringstream in(text.substr(text.find("GAUSS_VALUES\n") + 13));
  std::vector<double> values;
  std::string line, joined;
  // Three commands: the label, the point's variables, its strains (lines ending in " /" go on).
  for (int commands = 0; commands < 3 && std::getline(in, line);) {
    const std::size_t slash = line.find('/');
    joined += line.substr(0, slash) + ' ';
    if (slash == std::string::npos) ++commands;
  }
  std::istringstream tokens(joined);
  for (std::string tok; tokens >> tok;) values.push_back(read_real_token(tok).value_or(-1.0));
  ASSERT_EQ(values.size(), 1u + 6u + 9u);
  EXPECT_EQ(values[0], 1.0);  // the label
  const std::vector<std::string> r = records("plate.exp");
  const std::size_t s5 = r.size() - 15 - 3 - 4 * 4 + 2;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(values[2 + static_cast<std::size_t>(i)], real_at(r[s5], 8 * static_cast<std::size_t>(i)));
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(values[8 + static_cast<std::size_t>(i)], real_at(r[s5 + 1], 8 * static_cast<std::size_t>(i)));
}

TEST(E2eExport, DataFileFormIncludedIntoALaterStrategyRebuildsTheSet) {
  TempDir d;
  d.write("plate.txt", stage().read("plate.txt"));
  std::string data = plate_data();
  // The first strategy holds the loose triangle alone; the plate comes from the export file.
  data = replaced_once(data, data.substr(data.find("  SET NSET = PLATE"), data.find("  SET NSET = LOOSE") - data.find("  SET NSET = PLATE")), "");
  data = replaced_once(data, data.substr(data.find("  ELM_TYPE: SHELT, ELS_NAME: PLATE"), data.find("  ELM_TYPE: SHELT, ELS_NAME: LOOSE") - data.find("  ELM_TYPE: SHELT, ELS_NAME: PLATE")), "");
  data = data.substr(0, data.find("KINEMATIC_CONDITIONS")) +
         "END_STRATEGY\nNEW_STRATEGY\nTITLE: The plate as exported\nTIME ENDTM=0.01\nEND_CONTROL\n@plate.txt\n"
         "EXPORT\n  ELMSET = PLATE\n  FILE = 'again.exp', DISPLACEMENTS\nEND_EXPORT\nEND_STRATEGY\nEND_DATA\n";
  data = replaced_once(data, "TIME ENDTM=0.5", "TIME ENDTM=0.005");
  d.write("inc.dat", data);
  ASSERT_EQ(run_tarsk(d, "inc.dat OUT=inc"), 0) << d.read("console.txt") << d.read("inc.deb");
  // The plate's vertices stand where the first run left them, to the last bit (the side nodes
  // of one-point elements carry rotations only, their coordinates are made by the set input);
  // the elements hold the same nodes in the same places.
  const std::vector<std::string> was = records("platecur.exp");
  const std::vector<std::string> now = test::record_bytes(d.dir / "again.exp");
  ASSERT_EQ(now.size(), 3u + 30u + 2u + 2u + 4u);
  for (std::size_t n = 0; n < 6; ++n) {
    SCOPED_TRACE(kPlateNodes[n]);
    EXPECT_EQ(now[3 + 2 * n].substr(0, 28), was[3 + 2 * n].substr(0, 28));
  }
  EXPECT_EQ(now[35], was[35]);  // S1
  EXPECT_EQ(now[36], was[36]);  // S2
  for (std::size_t e = 0; e < 4; ++e) EXPECT_EQ(now[37 + e], was[37 + e]) << "element " << e + 1;
}

// The node labels and initial (or, with OUTPUT, output) coordinates of the mesh file of a stage.
std::vector<std::pair<int, std::array<double, 3>>> mesh_nodes(const std::filesystem::path& f17, bool output = false) {
  const std::vector<std::string> r = test::record_bytes(f17);
  std::vector<std::pair<int, std::array<double, 3>>> nodes;
  const int npoin = int_at(r[1], 0);
  const std::size_t at = output ? 28 : 4;
  for (int n = 0; n < npoin; ++n) {
    const std::string& rec = r[2 + static_cast<std::size_t>(n)];
    nodes.push_back({int_at(rec, 0), {real_at(rec, at), real_at(rec, at + 8), real_at(rec, at + 16)}});
  }
  return nodes;
}

TEST(E2eExport, LaterStrategyImportsCopiesAndKeepsAnOverwrittenSetsNumbering) {
  const std::vector<std::string> plate = records("plate.exp");
  const std::vector<std::string> cur = records("platecur.exp");
  const auto nodes = mesh_nodes(stage().dir / "stage_s2.f17");
  // The plate (overwritten in place), the loose triangle and three copies of 15 nodes; the
  // second loose triangle's labels are the first one's: its nodes replace them.
  ASSERT_EQ(nodes.size(), 15u + 6u + 3u * 15u);
  auto find = [&](int label) -> const std::array<double, 3>* {
    for (const auto& [l, x] : nodes)
      if (l == label) return &x;
    return nullptr;
  };
  for (int k = 0; k < 15; ++k) {
    SCOPED_TRACE(kPlateNodes[k]);
    const std::string& b4 = plate[3 + 2 * static_cast<std::size_t>(k)];
    // FROM 1001: the k-th node of the file; its file coordinates are the initial ones.
    const auto* a = find(1001 + k);
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ((*a)[static_cast<std::size_t>(i)], real_at(b4, 4 + 8 * static_cast<std::size_t>(i)));
    // ADD 2000 on a file of current coordinates: initial = current - displacement.
    const std::string& c4 = cur[3 + 2 * static_cast<std::size_t>(k)];
    const std::string& c5 = cur[4 + 2 * static_cast<std::size_t>(k)];
    const auto* b = find(2000 + kPlateNodes[k]);
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ((*b)[static_cast<std::size_t>(i)],
                real_at(c4, 4 + 8 * static_cast<std::size_t>(i)) - real_at(c5, 8 * static_cast<std::size_t>(i)));
    EXPECT_NE(find(kPlateNodes[k]), nullptr);
  }
  struct Copy {
    const char* file;
    int material;
    std::vector<int> sections;  // (number, material) of each exported section
    std::vector<int> element_sections;
    int node1;  // label of the first node of element 1
  };
  // COPYA's material equals the model's material 3 and is merged, its sections too. ODD's
  // material 3 differs: it gets the lowest free number, 0, and its sections follow it, under
  // the lowest free section numbers.
  const Copy copies[] = {{"copya.exp", 3, {1, 3, 2, 3}, {1, 1, 2, 2}, 1001},
                         {"oddcopy.exp", 0, {0, 0, 3, 0}, {0, 0, 3, 3}, 3001}};
  for (const Copy& c : copies) {
    SCOPED_TRACE(c.file);
    const std::vector<std::string> r = records(c.file);
    std::size_t k = 3 + 15;
    EXPECT_EQ(ints(r[k]), (std::vector<int>{1, 2}));
    EXPECT_EQ(int_at(r[k + 1], 0), c.material);
    const std::size_t s = k + 3;
    EXPECT_EQ((std::vector<int>{int_at(r[s], 0), int_at(r[s], 2), int_at(r[s + 2], 0), int_at(r[s + 2], 2)}), c.sections);
    k = past_materials(r, k) + 4;
    for (std::size_t e = 0; e < 4; ++e) {
      EXPECT_EQ(int_at(r[k + e], 1), c.element_sections[e]);
      EXPECT_EQ(int_at(r[k + e], 2), c.node1 + (e < 2 ? 0 : 1));
    }
  }
  // Each copy has a node set of its name: the positioning strategy lifts COPYA's nodes alone.
  const auto before = mesh_nodes(stage().dir / "stage_s2.f17", true);
  const auto after = mesh_nodes(stage().dir / "stage_s3.f17", true);
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t n = 0; n < after.size(); ++n) {
    const int label = after[n].first;
    EXPECT_EQ(after[n].second[2] - before[n].second[2], label > 1000 && label < 1016 ? 1.0 : 0.0) << label;
  }
  // COPYB's fixities came in with its nodes.
  const std::vector<std::string> b = records("copyb.exp");
  ASSERT_EQ(b.size(), 3u + 15u + 2u + 2u + 4u + 3u + 15u);
  EXPECT_EQ(ints(b[29]), (std::vector<int>{2001, 1, 1, 1, 1, 1}));
  EXPECT_EQ(ints(b[30]), (std::vector<int>{2002, 0, 0, 0, 1, 1}));
  EXPECT_EQ(ints(b[37]), (std::vector<int>{2301, 1, 1, 1, 1, 1}));
}

TEST(E2eExport, InternalVariablesTravelBitForBitIntoANewRun) {
  TempDir d;
  d.write("plate.exp", stage().read("plate.exp"));
  std::string data = plate_data();
  // The new run imports the plate renumbered and holds it; its own geometry adds the loose
  // triangle to the imported nodes.
  data = replaced_once(data, "END_CONTROL\n", "END_CONTROL\nIMPORT\n  FILE = 'plate.exp', RENUMB, FROM = 1001\nEND_IMPORT\n");
  data = replaced_once(data, data.substr(data.find("  SET NSET = PLATE"), data.find("  SET NSET = LOOSE") - data.find("  SET NSET = PLATE")), "");
  data = replaced_once(data, data.substr(data.find("  ELM_TYPE: SHELT, ELS_NAME: PLATE"), data.find("  ELM_TYPE: SHELT, ELS_NAME: LOOSE") - data.find("  ELM_TYPE: SHELT, ELS_NAME: PLATE")), "");
  data = replaced_once(data, data.substr(data.find("  DEFINITION MATNO 3"), data.find("END_MATERIAL") - data.find("  DEFINITION MATNO 3")), "");
  data = replaced_once(data, data.substr(data.find("  DEFINITION: SECNO = 1"), data.find("  DEFINITION: SECNO = 5") - data.find("  DEFINITION: SECNO = 1")), "");
  std::string held;
  for (int n = 1001; n <= 1015; ++n) held += "    " + std::to_string(n) + " 1 1 1 1 1\n";
  data = replaced_once(data, "    1 1 1 1 1 1\n    101 1 1 1 1 1\n    301 1 1 1 1 1\n", held);
  data = replaced_once(data, data.substr(data.find("LOAD_DATA"), data.find("END_STRATEGY") - data.find("LOAD_DATA")),
                       "EXPORT\n  ELMSET = PLATE\n  FILE = 'held.exp', INTERNAL\nEND_EXPORT\n");
  data = replaced_once(data, "TIME ENDTM=0.5", "TIME ENDTM=0.01");
  d.write("held.dat", data);
  ASSERT_EQ(run_tarsk(d, "held.dat OUT=held"), 0) << d.read("console.txt") << d.read("held.deb");
  EXPECT_EQ(mesh_nodes(d.dir / "held_s1.f17").size(), 21u);
  const std::vector<std::string> was = records("plate.exp");
  const std::vector<std::string> now = test::record_bytes(d.dir / "held.exp");
  ASSERT_EQ(now.size(), 3u + 15u + 2u + 2u + 4u * 4u);
  for (std::size_t e = 0; e < 4; ++e) {
    SCOPED_TRACE(e + 1);
    const std::size_t w = was.size() - 18 - 16 + 4 * e, n = 22 + 4 * e;
    EXPECT_EQ(int_at(now[n], 2), 1000 + (e < 2 ? 1 : 2));  // renumbered first node
    EXPECT_EQ(now[n + 1], was[w + 1]);
    EXPECT_EQ(now[n + 2], was[w + 2]) << "plastic variables";
    EXPECT_EQ(now[n + 3], was[w + 3]) << "all eight plastic strains";
  }
}

TEST(E2eExport, ResumedRunWritesTheSameExportFiles) {
  const std::string data = replaced_once(plate_data(), "TIME ENDTM=0.5 DTSCAL=0.5", "TIME ENDTM=0.4 DTUSER=0.001 NCDLT=0");
  const char* const files[] = {"plate.exp", "loose.exp", "platecur.exp", "plate.txt", "platefull.txt"};
  TempDir a, c;
  a.write("plate.dat", data);
  c.write("plate.dat", data);
  ASSERT_EQ(run_tarsk(a, "NEW INP=plate.dat OUT=plate FRQ=-100"), 0) << a.read("console.txt");
  ASSERT_EQ(run_tarsk(c, "NEW INP=plate.dat OUT=plate FRQ=-100"), 0) << c.read("console.txt");
  // The dump of step 300 is taken inside the strategy whose export block the resumed run
  // must carry to its end.
  std::filesystem::remove(c.dir / "plate_s1.004");
  for (const char* f : files) std::filesystem::remove(c.dir / f);
  ASSERT_EQ(run_tarsk(c, "RES INP=plate.dat OUT=plate FRQ=-100 RSF=plate_s1.003"), 0) << c.read("console.txt");
  for (const char* f : files) {
    ASSERT_TRUE(c.exists(f)) << f;
    EXPECT_EQ(c.read(f), a.read(f)) << f;
  }
}

TEST(E2eExport, LbstAndSolagSetsTravelThroughTheBlocks) {
  // Each set exported at the end of its run (with its internal variables), imported alone into
  // a new run and exported again there: the same nodes and the same element records.
  const struct {
    const char* data;
    const char* set;
    const char* end_time;
    std::size_t element_record;  // bytes of an element's first record
  } cases[] = {{"lbst/pulled_plate.dat", "PLATE", "TIME ENDTM=25.0", 4 * 8 + 8},
               {"solag/stretched.dat", "CUBE", "TIME ENDTM=1.0", 4 * 10 + 8 * 3}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.data);
    TempDir d;
    std::string data = replaced_once(test::test_data(k.data), k.end_time, "TIME ENDTM=0.5");
    data = replaced_once(data, "END_STRATEGY\n",
                         std::string("EXPORT\n  ELMSET = ") + k.set +
                             "\n  FILE = 'set.exp', MATERIALS, BOUNDARY, INTERNAL\n"
                             "  ELMSET = " + k.set + "\n  FILE = 'set.txt', TYPE = ASCII, INTERNAL\nEND_EXPORT\nEND_STRATEGY\n");
    d.write("first.dat", data);
    ASSERT_EQ(run_tarsk(d, "first.dat OUT=first"), 0) << d.read("console.txt") << d.read("first.deb");
    const std::string control = data.substr(0, data.find("GEOMETRY_DEFINITION"));
    d.write("second.dat", control + "IMPORT\n  FILE = 'set.exp', ADD = 0\nEND_IMPORT\nEXPORT\n  ELMSET = " + k.set +
                              "\n  FILE = 'again.exp'\nEND_EXPORT\nEND_STRATEGY\nEND_DATA\n");
    ASSERT_EQ(run_tarsk(d, "second.dat OUT=second"), 0) << d.read("console.txt") << d.read("second.deb");
    const std::vector<std::string> was = test::record_bytes(d.dir / "set.exp");
    const std::vector<std::string> now = test::record_bytes(d.dir / "again.exp");
    const std::size_t nnod = static_cast<std::size_t>(int_at(was[2], 0));
    ASSERT_GE(now.size(), 3 + nnod + 4);
    for (std::size_t n = 0; n < nnod; ++n) EXPECT_EQ(now[3 + n], was[3 + n]) << "node " << n + 1;
    const std::size_t w = past_materials(was, 3 + nnod), m = 3 + nnod;
    EXPECT_EQ(now[m + 1], was[w + 1]) << "node list";
    EXPECT_EQ(now[m + 2], was[w + 2]) << "set name";
    EXPECT_EQ(now[m + 3], was[w + 3]) << "set head";
    std::size_t compared = 0;
    for (std::size_t i = w + 4; i < was.size() && compared < now.size() - (m + 4); ++i)
      if (was[i].size() == k.element_record) {
        EXPECT_EQ(now[m + 4 + compared], was[i]) << "element " << compared + 1;
        ++compared;
      }
    EXPECT_EQ(compared, now.size() - (m + 4));
    // The data-file form: its set line and its internal-variable block.
    const std::string text = d.read("set.txt");
    EXPECT_NE(text.find(std::string("  ELS_NAME:") + k.set + "  ELM_TYPE: "), std::string::npos) << text;
  }
}

const char* const kBar =
    "TITLE: A bar\n"
    "CONTROL NDIME=2 NDOFN=2\n"
    "TIME ENDTM=1.0 DTUSER=0.1\n"
    "OUTPUT TOUTD=1.0 TOUTP=1.0\n"
    "END_CONTROL\n"
    "IMPORTS"
    "GEOMETRY_DEFINITION\n  GENERAL\n  SET NSET = BAR\n    1 0.0 0.0\n    2 1.0 0.0\n  END_SET\nEND_GEOMETRY\n"
    "MATERIAL\n  DEFINITION: MATNO = 1, MATYPE = 1\n    YOUNG = 1.0, POISS = 0.0, DENS = 1.0\nEND_MATERIAL\n"
    "SECTION\n  DEFINITION: SECNO = 1, SECTYP = TRUSS\n    NUMAT = 1, AREA = 1.0\nEND_SECTION\n"
    "SET_DEFINITION\n  ELM_TYPE: TRUSS, ELS_NAME: BAR\n  NREQS 0\n    1 1 1 2\n  END_ELEMENTS\nEND_SET\n"
    "EXPORTS"
    "END_STRATEGY\nEND_DATA\n";

TEST(E2eExport, RefusedBlocksAndFiles) {
  std::string lines21 = "IMPORT\n";
  for (int i = 1; i <= 21; ++i) lines21 += "  FILE = 'plate.exp', ELSNAM = C" + std::to_string(i) + ", ADD = 0\n";
  lines21 += "END_IMPORT\n";
  const std::string plate = plate_data();
  const std::string bar3d = replaced_once(replaced_once(replaced_once(kBar, "NDIME=2 NDOFN=2", "NDIME=3 NDOFN=3"),
                                                         "    1 0.0 0.0\n    2 1.0 0.0\n", "    1 0.0 0.0 0.0\n    2 1.0 0.0 0.0\n"),
                                          "EXPORTS", "");
  const std::string bar2d = replaced_once(kBar, "EXPORTS", "");
  auto exporting = [&](const std::string& block) { return replaced_once(plate, export_block(plate), block); };
  auto importing = [&](const std::string& base, const std::string& block) { return replaced_once(base, "IMPORTS", block); };
  const struct {
    const char* what;
    std::string data, message;
  } cases[] = {
      {"unknown set", exporting("EXPORT\n  ELMSET = NOPE\n  FILE = 'x.exp'\nEND_EXPORT\n"), "EXPORT: Elm Set not found"},
      {"set of a family without export",
       replaced_once(importing(kBar, ""), "EXPORTS", "EXPORT\n  ELMSET = BAR\n  FILE = 'x.exp'\nEND_EXPORT\n"),
       "EXPORT: set BAR of type TRUSS cannot be exported"},
      {"file in another folder", exporting("EXPORT\n  ELMSET = PLATE\n  FILE = 'out/x.exp'\nEND_EXPORT\n"),
       "EXPORT: export file out/x.exp must be a plain name in the run's folder"},
      {"file named twice",
       exporting("EXPORT\n  ELMSET = PLATE\n  FILE = 'x.exp'\n  ELMSET = LOOSE\n  FILE = 'x.exp'\nEND_EXPORT\n"),
       "EXPORT: export file x.exp is named by two requests"},
      {"the data file", exporting("EXPORT\n  ELMSET = PLATE\n  FILE = 'run.dat'\nEND_EXPORT\n"),
       "EXPORT: export file run.dat would overwrite the data file"},
      {"21 import lines", importing(bar3d, lines21), "IMPORT: too many imported element sets"},
      {"more than 20 files announced", importing(bar3d, "IMPORT = 21\nEND_IMPORT\n"), "IMPORT: too many imported element sets"},
      {"neither ADD nor FROM", importing(bar3d, "IMPORT\n  FILE = 'plate.exp', ELSNAM = C\nEND_IMPORT\n"),
       "IMPORT: ADD or FROM is compulsory"},
      {"another dimension", importing(bar2d, "IMPORT\n  FILE = 'plate.exp', ADD = 0\nEND_IMPORT\n"),
       "IMPORT: NDIME must be the same"},
      {"missing file", importing(bar3d, "IMPORT\n  FILE = 'none.exp', ADD = 0\nEND_IMPORT\n"),
       "OPENFI: CANNOT OPEN IMPORT FILE none.exp"},
      {"truncated file", importing(bar3d, "IMPORT\n  FILE = 'cut.exp', ADD = 0\nEND_IMPORT\n"), "cut.exp"},
  };
  const std::string file = stage().read("plate.exp");
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    TempDir d;
    d.write("plate.exp", file);
    d.write("cut.exp", file.substr(0, 200));  // ends inside the node records
    d.write("run.dat", k.data);
    EXPECT_EQ(run_tarsk(d, "run.dat OUT=run"), 1) << d.read("console.txt");
    EXPECT_NE(d.read("run.deb").find(k.message), std::string::npos) << d.read("run.deb");
  }
}

#endif

}  // namespace
}  // namespace tarsk::e2e_export_test
