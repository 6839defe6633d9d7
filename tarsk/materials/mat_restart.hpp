#pragma once
// The materials section of the restart file.
namespace veldran {
class RecordWriter;
class RecordReader;
}  // namespace veldran

namespace tarsk {

struct C_INPUT;
struct MAT_DBA;

// Writes every material (head, properties, curves with their names) and every section
// (head, properties, post-process descriptors). A failed write stops the run (RUNEN2).
void DUMP_MATE(C_INPUT& c, const MAT_DBA& db, veldran::RecordWriter& out);

// Reads the section back into an empty database and rebuilds both indexes. Counts and
// sizes are checked against the records before anything is allocated; a damaged section
// stops the run with a message naming the record.
void REST_MATE(C_INPUT& c, MAT_DBA& db, veldran::RecordReader& in);

}  // namespace tarsk
