/*
 * Builds history files record by record, so that tests can state times and values as plain lists.
 * Writer wraps the solver's RecordWriter and chains the fields of a record until end() closes it.
 * The public functions put their header records first and then the data; stress and item files
 * share write_outputs for that. Counts are taken from the lists, but the length of a data record
 * is not checked against them.
 */
#include "fixture_files.hpp"

#include <cstdint>
#include <fstream>

#include "veldran/record_file.hpp"

namespace history_fixture {

namespace {

// The solver's record writer, with the shorthand the layouts below use.
class Writer {
 public:
  // Opens the first record at once, and end() opens the next, so a record is open whenever a field
  // is put.
  explicit Writer(const std::string& path) : w_(path) { w_.begin(); }
  Writer& i4(std::int32_t v) {
    w_.put_int(v);
    return *this;
  }
  Writer& r8(double v) {
    w_.put_real(v);
    return *this;
  }
  Writer& text(const std::string& s, std::size_t n) {
    w_.put_text(s, n);
    return *this;
  }
  void end() {
    w_.end();
    w_.begin();
  }

 private:
  veldran::RecordWriter w_;
};

// Writes the time as a record of its own, then one record per item.
void write_outputs(Writer& w, const std::vector<ItemOutput>& outputs) {
  for (const ItemOutput& o : outputs) {
    w.r8(o.time).end();
    for (const auto& item : o.items) {
      for (double v : item) w.r8(v);
      w.end();
    }
  }
}

}  // namespace

void write_nodal(const std::string& path, char letter, const std::vector<int>& labels, int ncomp,
                 const std::vector<std::vector<double>>& records) {
  Writer w(path);
  // Letter 0 puts no byte at all, so the counts then start the record.
  if (letter) w.text(std::string(1, letter), 1);
  w.i4(static_cast<int>(labels.size())).i4(ncomp);
  for (int l : labels) w.i4(l);
  w.end();
  for (const auto& r : records) {
    for (double v : r) w.r8(v);
    w.end();
  }
}

void write_energy(const std::string& path, char letter, int nv,
                  const std::vector<std::vector<double>>& records) {
  Writer w(path);
  w.text(std::string(1, letter), 1).i4(nv).end();
  for (const auto& r : records) {
    for (double v : r) w.r8(v);
    w.end();
  }
}

void write_stress(const std::string& path, const std::vector<int>& points, int etype,
                  const std::string& set_name, const std::vector<std::string>& components,
                  const std::vector<ItemOutput>& outputs) {
  Writer w(path);
  w.i4(static_cast<int>(points.size())).i4(static_cast<int>(components.size()));
  for (int p : points) w.i4(p);
  w.end();
  // The set name takes 30 characters and a component name 5, whatever the length of the string
  // passed.
  w.i4(etype).text(set_name, 30);
  for (const auto& c : components) w.text(c, 5);
  w.end();
  write_outputs(w, outputs);
}

void write_items(const std::string& path, bool with_index, const std::vector<std::string>& names,
                 int ncomp, const std::vector<ItemOutput>& outputs) {
  Writer w(path);
  w.i4(static_cast<int>(names.size())).i4(ncomp).end();
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The stored index counts from 1, so the first name gets 1.
    if (with_index) w.i4(static_cast<int>(i + 1));
    w.text(names[i], 30).end();
  }
  write_outputs(w, outputs);
}

void append_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << bytes;
}

}  // namespace history_fixture
