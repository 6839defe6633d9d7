#pragma once
// Input of the model, shared by the element families: the readers of elements, composites and
// coordinates and the mesh check, each family giving its element store and its element rules
// (the 3D rules are kSolidFamily). The 3D model's reader is in solid3d/model_input.hpp.

#include <vector>

namespace kesp {

struct Kesp;

// The first line of the stops of the model checks.
inline constexpr const char* kCheck1Routine = "  >>>> DETENIDO EN LA RUTINA CHECK1 ";

// What the shared model readers and the mesh check need of a family.
struct ModelFamily {
  void (*unpack)(Kesp&, int);            // the element store
  void (*pack)(Kesp&, int);
  void (*set_type_and_rule)(Kesp&);      // type data and rule of the current element
  void (*check_node_count)(Kesp&, int);  // refuses an NNODE the node list cannot hold
  void (*check_element)(Kesp&);          // tests of the element just packed
  bool (*rule_refused)(const Kesp&);     // the mesh check's rule test on an unpacked element
  void (*runend)(Kesp&, double, double);  // the family's error stop (does not return)
  const char* element_echo;              // edit list of an element's echo line
  bool material_checked_when_read;       // else the mesh check's material test refuses it
};

// The 3D solid family.
extern const ModelFamily kSolidFamily;

// Marks number value of a list numbered 1..N as given (given holds N + 1 flags); a number
// given a second time stops the run naming the record and item (through the family's error stop).
void check_number_once(Kesp& k, std::vector<char>& given, const char* item, int value);
// A value of a model record outside low..high stops at that record, naming record and value
// (through the family's error stop).
void check_model_value(Kesp& k, const char* item, int value, int low, int high, const char* high_name);
// A length of a model record below zero (the characteristic length FRACL) stops at that
// record, naming record and value (through the family's error stop).
void check_not_negative(Kesp& k, const char* item, double value);
// Whether TITLE1 marks a continued run (whose input is read again without echo).
bool is_restart_run(const Kesp& k);

// The element records: each read, echoed, packed into its column and tested; IEFLAG set.
void read_element_records(Kesp& k, const ModelFamily& family, bool echo);
// Dofs of every node and the equation count NTOTV, in the node store.
void count_node_dofs(Kesp& k, const ModelFamily& family);
// The composite records. read_layer reads the record of layer l of "SP" composite c; a classic
// composite without components is refused, or, when components_may_be_absent, takes one line.
void read_composites(Kesp& k, void (*read_layer)(Kesp&, int c, int l), bool components_may_be_absent);
// NPOIN coordinate records of ndime coordinates into COORD (nodes not given stay at 0).
void read_coordinate_records(Kesp& k, int ndime);
// The mesh check's material test: every element's composite in 1..NMATC.
void check_element_materials(Kesp& k, const ModelFamily& family);
// The mesh check: material numbers, node slots, the frontal pre-pass, the rule test, the
// counted errors and the records that follow them.
void check_mesh(Kesp& k, const ModelFamily& family);

// Reads the NPOIN coordinate records of a 3D mesh into COORD and echoes them two nodes a line,
// node numbers `width` columns wide.
void read_coordinates(Kesp& k, bool echo, int width);
// The frontal pre-pass of the mesh check: front changes, repeated nodes (code 17), unused nodes
// (18, 19) and the largest front (20). With keep_marks the last-appearance marks (negative node
// numbers) stay in the element store.
void check2_frontal_pass(Kesp& k, const ModelFamily& family, int counts[21], bool keep_marks);

// The echo's head of the mesh data and of the element table.
void write_mesh_data_heading(Kesp& k);

}  // namespace kesp
