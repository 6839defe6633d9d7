#pragma once
// A run context for contact-input tests: nodes given by label and coordinates, listing, log
// and console captured, and the contact block of algorithm 4 read from a data text.
#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "elements/rigid/rigid_io.hpp"
#include "input/command_reader.hpp"
#include "input_fixture.hpp"
#include "run/cont4_db.hpp"
#include "run/dispatch.hpp"
#include "run/named_objects.hpp"
#include "run/tarsk.hpp"

namespace tarsk::test {

struct ContactNode {
  int label;
  double x, y, z;
};

// Nodes of an N x M grid in the plane z = 0, spacing 1, labelled 1 + i + N j.
inline std::vector<ContactNode> grid_nodes(int n, int m) {
  std::vector<ContactNode> v;
  for (int j = 0; j < m; ++j)
    for (int i = 0; i < n; ++i) v.push_back({1 + i + n * j, double(i), double(j), 0.0});
  return v;
}

struct ContactRun {
  Tarsk t;
  std::ostringstream listing, log, console;

  explicit ContactRun(const std::vector<ContactNode>& nodes, int iwrit = 1) {
    t.c_input.listing = &listing;
    t.c_input.log = &log;
    t.c_input.console = &console;
    const int npoin = static_cast<int>(nodes.size());
    t.ctrl.NDIME = 3;
    t.ctrl.NDOFN = 3;
    t.ctrl.NPOIN = npoin;
    t.outp.IWRIT = iwrit;
    t.npo.LABEL.allocate(npoin);
    t.npo.COORIN.allocate(3, npoin);
    t.npo.COORCU.allocate(3, npoin);
    for (int n = 1; n <= npoin; ++n) {
      const ContactNode& p = nodes[static_cast<std::size_t>(n - 1)];
      t.npo.LABEL(n) = p.label;
      t.npo.COORIN(1, n) = t.npo.COORCU(1, n) = p.x;
      t.npo.COORIN(2, n) = t.npo.COORCU(2, n) = p.y;
      t.npo.COORIN(3, n) = t.npo.COORCU(3, n) = p.z;
    }
  }

  // Reads one contact block of algorithm 4 (the text after the algorithm line) with the
  // strategy code CODE; returns the stop message ("" when none).
  std::string read(const std::string& data, const std::string& code = "NEW   ") {
    open_input_text(t.c_input, data);
    t.c_input.KEEP_COMMAND = false;  // the command a previous block left is not in this text
    return stop_message([&] { CONTA4(t, code, t.outp.IWRIT); });
  }

  // A rigid set NAME read from DATA (its elements' nodes are labels), registered as an
  // element set so that the element tasks reach it.
  void rigid_set(const std::string& name, const std::string& data, int nelem) {
    ADD_NAME(t, name, KIND_ELEMENT_SET);
    open_input_text(t.c_input, data);
    int n = nelem;
    INPD10(t, "INPUT ", 3, n, 0, name, t.esets.NSET_TYPE[9]);
    ELSETS(t.esets);
  }

  // Nodal masses M (every translational component), zeroed contact forces and the step's
  // time increment DT, as the run driver has them when it sends "FORCES".
  void step_ready(double m, double dt) {
    const int npoin = t.ctrl.NPOIN;
    t.npo.MASNOD.allocate(3, npoin);
    t.npo.MASNOD.fill(m);
    t.npo.CONFRC.allocate(3, npoin);
    t.ctrl.DTIME = dt;
    t.c_input.console = &console;
  }
  // Moves node LABEL (labels here are internal numbers in order) to X, Y, Z.
  void place(int n, double x, double y, double z) {
    t.npo.COORCU(1, n) = x;
    t.npo.COORCU(2, n) = y;
    t.npo.COORCU(3, n) = z;
  }
  // Contact forces of node N.
  std::array<double, 3> force(int n) const { return {t.npo.CONFRC(1, n), t.npo.CONFRC(2, n), t.npo.CONFRC(3, n)}; }

  const PAIR4& pair(int k) const { return t.cont4.pairs[static_cast<std::size_t>(k)]; }
  const SURF4& surf(int k) const { return t.cont4.surfs[static_cast<std::size_t>(k)]; }
  // Labels of the internal node numbers of a column of an int array.
  std::vector<int> labels(const FArray<int>& a, int col) const {
    std::vector<int> v;
    for (int i = 1; i <= a.extent(1); ++i) v.push_back(t.npo.LABEL(a(i, col)));
    return v;
  }
  std::vector<int> node_labels(const SURF4& s) const {
    std::vector<int> v;
    for (int i = 1; i <= s.NODES.extent(1); ++i) v.push_back(t.npo.LABEL(s.NODES(i)));
    return v;
  }
};

}  // namespace tarsk::test
