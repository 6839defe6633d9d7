// The model of a 3D solid problem: elements, composites, coordinates and materials.
#include "solid3d/model_input.hpp"

#include <cstddef>
#include <string>
#include <vector>

#include "elements/mesh_arrays.hpp"
#include "elements/model_input.hpp"
#include "frame/element_access.hpp"
#include "frame/kesp.hpp"
#include "frame/problem_file.hpp"
#include "solid3d/material_input.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp {

namespace {

// The layer record of a 3D "SP" composite: its fraction, two components and three integers.
void read_solid_layer(Kesp& k, int icomp, int l) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  double pvlay = 0.0, part1 = 0.0, part2 = 0.0;
  int mat1 = 0, mat2 = 0, drop1 = 0, drop2 = 0, drop3 = 0;
  read_free(k, "a layer record (PVLAY, two pairs LCPRO PARTV, three integers)", pvlay, mat1, part1, mat2,
            part2, drop1, drop2, drop3);
  check_model_value(k, "LCPRO", mat1, 1, e.NMATS, "NMATS");
  check_model_value(k, "LCPRO", mat2, 1, e.NMATS, "NMATS");
  // The serial split of a layer's strain divides by its fibre fraction.
  if (!(part2 > 0.0) || !(part1 >= 0.0)) {
    const std::string mensa = "*** COMPUESTO " + std::to_string(icomp) + ", CAPA " + std::to_string(l) + ": " +
                              (part2 > 0.0 ? "FRACCION DE MATRIZ NEGATIVA" : "FRACCION DE FIBRA NO POSITIVA");
    stop_element_family(k, kCheck1Routine, mensa, icomp, l);
  }
  m.PVLAY(icomp, l) = pvlay;
  m.LCPRO(icomp, l, 1) = mat1;
  m.PARTV(icomp, l, 1) = part1;
  m.LCPRO(icomp, l, 2) = mat2;
  m.PARTV(icomp, l, 2) = part2;
}

}  // namespace

void inpuv3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  const bool echo = !is_restart_run(k);
  otabr01_v3d_(k);
  aloka_v3d_(k);
  if (echo) write_mesh_data_heading(k);
  for (int n = 1; n <= e.NPOIN; ++n) m.LPNTN(n) = m.LPNINV(n) = n;
  read_element_records(k, kSolidFamily, echo);
  count_node_dofs(k, kSolidFamily);
  aloka2_v3d_(k);
  read_composites(k, read_solid_layer, false);
  otabr02_v3d_(k);
  read_coordinates(k, echo, 6);
  constitutivas_(k);
}

}  // namespace kesp
