#pragma once
// Export requests of a strategy, the node list of one exported or imported set, and the state
// of the import that the element families read while they take an imported set.
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

namespace veldran {
class RecordReader;
}  // namespace veldran

namespace tarsk {

// One export request: set, file and what the file holds.
struct EXPORT_REQ {
  std::string SETNAM;
  std::string FILNAM;
  bool ASCII = false;   // the data-file form; else the unformatted record file
  bool REFGEO = true;   // reference coordinates; else the current ones
  bool MATERI = false;  // sections and materials of the set
  bool BOUNDA = false;  // fixity codes of the set's nodes
  bool DISPLA = false;  // nodal displacements
  bool INTERN = false;  // integration-point internal variables
};

struct EXPORT_DB {
  std::vector<EXPORT_REQ> requests;  // the strategy's requests; empty without an export block
  int NEXPORT = 0;
  std::vector<int> SET_NODE_LIST;    // node labels of one set ("NODSET", or the import file)
};

// The import of the set being read, shared with the families' import readers.
struct IMPORT_CTX {
  enum Renumber { none, add, from };
  veldran::RecordReader* in = nullptr;  // the set's export file
  std::string name;                     // the set's name in this run
  bool overwrite = false;               // the set exists: only its internal variables are read
  Renumber renumber = none;             // ADD: label + offset; FROM: position in the list + offset
  int offset = 0;                       // the ADD value, or the FROM value minus 1
  bool intern = false;                  // the file holds internal variables
  std::vector<std::array<int, 2>> secmap;  // (number in the file, number in this run)
  std::unordered_map<int, int> position;   // label -> 1-based position in SET_NODE_LIST (FROM)
};

// The label an imported node or element node takes in this run (FROM: a label that the file's
// node list does not hold keeps its value); 0 when it falls outside the positive int32.
int imported_label(const IMPORT_CTX& imp, int label);
// The section number in this run of an exported section number: through the import's map, else
// the number itself (looked up among the sections present).
int imported_section(const IMPORT_CTX& imp, int secno);

}  // namespace tarsk
