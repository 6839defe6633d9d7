#pragma once
// BEAM sets: input from the data file and the restart file, list operations, masses, time
// increment, mesh, result, history and restart records, and the task dispatcher.
#include <array>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "elements/beam/beam_db.hpp"
#include "run/family_frame.hpp"
#include "run/farray.hpp"

namespace tarsk {

struct MAT_DBA;

// The position (0-based) of the element labelled LABEL in the set, -1 when absent.
int SRCH_ELE08E(const ELE08_SET& set, int label);

// Reads one set: "INPUT " from the data file, "RESTAR" from the restart reader (after the
// driver has read the set marker, type and name, and count). nelem returns the element
// count; nsets counts the type-8 sets and grows by one for a new data-file set.
void INPDA8(Tarsk& t, std::string_view task, int& nelem, int iwrit, const std::string& name, int& nsets,
            veldran::RecordReader* restart = nullptr);

// Element lines up to ENDELE, appended to the set.
void ELMDA8(Tarsk& t, ELE08_SET& set, int iwrit);

// The optional BEAMLO block and the local systems of every element; code is the local-axes
// code as normalised on input (negative: auxiliary nodes).
void LOCLA8(Tarsk& t, ELE08_SET& set, int code, int iwrit);

// Middle node of a three-node element: input coordinates and Euler angles taken from the end
// nodes when they are all zero.
void NODXY8(Tarsk& t, const std::array<int, 3>& lnods);

// Dof release: the six codes of every beam node become 0 and its rotation flag is set.
void ACVDF8(const ELE08_SET& set, int* ifpre, int ldi, FArray<bool>& rotflg);

// Renumbers the nodes: n -> chnode(oldlab(n)).
void UPDLO8(ELE08_SET& set, const std::vector<int>& oldlab, const std::function<int(int)>& chnode);

// Lumped masses (rows 1..ndime) and rotational inertias (rows ndime+1..ndime+3) of the set
// into emass (ldm, npoin); the set's mass is added to totmas and, when iwrit is 1, listed.
void LUMAS8(int ndime, const ELE08_SET& set, const MAT_DBA& db, double* emass, int ldm, int iwrit, double& totmas,
            std::ostream& listing);

// Critical time increment of the set on the current coordinates (3, npoin). Returns the
// position of the first element whose increment is zero, negative or NaN, else -1.
int DELTC8(const ELE08_SET& set, const MAT_DBA& db, double& dtmin, const double* coord, double mscale);

// Internal forces of a set added to forces (ldf, npoin): coord (3, npoin) current
// coordinates, nodsys (9, npoin) nodal systems, dofcod (ldf, npoin) dof codes, eqvel the
// equation velocities. A failed update sets ierr and ends the pass over the set.
void RESVP8(ELE08_SET& set, const MAT_DBA& db, const int* dofcod, const double* coord, const double* nodsys,
            const double* eqvel, double* forces, int ldf, int& ierr, std::ostream& listing);

// Mesh block of the set and, with requests, the head of its stress-history file.
void MASEL8(C_INPUT& c, ELE08_SET& set, veldran::RecordWriter& f17, const HistoryOpener& open_history);

// Point results (f16 and listing) and stress histories (hist) of the set.
void OUTDY8(C_INPUT& c, const ELE08_SET& set, bool histnow, bool resnow, int iwrit, double time,
            veldran::RecordWriter& f16, veldran::RecordWriter* hist);

// Restart records of the set.
void DUMPI8(C_INPUT& c, const ELE08_SET& set, veldran::RecordWriter& out);

// Values the element dispatcher passes with a task.
using Elemt8Args = FamilyTaskArgs;

// The family dispatcher: runs TASK on every beam set. Tasks it does not handle are ignored.
void ELEMT8(Tarsk& t, std::string_view task, const std::string& name, const Elemt8Args& a);

}  // namespace tarsk
