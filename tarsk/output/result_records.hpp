#pragma once
// Record layouts of the mesh-and-results file ".f17" and of the nodal history files.
#include <span>
#include <string_view>

namespace veldran {
class RecordWriter;
}

namespace tarsk {

struct NPO_DB;

// Head of ".f17" up to the element-set blocks: dimensions, title, one record per node
// (label, reference and output coordinates), the material count and the forming-limit
// indices (all zero, no curves).
void write_post_head(veldran::RecordWriter& w, int ndime, int ndofn, int npoin, bool dynamic,
                     std::string_view title, const NPO_DB& npo, int nmats);

// End of the element-set list of ".f17".
void write_post_end(veldran::RecordWriter& w);

// Head of a nodal history file: the kind letter (omitted when kind is 0), the node count,
// the values per node and the node labels of the internal numbers in NODES(1..count).
void write_hist_head(veldran::RecordWriter& w, char kind, int count, int per_node,
                     std::span<const int> nodes, const NPO_DB& npo);

// One history record: the abscissa, then the values as one item.
void write_hist_step(veldran::RecordWriter& w, double s, std::span<const double> values);

}  // namespace tarsk
