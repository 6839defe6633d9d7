/*
 * Turns flat calls with by-address arguments into lines and records on the writers held by the
 * process-wide context. An open call makes a writer, installs it in its role and writes the
 * header; a close call takes it out again and redirects the mesh calls to the file that remains.
 * The begin functions compose header lines from the caller's text fields, the write functions pass
 * single records on, and the end functions close a block. Blocks have to be written in begin,
 * write, end order, because the writer carries the node count and the last id between calls.
 */
#include "postwriter/pfw.hpp"

#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "number_text.hpp"
#include "postwriter/pfw_context.hpp"

namespace veldran {

// The instance is built on the first call and the same one is returned ever after. It has no lock,
// so calls have to come from one thread at a time.
PfwContext& pfw_context() {
  static PfwContext context;
  return context;
}

namespace {

using Text = std::optional<std::string_view>;

// Longest header line written; longer lines are cut.
constexpr std::size_t kMaxLine = 8191;

// A caller's fixed-length text field: absent when it begins with four zero bytes, ended by
// a zero byte within the field, otherwise without its trailing blanks.
Text field_text(const char* p, int32_t len) {
  if (p == nullptr) return std::nullopt;
  // A negative length would turn into a huge size in the cast below, so it counts as an empty
  // field.
  if (len < 0) len = 0;
  const std::string_view field(p, static_cast<std::size_t>(len));
  // This test has to come before the search for a single zero byte, which would report such a
  // field as empty instead of absent. A field of only three zero bytes fails the size test and is
  // a present, empty text.
  if (field.size() >= 4 && field[0] == '\0' && field[1] == '\0' && field[2] == '\0' &&
      field[3] == '\0') {
    return std::nullopt;
  }
  const std::size_t zero = field.find('\0');
  if (zero != std::string_view::npos) return field.substr(0, zero);
  // "disp    " with length 8 gives "disp"; a field of blanks alone has no last character and gives
  // an empty text that still counts as present. The view points into the caller's memory and is
  // valid only as long as that is.
  const std::size_t last = field.find_last_not_of(' ');
  return last == std::string_view::npos ? field.substr(0, 0) : field.substr(0, last + 1);
}

// Treats absent and empty alike. Where the two differ, as for the range table in begin_result,
// has_value() is tested instead.
bool present_nonempty(const Text& t) { return t.has_value() && !t->empty(); }

// Appends the name between double quotes, its own double quotes turned into single quotes.
// An absent name is written as an empty one.
void append_quoted(std::string& line, const Text& name) {
  // A name such as 3" pipe is written as "3' pipe", so a quote inside the name cannot end the
  // quoted item early.
  line += '"';
  if (name) {
    for (char ch : *name) line += (ch == '"') ? '\'' : ch;
  }
  line += '"';
}

std::string_view element_type_word(int32_t code) {
  static constexpr std::array<std::string_view, 8> words = {
      "", "Point", "Linear", "Triangle", "Quadrilateral", "Tetrahedra", "Hexahedra", "Prism"};
  // Codes outside the table write the empty word, like code 0.
  if (code < 0 || code >= static_cast<int32_t>(words.size())) return "";
  return words[static_cast<std::size_t>(code)];
}

// Cuts the caller's string in place. The cut comes before writeLine, so what the writer adds to
// end the line is not lost.
int32_t write_capped(PostWriter& w, std::string& line) {
  if (line.size() > kMaxLine) line.resize(kMaxLine);
  return w.writeLine(line);
}

int32_t close_role(PfwContext& c, std::unique_ptr<PostWriter>& role,
                   std::unique_ptr<PostWriter>& other) {
  if (!role) return 1;
  // The explicit close is needed for its status: the destructor run by reset() closes an open
  // stream too, but has no way to report the result.
  c.lastCloseStatus = role->close();
  role.reset();
  const int32_t status = c.lastCloseStatus;
  c.lastCloseStatus = 0;
  // Set whichever role was closed, so the pointer never keeps the address of the writer just
  // deleted. It becomes null when the other role has no file.
  c.meshTarget = other.get();
  return status;
}

int32_t open_role(PfwRole role, const char* name, int32_t name_len, const int32_t* kind) {
  PfwContext& c = pfw_context();
  const auto& slot = role == PfwRole::mesh ? c.meshFile : c.resultsFile;
  // An occupied role is reported before the kind is looked at, so an unknown kind gives 1 rather
  // than 2 while the file is open.
  if (slot) return 1;
  std::unique_ptr<PostWriter> writer = createPostWriter(*kind);
  if (!writer) return 2;
  const Text text = field_text(name, name_len);
  // The field is not zero-terminated, so the name is copied into a string before it goes to the
  // writer.
  return pfw_install_writer(c, role, std::move(writer), std::string(text.value_or("")));
}

// Component names kept up to the first absent or empty one.
template <std::size_t N>
int32_t begin_result(std::string_view kind_word, const char* name, int32_t name_len,
                     const char* analysis, int32_t analysis_len, const double* step,
                     const int32_t* location, const char* gauss_set, int32_t gauss_set_len,
                     const char* range_table, int32_t range_table_len,
                     const std::array<Text, N>& components) {
  // Writes up to three lines and then begins the Values block: the Result line, the range table
  // reference and the component names. The first line that fails ends the call, and valuesBegun is
  // then left as it was.
  PfwContext& c = pfw_context();
  if (!c.resultsFile) return 1;
  PostWriter& w = *c.resultsFile;

  std::string line = "Result ";
  append_quoted(line, field_text(name, name_len));
  line += ' ';
  append_quoted(line, field_text(analysis, analysis_len));
  line += ' ';
  // The step has six significant digits: 0.1 is written as 0.1 and 1234567 as 1.23457e+06.
  post_text::append_g(line, *step);
  line += ' ';
  line += kind_word;
  // Location 0 gives OnNodes, 1 gives OnGaussPoints followed by the quoted set name, and any other
  // code, such as 2, gives OnGaussPoints with no name.
  line += *location == 0 ? " OnNodes" : " OnGaussPoints";
  if (*location == 1) {
    line += ' ';
    append_quoted(line, field_text(gauss_set, gauss_set_len));
  }
  if (write_capped(w, line) != 0) return 1;

  const Text table = field_text(range_table, range_table_len);
  // Only an absent field leaves the line out; a blank one is present and writes an empty quoted
  // name.
  if (table) {
    line = "ResultRangesTable ";
    append_quoted(line, table);
    if (write_capped(w, line) != 0) return 1;
  }

  line = "ComponentNames";
  std::size_t kept = 0;
  for (const Text& component : components) {
    // Stops at the first gap instead of skipping it, so the names keep their positions: with "ux",
    // "uy", an empty field and "um", only the first two are written.
    if (!present_nonempty(component)) break;
    line += ' ';
    append_quoted(line, component);
    ++kept;
  }
  // With no name kept the whole line is left out, not written without names.
  if (kept > 0 && write_capped(w, line) != 0) return 1;

  // Tells write_record that the block is begun, so that it does not begin a second one.
  c.valuesBegun = true;
  return w.beginValues();
}

// The common path of scalar, vector and matrix records. If no Values block has been begun yet, it
// begins one first.
int32_t write_record(int32_t id, int32_t n, const double* values) {
  PfwContext& c = pfw_context();
  if (!c.resultsFile) return 1;
  int32_t begun = 0;
  if (!c.valuesBegun) {
    begun = c.resultsFile->beginValues();
    // A failed begin leaves the flag unset, so the next record tries again. The current record is
    // still written, and the failure of the begin is returned if the record itself succeeds.
    if (begun == 0) c.valuesBegun = true;
  }
  const int32_t written = c.resultsFile->writeValues(id, n, values);
  return written != 0 ? written : begun;
}

}  // namespace

int32_t pfw_install_writer(PfwContext& c, PfwRole role, std::unique_ptr<PostWriter> writer,
                           const std::string& name) {
  const bool mesh = role == PfwRole::mesh;
  std::unique_ptr<PostWriter>& slot = mesh ? c.meshFile : c.resultsFile;
  std::unique_ptr<PostWriter>& other = mesh ? c.resultsFile : c.meshFile;
  // open_role makes the same test, but this function can also be called directly with a writer,
  // and the assignment below would delete one already in the slot.
  if (slot) return 1;
  if (!writer) return 2;
  slot = std::move(writer);
  // Only a mesh file takes over the mesh calls at once. A results file opened on its own receives
  // them when pfw_begin_mesh selects it.
  if (mesh) c.meshTarget = slot.get();
  if (slot->open(name) != 0) {
    // Nothing stays behind: a later open of this role starts afresh.
    slot.reset();
    // The target still points to the writer just deleted, so it goes back to the results file, or
    // to null when there is none.
    if (mesh) c.meshTarget = other.get();
    return 4;
  }
  if (slot->writeHeader() != 0) {
    // close_role also redirects the mesh target. Its close status is dropped, because the caller
    // gets code 5 for the header.
    close_role(c, slot, other);
    return 5;
  }
  return 0;
}

}  // namespace veldran

