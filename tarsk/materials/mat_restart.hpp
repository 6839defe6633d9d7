#pragma once
// The materials section of the restart file, and the material and section records that the
// export files share with it.
#include <memory>
#include <string_view>

namespace veldran {
class RecordWriter;
class RecordReader;
}  // namespace veldran

namespace tarsk {

struct C_INPUT;
struct MAT_DBA;
struct MAT_RECORD;
struct SECT_RECORD;

// Writes every material (head, properties, curves with their names) and every section
// (head, properties, post-process descriptors). A failed write stops the run (RUNEN2).
void DUMP_MATE(C_INPUT& c, const MAT_DBA& db, veldran::RecordWriter& out);

// Reads the section back into an empty database and rebuilds both indexes. Counts and
// sizes are checked against the records before anything is allocated; a damaged section
// stops the run with a message naming the record.
void REST_MATE(C_INPUT& c, MAT_DBA& db, veldran::RecordReader& in);

// One material (head, properties, curves; the curve names only with CURVE_NAMES) and one
// section (head, properties, post-process descriptors). Write failures throw RecordError.
void write_material_record(veldran::RecordWriter& w, const MAT_RECORD& m, bool curve_names);
void write_section_record(veldran::RecordWriter& w, const SECT_RECORD& s);
// Read them back, every size checked against its record; a bad record stops the run with a
// message that begins with ROUTINE and names the record and the file. The section's material
// is not linked.
std::unique_ptr<MAT_RECORD> read_material_record(C_INPUT& c, veldran::RecordReader& r, bool curve_names,
                                                 std::string_view routine);
std::unique_ptr<SECT_RECORD> read_section_record(C_INPUT& c, veldran::RecordReader& r, std::string_view routine);

}  // namespace tarsk
