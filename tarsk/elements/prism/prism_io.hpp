#pragma once
// PRISM sets: input from the data file and the restart file, records and the family dispatcher.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "elements/prism/prism_db.hpp"
#include "run/family_frame.hpp"

namespace tarsk {

struct SURFACE_REC;

// Reads one set: task "INPUT " from the data file (a block naming an existing set appends its
// elements without reading options), "RESTAR" its block from RESTART after the set marker, the
// type and name, and the count. nelem returns the set's element count; nsets counts the type-16
// sets and grows by one for a new set.
void INPD16(Tarsk& t, std::string_view task, int& nelem, int iwrit, const std::string& name, int& nsets,
            veldran::RecordReader* restart = nullptr);
// Reads element lines until ENDELE into the set.
void ELMD16(Tarsk& t, ELE16_SET& set, int iwrit);

// The restart block of a set: DUMP16 writes it; REST16 reads its elements and requests.
void DUMP16(C_INPUT& c, const ELE16_SET& set, veldran::RecordWriter& out);
void REST16(Tarsk& t, ELE16_SET& set, veldran::RecordReader& r);

// The mesh block in ".f17" and the stress-history head (its unit into HUNIT).
void MASE16(C_INPUT& c, ELE16_SET& set, const MAT_DBA& db, veldran::RecordWriter& f17,
            const HistoryOpener& open_history);
// The point records of ".f16", the results listing and the history block of time TIME.
void OUTD16(C_INPUT& c, const ELE16_SET& set, const MAT_DBA& db, bool histnow, bool resnow, int iwrit, double time,
            veldran::RecordWriter& f16, veldran::RecordWriter* hist);
// Replaces the segments of SURFACE by the set's boundary faces (a triangle repeats its third node).
void SURF16(const ELE16_SET& set, SURFACE_REC& surface);

// The family dispatcher: runs TASK on every PRISM set (a set-addressed task on the set named
// NAME only). Tasks it does not handle are ignored.
void ELEM16(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a);

}  // namespace tarsk
