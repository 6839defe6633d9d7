// Reader of the simple materials: property slots, hardening points, conversions and echo.
#include "elements/material_input.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <span>
#include <utility>
#include <vector>

#include "elements/model_input.hpp"
#include "frame/element_store.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/listing.hpp"
#include "frame/problem_file.hpp"
#include "frame/store_layout.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp {

// Names of the 3D model codes in the echo, from code 0.
inline constexpr const char* kIntegrationNames[] = {
    "ELASTIC",        "EULER",          "HINTON Y OWEN", "LUBLINER",      "SIMPLE DAMAGE",
    "GENER. DAMAGE",  "VISCOELASTIC",   "VISCOELASTIC",  "BACK. EURLER",  "BACK. EURLER",
    "NUMERIC BACK.",  "VISCO-DAMAGE",   "DAMAGE-PLASTIC", "DAMAGE-PLASTIC", "",
    "USER DEFINED",   "DAMAG-FRICTION", "",              "DMDM-MCM",      "DMDMD"};

// With hyphens at 0 the title gets no underline, as the damage block uses it. The caller passes
// the underline's length; it is not taken from the title.
void write_material_heading(Kesp& k, const char* title, int hyphens, bool blank_lines_before) {
  std::ostream& out = k.units.at(2).out();
  if (blank_lines_before) out << "\n\n";
  veldran::write_edit(out, "6X, A", title);
  if (hyphens > 0) veldran::write_edit(out, "6X, A", std::string(static_cast<std::size_t>(hyphens), '-'));
}

// The detail lines of one hardening curve: code slot kc, then slots a, b, s, f, e.
void write_hardening_details(Kesp& k, int n, int kc, int a, int b, int s, int f, int e) {
  const MATRICES& m = k.mat;
  // Codes and flags sit in PROPS as doubles holding small whole numbers, so the exact comparisons
  // below work.
  const double code = m.PROPS(n, kc), flag = m.PROPS(n, f);
  const int h = m.NHARD(n);
  // The same slots change meaning with the code: slot b is a peak yield stress under codes 2 and 3
  // but the Q exponent under code 1 with NHARD 2. A change to the slot layout has to follow every
  // one of these branches.
  if (code == 2.0 || code == 3.0) {
    write_caption_line(k, "NORMALIZED PLASTIC DISIPATION", "F14.6", m.PROPS(n, a));
    write_caption_line(k, "YIELD STRESS (PEAK VALUE)", "F14.6", m.PROPS(n, b));
  }
  if (code == 4.0) {
    // Under code 4 a flag other than 0 or 1 writes no slope line, while the NHARD test further
    // down treats each flag other than 1 as automatic.
    if (flag == 1.0) write_caption_line(k, "SLOPE STRAIGHT CURVE", "F14.6", m.PROPS(n, s));
    if (flag == 0.0) write_caption_line(k, "SLOPE CURVE STRAIGHT CURVE (AUTOMATIC)", "F14.6", m.PROPS(n, s));
  }
  if (code == 1.0 && h == 2) write_caption_line(k, "Q EXPONENT", "F18.3", m.PROPS(n, b));
  if (h == 2 || h == 3) {
    write_caption_line(
        k, flag == 1.0 ? "SLOPE STRAIGHT CURVE" : "SLOPE CURVE STRAIGHT CURVE (AUTOMATIC)", "F14.6",
        m.PROPS(n, s));
  }
  write_caption_line(k, "FRACTURE ENERGY", "E18.3", m.PROPS(n, e));
}

// Writes slots 1 to 7 as they stand when the echo runs, which is after read_material_group has
// converted them. The two angles therefore appear in radians: 30 degrees read is listed as
// 0.523599.
void write_strength_properties(Kesp& k, int n) {
  const MATRICES& m = k.mat;
  auto p = [&m, n](int s) { return m.PROPS(n, s); };
  write_caption_line(k, "YOUNG MODULUS FOR OTHOTROPY", "E14.6", p(1), "(ExxO)");
  write_caption_line(k, "POISSON COEFICIENT FOR ORTHOTROPY", "F14.6", p(2), "(NUxyO)");
  write_caption_line(k, "THICKNESS PLAIN STRESS", "F14.6", p(3));
  write_caption_line(k, "DENSITY", "F14.6", p(4));
  write_caption_line(k, "DILATANCY ANGLE", "F14.6", p(5));
  write_caption_line(k, "INTERNAL FRICTION", "F14.6", p(6));
  write_caption_line(k, "YIELD STRESS (COMPRESION)", "F14.6", p(7));
}

