#pragma once
// RIGID sets: input from the data file and the restart file, list operations, mesh, surface
// and restart records, and the family dispatcher.
#include <array>
#include <string>
#include <string_view>

#include "elements/rigid/rigid_db.hpp"
#include "run/family_frame.hpp"

namespace tarsk {

// Set list operations: position (0-based) of the set NAME, or -1; removal of one set.
int SRCH_ELE10(const ELE10_DB& db, std::string_view name);
void DEL_ELE10(ELE10_DB& db, int index);

// Reads one set: task "INPUT " from the data file (nelem: in the element count of the header
// command, out 1 for a node-defined body), "RESTAR" from the restart reader after the driver
// has read the set marker, type, name and count. nsets counts the type-10 sets and grows by
// one for every set read with "INPUT ".
void INPD10(Tarsk& t, std::string_view task, int ndime, int& nelem, int iwrit, const std::string& name,
            int& nsets, veldran::RecordReader* restart = nullptr);
// Node list of a node-defined body, up to ENDELE.
void REARB0(Tarsk& t, ELE10_SET& set, int iwrit);
// NELEM element lines of an element-defined body, then ENDELE. KIND_OPEN: 4-node elements in
// 3-D read as faces with no NTYPE given; a SOLID section on the first line makes them tetrahedra.
void ELMD10(Tarsk& t, ELE10_SET& set, int ndime, int nelem, int iwrit, bool kind_open = false);
// Connectivity (and section positions when SECMAS) sized for NELEM elements, all 0.
void POIN10(ELE10_SET& set, int nelem);

// Mesh block of the set on the mesh file.
void MASE10(C_INPUT& c, const ELE10_SET& set, veldran::RecordWriter& f17);
// Restart records of the set, and the per-element records read back.
void DUMP10(C_INPUT& c, const ELE10_SET& set, veldran::RecordWriter& out);
void REST10(C_INPUT& c, ELE10_SET& set, veldran::RecordReader& r, int npoin, int nsecs);

// Values the element dispatcher passes with a task.
using Elem10Args = FamilyTaskArgs;

// The family dispatcher: runs TASK on every rigid set (a set-addressed task on the set named
// NAME only). Tasks it does not handle are ignored.
void ELEM10(Tarsk& t, std::string_view task, const std::string& name, const Elem10Args& a);

}  // namespace tarsk
