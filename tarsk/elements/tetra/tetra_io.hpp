#pragma once
// TETRA sets: input from the data file and the restart file, the node-averaged passes, records
// and the family dispatcher.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "elements/tetra/tetra_db.hpp"
#include "run/family_frame.hpp"

namespace tarsk {

// Reads one set: task "INPUT " from the data file (a block naming an existing set appends its
// elements without reading options), "RESTAR" its block from RESTART after the set marker, the
// type and name, and the count. nelem returns the set's element count; nsets counts the type-4
// sets and grows by one for a new set.
void INPD04(Tarsk& t, std::string_view task, int& nelem, int iwrit, const std::string& name, int& nsets,
            veldran::RecordReader* restart = nullptr);
// Reads element lines until ENDELE into the set.
void ELMD04(Tarsk& t, ELE04_SET& set, int iwrit);

// The restart block of a set: DUMP04 writes it (the first node-averaged set's block closes with
// STABIL and the nodes' internal variables); REST04 reads its elements and requests.
void DUMP04(C_INPUT& c, const ELE04_DB& db, const ELE04_SET& set, veldran::RecordWriter& out);
void REST04(Tarsk& t, ELE04_SET& set, veldran::RecordReader& r);

// The mesh block in ".f17" and the stress-history head (its unit into HUNIT).
void MASE04(C_INPUT& c, ELE04_SET& set, const MAT_DBA& db, veldran::RecordWriter& f17,
            const HistoryOpener& open_history);
// The element records of ".f16", the results listing and the history block of time TIME.
void OUTD04(C_INPUT& c, const ELE04_DB& db, const ELE04_SET& set, const MAT_DBA& mat, bool histnow, bool resnow,
            int iwrit, double time, veldran::RecordWriter& f16, veldran::RecordWriter* hist);

// Node tables of the node-averaged sets: the nodes' internal variables are kept by label, then
// the patches, gradients and start metrics are built again from the sets' start values on the
// reference coordinates COORD0; LABELS gives the label of each of the NPOIN nodes.
void tetra_build_nodes(ELE04_DB& db, const MAT_DBA& mat, const int* labels, int npoin, const double* coord0);
// Keeps the nodes' internal variables by label and marks the tables for a rebuild.
void tetra_release_nodes(ELE04_DB& db);

// What the node pass reports.
struct Tetra04Pass {
  bool pending = false;  // some node changed its state
  int istop = 0;         // the corrector failed
  int failed = 0;        // the node whose strain measure failed (0 when none)
};
// The node pass: stress, pressure and forces of every node with a patch.
void RESV04N(ELE04_DB& db, const MAT_DBA& mat, const double* coord, double* forces, int ldf, double time,
             bool state_update, Tetra04Pass& pass, C_INPUT& c, std::ostream& log);
// The element part of a node-averaged set: stored stresses and the stabilising forces.
void RESV04E(ELE04_SET& set, const ELE04_DB& db, const double* coord, double* forces, int ldf);

// The family dispatcher: the module-wide node work and TASK on every TETRA set.
void ELEM04(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a);

}  // namespace tarsk