// Takes three consecutive slots starting at first: 23 to 25 for the yield function and 27 to 29
// for the potential. Slot 26 between them is a tension-compression relation, written by the
// caller.
void write_lubliner_parameters(Kesp& k, int n, int first) {
  const MATRICES& m = k.mat;
  write_caption_line(k, "ALPHA T PARAMETER", "F14.6", m.PROPS(n, first));
  write_caption_line(k, "GAMMA T PARAMETER", "F14.6", m.PROPS(n, first + 1));
  write_caption_line(k, "DELTA PARAMETER", "F14.6", m.PROPS(n, first + 2));
}

// The beam family's tables where they differ.
inline constexpr const char* kBeamYieldNames[] = {"TRESCA",         "VON MISES",        "MOHR-COULOMB",
                                                  "DRUCKER-PRAGER", "LUBLINER-OLLER",   "DAMAGE P. STRESS",
                                                  "   CRIT. SIMO-JU", ""};
// The position in the table is the model code, from 0, so entries cannot be dropped or moved: the
// two blanks at 14 and 15 keep the last name at code 16.
inline constexpr const char* kBeamIntegrationNames[] = {
    "ELASTIC",       "EULER",         "HINTON Y OWEN",  "LUBLINER",       "SIMPLE DAMAGE", "GENER. DAMAGE",
    "VISCOELASTIC",  "VISCOELASTIC",  "BACK. EURLER",   "BACK. EURLER",   "NUMERIC BACK.", "VISCO-DAMAGE",
    "DAMAGE-PLASTIC", "DAMAGE-PLASTIC", "",             "",               "PLASTICO PMA"};
// Looked up from code 1, unlike the integration names, which start at code 0.
inline constexpr const char* kBeamMatrixNames[] = {"CONTINUOS", "ALGORITHMIC"};

