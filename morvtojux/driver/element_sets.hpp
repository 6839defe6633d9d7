#pragma once
// Element sets of a stage by converter group, their node maps and nodal accumulators, the
// set order of ".f17", and the post-variable descriptors of the run.
#include <array>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "driver/tables.hpp"

namespace morvtojux {

struct Morvtojux;
struct CONFIG_SECTION;

// One element set (the fields a group does not use stay empty).
struct POST_SET {
  std::string SNAME;  // 30 characters
  int NELEM = 0;
  int ISEQ = 0;
  int NGAUS = 1;
  int NNODE = 0;
  int NCOMP = 0;
  int ETYPE = 0;
  int LOCAL = 0;
  int PTYPE = 0;  // group 9: the set's 2-D problem type
  int KSHAP = 0;  // group 10: 1 single nodes, 2 segments or facets, 3 cells of NDIME
  int MASTR = 0;  // group 10: master node
  int MATNO = 0;  // section index of the last element read (single-valued groups)
  std::vector<int> MATNOS;  // section index per element (groups 3, 5, 6, 12)
  Table2<int> LNODS;        // (NNODE, NELEM) internal node numbers
  Table3<double> STRSG;     // (NGC, NGAUS, NELEM) values of the step kept for output
  // Groups 8 and 9: per point, the natural derivatives of the NNODE shape functions and the
  // rule weight, and the table that extrapolates point values to the nodes, (NNODE, NGAUS).
  std::vector<double> DERIV;
  std::vector<double> WEIGP;
  std::vector<double> EXTRP;
  // Group 1: label before the first generated weld point, the points' coordinates
  // (NDIME, points, copies: reference and stage start) and the six-node weld weights.
  int LBASE = 0;
  Table3<double> XEXTR;
  Table3<double> WAREA;
  // Groups 3, 5 and 6: the nodes values are smoothed to (corners), the rule and shape
  // functions built once when the set is read: SHAPE (NSMTH, NGAUS) of the smoothing nodes,
  // SHAPF (NNODE, NGAUS) and DERIV (NNODE, NDIME, NGAUS) of the geometry nodes, WEIGP.
  int NSMTH = 0;
  int NGEOM = 0;  // nodes of the geometry (a 20-node solid is taken by its 8 corners)
  std::vector<double> SHAPE;
  std::vector<double> SHAPF;
  Table3<double> EAXES;  // group 5: local axes per element, column k = axis k
  Table2<double> ELDIR;  // group 3: one in-plane direction per element
  int PDATA = -1;        // groups 5 and 12: the set's post-variable descriptors in DATA_DB
  std::vector<double> EANGL;  // group 12: element angle (radians)
  std::vector<double> RADIU;  // group 16: particle radius per element
};

struct GROUP_STORE {
  std::vector<POST_SET> sets;  // in reading order
  int NGC = 0;                 // Gauss-point values kept per point
  int NNC = 0;                 // nodal values per node
  int NUSED = 0;               // nodes referenced by the group's sets
  Table2<int> NODMAP;          // (NPOIN, 2): compact number; first set referencing the node
  std::vector<double> WNODE;   // (NUSED)
  Table2<double> VNODE;        // (NNC, NUSED)
  int LEXTRA = 0;              // group 1: label of the last generated weld point
  int NEXTRA = 0;              // group 1: weld points generated in the stage
  std::vector<double> RNODE;   // group 16: wear of every model node in the step
};

// Position of a stored ".f17" set.
struct SET_PLACE {
  int group = 0;
  int index = 0;  // position in the group's list, from 0
};

struct SET_STORE {
  std::array<GROUP_STORE, 17> groups;  // by group number; unused numbers stay empty
  int NSETS = 0;                       // sets stored from ".f17"
  std::vector<int> SETTYP;             // type code of each stored set, in ".f17" order
  std::vector<SET_PLACE> places;       // where each stored set lives, in ".f17" order
  int NTYP2D = 0;
  int NPEXT9 = 0;
  // Group 9 of problem type 4: the points generated along the elements (NGAUS per element),
  // their reference coordinates, labels and the vector of the step at each.
  Table2<double> XPEXT9;
  std::vector<int> LPEXT9;
  Table2<double> DPEXT9;

