#pragma once
// The fibre-direction tool: mesh and direction tables, the readers of the mesh and of the seed
// directions, the transfer across a shared edge and the propagation over the mesh.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

namespace quillon {

using Vec3 = std::array<double, 3>;

// The tables of a run. Positions are file order; the code indexes them from 0, the console
// reports them from 1.
struct KERNEL {
  int NODE_COUNT = 0;
  int ELEMENT_COUNT = 0;
  std::vector<Vec3> NODAL_COORDS;
  std::vector<std::int32_t> NODAL_LABELS;
  // Columns 0..2: node positions of the triangle in line order; column 3: material number.
  std::vector<std::array<std::int32_t, 4>> ELEMENT_NODES;
  std::vector<std::int32_t> ELEMENT_LABELS;
  std::vector<Vec3> ELEMENT_NORMALS;
  // Columns 0..2: unit fibre direction; column 3: seed angle in degrees as read.
  std::vector<std::array<double, 4>> ELEMENT_DIRS;
  std::vector<std::int32_t> DIR_STATE;  // -1 no direction yet, 1 direction set
  std::int32_t ANGLE_KIND = 0;
  std::int32_t SEED_COUNT = 0;
  // Label to the first position that carries it.
  std::unordered_map<std::int32_t, std::int32_t> node_positions;
  std::unordered_map<std::int32_t, std::int32_t> element_positions;
};

// An input file held as its lines (a trailing carriage return dropped).
struct InputFile {
  std::string name;
  std::vector<std::string> lines;
};

// The run context: the tables, the two inputs, the console and the element-direction text
// built on success.
struct Quillon {
  explicit Quillon(std::ostream& console) : out(console) {}
  KERNEL kernel;
  InputFile mesh;
  InputFile description;
  std::ostream& out;
  bool edr_written = false;
  std::string edr_text;
};

double GETNORM(double X, double Y, double Z);
// Position of the first node (element) with the label, or -1 when no node (element) has it.
std::int32_t GET_NODAL_ARRAY_POS(const KERNEL& k, std::int32_t label);
std::int32_t GET_ELEMENT_ARRAY_POS(const KERNEL& k, std::int32_t label);

// Reads the triangle mesh and computes the unit normals.
void READJUXMESH(Quillon& q);
// Reads the angle kind and the seed directions and brings each seed into its triangle's plane.
void READELEMDIR(Quillon& q);
// Carries the direction of triangle IE across its edge A->B into triangle JE (positions).
void FIBERSDIR(Quillon& q, int IE, int JE, int A, int B);
// Spreads the seeds over the mesh; on success fills q.edr_text and sets q.edr_written.
void ASSIGNFIBREDIR(Quillon& q);
// The signed in-plane angle (radians) of direction D on the triangle with node columns X.
double ANGLX_S15(const std::array<Vec3, 3>& X, const Vec3& D);
double ARC_COSINE(double X);
double DOT_3D(double X1, double X2, double X3, double Y1, double Y2, double Y3);

// The whole run after the arguments: reads, propagates and builds the result.
void GETORIENTATIONS(Quillon& q);

// The program: args are the command-line arguments after the program name. Returns the exit
// status.
int run_quillon(const std::vector<std::string>& args, std::ostream& out);

}  // namespace quillon
