#pragma once
// Input of the simple materials, shared by the 3D and 2D families (each gives its property
// records, its rules and its echo), then, for the 3D model, the hand-over to the mesh check
// and the curve definitions.
#include <cstddef>
#include <span>
#include <string>

#include "veldran/fixed_text.hpp"

namespace kesp {

struct Kesp;

// One property record of a material block: what it holds (for a read error) and the slots it
// fills, in order.
struct PropertyRecord {
  const char* what;
  std::span<const int> slots;
};

// What the material reader needs of a family.
struct MaterialFamily {
  std::span<const PropertyRecord> records;  // the records read before the largest modulus is taken
  bool (*keeps_thickness)(int ntype);       // else slot 3 is cleared for the element type left
  bool (*model_code_defined)(int code);     // the codes its laws define; the driver refuses
                                            // those whose laws are still to come
  void (*echo)(Kesp&, int material);
  bool solid_checks;      // mapping diagonal, third modulus, damage threshold of criterion 7
  bool times_reciprocal;  // the slopes take the reciprocal of the largest modulus
  bool strict_hardening;  // refuses points curves without points or going back, and a slope
                          // equal to the largest modulus
  bool heading;           // the heading before the first material
  bool roots_damage_stress = false;  // criterion 7 with model code 4 divides slot 30 by sqrt(E)
};

// The 3D solid family.
extern const MaterialFamily kSolidMaterials;

// The material echo of the beam family (its name tables, the fraction of total volume).
void echo_material_b3d(Kesp& k, int material);

// Reads the NMATS material blocks into the material table, converts, checks and echoes them.
void read_material_groups(Kesp& k, const MaterialFamily& family);
// The name of a code in a table of names numbered from first, blank-padded to width; a code
// outside the table gives a blank field.
template <std::size_t N>
std::string material_code_name(const char* const (&names)[N], int first, double code, int width) {
  const double index = code - first;
  if (!(index >= 0.0 && index < static_cast<double>(N))) return std::string(static_cast<std::size_t>(width), ' ');
  return veldran::pad_text(names[static_cast<std::size_t>(index)], static_cast<std::size_t>(width));
}

// Name tables of the material echo shared by the families.
inline constexpr const char* kYieldNames[] = {"TRESCA", "VON MISES", "MOHR-COULOMB", "DRUCKER-PRAGER",
                                              "LUBLINER-OLLER", "DAMAGE P. STRESS"};
inline constexpr const char* kFlowNames[] = {"CONSTANT", "VARIABLE"};
inline constexpr const char* kHardeningNames[] = {"WORK", "STRAIN (E.C.)", "STRAIN"};
inline constexpr const char* kMatrixNames[] = {"CONTINUOS", "ALGORITHMIC", "NUM. PERTURB"};
inline constexpr const char* kCurveNames[] = {"EXPONENTIAL", "EXP. W/MAX.", "POLINOMIC", "STRAIGHT"};

// The detail lines of one hardening curve of material n: code slot kc, then slots a, b, s, f, e.
void write_hardening_details(Kesp& k, int n, int kc, int a, int b, int s, int f, int e);
// The elastic and strength lines of material n: slots 1 to 7.
void write_strength_properties(Kesp& k, int n);
// The alpha T, gamma T and delta lines of a Lubliner-Oller criterion of material n: slots
// first to first + 2.
void write_lubliner_parameters(Kesp& k, int n, int first);

}  // namespace kesp
