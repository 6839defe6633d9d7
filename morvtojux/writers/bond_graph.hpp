#pragma once
// Bond-graph files of particle bonds: a mesh of one line element per bond between the
// particles' centres and a results file of one force per bond, in the post-processor's
// older record syntax.
#include <string>
#include <vector>

namespace morvtojux {

struct Morvtojux;

// The bonds of one step, in reading order, with a cursor.
struct BONDS_DB {
  struct BOND {
    int n1 = 0, n2 = 0;
    double f1 = 0.0, f2 = 0.0;
  };
  std::vector<BOND> bonds;
  std::size_t current = 0;  // bonds.size(): no bond is current

  void LS_INI() { DALLOC_LIST(); }
  void ADD_AT_END(int n1, int n2, double f1, double f2) {
    bonds.push_back({n1, n2, f1, f2});
    current = bonds.size() - 1;
  }
  int GET_LENGTH() const { return static_cast<int>(bonds.size()); }
  bool EMPTY() const { return bonds.empty(); }
  void LS_HEAD() { current = 0; }
  bool END_LS() const { return current >= bonds.size(); }
  // Status 0, or -1 when no bond is current.
  int GET_NODES(int& n1, int& n2) const;
  int GET_F(double& f1, double& f2) const;
  int LS_NEXT();
  int DELETE_ELEM();
  void DALLOC_LIST() {
    bonds.clear();
    current = 0;
  }
};

// Bond-graph output of the particle sets of the second record layout: the file stem and the
// frequency asked at the first step, and the steps counted since.
struct BOND_GRAPH_RUN {
  std::string name;
  int frequency = 0;
  int steps = 0;
};

// File names of output INDEX: STEM"_bg" and the index in at least three digits, then
// "_f.msh" or "_f.res".
std::string bond_graph_name(const std::string& stem, int index, bool mesh);

// Reads the step's bond records from ".f16" up to the one whose first node is 0 (node
// numbers checked) and writes the two files of output INDEX.
void BGRAPH(Morvtojux& m, const std::string& name, int index);

}  // namespace morvtojux
