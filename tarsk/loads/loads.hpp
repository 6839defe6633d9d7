#pragma once
// Readers, load vectors, follower and hydroforming loads and the restart section of the
// load sets (LOA_DB).
#include <string>
#include <vector>

#include "run/loa_db.hpp"

namespace veldran {
class RecordWriter;
class RecordReader;
}  // namespace veldran

namespace tarsk {

struct Tarsk;
struct SURFACE_REC;

// ---- reading ----------------------------------------------------------------------------

// Reads the load-data block of a strategy, or keeps the sets of the previous strategy.
void LOADPL(Tarsk& t);
// Reads the delete block and the load sets of the block; NLOAD and NFOLL_SETS follow.
void RDLOAD(Tarsk& t, int IWRIT, int NDIME, int NDOFN, int& NLOAD);
// Edge and face blocks of one set.
void DEDGE0(Tarsk& t, std::vector<EDGE_LOAD_REC>& edges, int NDIME, int IWRIT);
void DSURF0(Tarsk& t, std::vector<FACE_LOAD_REC>& faces, int NDIME, int IWRIT);
// Position of the set NAME, or -1.
int SRCH_LOAS(const LOA_DB& db, const std::string& name);
// Removes the set at INDEX with its items and hydroforming record.
void DEL_LOAS(LOA_DB& db, int index);
// After a renumbering of the nodes: drops items on nodes that are gone and converts the
// internal node numbers of follower and hydroforming data.
void UPDLON_LO(Tarsk& t);

// ---- load vectors -----------------------------------------------------------------------

// Nodal and equation load vectors of every set, and the follower data of the strategy.
void LOAINI(Tarsk& t);
// Consistent nodal forces of the edges / faces of one set, added to NODAL (NDOFN, NPOIN),
// on the coordinates COORD (NDIME, NPOIN).
void DEDGE1(Tarsk& t, const std::vector<EDGE_LOAD_REC>& edges, const FArray<double>& coord, double* nodal);
void DSURF1(Tarsk& t, const std::vector<FACE_LOAD_REC>& faces, const FArray<double>& coord, double* nodal);
// Follower and fluid loads of every set at time TIME, subtracted from the residual forces.
void LOADFL(Tarsk& t, double time, int& istop);

// ---- follower loads ---------------------------------------------------------------------

// Reads the follower block of a set; returns the number of follower items.
int RDFOLL(Tarsk& t, LOAD_SET_REC& set);
// Evaluates the follower pressures of set S at time TIME and subtracts their nodal forces.
void APLFOL(Tarsk& t, LOAD_SET_REC& s, int curve, double dt, double time);
// Initial liquid volume, width and item depths of a water bag.
void WATERB_INI(Tarsk& t, LOAD_SET_REC& s);
// Head of the ".vol" history, and one group of it.
void WRTFL0(Tarsk& t);
void WRTFL1(Tarsk& t, double time);

// Geometry of follower segments. X holds the node coordinates column by column.
double VOL2D(const double* x, const double* xc, int ntype);  // x (2 x 2)
void AREA2D(const double* x, double& length, double* normal, int ntype);
double TETR(const double* x, const double* xc);    // x (3 x 3)
double PYRMD4(const double* x, const double* xc);  // x (3 x 4)
void AREAQ(const double* x, double& area, double* normal);
// Triangle axes (column k is axis k) and twice its area; with FLAG the local coordinate
// differences B and E. A triangle of zero area stops the run.
void AXEPLD(Tarsk& t, const double* x, double* axes, double* b, double* e, double& area2, bool flag);

// ---- hydroforming -----------------------------------------------------------------------

std::unique_ptr<HYDF_REC> INI_HYDFL(int ndime);
void RDHYD(Tarsk& t, HYDF_REC& h);
// 2-D block: follower segments of two nodes with the reference pressure; returns their count.
int RDHYD2D(Tarsk& t, std::vector<FOLLOWER_REC>& foll);
// Reads the explicit segments (node labels) of a surface, up to END_SURFACE.
void RDSEGS(Tarsk& t, int NNODE, SURFACE_REC& surface);
void HYDFLO(Tarsk& t, HYDF_REC& h, int curve, double factor);
void DUMP_HYDFL(const HYDF_REC& h, veldran::RecordWriter& w);
void REST_HYDFL(Tarsk& t, HYDF_REC& h, veldran::RecordReader& r);

// ---- restart ----------------------------------------------------------------------------

void DUMP_LO(Tarsk& t, veldran::RecordWriter& w);
void REST_LO(Tarsk& t, veldran::RecordReader& r);

// Installs the load routines in the driver, output and renumbering links.
void bind_load_links(Tarsk& t);

}  // namespace tarsk
