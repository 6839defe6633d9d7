#pragma once
// SOLAG sets: input from the data file, records, import and export, and the family dispatcher.
#include <array>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "elements/solag/solag_db.hpp"
#include "run/family_frame.hpp"

namespace tarsk {

struct SURFACE_REC;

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

// The mesh block of a set in ".f17" and, with requested points, the opening and heading of its
// stress-history file (its unit into HUNIT).
void MASE18(C_INPUT& c, ELE18_SET& set, const MAT_DBA& db, veldran::RecordWriter& f17,
            const HistoryOpener& open_history);
// The point records of ".f16" (RESNOW), the results listing (IWRIT 1) and the history block
// of time TIME (HISTNOW, into HIST when the set has an open history file).
void OUTD18(C_INPUT& c, const ELE18_SET& set, const MAT_DBA& db, bool histnow, bool resnow, int iwrit, double time,
            veldran::RecordWriter& f16, veldran::RecordWriter* hist);
// Replaces the segments of SURFACE by the set's boundary faces: four internal node numbers per
// face, in element order and, within an element, in face order; a face two elements share is
// none.
void SURF18(const ELE18_SET& set, SURFACE_REC& surface);

// What an import says about the set it reads (the IMPORT block of the data file).
struct Solag18Import {
  enum Renumber { none, add, from };
  bool overwrite = false;    // the set exists: only its internal variables are read
  Renumber renumber = none;  // ADD: label + offset; FROM: position in `nodes` + offset
  int offset = 0;            // the ADD value, or the FROM value minus 1
  std::vector<int> nodes;    // the import's node-label list
  // Section correspondence: (exported number, number in this model); a number the list does
  // not hold is looked up as it is.
  std::vector<std::array<int, 2>> sections;
  bool intern = false;       // the file holds internal variables
};

// The set in the export files: ASCII with INTERN 0 its definition in the data-file language,
// ASCII with INTERN set its internal variables, otherwise its records in the unformatted file
// (internal variables when INTERN is 1). LABELS: node labels by internal number.
void EXPO18(C_INPUT& c, const ELE18_SET& set, const MAT_DBA& db, const int* labels, bool ascii, int intern,
            std::ostream* text, veldran::RecordWriter* bin);
// Reads NELEM element records (and their internal variables) of the unformatted export file
// into SET: appended to it, or over its elements when the import overwrites.
void IMPO18(Tarsk& t, ELE18_SET& set, const Solag18Import& ctx, veldran::RecordReader& r, int nelem);
// Reads an imported set named NAME after its opener: its header, then its elements, into a new
// set (NSETS grows by one) or over the existing one. Refused with a message: a set that exists
// (or, to overwrite, does not exist or has other counts), an unknown section, an unknown node.
void solag_import_set(Tarsk& t, const Solag18Import& ctx, veldran::RecordReader& r, const std::string& name,
                      int& nelem, int& nsets);

// Reads element lines until ENDELE into the set.
void ELMD18(Tarsk& t, ELE18_SET& set, int iwrit);

// The family dispatcher: runs TASK on every SOLAG set (a set-addressed task on the set named
// NAME only). Tasks it does not handle are ignored.
void ELEM18(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a);

}  // namespace tarsk
