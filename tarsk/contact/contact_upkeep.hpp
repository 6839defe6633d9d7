#pragma once
// Contact surface mass and the contact section of the restart file.
namespace veldran {
class RecordWriter;
class RecordReader;
}  // namespace veldran

namespace tarsk {

struct Tarsk;

// Adds the mass of the surfaces with a density to the translational nodal masses: a third
// of each segment's area (reference coordinates) times the density to each of its nodes.
void SURMS4(Tarsk& t);

// The contact section of the restart file: module values, wear, every pair with its slave-node
// state and every surface with its arrays. The reader checks every count and size it reads
// against the record that holds it and the model's node count, then zeroes the pair forces.
void CDUMP4(Tarsk& t, veldran::RecordWriter& w);
void CREST4(Tarsk& t, veldran::RecordReader& r);

}  // namespace tarsk
