#pragma once
// The curves section of the restart file.
namespace veldran {
class RecordWriter;
class RecordReader;
}  // namespace veldran

namespace tarsk {

struct C_INPUT;
struct CURV_DB;

// Writes the counts, then the names and the packed parameters. A failed write stops the run.
void DUMP_CURV(C_INPUT& c, const CURV_DB& db, veldran::RecordWriter& out);
// Reads the packed form back, checks it and rebuilds the input list from it.
void REST_CURV(C_INPUT& c, CURV_DB& db, veldran::RecordReader& in);

}  // namespace tarsk
