#pragma once
// Input of the simple materials of the 3D model, then the hand-over to the mesh check and
// the curve definitions.

namespace kesp {

struct Kesp;

// Reads the NMATS material groups and the record after them into the material table, converts
// and checks them and echoes them when echo is set; beam takes the beam family's form (record 6
// with the fraction of total volume, its name tables and echo lines, no law refusals).
void read_material_section(Kesp& k, bool echo, bool beam);

// Reads the material section into the material table, converts and checks it and echoes it.
void constitutivas_(Kesp& k);

}  // namespace kesp
