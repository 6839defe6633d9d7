#pragma once
// Writers of small history files in the solver's record layouts, for tests and examples.
#include <string>
#include <vector>

namespace history_fixture {

// One output of a file with a time record and one record per item (stress sets, contact
// pairs, drawbeads, load sets).
struct ItemOutput {
  double time;
  std::vector<std::vector<double>> items;
};

// Header record and one record per step of a nodal file; letter 0 writes no kind letter.
void write_nodal(const std::string& path, char letter, const std::vector<int>& labels, int ncomp,
                 const std::vector<std::vector<double>>& records);
// Energy file: kind letter and value count, then the given records.
void write_energy(const std::string& path, char letter, int nv,
                  const std::vector<std::vector<double>>& records);
// Stress-set file: the two header records, then the outputs.
void write_stress(const std::string& path, const std::vector<int>& points, int etype,
                  const std::string& set_name, const std::vector<std::string>& components,
                  const std::vector<ItemOutput>& outputs);
// Item file: count and component count, one name record per item (with its 1-based index
// before the name when with_index), then the outputs.
void write_items(const std::string& path, bool with_index, const std::vector<std::string>& names,
                 int ncomp, const std::vector<ItemOutput>& outputs);
// Appends raw bytes (a record cut short, as a file still being written ends).
void append_bytes(const std::string& path, const std::string& bytes);

}  // namespace history_fixture
