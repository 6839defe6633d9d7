#pragma once
// History requests of a strategy (the HISTORY_OUTPUT block), their renumbering after a
// change of mesh, the output section of the restart file, and the lists of dependent dofs
// that load each requested internal-force dof.
#include <array>
#include <span>

namespace veldran {
class RecordWriter;
class RecordReader;
}  // namespace veldran

namespace tarsk {

struct Tarsk;
struct OUTP_DB;
struct NPO_DB;
struct KinematicView;

// Reads the optional HISTORY_OUTPUT block of a strategy, echoes the lists and reads the
// accelerogram files when an accelerogram is active.
void HISTOR(Tarsk& t);

// After new node numbers were given: every request takes its old label OLDLAB(entry) to
// its new number; requests whose node is gone are dropped, order kept.
void UPDLON_OUTP(Tarsk& t);

// The output section of the restart file being written (unit 50) / read (unit 51).
void DUMP_OUTP(Tarsk& t);
void REST_OUTP(Tarsk& t);
// The same on the writer / reader of the restart file in hand.
void DUMP_OUTP(Tarsk& t, veldran::RecordWriter& w);
void REST_OUTP(Tarsk& t, veldran::RecordReader& r);
// The records themselves: TIMES the timing table (20 accumulated times, 20 start marks),
// CPUREF the process CPU time at the start of the run, SLAST the abscissa of the last history
// hit (with LASTPO it lets a resumed run take its output times as the uninterrupted run would).
void dump_outp_records(const OUTP_DB& o, double slast, std::span<const double, 40> times,
                       double cpuref, veldran::RecordWriter& w);
// Reads the records back; a record that does not match its counts throws RecordError.
// NPOIN bounds the node numbers of the lists.
void rest_outp_records(OUTP_DB& o, double& slast, std::span<double, 40> times, double& cpuref,
                       int npoin, veldran::RecordReader& r);

// Allocates HSTFRC (NDOFN x NRQINT) and, when the model has dependent dofs, lists for each
// requested node and dof whose code is an equation or a prescribed code every dependent
// dof whose dependency has that code as a master term.
void CMP_SLIST(OUTP_DB& o, const NPO_DB& npo, int ndofn, int npoin, const KinematicView& kin);

}  // namespace tarsk
