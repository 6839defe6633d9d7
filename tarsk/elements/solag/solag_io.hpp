#pragma once
// SOLAG sets: input from the data file, list operations and the family dispatcher.
#include <string>
#include <string_view>

#include "elements/family_frame.hpp"
#include "elements/solag/solag_db.hpp"

namespace veldran {
class RecordWriter;
class RecordReader;
}  // namespace veldran

namespace tarsk {

struct Tarsk;

// Set list operations (positions are 0-based indexes into ELE18_DB::sets / set.elems; -1
// when absent).
int SRCH_ELE18(const ELE18_DB& db, std::string_view name);
void DEL_ELE18(ELE18_DB& db, int index);
int SRCH_ELE18E(const ELE18_SET& set, int label);
void DEL_ELE18E(ELE18_SET& set, int index);
ELE18_ELM CUT_ELE18E(ELE18_SET& set, int index);

// Reads one set: task "INPUT " from the data file. A block naming an existing set appends
// its elements without reading options. nelem returns the set's element count; nsets counts
// the type-18 sets and grows by one for a new set.
// "RESTAR" reads the set's block from RESTART (after the driver has read the set marker, the
// type and name, and the count).
void INPD18(Tarsk& t, std::string_view task, int& nelem, int iwrit, const std::string& name, int& nsets,
            veldran::RecordReader* restart = nullptr);

// The restart block of a set: DUMP18 writes it; solag_restart_set reads its header and
// points, REST18 its elements and requested points.
void DUMP18(C_INPUT& c, const ELE18_SET& set, veldran::RecordWriter& out);
void solag_restart_set(Tarsk& t, ELE18_SET& set, veldran::RecordReader& r);
void REST18(Tarsk& t, ELE18_SET& set, veldran::RecordReader& r);

// Reads element lines until ENDELE into the set.
void ELMD18(Tarsk& t, ELE18_SET& set, int iwrit);

// The family dispatcher: runs TASK on every SOLAG set (a set-addressed task on the set named
// NAME only). Tasks it does not handle are ignored.
void ELEM18(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a);

}  // namespace tarsk
