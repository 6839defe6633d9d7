#pragma once
// What the composites of 3D solids form once and keep for the run: each component's material
// record unpacked for its law, and the elastic tensors of the serial-parallel layers. Every
// point of a composite starts from them; a serial-parallel layer whose components stay
// elastic takes its composed tensor from here.
#include <vector>

#include "composite/layer_rotation.hpp"

namespace kesp {

struct Kesp;

// A component's material record as its law reads it (column-major).
struct ComponentTensors {
  bool formed = false;
  double dmatx[36];   // isotropic-space elastic matrix (symmetric)
  double dmanx[36];   // real-space elastic matrix
  double aemx[36], aemxi[36], asmt[36], asmti[36];  // mapping tensors
  double rmatx[9];    // material rotation
};

struct SerialParallelElasticLayer {
  bool formed = false;
  bool inverse_formed = false;
  bool composed_formed = false;
  double angle = 0.0;           // the further turn of the fibre's first angle it was formed for
  LayerRotation rot;            // the layer's axes
  double cmat[36], cfib[36];    // elastic matrices of matrix and fibre, layer axes
  double serial[25];            // their serial block pfib cmat_SS + pmat cfib_SS
  double serial_inverse[25];    // its inverse
  double composed[36];          // the layer's composed elastic tensor, global axes
};

struct CompositeCache {
  // Per material record (its row from 1, less one); empty until the first point.
  std::vector<ComponentTensors> components;
  // Per composite and layer ((LPROP - 1) layers + KLAY - 1, layers the extent of the composite
  // tables); empty until the first point.
  std::vector<SerialParallelElasticLayer> layers;
};

// The tensors of component KPROP of layer KLAY of composite LPROP, formed on first use.
const ComponentTensors& component_tensors_v3d(Kesp& k);
// The elastic tensors of layer KLAY of composite LPROP turned further by angle (radians),
// formed on first use or when the angle differs from the one they were formed for. Leaves
// KPROP at the layer's fibre.
SerialParallelElasticLayer& sp_elastic_layer_v3d(Kesp& k, double angle);
// The inverse of the layer's elastic serial block, formed on first use as invert3d_ forms it
// (a vanishing pivot stops the run).
const double* sp_elastic_serial_inverse_v3d(Kesp& k, SerialParallelElasticLayer& layer);
// The layer's composed elastic tensor in global axes, formed on first use.
const double* sp_elastic_composed_v3d(Kesp& k, SerialParallelElasticLayer& layer, double pmat, double pfib);
// Forgets everything formed: the material records were formed (again) or restored.
void forget_composite_cache_v3d(Kesp& k);

}  // namespace kesp