using veldran::pfw_context;
using veldran::PfwContext;
using veldran::PfwRole;

extern "C" {

int32_t pfw_open_mesh_file(const char* name, int32_t name_len, const int32_t* kind) {
  return veldran::open_role(PfwRole::mesh, name, name_len, kind);
}

int32_t pfw_open_results_file(const char* name, int32_t name_len, const int32_t* kind) {
  return veldran::open_role(PfwRole::results, name, name_len, kind);
}

int32_t pfw_close_mesh_file() {
  PfwContext& c = pfw_context();
  return veldran::close_role(c, c.meshFile, c.resultsFile);
}

int32_t pfw_close_results_file() {
  PfwContext& c = pfw_context();
  return veldran::close_role(c, c.resultsFile, c.meshFile);
}

int32_t pfw_begin_mesh(const char* name, int32_t name_len, const int32_t* dimension,
                       const int32_t* element_type, const int32_t* nnode) {
  PfwContext& c = pfw_context();
  // Selects the target anew for each mesh, which is how a results file without a mesh file beside
  // it comes to receive mesh data.
  c.meshTarget = c.meshFile ? c.meshFile.get() : c.resultsFile.get();
  if (!c.meshTarget) return 1;
  std::string line = "MESH ";
  veldran::append_quoted(line, veldran::field_text(name, name_len));
  line += " dimension ";
  veldran::post_text::append_d(line, *dimension);
  line += " ElemType ";
  line += veldran::element_type_word(*element_type);
  line += " Nnode ";
  veldran::post_text::append_d(line, *nnode);
  const int32_t rc = veldran::write_capped(*c.meshTarget, line);
  // Kept per writer and only after the header is written, so a failed header leaves the former
  // count in force. pfw_write_element relies on it for the size of its records.
  if (rc == 0) c.meshTarget->nnode = *nnode;
  return rc;
}

int32_t pfw_begin_coordinates() {
  PfwContext& c = pfw_context();
  return c.meshTarget ? c.meshTarget->beginCoordinates() : 1;
}

int32_t pfw_write_coordinates(const int32_t* id, const double* x, const double* y,
                              const double* z) {
  PfwContext& c = pfw_context();
  if (!c.meshTarget) return 1;
  // Three reals for every mesh, whatever its dimension, so z has to point to a value in a
  // two-dimensional mesh too.
  return c.meshTarget->writeValues(*id, {*x, *y, *z});
}

int32_t pfw_end_coordinates() {
  PfwContext& c = pfw_context();
  if (!c.meshTarget) return 1;
  const int32_t rc = c.meshTarget->writeLine("End Coordinates");
  // Reset even when the line failed. Values blocks use the same lastId when both go to one file,
  // so a block that starts with the last node written here would otherwise lose its first id.
  c.meshTarget->lastId = -1;
  return rc;
}

int32_t pfw_begin_elements() {
  PfwContext& c = pfw_context();
  return c.meshTarget ? c.meshTarget->beginElements() : 1;
}

int32_t pfw_write_element(const int32_t* id, const int32_t* nodes) {
  PfwContext& c = pfw_context();
  if (!c.meshTarget) return 1;
  // Reads nnode + 1 integers from the caller: after a mesh header with nnode 4, nodes has to hold
  // four node ids and the material number.
  return c.meshTarget->writeElement(*id, c.meshTarget->nnode + 1, nodes);
}

int32_t pfw_end_elements() {
  PfwContext& c = pfw_context();
  return c.meshTarget ? c.meshTarget->writeLine("End Elements") : 1;
}

int32_t pfw_begin_gauss_points(const char* name, int32_t name_len, const int32_t* element_type,
                               const char* mesh_name, int32_t mesh_name_len,
                               const int32_t* npoints, const int32_t* nodes_included,
                               const int32_t* internal) {
  PfwContext& c = pfw_context();
  if (!c.resultsFile) return 1;
  veldran::PostWriter& w = *c.resultsFile;
  std::string line = "GaussPoints ";
  veldran::append_quoted(line, veldran::field_text(name, name_len));
  line += " ElemType ";
  line += veldran::element_type_word(*element_type);
  const veldran::Text mesh = veldran::field_text(mesh_name, mesh_name_len);
  // The mesh name is optional: an absent or blank field leaves it out together with its separating
  // blank.
  if (veldran::present_nonempty(mesh)) {
    line += ' ';
    veldran::append_quoted(line, mesh);
  }
  if (veldran::write_capped(w, line) != 0) return 1;
  line = "Number Of Gauss Points: ";
  veldran::post_text::append_d(line, *npoints);
  if (w.writeLine(line) != 0) return 1;
  // Only code 2, Linear, has the line that tells whether the end nodes are among the points; for
  // other types nodes_included is not read.
  if (*element_type == 2 &&
      w.writeLine(*nodes_included != 0 ? "  Nodes included" : "  Nodes not included") != 0) {
    return 1;
  }
  if (w.writeLine(*internal != 0 ? "Natural Coordinates: Internal"
                                 : "Natural Coordinates: Given") != 0) {
    return 1;
  }
  return 0;
}

int32_t pfw_write_gauss_point(const double* x, const double* y, const double* z) {
  PfwContext& c = pfw_context();
  // Goes through writeTriple, which takes no id, unlike the coordinates of a node.
  return c.resultsFile ? c.resultsFile->writeTriple(*x, *y, *z) : 1;
}

int32_t pfw_end_gauss_points() {
  PfwContext& c = pfw_context();
  return c.resultsFile ? c.resultsFile->writeLine("End GaussPoints") : 1;
}

int32_t pfw_begin_range_table(const char* name, int32_t name_len) {
  PfwContext& c = pfw_context();
  if (!c.resultsFile) return 1;
  std::string line = "ResultRangesTable ";
  veldran::append_quoted(line, veldran::field_text(name, name_len));
  return veldran::write_capped(*c.resultsFile, line);
}

int32_t pfw_write_range(const double* lower, const double* upper, const char* name,
                        int32_t name_len) {
  PfwContext& c = pfw_context();
  if (!c.resultsFile) return 1;
  // Limits 0 and 2.5 with the name low give the line: 0 - 2.5 : "low", with one blank in front.
  std::string line = " ";
  veldran::post_text::append_g(line, *lower);
  line += " - ";
  veldran::post_text::append_g(line, *upper);
  line += " : ";
  veldran::append_quoted(line, veldran::field_text(name, name_len));
  return veldran::write_capped(*c.resultsFile, line);
}

int32_t pfw_end_range_table() {
  PfwContext& c = pfw_context();
  return c.resultsFile ? c.resultsFile->writeLine("End ResultRangesTable") : 1;
}

int32_t pfw_begin_scalar_result(const char* name, int32_t name_len, const char* analysis,
                                int32_t analysis_len, const double* step,
                                const int32_t* location, const char* gauss_set,
                                int32_t gauss_set_len, const char* range_table,
                                int32_t range_table_len, const char* component,
                                int32_t component_len) {
  // An array of one name lets the scalar case share begin_result with the vector and matrix cases;
  // a blank name leaves out the ComponentNames line.
  const std::array<veldran::Text, 1> names = {veldran::field_text(component, component_len)};
  return veldran::begin_result("Scalar", name, name_len, analysis, analysis_len, step, location,
                               gauss_set, gauss_set_len, range_table, range_table_len, names);
}

int32_t pfw_begin_vector_result(const char* name, int32_t name_len, const char* analysis,
                                int32_t analysis_len, const double* step,
                                const int32_t* location, const char* gauss_set,
                                int32_t gauss_set_len, const char* range_table,
                                int32_t range_table_len, const char* c1, int32_t c1_len,
                                const char* c2, int32_t c2_len, const char* c3, int32_t c3_len,
                                const char* c4, int32_t c4_len) {
  using veldran::field_text;
  // The views stay valid through the call below because they refer to the caller's fields, not to
  // copies.
  const std::array<veldran::Text, 4> names = {field_text(c1, c1_len), field_text(c2, c2_len),
                                              field_text(c3, c3_len), field_text(c4, c4_len)};
  return veldran::begin_result("Vector", name, name_len, analysis, analysis_len, step, location,
                               gauss_set, gauss_set_len, range_table, range_table_len, names);
}

int32_t pfw_begin_matrix_result(const char* name, int32_t name_len, const char* analysis,
                                int32_t analysis_len, const double* step,
                                const int32_t* location, const char* gauss_set,
                                int32_t gauss_set_len, const char* range_table,
                                int32_t range_table_len, const char* c1, int32_t c1_len,
                                const char* c2, int32_t c2_len, const char* c3, int32_t c3_len,
                                const char* c4, int32_t c4_len, const char* c5, int32_t c5_len,
                                const char* c6, int32_t c6_len) {
  using veldran::field_text;
  const std::array<veldran::Text, 6> names = {field_text(c1, c1_len), field_text(c2, c2_len),
                                              field_text(c3, c3_len), field_text(c4, c4_len),
                                              field_text(c5, c5_len), field_text(c6, c6_len)};
  return veldran::begin_result("Matrix", name, name_len, analysis, analysis_len, step, location,
                               gauss_set, gauss_set_len, range_table, range_table_len, names);
}

int32_t pfw_write_scalar(const int32_t* id, const double* value) {
  // A single value needs no array: its address serves as an array of length 1.
  return veldran::write_record(*id, 1, value);
}

int32_t pfw_write_vector(const int32_t* id, const double* x, const double* y, const double* z) {
  PfwContext& c = pfw_context();
  if (!c.resultsFile) return 1;
  // Asked of the writer because the record length depends on the back end. The values 3, 4, 0 go
  // out as 3, 4, 0, 5 in the binary file and as 3, 4, 0 in the text files. The modulus is computed
  // in double and rounded to float32 only when stored.
  if (c.resultsFile->vectorsCarryModulus() != 0) {
    const double values[4] = {*x, *y, *z, std::sqrt(*x * *x + *y * *y + *z * *z)};
    return veldran::write_record(*id, 4, values);
  }
  const double values[3] = {*x, *y, *z};
  return veldran::write_record(*id, 3, values);
}

int32_t pfw_write_matrix(const int32_t* id, const double* xx, const double* yy, const double* zz,
                         const double* xy, const double* yz, const double* xz) {
  // The order of this array is the order in the file, shear terms as xy, yz, xz.
  const double values[6] = {*xx, *yy, *zz, *xy, *yz, *xz};
  return veldran::write_record(*id, 6, values);
}

int32_t pfw_end_result() {
  PfwContext& c = pfw_context();
  if (!c.resultsFile) return 1;
  const int32_t rc = c.resultsFile->endValues();
  // Done even if endValues failed: the next block has to start with an explicit id. If this block
  // ended with id 8 and the next began with 8, that id would otherwise be left out.
  c.resultsFile->lastId = -1;
  return rc;
}

}  // extern "C"
