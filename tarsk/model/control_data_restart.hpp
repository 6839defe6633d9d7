#pragma once
// The control-data section of the restart file.
namespace veldran {
class RecordWriter;
class RecordReader;
}  // namespace veldran

namespace tarsk {

struct C_INPUT;
struct CTRL_DB;

// Writes the seven records of the control data. A failed write stops the run (RUNEN2).
void DUMP_CTRL(C_INPUT& c, const CTRL_DB& d, veldran::RecordWriter& out);
// Reads them back; a damaged section stops the run with a message naming the record.
void REST_CTRL(C_INPUT& c, CTRL_DB& d, veldran::RecordReader& in);

}  // namespace tarsk