namespace {

// The echo of material n in the 3D solid form or, with beam, the beam form (its name tables,
// the fraction of total volume and the fifth mapping place).
void echo_material(Kesp& k, int n, bool beam) {
  const MATRICES& m = k.mat;
  auto p = [&m, n](int s) { return m.PROPS(n, s); };
  veldran::write_edit(k.units.at(2).out(), "20X, 'MATERIAL NUMBER:', I5, /, 20X, 15('-'), /", n);
  auto yield = [beam](int code) {
    return beam ? material_code_name(kBeamYieldNames, 1, code, 16) : material_code_name(kYieldNames, 1, code, 16);
  };
  write_caption_line(k, "YIELD FUNCTION", "A14", yield(m.NCRIT(n)));
  write_caption_line(k, "POTENTIAL FUNCTION", "A14", yield(m.NCRIP(n)));
  write_caption_line(k, "INTEGRATION ALGORITHM", "A13",
                     beam ? material_code_name(kBeamIntegrationNames, 0, m.NTINT(n), 16)
                          : material_code_name(kIntegrationNames, 0, m.NTINT(n), 17));
  write_caption_line(k, "FLOW TYPE", "A10", material_code_name(kFlowNames, 1, m.NFLUG(n), 8));
  write_caption_line(k, "INTERNAL VARIABLE", "A13", material_code_name(kHardeningNames, 1, m.NHARD(n), 14));
  write_caption_line(k, "CONSTITUTIVE MATRIX", "A12",
                     beam ? material_code_name(kBeamMatrixNames, 1, m.NMATX(n), 12)
                          : material_code_name(kMatrixNames, 1, m.NMATX(n), 12));
  write_strength_properties(k, n);

  const std::string straight = veldran::pad_text("STRAIGHT", 12);
  write_material_heading(k, "HARDENING TENSION", 17, true);
  // Slot 8 names the curve only under NHARD 1; every other hardening code is listed as STRAIGHT,
  // whatever the slot holds.
  write_caption_line(k, "CURVE TYPE", "A12",
                         m.NHARD(n) == 1 ? material_code_name(kCurveNames, 1, p(8), 12) : straight);
  // Tension uses slots 8 to 13 and compression slots 14 to 19 in the same order, so one writer
  // serves both. The slopes in slots 11 and 17 are listed after their conversion, not as read.
  write_hardening_details(k, n, 8, 9, 10, 11, 12, 13);
  write_material_heading(k, "HARDENING COMPRESION", 20, true);
  write_caption_line(k, "CURVE TYPE", "A12",
                         m.NHARD(n) == 1 ? material_code_name(kCurveNames, 1, p(14), 12) : straight);
  write_hardening_details(k, n, 14, 15, 16, 17, 18, 19);

  write_caption_line(k, "RELATION BETWEEN TENSION-COMPRESION", "F14.6", p(20));
  // The flow names are looked up from 0 for slots 21 and 22, but from 1 for NFLUG above, so the
  // same number names different entries in the two places.
  write_caption_line(k, "INTERNAL FRICTION", "A8", material_code_name(kFlowNames, 0, p(21), 8));
  write_caption_line(k, "INTERNAL DILATANCE", "A8", material_code_name(kFlowNames, 0, p(22), 8));

  // The beam form goes by the yield code and the solid form by the potential code. Once chosen,
  // both the yield and the potential parameters are written.
  if ((beam ? m.NCRIT(n) : m.NCRIP(n)) == 5) {
    write_material_heading(k, "DATA FOR LUBLINER-OLLER YIELD CRITERIA", 38, true);
    write_lubliner_parameters(k, n, 23);
    write_material_heading(k, "DATA FOR LUBLINER-OLLER POTENTIAL CRITERIA", 42, false);
    write_caption_line(k, "RELATION BETWEEN TENSION-COMPRESION", "F14.6", p(26));
    write_lubliner_parameters(k, n, 27);
    k.units.at(2).out() << '\n';
  }
  if (m.NTINT(n) == 4 || m.NTINT(n) == 5) {
    write_material_heading(k, "DAMAGE MODEL", 0, true);
    write_caption_line(k, "DAMAGE STRESS", "F14.6", p(30));
    write_caption_line(k, "RELATION BETWEEN TENSION-COMPRESION", "F14.6", p(31));
  }
  // Slot 35 is in none of the solid records, so only the beam form lists it.
  if (beam) {
    veldran::write_edit(k.units.at(2).out(), "6X, 'FRACTION OF TOTAL VOLUME..................', '.....:', 2X, F14.6",
                        p(35));
  }
  write_material_heading(k, "ANISOTROPY DATA", 15, true);
  write_caption_line(k, "POISON COEFICIENT IN (y-x) PLANE", "F14.6", p(36), "(NUyx)");
  write_caption_line(k, "YOUNG MODULUS yy DIRECTION", "E14.6", p(37), "(Eyy)");
  write_caption_line(k, "POISON COEFICIENT IN (x-z) PLANE", "F14.6", p(38), "(NUxz)");
  write_caption_line(k, "POISON COEFICIENT IN (z-x) PLANE", "F14.6", p(39), "(NUzx)");
  write_caption_line(k, "YOUNG MODULUS zz DIRECTION", "E14.6", p(40), "(Ezz)");
  write_caption_line(k, "POISON COEFICIENT IN (y-z) PLANE", "F14.6", p(41), "(NUyz)");
  write_caption_line(k, "POISON COEFICIENT IN (z-y) PLANE", "F14.6", p(42), "(NUzy)");
  write_caption_line(k, "G MODULUS xy DIRECTION", "E14.6", p(43), "(Gxy)");
  // The three rotation angles are not in neighbouring slots; this order must stay in step with the
  // axis labels next to it.
  const int angle_slots[3] = {44, 72, 73};
  const char* axes[3] = {"(ROTATION ABOUT Z)", "(ROTATION ABOUT Y)", "(ROTATION ABOUT X)"};
  for (int i = 0; i < 3; ++i) {
    write_caption_line(k, "ANGLE BETWEEN LOCAL AND GLOBAL X AXES", "F14.6", p(angle_slots[i]));
    veldran::write_edit(k.units.at(2).out(), "6X, A, /", axes[i]);
  }
  veldran::write_edit(k.units.at(2).out(), "6X, 'COMPRESION RELATION BETWEEN ISOTROPYC AND REAL SPACE', /, /");
  write_caption_line(k, "XX DIRECTION", "F14.6", p(45));
  write_caption_line(k, "YY DIRECTION", "F14.6", p(46));
  write_caption_line(k, "XY DIRECTION", "F14.6", p(47));
  write_caption_line(k, "ZZ DIRECTION", "F14.6", p(48));
  // The beam layout has a fifth place, labelled, for which the material has no value.
  if (beam) veldran::write_edit(k.units.at(2).out(), "6X, A, '.....:'", std::string("XZ DIRECTION").append(29, '.'));
  // Only code 6 gets this block, although code 7 bears the same name in both tables.
  if (m.NTINT(n) == 6) {
    write_material_heading(k, "VISCOELASTIC MODEL", 18, true);
    write_caption_line(k, "YOUNG MODULUS OF PARALEL SPRING", "E14.6", p(49));
    write_caption_line(k, "TIME", "F14.6", p(50));
  }
}

// The 3D records and rules.
constexpr int kSlots1[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                           16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
// The order within each list is the order of the values in the record, as read_slots hands the
// values out by position.
constexpr int kSolidSlots2[] = {30, 31, 51, 52, 53, 54};
constexpr int kSolidSlots3[] = {32, 33, 34, 36, 37, 38, 39, 40, 41, 42, 43, 68, 69};
// The slots are not in rising order: the angles and slots 74 to 79 come before the mapping slots
// 45 to 48. Sorting the list would put the values of existing problem files in the wrong slots.
constexpr int kSolidSlots4[] = {44, 72, 73, 74, 75, 76, 77, 78, 79, 45, 46, 47, 48, 70, 71};
constexpr int kSolidSlots5[] = {49, 50};
constexpr int kSolidSlots6[] = {55, 56, 57, 58, 59, 60, 61, 62, 63, 64};
// The records are read in this order. Each text is passed to the read as the name of what it
// expects, so it has to be kept in step with its slot list.
constexpr PropertyRecord kSolidRecords[] = {
    {"29 properties (slots 1 to 29)", kSlots1},
    {"6 properties (slots 30, 31, 51 to 54)", kSolidSlots2},
    {"13 properties (slots 32 to 34, 36 to 43, 68, 69)", kSolidSlots3},
    {"15 properties (slots 44, 72 to 79, 45 to 48, 70, 71)", kSolidSlots4},
    {"2 properties (slots 49, 50)", kSolidSlots5},
    {"10 properties (slots 55 to 64)", kSolidSlots6}};

// For types 1 to 4 the answer is no, and read_material_group then sets slot 3 to zero after
// reading it.
bool solid_keeps_thickness(int ntype) { return !(ntype >= 1 && ntype <= 4); }

// The 3D laws: the elastic code 0, codes 1 to 15 and 19.
bool model_code_defined_v3d(int law) { return !(law < 0 || (law >= 16 && law <= 18) || law >= 20); }

}  // namespace

void echo_material_v3d(Kesp& k, int n) { echo_material(k, n, false); }

// The values are matched to the members by position. The closing flags are all bool, so a change
// in the order of MaterialFamily would shift them without a compile error.
const MaterialFamily kSolidMaterials = {kSolidRecords, solid_keeps_thickness, model_code_defined_v3d, echo_material_v3d,
                                        true,          false,                 false,   true, true};

void echo_material_b3d(Kesp& k, int n) { echo_material(k, n, true); }

// Hardening points of material n: the point arrays have a row per material and as many
// columns as the largest point count asked so far; every material keeps its own points.
void read_hardening_points(Kesp& k, int n, int points) {
  MATRICES& m = k.mat;
  const int nmats = k.ent.NMATS;
  // Before the first curve the arrays are not allocated and count as 0 columns, so the first
  // request for points allocates them.
  const int columns = m.XEPS.allocated() ? static_cast<int>(m.XEPS.extent(2)) : 0;
  // The arrays only grow. If material 1 has 4 points and material 2 has 7, the second call builds
  // arrays of 7 columns and copies the first 4; a later material with 5 points reuses them.
  if (points > columns) {
    FArray<double, 2> xeps, ysig;
    allocate_or_stop(k, xeps, "XEPS", {nmats, points}, 0.0);
    allocate_or_stop(k, ysig, "YSIG", {nmats, points}, 0.0);
    // Every row is copied, not just those of materials already read, because groups may come in
    // any order of material number.
    for (int r = 1; r <= nmats; ++r) {
      for (int c = 1; c <= columns; ++c) {
        xeps(r, c) = m.XEPS(r, c);
        ysig(r, c) = m.YSIG(r, c);
      }
    }
    // The old arrays are replaced only after the copy, which still reads from them.
    m.XEPS = std::move(xeps);
    m.YSIG = std::move(ysig);
  }
  for (int i = 1; i <= points; ++i) {
    read_free(k, "a hardening point (strain, stress)", m.XEPS(n, i), m.YSIG(n, i));
  }
}

namespace {

[[noreturn]] void refuse_material(Kesp& k, const std::string& mensa, int n, double value) {
  stop_element_family(k, "  >>>> DETENIDO EN LA RUTINA CHECK1 ", mensa, n, value);
}

// Reads one material and brings its properties to the form in which they are stored. The order
// matters: the number is checked before it indexes any array, the angles become radians before
// their sines are taken, the ratio in slot 20 is settled before it scales slots 10 and 11, and the
// echo comes last.
void read_material_group(Kesp& k, const MaterialFamily& family, bool echo, std::vector<char>& given) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::string title;
  read_free(k, "the title of a material", title);
  int n = 0;
  read_free(k, "the material number", n);
  if (n < 1 || n > e.NMATS) {
    refuse_material(k,
                    "*** DIAG. DE CHECK1, REGISTRO " + std::to_string(k.dts.records) + ", MATERIAL " +
                        std::to_string(n) + " FUERA DE 1..NMATS",
                    n, e.NMATS);
  }
  check_number_once(k, given, "MATERIAL", n);
  read_free(k, "six material codes (NCRIT NCRIP NTINT NFLUG NHARD NMATX)", m.NCRIT(n), m.NCRIP(n),
            m.NTINT(n), m.NFLUG(n), m.NHARD(n), m.NMATX(n));
  // A model code no law defines would leave the material elastic without a word.
  const int law = m.NTINT(n);
  // Tested before any property record is read, so the stop names the model code and not some later
  // record.
  if (!family.model_code_defined(law)) {
    stop_v3d(k, "** MODELO DE MATERIAL NO DEFINIDO **",
             "*** MATERIAL " + std::to_string(n) + ": NTINT " + std::to_string(law) + " SIN LEY DEFINIDA", n, law);
  }
  auto read_slots = [&](const char* what, std::span<const int> slots) {
    // The buffer has room for 29 values, the length of the longest solid record; a longer slot
    // list would write past its end.
    std::array<double, 29> v{};
    // The present slot values are loaded first, so an item that the read leaves unassigned keeps
    // what its slot held.
    for (std::size_t i = 0; i < slots.size(); ++i) v[i] = m.PROPS(n, slots[i]);
    veldran::detail::ReadTarget t{veldran::detail::ReadKind::f64, v.data(), slots.size()};
    read_free_targets(k, what, &t, 1);
    for (std::size_t i = 0; i < slots.size(); ++i) m.PROPS(n, slots[i]) = v[i];
  };
  for (const PropertyRecord& r : family.records) read_slots(r.what, r.slots);
  if (!family.keeps_thickness(e.NTYPE)) m.PROPS(n, 3) = 0.0;
  // The larger of the moduli in slots 1 and 37, used further down to convert the hardening slopes.
  // Neither slot changes in between.
  const double emax = m.PROPS(n, 1) > m.PROPS(n, 37) ? m.PROPS(n, 1) : m.PROPS(n, 37);
  static constexpr int r10[] = {65}, r11[] = {66}, r12[] = {67};
  read_slots("1 property (slot 65)", r10);
  read_slots("1 property (slot 66)", r11);
  read_slots("1 property (slot 67)", r12);
  // With NHARD 3 and curve code 5, slot 9 is a number of points instead of a dissipation value,
  // and the points follow in the file at this place.
  if (m.NHARD(n) == 3 && m.PROPS(n, 8) == 5.0) {
    const double count = m.PROPS(n, 9);
    // This limit also keeps the later casts to int in range, since 1.0e9 is below the largest
    // 32-bit int.
    if (count >= 1.0e9) stop_allocation(k, "XEPS", count * e.NMATS);
    // Written as a negated comparison so that a NaN is refused too. Without strict hardening, a
    // count below 1 simply reads no points.
    if (family.strict_hardening && !(count >= 1.0)) {
      refuse_material(k, "*** MATERIAL " + std::to_string(n) + ": CURVA DE ENDURECIMIENTO SIN PUNTOS", n, count);
    }
    if (count >= 1.0) {
      check_record_count(k, "the hardening point count (slot 9)", static_cast<std::int64_t>(count),
                         "the hardening points of the material");
    }
    // The cast drops any fraction: a count of 3.7 reads 3 points.
    if (count >= 1.0) read_hardening_points(k, n, static_cast<int>(count));
    for (int i = 2; family.strict_hardening && i <= static_cast<int>(count); ++i) {
      // Each strain must be greater than the one before it. Equal strains are refused as well, as
      // they would give a segment of zero length in strain.
      if (!(m.XEPS(n, i) > m.XEPS(n, i - 1))) {
        refuse_material(k,
                        "*** MATERIAL " + std::to_string(n) + ": PUNTO " + std::to_string(i) +
                            " DE ENDURECIMIENTO NO CRECIENTE",
                        n, m.XEPS(n, i));
      }
    }
  }

