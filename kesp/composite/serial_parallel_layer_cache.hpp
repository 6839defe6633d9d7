#pragma once
// The elastic tensors of the serial-parallel layers of 3D solids, formed at a layer's first
// point and kept for the run: every point of a layer starts from them, and a layer whose
// components stay elastic takes its composed tensor from here.
#include <vector>

#include "composite/layer_rotation.hpp"

namespace kesp {

struct Kesp;

struct SerialParallelElasticLayer {
  bool formed = false;
  bool inverse_formed = false;
  bool composed_formed = false;
  double angle = 0.0;           // the further turn of the fibre's first angle it was formed for
  LayerRotation rot;            // the layer's axes
  double cmat[36], cfib[36];    // elastic matrices of matrix and fibre, layer axes
  double serial[25];            // their serial block pfib cmat_SS + pmat cfib_SS
  double serial_inverse[25];   // its inverse
  double composed[36];          // the layer's composed elastic tensor, global axes
};

// Per composite and layer ((LPROP - 1) layers + KLAY - 1, layers the extent of the composite
// tables); empty until the first point.
struct SerialParallelElasticLayers {
  std::vector<SerialParallelElasticLayer> layers;
};

// The elastic tensors of layer KLAY of composite LPROP turned further by angle (radians),
// formed on first use or when the angle differs from the one they were formed for. Leaves
// KPROP at the layer's fibre.
SerialParallelElasticLayer& sp_elastic_layer_v3d(Kesp& k, double angle);
// The inverse of the layer's elastic serial block, formed on first use as invert3d_ forms it
// (a vanishing pivot stops the run).
const double* sp_elastic_serial_inverse_v3d(Kesp& k, SerialParallelElasticLayer& layer);
// The layer's composed elastic tensor in global axes, formed on first use.
const double* sp_elastic_composed_v3d(Kesp& k, SerialParallelElasticLayer& layer, double pmat, double pfib);
// Forgets every formed layer: the material records were formed (again) or restored.
void forget_sp_elastic_layers_v3d(Kesp& k);

}  // namespace kesp
