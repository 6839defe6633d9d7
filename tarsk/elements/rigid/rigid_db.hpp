#pragma once
// The RIGID family (element type 10): rigid bodies whose slave nodes follow one master node.
// A body is node-defined (NTYPE 0: a list of slave nodes) or element-defined (NTYPE 1 to 6:
// continuum or boundary elements that give the body its nodes, its mass and its surface).
// A set has no element records: its connectivity is one array of the set.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "run/farray.hpp"

namespace tarsk {

struct MAT_DBA;
struct NPO_DB;
struct KINC_DB;
struct SURFACE_REC;

struct ELE10_SET {
  std::string SNAME;     // set name (trailing blanks off)
  int NELEM = 0;         // elements; 1 for a node-defined body
  int NNODE = 0;         // nodes per element; slave count of a node-defined body
  int RBNODE = 0;        // master label as given; 0 when none or no longer a node
  int MASTER = 0;        // internal number of the master; 0 when none
  double TMASS = 0.0;    // total mass given in the input; 0 when not given
  int NTYPE = 0;         // kind of body (0 node-defined, 1..6 element-defined)
  int LDN = 0;           // leading dimension of LNODS (the NNODE the set was read with)
  std::vector<int> LNODS;  // (LDN, NELEM) internal node numbers, column e = element e
  std::vector<int> ISEC;   // (NELEM) section positions; only when SECMAS
  bool SECMAS = false;     // the mass is integrated from the sections (ISEC is allocated)

  int& node(int k, int e) { return LNODS[static_cast<std::size_t>(k - 1 + LDN * (e - 1))]; }
  int node(int k, int e) const { return LNODS[static_cast<std::size_t>(k - 1 + LDN * (e - 1))]; }
};

struct ELE10_DB {
  std::vector<ELE10_SET> sets;  // set list, input order
};

// Nodes per element accepted for (NDIME, NTYPE); NTYPE 0 accepts any count.
bool rigid_nnode_accepted(int ndime, int ntype, int nnode);
// Whether a section of type SECTYP may give the mass of an element of kind NTYPE.
bool rigid_section_type_ok(int ndime, int ntype, int sectyp);

// ---- coupling of the slaves to the master ----------------------------------------------
// Releases the master's dofs and marks every dof of each slave node not yet marked with
// -MASTER - 1000000, counting the marked nodes in nrb. dofcod is (ndofn, npoin); the master's
// rotation flag is set when the model has rotational dofs (else a warning is listed).
void ACVD10(const ELE10_SET& set, int ndime, int ndofn, int& nrb, int* dofcod, FArray<bool>& rotflg,
            std::ostream& listing);
// Offsets and rotation factors of the rigid-body slaves in the node-table columns
// ndep+1 .. ndep+nrb, from the current positions and the master's axes (the entries are
// those of rigid_slave_dependencies, kinematics/rigid_slaves.hpp).
void RIGBDC(int ndep, int nrb, int ndime, int ndofn, int neulr, NPO_DB& npo, KINC_DB& k);
// Renumbers the set after a change of node numbering: a node n of the previous numbering
// becomes chnode(oldlab(n)); elements that lose a node are dropped.
void UPDL10(ELE10_SET& set, const std::vector<int>& oldlab, const std::function<int(int)>& chnode);

// ---- masses ----------------------------------------------------------------------------
// Mass of an element-defined body: integrated on X0 with the sections' density (and
// thickness) or spread from TMASS by measure. emass is (ldm, npoin); the body's mass is added
// to totmas. A non-positive measure at a point returns false (the caller stops the run).
bool LUMA10(const ELE10_SET& set, int ndime, const MAT_DBA& db, const double* x0, double* emass, int ldm,
            int iwrit, double& totmas, std::ostream& listing);
// TMASS spread evenly over the slaves of a node-defined body.
void LUMA10P(const ELE10_SET& set, int ndime, double* emass, int ldm, double& totmas);

// ---- centre of mass, inertia and principal axes -----------------------------------------
// What a mass-property pass found (its lines go to the listing).
struct RigidMassReport {
  bool placed = false;   // the master was moved to the centre of mass
  bool no_mass = false;  // node-defined body without any mass: the caller stops the run
  bool inertia = false;  // the inertia tensor was formed
  double mass = 0.0;
  double tensor[9] = {};  // inertia about the master before the principal axes (2-D: [0])
  double principal[3] = {};  // principal moments, descending (3-D)
};
// Node-defined body: the master goes to the centre of mass of the slaves; with rotations the
// inertia tensor about it is formed and, in 3-D, the master's system turned to its principal
// axes. Lines are written with iwrit = 1.
RigidMassReport RIGBDY(const ELE10_SET& set, int ndime, int ndofn, int neulr, NPO_DB& npo, int iwrit,
                       std::ostream& listing);
// Element-defined body: the same over the distinct nodes plus the master's own mass; its
// lines are always written.
RigidMassReport RIGB10(const ELE10_SET& set, int ndime, int ndofn, int neulr, NPO_DB& npo,
                       std::ostream& listing);

// ---- gyroscopic moments ----------------------------------------------------------------
// Adds to the master's rotational rows of the internal forces RESNOD the gyroscopic moments
// w x (J w) of the body turning with w (the master's equation velocities, in its axes, which
// are the principal axes of inertia), J the masses of those equations. Without them a free
// body turning about an axis that is not principal keeps its angular velocity in its own axes
// and loses its angular momentum. 3-D bodies whose master's three rotations are equations only.
void rigid_gyroscopic_moments(const ELE10_SET& set, int ndime, int ndofn, int neulr, NPO_DB& npo);

// ---- surface ---------------------------------------------------------------------------
// Segments of the body into SURFACE (replacing its segments). False when the body's kind has
// no segment rule here (wedge solids).
bool SURF10(const ELE10_SET& set, int ndime, SURFACE_REC& surface);

}  // namespace tarsk
