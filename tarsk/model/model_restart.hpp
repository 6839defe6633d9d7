#pragma once
// Restart sections of the nodal data, the node sets and the registry of named objects.
// Writers stop the run through the disk-full stop on a failed write; readers stop with a
// message naming the file and record when the file is short or does not fit the counts.
namespace veldran {
class RecordWriter;
class RecordReader;
}  // namespace veldran

namespace tarsk {

struct Tarsk;
struct NODE_SET;

void DUMP_NPO(Tarsk& t, veldran::RecordWriter& w);
void REST_NPO(Tarsk& t, veldran::RecordReader& r);

void DUMP_NSDB(Tarsk& t, veldran::RecordWriter& w);
void REST_NSDB(Tarsk& t, veldran::RecordReader& r);
void DUMP_NS(Tarsk& t, veldran::RecordWriter& w, const NODE_SET& ns);
void REST_NS(Tarsk& t, veldran::RecordReader& r, NODE_SET& ns);
void SKIP_NS(Tarsk& t, veldran::RecordReader& r);
void SKIP_NSDB(Tarsk& t, veldran::RecordReader& r);

void DUMP_ESETS(Tarsk& t, veldran::RecordWriter& w);
void REST_ESETS(Tarsk& t, veldran::RecordReader& r);

}  // namespace tarsk
