#pragma once
// Kinematic conditions: the dof-code convention, the numbered tables of the step (KINC_DB),
// the fixity records (IFX_DB), the prescribed-velocity sets (RVE_DB), the node pairs (NDP_DB),
// the nodes on edges (NAR_DB) and the scalar dependencies (NES_DB) as read.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "run/farray.hpp"

namespace veldran {
class RecordWriter;
class RecordReader;
}  // namespace veldran

namespace tarsk {

struct Tarsk;

// Dof codes (entries of NPO_DB::DOFCOD) after numbering: > 0 equation; 0 none;
// -999999..-1 dependent (entry -code of the dependency table); below -1000000 prescribed
// (row -code - 1000000 of PRESTB). Before numbering 1 marks an unused dof.
namespace dof_code {
inline constexpr int PRESCRIBED = -1000000;  // a prescribed code is PRESCRIBED - row
inline constexpr int RIGID_MARK = -1000000;  // a rigid-body slave mark is RIGID_MARK - master
inline constexpr bool is_prescribed(int q) { return q < PRESCRIBED; }
inline constexpr bool is_dependent(int q) { return q < 0 && q > PRESCRIBED; }
inline constexpr int prescribed_row(int q) { return PRESCRIBED - q; }
}  // namespace dof_code

struct KINC_DB {
  int NARIS = 0;   // nodes on edges
  int NEDGES = 0;  // edges carrying nodes on edges
  int NDEPD = 0;   // node pairs (node-to-node dependencies and rigid-body slaves)
  int NRIGSL = 0;  // rigid-body slave nodes
  int NSCDEP = 0;  // dependency entries from scalar dependencies
  int NKRESV = 0;  // reserved, always 0
  int NSLAV = 0;   // dependency entries
  int NVSET = 0;   // prescribed-velocity sets
  int NPRES = 0;   // prescribed dofs
  int NMAST = 0;   // master terms + 1

