#pragma once
// Load sets of the explicit solver: point loads, distributed edge and face loads, gravity,
// follower loads and hydroforming fluid loads, as read from the load-data blocks.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "run/farray.hpp"

namespace tarsk {

// A point load on the node with this label; values(1..NDOFN): forces, then moments.
struct POINT_LOAD_REC {
  int label = 0;
  std::array<double, 6> values{};
};

// A distributed load on an edge of 2 or 3 nodes (labels: first end, [middle,] last end).
struct EDGE_LOAD_REC {
  char system = ' ';                 // 'L' local, 'G' global
  int nn = 0;                        // 2 or 3
  std::array<int, 3> labels{};
  std::array<double, 3> refpoint{};  // 3-D local system: the third direction points to it
  std::array<double, 9> values{};    // (component, node), component fastest
  double& value(int comp, int node) { return values[static_cast<std::size_t>(comp - 1 + 3 * (node - 1))]; }
  double value(int comp, int node) const { return values[static_cast<std::size_t>(comp - 1 + 3 * (node - 1))]; }
};

// A pressure on a face of 3, 4 or 6 nodes.
struct FACE_LOAD_REC {
  char system = ' ';  // 'L' local, 'G' global
  int NN = 0;
  std::array<int, 6> labels{};
  std::array<double, 3> direction{};
  std::array<double, 6> pressures{};
};

// One follower segment: n internal node numbers in the order that defines its normal.
struct FOLLOWER_REC {
  int n = 0;
  std::array<int, 4> nodes{};
  double value = 0.0;  // pressure, or for a water bag its depth (pressure once stepped)
};

// Follower parameters of a set. reals[k - 1] is real k; their meaning depends on the kind:
//   INFLAT: 1 start time, 2 volume, 3 pressure, 6 external pressure, 7 reference volume
//   TUBHYD: 1 start time, 2 volume, 3 pressure, 4 bulk modulus, 5 reference flux
//   WATERB: 1 abscissa X0, 2 volume, 3 level Y, 4 bulk modulus, 5 specific weight,
//           6 free-surface width, 7 target volume
struct FLP_REC {
  std::string name;  // the set's name (its curve)
  int curve = 0;     // curve number, set at the start of each strategy
  int code = 0;      // centre node (internal number) or WATERB_CODE
  std::array<double, 7> reals{};
};

// Hydroforming record of a load set: a surface whose wet nodes receive the fluid pressure.
struct HYDF_REC {
  int axis1 = 1, axis2 = 2, axis3 = 3;  // in-plane axes and pressing axis
  int NPTS = 0;                         // points of the sealing line (0: none)
  int NSEG = 0;
  int NNODE = 4;
  int NN = 0;
  std::vector<int> nodes;     // (NN) internal node numbers, ascending
  FArray<int> LNODS;          // (NNODE, NSEG) positions in the node list
  std::vector<int> wet;       // (NN) 1 wet, 0 dry
  std::vector<int> nearest;   // (NN) nearest sealing point; empty until the first application
  double press = 0.0;         // reference pressure
  std::vector<double> seal1, seal2;  // (NPTS) sealing-line points in the plane
  std::vector<double> x1, x2;        // (NN) current in-plane coordinates of the nodes
  std::string name;
};

struct LOAD_SET_REC {
  std::string name;
  double FACTOR = 0.0;
  std::vector<POINT_LOAD_REC> points;
  std::vector<EDGE_LOAD_REC> edges;
  std::vector<FACE_LOAD_REC> faces;
  int IGRAV = 0;
  double GCON = 0.0;
  std::array<double, 3> GVECT{};
  std::string kind;  // FOLLOWER_KIND: "SIMPLE", "INFLAT", "TUBHYD", "HYDROF", "WATERB"; "" blank
  FLP_REC flp;
  bool fluid = false;
  std::vector<FOLLOWER_REC> foll;
  std::unique_ptr<HYDF_REC> hydro;

  // The set has follower or fluid loads evaluated in every step.
  bool follower() const { return !foll.empty() || hydro != nullptr; }
};

struct LOA_DB {
  std::vector<LOAD_SET_REC> sets;  // in the order of definition
  int NFOLL_SETS = 0;              // sets with follower items or a hydroforming record
};

}  // namespace tarsk
