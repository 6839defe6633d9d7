// history_fixture RUN: writes the displacement and contact-force history files of a small
// made-up run (a node pressed into a spring-like contact) so that history has input.
#include <cmath>
#include <iostream>

#include "fixture_files.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: history_fixture RUN\n";
    return 1;
  }
  const std::string run = argv[1];
  std::vector<std::vector<double>> disp, force;
  for (int k = 0; k <= 10; ++k) {
    const double t = 0.1 * k;
    const double u = -0.002 * t * t;  // node 15 moves down along Z
    disp.push_back({t, 0.0, 0.0, u / 2, 0.0, 0.0, u});
    force.push_back({t, 0.0, 0.0, -5000.0 * u});  // contact reaction of a 5000 N/mm spring
  }
  try {
    history_fixture::write_nodal(run + ".p11", 'T', {12, 15}, 3, disp);
    history_fixture::write_nodal(run + ".p14", 0, {15}, 3, force);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