  FArray<int> SLPTR;      // (NSLAV+1)
  FArray<int> MSCODE;     // (NMAST)
  FArray<double> MSFACT;  // (NMAST)
  FArray<int> NODTAB;     // (3, max(1, NDEPD+NARIS))
  FArray<double> OFFTAB;  // (3, max(1, NDEPD))
  FArray<int> EDGIDX;     // (NARIS)
  FArray<double> EDGPAR;  // (NARIS)
  FArray<double> EDGCOR;  // (NEDGES)
  FArray<double> PRESTB;  // (NPRES+1, NVSET+1)
  FArray<int> VSCURV;     // (NVSET+1)
};

// One fixity record: node label and codes 1..7 (codes beyond NCODE are 0).
struct FIX_RECORD {
  int label = 0;
  std::array<int, 7> codes{};
};

struct IFX_DB {
  int NCODE = 0;  // codes per record
  int NFIX = 0;   // records
  std::vector<FIX_RECORD> recs;  // input order
};

// One node line of a prescribed-velocity set.
struct RVE_NODE {
  int label = 0;
  std::array<double, 9> values{};  // dofs 1..NDOFN
};

struct RVE_SET {
  std::string name;  // at most 30 characters; the set's curve has the same name
  int nlines = 0;    // node lines
  int kind = 0;      // 0 velocities; 1..8 displacement kinds
  double factor = 1.0;
  std::vector<RVE_NODE> lines;  // input order
};

struct RVE_DB {
  std::vector<RVE_SET> sets;  // list order; KINC_DB::NVSET counts them
};

// Node-to-node pairs as read: node labels, input order.
struct NDP_PAIR {
  int slave = 0;
  int master = 0;
};

struct NDP_DB {
  int NNDEP = 0;                // pairs
  std::vector<NDP_PAIR> pairs;  // NNDEP pairs
};

// Nodes on edges as read: labels of the slave and of the first and second side node, one
// triple per node on an edge (KINC_DB::NARIS counts them).
struct NAR_DB {
  std::vector<std::array<int, 3>> triples;
};

// One scalar-dependency entry: a slave entry has the factor 0.0, its master entries follow.
struct NES_ENTRY {
  int label = 0;
  int dof = 0;
  double factor = 0.0;
};

struct NES_DB {
  int NNES = 0;                   // entries
  std::vector<NES_ENTRY> entries;  // groups in input order
};

// One tie of a node to a rotation-free shell triangle. Node numbers are internal numbers.
struct RFDP_TIE {
  int slave = 0;
  // Patch form: vertices 1..3, then the nodes across the sides facing vertices 1..3 (0: none);
  // a tie found by the element search holds -1, the set position and the element position in
  // 4..6 until numbering completes it. Planar form: the three vertices.
  std::array<int, 6> masters{};
  std::array<double, 3> coords{};  // (xi, eta, h) patch form, (L1, L2, h) planar form
};

struct RFDP_DB {
  int NRFDP = 0;        // ties
  bool planar = false;  // the ties follow the flat triangle
  std::vector<RFDP_TIE> ties;  // input order
};

// The element searches in the sets of rotation-free shells (NBST) that the shell ties and the
// spot welds make. That family answers them; the run context binds them when it is made.
struct ShellSearch {
  // The element LABEL of set SET_NAME: its vertices and neighbours into REF (SHORT_FORM: the
  // vertices only), with the found flags.
  void (*point)(Tarsk& t, int* ref, bool short_form, int label, std::string_view set_name, bool& set_found,
                bool& elem_found) = nullptr;
  // The element of set SET_NAME with node NODE nearest to point POINT of COORDS, the same way.
  void (*search)(Tarsk& t, int* ref, std::string_view set_name, int& node, bool& set_found, bool& elem_found,
                 int point, const double* coords, bool short_form) = nullptr;
  // Completes REF, held as (-1, set, element) by a search, with the element's neighbours.
  void (*sides)(Tarsk& t, int* ref) = nullptr;
};

// ---- fixities ---------------------------------------------------------------------------
void INI_IFX(IFX_DB& db);
// Zeroes codes NCODE+1..7 and appends the record.
void ADD_IFX(IFX_DB& db, FIX_RECORD rec);
// Position (0-based) of the record with LABEL, or -1.
int SRCH_IFX(const IFX_DB& db, int label);
void DEL_IFX(IFX_DB& db, int index);
// Reads one BOUNDARY_CONDITIONS group (the header command is in hand).
void FIXVA0(Tarsk& t, std::string& strategy_code);
// Turns the records into prescribed or active dof codes (NPRES starts from 0).
void FIXVAL(Tarsk& t);
void DUMP_IFX(Tarsk& t, veldran::RecordWriter& w);
// What an import of exported sets asks of its fixity records.
struct ImportFixOptions {
  bool take = true;             // false: the records are read and dropped
  bool renumber = false;        // labels are renumbered ...
  bool by_table = false;        // ... by their position in `labels` (else as they are) ...
  int offset = 0;               // ... plus this offset
  const std::vector<int>* labels = nullptr;  // the import's table of node labels
};
// Reads the fixity records of an import file and appends them (COUNT_A and COUNT_B are
// header values of the import file).
void IMPFIX(Tarsk& t, veldran::RecordReader& r, int count_a, int count_b, const ImportFixOptions& opt);
void REST_IFX(Tarsk& t, veldran::RecordReader& r);

// ---- prescribed velocities --------------------------------------------------------------
// Position (0-based) of the set NAME (trailing blanks ignored), or -1.
int SRCH_RVES(const RVE_DB& db, const std::string& name);
void DEL_RVES(RVE_DB& db, int index);
// Reads one PRESCRIBED group (the header command is in hand).
void RDVEL0(Tarsk& t, std::string& strategy_code);
// Converts the displacement curve `params` (a curve given by points) by KIND; false when the
// curve is not given by points.
bool convert_displacement_curve(std::vector<double>& params, int kind);
// Converts the set's own curve, the last one read, by KIND.
void CH_D2V(Tarsk& t, int kind);
// Builds VSCURV and PRESTB and marks the prescribed dofs.
void RDVELR(Tarsk& t);
// Takes the curve number of every prescribed-velocity set again from its name: deleting a
// curve shifts the numbers of the later ones.
void refresh_velocity_curves(Tarsk& t);

// ---- node pairs, nodes on edges, scalar dependencies -------------------------------------
struct DependencyLists;
// Reads one NDEPDN group (the header command is in hand).
void READP0(Tarsk& t, std::string& strategy_code);
// Makes the dependency entries of the node pairs and of the rigid-body slave nodes. With
// MATRIX_HELD (a renumbering of an unchanged mesh) a master whose entry is true already holds
// the rotation matrix of its nodal system. The step places the slaves with FIXDPD
// (rigid_slaves.hpp).
void READPD(Tarsk& t, DependencyLists& lists, const FArray<bool>* matrix_held);
// Reads one NARISN group (the header command is in hand).
void ARISI0(Tarsk& t, std::string& strategy_code);
// Places the nodes on edges on their edges and makes their dependency entries.
void ARISIN(Tarsk& t, DependencyLists& lists);
// Updates the interpolation factors, positions and nodal systems of the nodes on edges.
void ARISFI(Tarsk& t, FArray<double>& x, FArray<double>& ns);
// Reads one NESCVN group (the header command is in hand).
void REASD0(Tarsk& t, std::string& strategy_code);
// Makes the dependency entries of the scalar dependencies (the first entries of the table).
void REASDF(Tarsk& t, DependencyLists& lists);
// Reads one RFNDEP group (the header command is in hand).
void RDRFD0(Tarsk& t, std::string& strategy_code);
// Projects the tied nodes on their shells in the reference geometry and makes their entries.
void RDRFDP(Tarsk& t, DependencyLists& lists);
// Places the tied nodes on their shells in X and updates their factors.
void FIXRFD(Tarsk& t, FArray<double>& x);

// ---- tables, restart sections and renumbering ------------------------------------------
void DUMP_KINC(Tarsk& t, veldran::RecordWriter& w);
void REST_KINC(Tarsk& t, veldran::RecordReader& r);
void DUMP_KC(Tarsk& t, veldran::RecordWriter& w);
void REST_KC(Tarsk& t, veldran::RecordReader& r);
// Drops the conditions of nodes that no longer exist (labels looked up with CHNODE).
void UPDLON_KC(Tarsk& t);

// ---- numbering ---------------------------------------------------------------------------
// Numbers the equations of a strategy (STRATEGY_CODE "NEW   ", "NSTRA0/1/2").
void EQNUMS(Tarsk& t, const std::string& strategy_code);

}  // namespace tarsk
