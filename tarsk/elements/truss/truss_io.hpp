#pragma once
// TRUSS sets: input from the data file and the restart file, list operations, mesh,
// result, history and restart records.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "elements/truss/truss_db.hpp"
#include "run/family_frame.hpp"

namespace tarsk {

// Set list operations (positions are 0-based indexes into ELE02_DB::sets / set.elems; -1
// when absent).
int SRCH_ELE02(const ELE02_DB& db, std::string_view name);
void DEL_ELE02(ELE02_DB& db, int index);
int SRCH_ELE02E(const ELE02_SET& set, int label);
void DEL_ELE02E(ELE02_SET& set, int index);
ELE02_ELM CUT_ELE02E(ELE02_SET& set, int index);

// Reads one set: task "INPUT " from the data file, "RESTAR" from the restart reader (after
// the driver has read the set marker, the type and name, and the count). nelem returns the
// set's element count; nsets counts the type-2 sets and grows by one for a new data-file set.
void INPDA2(Tarsk& t, std::string_view task, int ndime, int& nelem, int iwrit, const std::string& name,
            int& nsets, veldran::RecordReader* restart = nullptr);

// Reads element lines until ENDELE into the set.
void ELMDA2(Tarsk& t, ELE02_SET& set, int iwrit);

// Mesh block of the set on the mesh file and, when elements are requested, the head of its
// stress-history file; open_history opens the next history file and returns its unit.
void MASEL2(C_INPUT& c, ELE02_SET& set, veldran::RecordWriter& f17, const HistoryOpener& open_history);

// Results of the set: history records (hist: the writer of the set's history unit) and the
// result records and listing lines.
void OUTDY2(C_INPUT& c, const ELE02_SET& set, bool histnow, bool resnow, int iwrit, double time,
            veldran::RecordWriter& f16, veldran::RecordWriter* hist);

// Restart records of the set.
void DUMPI2(C_INPUT& c, const ELE02_SET& set, veldran::RecordWriter& out);

}  // namespace tarsk

namespace tarsk {

// Values the element dispatcher passes with a task (the slots of the family entry).
using Elemt2Args = FamilyTaskArgs;

// The family dispatcher: runs TASK on every truss set (a set-addressed task on the set named
// NAME only). Tasks it does not handle are ignored.
void ELEMT2(Tarsk& t, std::string_view task, const std::string& name, const Elemt2Args& a);

}  // namespace tarsk