  // Returns a reference, so the assignments below change PROPS itself and each step sees the
  // results of those before it.
  auto s = [&m, n](int slot) -> double& { return m.PROPS(n, slot); };
  // Multiplies by pi / 180, the second factor being 1/180: 30 degrees become 0.5236 radians.
  s(5) = s(5) * 3.141592653589793 * 0.005555555555555556;
  s(6) = s(6) * 3.141592653589793 * 0.005555555555555556;
  // For yield code 4 the ratio is computed from the friction angle and replaces the value read.
  // With 30 degrees the sine is 0.5, so it is |3.5 / (1.5 - 3)| = 2.3333.
  if (m.NCRIT(n) == 4) s(20) = std::abs((3.0 + std::sin(s(6))) / (3.0 * std::sin(s(6)) - 3.0));
  // The potential gets its own ratio in slot 26, by the same formula but from the dilatancy angle
  // in slot 5. Potential code 6 instead clears the Poisson coefficients in slots 2, 38 and 41.
  if (m.NCRIP(n) == 4) {
    s(26) = std::abs((3.0 + std::sin(s(5))) / (3.0 * std::sin(s(5)) - 3.0));
  } else if (m.NCRIP(n) == 6) {
    s(2) = s(38) = s(41) = 0.0;
  }
  // Scales the tension values by the ratio, which may have just been computed above. With a ratio
  // of 2.3333, a slot 10 of 3 becomes 7. A ratio of 0 means none was given and leaves both slots
  // alone.
  if (s(20) != 0.0 && m.NHARD(n) == 1) {
    s(10) *= s(20);
    s(11) *= s(20);
  }
  // Both moduli must be above zero, and the negated form also refuses NaN. The divisions by emax
  // and by the root of slot 1 below rely on it.
  if (!(s(1) > 0.0) || !(s(37) > 0.0)) {
    stop_element_family(k, "** MATERIAL CON MODULO ELASTICO NULO O NEGATIVO  **", "", n, 0.0);
  }
  if (family.solid_checks) {
    // A zero on the mapping diagonal or a third modulus not above zero makes the mapping
    // tensors or the elastic matrix singular.
    for (int slot : {40, 45, 46, 47, 48, 70, 71}) {
      // Slot 40 must be positive, while the mapping slots need only differ from zero, so a
      // negative mapping value passes. The stop reports the slot number.
      if (slot == 40 ? !(s(40) > 0.0) : s(slot) == 0.0) {
        stop_v3d(k, "** MATERIAL CON TENSOR DE MAPEO SINGULAR O E3 NULO **", "", n, slot);
      }
    }
  }
  // The hardening slopes H become H / (1 - H / Emax); a slope equal to Emax has no such value.
  const double w = 1.0 / emax;
  // Both forms mean the same in algebra but can round differently in the last digit, so each
  // family keeps its own, and merging them could change results slightly.
  const double d11 = family.times_reciprocal ? 1.0 - s(11) * w : 1.0 - s(11) / emax;
  const double d17 = family.times_reciprocal ? 1.0 - w * s(17) : 1.0 - s(17) / emax;
  if (d11 == 0.0 || d17 == 0.0) {
    refuse_material(k, "*** MATERIAL " + std::to_string(n) + ": PENDIENTE IGUAL AL MODULO MAXIMO", n,
                    d11 == 0.0 ? 11 : 17);
  }
  // With Emax = 100, a slope of 20 has the divisor 0.8 and becomes 25, and a softening slope of
  // -100 has the divisor 2 and becomes -50.
  s(11) = s(11) / d11;
  s(17) = s(17) / d17;
  // The Lubliner-Oller function and its flow divide by 1 - alpha (slot 23 for the yield
  // function, 27 for the potential): alpha 1 is refused where a law evaluates them, that is
  // under every model code but the elastic, viscous and user's ones.
  const int law_code = m.NTINT(n);
  const bool criterion_used = law_code != 0 && law_code != 6 && law_code != 7 && law_code != 15;
  // The yield and potential codes are tested separately, each against its own slot, so a material
  // that uses the criterion for only one of them is not refused for the other's parameter.
  for (const auto& [code, slot] : {std::pair{m.NCRIT(n), 23}, std::pair{m.NCRIP(n), 27}}) {
    if (criterion_used && code == 5 && s(slot) == 1.0) {
      refuse_material(k, "*** MATERIAL " + std::to_string(n) + ": ALFA DE LUBLINER-OLLER IGUAL A 1", n, slot);
    }
  }
  // Divides the damage stress by the root of the modulus in slot 1: 3 with a modulus of 900 is
  // stored, and then echoed, as 0.1.
  if (family.roots_damage_stress && m.NCRIT(n) == 7 && m.NTINT(n) == 4) s(30) = s(30) / std::sqrt(s(1));
  if (echo) family.echo(k, n);
}

}  // namespace

void read_material_groups(Kesp& k, const MaterialFamily& family) {
  ENTEROS& e = k.ent;
  // A TITLE1 that begins with START2 turns off the heading and the echo of every material; the
  // groups are still read and checked in full.
  const bool echo = e.TITLE1.compare(0, 6, "START2") != 0;
  if (echo && family.heading) {
    veldran::write_edit(k.units.at(2).out(),
                        "/, /, 6X, ' MATERIAL PROPERTIES DEFINITION :', /, 6X, 31('-'), /, /");
  }
  // Place 0 is unused, as material numbers start at 1. A negative NMATS counts as 0, which avoids
  // a huge size after the cast.
  std::vector<char> given(static_cast<std::size_t>(e.NMATS > 0 ? e.NMATS : 0) + 1, 0);
  // The loop counts groups, not material numbers. Since each number must lie in 1..NMATS and is
  // checked against repeats through given, NMATS groups cover every material.
  for (int g = 1; g <= e.NMATS; ++g) read_material_group(k, family, echo, given);
}

}  // namespace kesp
