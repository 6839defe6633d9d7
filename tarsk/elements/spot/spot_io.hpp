#pragma once
// SPOT sets: input from the data file and the restart file, list operations, mesh, result,
// history and restart records, and the family dispatcher.
#include <string>
#include <string_view>

#include "elements/spot/spot_db.hpp"
#include "run/family_frame.hpp"

namespace tarsk {

// Set list operations (0-based positions; -1 when absent).
int SRCH_ELE01(const ELE01_DB& db, std::string_view name);
int SRCH_ELE01E(const ELE01_SET& set, int label);

// Reads one set: task "INPUT " from the data file (a second block with the name of an
// existing set appends welds to it), "RESTAR" from the restart reader after the driver has
// read the set marker, type, name and count. nelem returns the set's weld count; nsets counts
// the spot sets and grows by one for a new data-file set.
void INPDA1(Tarsk& t, std::string_view task, int& nelem, int iwrit, const std::string& name, int& nsets,
            veldran::RecordReader* restart = nullptr);

// Every requested label must name a weld of the set (checked once labels are final).
void check_requests(C_INPUT& c, const ELE01_SET& set);

// Reads weld commands until END_ELEMENT into the set.
void ELMDA1(Tarsk& t, ELE01_SET& set, int iwrit);

// Mesh block of the set and, when welds are requested, the head of its history file.
void MASEL1(C_INPUT& c, ELE01_SET& set, veldran::RecordWriter& f17, const HistoryOpener& open_history);

// History records (hist: the writer of the set's history unit) and result records and
// listing lines of the set.
void OUTDY1(C_INPUT& c, const ELE01_SET& set, int ndime, bool histnow, bool resnow, int iwrit, double time,
            veldran::RecordWriter& f16, veldran::RecordWriter* hist);

// Restart records of the set.
void DUMPI1(C_INPUT& c, const ELE01_SET& set, veldran::RecordWriter& out);

// The family dispatcher: runs TASK on every spot set (a set-addressed task on the set named
// NAME only).
void ELEMT1(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a);

}  // namespace tarsk