  POST_SET& set_at(const SET_PLACE& p) { return groups[static_cast<std::size_t>(p.group)].sets[static_cast<std::size_t>(p.index)]; }
};

// Post-variable descriptors of a solid or rotation-free-shell set.
struct POST_DATA {
  int MATKEY = 0;
  int NVAR = 0;
  int NVALX = 0;
  std::vector<int> VKIND;
  std::vector<int> VDIM;
  std::vector<std::string> VNAME;  // (7, NVAR)
};

// Values per point that the descriptors of P account for: the ones kept and written.
int described_values(const POST_DATA& p);

struct DATA_DB {
  std::vector<POST_DATA> records;  // the whole run, in reading order
};

// Converter group of a solver element type code; 0 when the code belongs to none.
int group_of_code(int code);

// Reads the set headers of ".f17" and the sets of every group, the surfaces of ".f18" when
// they are shown, and builds every group's node map and accumulators. FNAME is the stage
// name without extension.
void ELMDAT(Morvtojux& m, const std::string& fname);

// Set readers by group, called with the set's element count and name.
void INPDA1(Morvtojux& m, int nelem, const std::string& sname);
void INPDA2(Morvtojux& m, int nelem, const std::string& sname);
void INPDA8(Morvtojux& m, int nelem, const std::string& sname);
// 2-D solids, 3-D solids, shells with rotations. INPDA5 returns true when it has read the
// next set header (a set of code 5 without angle records).
void INPDA3(Morvtojux& m, int nelem, const std::string& sname, int code);
bool INPDA5(Morvtojux& m, int nelem, const std::string& sname, int code);
void INPDA6(Morvtojux& m, int nelem, const std::string& sname);
// Rotation-free shells (triangles with their side neighbours, quadrilaterals).
void INPD12(Morvtojux& m, int nelem, const std::string& sname, int code);
// Particles: one record per element (section, node, radius).
void INPD16(Morvtojux& m, int nelem, const std::string& sname);
void INPDA9(Morvtojux& m, int nelem, const std::string& sname);
// Rigid body of ".f17" (file flag 0) or contact surface of ".f18" (-1); false when a
// surface's records cannot be read (the surface is dropped).
bool INPD10(Morvtojux& m, int nelem, const std::string& sname, int flag);

// Line-element tables of a beam set (NNODE 2 or 3 with node 2 in the middle; 1 to 3
// points); false when the pair of node and point counts has no extrapolation table.
bool line_point_tables(POST_SET& s);

// Shared by the set readers.
POST_SET& new_post_set(Morvtojux& m, int group, int nelem, const std::string& sname);
void read_element_records(Morvtojux& m, POST_SET& s, bool allow_zero_second,
                          void (*after)(Morvtojux&, POST_SET&, int) = nullptr);
void read_dims(Morvtojux& m, int* out, int n, const char* what);
[[noreturn]] void refuse_set(Morvtojux& m, const POST_SET& s, const std::string& what);
// Stops when a point's NCOMP values could not fit in one record of ".f16".
void check_values_per_point(Morvtojux& m, const POST_SET& s);
// Stops when POINTS extra points labelled after LAST would pass the int32 range.
void check_point_labels(Morvtojux& m, const POST_SET& s, long long last, long long points, const char* kind);
// Stops when the rest of ".f17" cannot hold the set's element records.
void check_element_count(Morvtojux& m, const POST_SET& s);
// Sizes the Gauss-point table of a set after checking its element count.
void create_strsg(Morvtojux& m, const GROUP_STORE& g, POST_SET& s);
// NGC and NNC of a group from the location codes of its keys and their widths.
void count_places(GROUP_STORE& g, const CONFIG_SECTION& sec,
                  std::initializer_list<std::pair<const char*, int>> keys);

// Node map and accumulators of one group from its sets.
void build_node_map(GROUP_STORE& g, int group, int npoin);

}  // namespace morvtojux
