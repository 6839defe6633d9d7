// The post-processor files of the beam family at set-up.
#include "beam3d/beam_post_files.hpp"

#include <cstdlib>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "beam3d/beam_driver.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "beam3d/local_axes.hpp"
#include "frame/kesp.hpp"
#include "frame/problem_file.hpp"
#include "frame/store_layout.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/list_directed.hpp"
#include "veldran/unit_table.hpp"

namespace kesp {

namespace {

// The section post files take units from here on, two per request, clear of the run's others.
constexpr int kSectionUnits = 1001;

// Writes three meshes into one file. The first carries all the coordinates and no elements; the
// two that follow carry elements only and refer to those same node numbers.
void write_beam_mesh(Kesp& k) {
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  std::ostream& msh = k.units.at(3).out();
  veldran::write_edit(msh,
                      "'MESH', 1X, 'TRESNODOS', 1X, 'dimension', 1X, I12, 1X, 'Elemtype', 1X, 'Linear', 1X, 'Nnode', "
                      "1X, I12",
                      3, 3);
  veldran::write_list(msh, "Coordinates");
  for (int n = 1; n <= e.NPOIN; ++n) {
    // F12.6, widened so that a blank always parts a coordinate from the field before it.
    const double x = m.COORD(n, 1), y = m.COORD(n, 2), z = m.COORD(n, 3);
    // The format is built anew for each node, because the field widths depend on its three values.
    veldran::write_edit(msh,
                        "I6, " + veldran::spaced_f(12, 6, x) + ", " + veldran::spaced_f(12, 6, y) + ", " +
                            veldran::spaced_f(12, 6, z),
                        n, x, y, z);
  }
  veldran::write_list(msh, "End Coordinates");
  veldran::write_list(msh, "Elements");
  veldran::write_list(msh, "End elements");
  // The 2-node and the 3-node elements, end nodes first, the middle node last.
  for (int nnode : {2, 3}) {
    // The element table is run through once for each size, so that every mesh holds elements of
    // one node count. Elements of another size appear in neither.
    veldran::write_list(msh, "MESH ", " dimension ", 3, " Elemtype ", "Linear", " Nnode ", nnode);
    veldran::write_list(msh, "Coordinates");
    veldran::write_list(msh, "End Coordinates");
    veldran::write_list(msh, "Elements");
    for (int el = 1; el <= e.NELEM; ++el) {
      base5o_b3d_(k, el);
      if (e.NNODE != nnode) continue;
      // Turns a working number of the node list, sign dropped, into the number under which the
      // coordinates were written above.
      auto node = [&](int a) { return m.LPNINV(std::abs(m.LNODS(a))); };
      if (nnode == 2) {
        veldran::write_edit(msh, "4I6", el, node(1), node(2), m.MATNO(1));
      } else {
        // The element list keeps the middle node second, while the mesh wants it last: nodes 7, 8,
        // 9 along the element are written 7, 9, 8.
        veldran::write_edit(msh, "5I6", el, node(1), node(3), node(2), m.MATNO(1));
      }
    }
    veldran::write_list(msh, "End elements");
  }
}

// Declares a named set of points. Results refer to the set by this name, so it must match the
// quoted names used by the results writers.
void write_point_set(std::ostream& res, const char* name, const char* nodes, int count) {
  veldran::write_list(res, "GaussPoints ", std::string("\"") + name + "\" ", "Elemtype ", "Linear");
  veldran::write_list(res, nodes);
  veldran::write_list(res, "Number of Gauss Points: ", count);
  veldran::write_list(res, "Natural Coordinates: Internal");
  veldran::write_list(res, "End GaussPoints");
  veldran::write_list(res);
}

// The local axes of the elements of `points` points as Euler angles of the reference triad.
void write_local_axes(Kesp& k, int points) {
  // Elements with another point count are passed over, so the caller runs this once for each
  // count. The block and set names follow from points: 2 takes the two-point set, any other value
  // the one-point set.
  ENTEROS& e = k.ent;
  std::ostream& res = k.units.at(4).out();
  const char* block = points == 2 ? "\"Local Axes Beam2G\"" : "\"Local Axes Beam1G\"";
  const char* set = points == 2 ? "\"GAUSS2SN\"" : "\"GAUSS1SN\"";
  veldran::write_edit(res, "'Result', 1X, A, 1X, '\"GENERAL\"', 1X, I1, 1X, 'LocalAxes', 1X, 'OnGaussPoints', 1X, A",
                      block, 1, set);
  veldran::write_list(res, "ComponentNames ", "\"Local Axes 1\" ", "\"Local Axes 2\" ", "\"Local Axes 3\" ");
  veldran::write_list(res, "Values");
  double rot[9], ang[3];
  for (int el = 1; el <= e.NELEM; ++el) {
    base5o_b3d_(k, el);
    if (e.NGAUX != points) continue;
    e.IELEM = el;
    for (int g = 1; g <= points; ++g) {
      geuler_(k, g, rot, ang, 0, 1);
      // Only the first point's line carries the element number; the lines of its further points
      // start with blanks in its place.
      if (g == 1) {
        veldran::write_edit(res, "I6, 1X, 3(1X, F12.8)", el, ang[0], ang[1], ang[2]);
      } else {
        veldran::write_edit(res, "6X, 3(1X, F12.8)", ang[0], ang[1], ang[2]);
      }
    }
  }
  veldran::write_list(res, "End Values");
  veldran::write_list(res);
}

// One request as read from the file. Requests are held here until all of them have passed the
// checks, and only then copied into COMPB3D. The read flag shows that a number has been taken.
struct SectionRequest {
  int element = 0, point = 0, material = 0;
  int varint[12] = {};
  int varten[6] = {};
  bool read = false;
};

// One digit of a file name: "*" when the number does not fit.
std::string one_digit(int n) { return n >= 0 && n <= 9 ? std::string(1, static_cast<char>('0' + n)) : "*"; }

// Does not return. The first number names the request in the message, with 0 standing for the
// count record that comes before them.
[[noreturn]] void stop_request(Kesp& k, int k_loop, const std::string& what, double a, double b) {
  stop_b3d(k, "  >>>> ERROR EN LAS PETICIONES DE POST PROCESO DE SECCIONES",
           "*** PETICION " + std::to_string(k_loop) + ": " + what, a, b);
}

// The section post requests that follow the cross-sections: read, report, check, then the
// files of each.
void section_requests(Kesp& k) {
  // Works in passes: read and check every request, build and compare every file name, then store
  // the requests and open the files. A bad request therefore stops the run before any section file
  // is replaced.
  ENTEROS& e = k.ent;
  MATRICES& m = k.mat;
  COMPB3D& c = *k.compb3d;
  const std::string file(veldran::trim_right(m.CAP[7]));
  UnitRecords sec(k, 10, file);
  std::ostream& rep = k.units.at(11).out();
  std::string title;
  sec.read("the title of the section post requests", title);
  // Cut to the 50 characters of the A50 field in the report.
  if (title.size() > 50) title.resize(50);
  const std::string count_record = sec.read_fixed("the number of section post requests (NSECC)");
  int nsecc = 0;
  // The count is taken from columns 1 to 6 of the record. An unreadable or negative number stops
  // the run; 0 is accepted and leaves every loop below empty.
  if (!fixed_integer_field(count_record, 1, 6, nsecc) || nsecc < 0) {
    stop_request(k, 0, "NSECC NO VALIDO: " + std::string(veldran::trim_right(count_record)), 0.0, 0.0);
  }
  c.NSECC = nsecc;
  veldran::write_edit(rep, "/, 80('-'), /, 10X, 'POST PROCESO SECCIONES : ', 2X, A50, /", veldran::pad_text(title, 50));
  allocate_or_stop(k, c.SECELE, "SECELE", {nsecc}, 0);
  allocate_or_stop(k, c.SECGAU, "SECGAU", {nsecc}, 0);
  allocate_or_stop(k, c.SECMAT, "SECMAT", {nsecc}, 0);
  allocate_or_stop(k, c.VARINT, "VARINT", {nsecc, 12}, 0);
  allocate_or_stop(k, c.VARTEN, "VARTEN", {nsecc, 6}, 0);
  std::vector<SectionRequest> req(static_cast<std::size_t>(nsecc));
  for (int kk = 1; kk <= nsecc; ++kk) {
    int q = 0;
    sec.read("the number of a section post request", q);
    // Requests may come in any order: q is the number a request gives itself, kk its place in the
    // file.
    if (q < 1 || q > nsecc) stop_request(k, kk, "NUMERO FUERA DE 1.." + std::to_string(nsecc), q, nsecc);
    SectionRequest& r = req[static_cast<std::size_t>(q - 1)];
    // With nsecc requests read, all numbers within 1..nsecc and none repeated, every entry of req
    // is filled when the loop ends.
    if (r.read) stop_request(k, kk, "NUMERO " + std::to_string(q) + " REPETIDO", q, nsecc);
    r.read = true;
    sec.read("the element, Gauss point and material of a section post request", r.element, r.point, r.material);
    std::span<int> vi(r.varint, 12), vt(r.varten, 6);
    sec.read("the twelve internal-variable codes of a section post request", vi);
    sec.read("the six stress codes of a section post request", vt);
    // Reported before the checks, so that a refused request can be seen in the report.
    veldran::write_edit(rep,
                        "10X, 'SECCION :', I6, /, 10X, 9('-'), /, 10X, 'ELEMETO........................:', I6, /, "
                        "10X, 'PTO GAUS.......................:', I6, /, 10X, 'MATERIAL.......................:', I6, /",
                        kk, r.element, r.point, r.material);
    veldran::write_edit(rep, "10X, 'CODIGO PARA VARIABLES INTERNAS..:', 10X, 12I2, /", vi);
    veldran::write_edit(rep, "10X, 'CODIGO PARA TENSIONES...........:', 10X, 6I2, /, /", vt);
    if (r.element < 1 || r.element > e.NELEM) {
      stop_request(k, kk, "ELEMENTO FUERA DE 1.." + std::to_string(e.NELEM), r.element, e.NELEM);
    }
    // The element must be unpacked first, since NGAUX in the next check is its own point count.
    base5o_b3d_(k, r.element);
    if (r.point < 1 || r.point > e.NGAUX) {
      stop_request(k, kk, "PUNTO DE GAUSS FUERA DE 1.." + std::to_string(e.NGAUX), r.point, e.NGAUX);
    }
    // Material 0 is valid; the results writer adds 1 to reach its record.
    if (r.material < 0 || r.material > e.NMATS) {
      stop_request(k, kk, "MATERIAL FUERA DE 0.." + std::to_string(e.NMATS), r.material, e.NMATS);
    }
  }
  // The file names, each pair once.
  std::string base(veldran::trim_right(m.CAP[1]));
  // Drops the last four characters, so "beam.dat" gives "beam"; a name of four characters or fewer
  // gives an empty base.
  base = base.size() > 4 ? base.substr(0, base.size() - 4) : "";
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (int q = 1; q <= nsecc; ++q) {
    const SectionRequest& r = req[static_cast<std::size_t>(q - 1)];
    // With base "beam", element 12, point 2 and material 0 the name is beam_E12_G2_M0.post, to
    // which .msh and .res are added later.
    names.push_back(base + "_E" + std::to_string(r.element) + "_G" + one_digit(r.point) + "_M" + one_digit(r.material) +
                    ".post");
    // Numbers above 9 all become "*", so materials 10 and 11 at the same point give the same name
    // and stop here too, rather than share one file.
    if (!seen.insert(names.back()).second) {
      stop_request(k, q, "FICHEROS " + names.back() + ".msh/.res YA PEDIDOS", r.element, r.point);
    }
  }
  c.SECMSH.assign(static_cast<std::size_t>(nsecc), 0);
  c.SECRES.assign(static_cast<std::size_t>(nsecc), 0);
  for (int q = 1; q <= nsecc; ++q) {
    const SectionRequest& r = req[static_cast<std::size_t>(q - 1)];
    c.SECELE(q) = r.element;
    c.SECGAU(q) = r.point;
    c.SECMAT(q) = r.material;
    for (int i = 1; i <= 12; ++i) c.VARINT(q, i) = r.varint[i - 1];
    for (int i = 1; i <= 6; ++i) c.VARTEN(q, i) = r.varten[i - 1];
    // The checking loop left another element in hand, so this one is unpacked again for its
    // section number.
    base5o_b3d_(k, r.element);
    const int s = m.MATNO(1);
    const std::size_t slot = static_cast<std::size_t>(q - 1);
    // Two units in a row for each request: the first takes 1001 and 1002, the third 1005 and 1006.
    // The numbers are kept, as the results writer finds its stream through SECRES.
    c.SECMSH[slot] = kSectionUnits + 2 * (q - 1);
    c.SECRES[slot] = kSectionUnits + 2 * (q - 1) + 1;
    std::ostream& msh = k.units.open(c.SECMSH[slot], k.folder / (names[slot] + ".msh"), veldran::FileForm::text,
                                     veldran::OpenMode::replace)
                            .out();
    veldran::write_list(msh, "MESH ", base, " dimension ", 2, " Elemtype ", "Quadrilateral ", "Nnode ", 4);
    veldran::write_list(msh, "Coordinates");
    // A section outside the table still gets its files, but with empty coordinate and element
    // lists; the results writer passes over the same requests.
    const bool known = s >= 1 && s <= c.MASEC;
    for (int v = 1; known && v <= c.NVERT(s); ++v) {
      veldran::write_edit(msh, "10X, I6, 10X, F12.6, 10X, F12.6, I2", v, c.CDVER(s, v, 1), c.CDVER(s, v, 2), 0);
    }
    veldran::write_list(msh, "End Coordinates");
    veldran::write_list(msh, "Elements");
    for (int j = 1; known && j <= c.NTRAP(s); ++j) {
      // One cell per line: its number, its four corner vertices and its material entry from
      // NTPMAT.
      veldran::write_edit(msh, "9X, I6, 4(9X, I6), 5X, I6", j, c.LVERT(s, j, 1), c.LVERT(s, j, 2), c.LVERT(s, j, 3),
                          c.LVERT(s, j, 4), c.NTPMAT(s, j));
    }
    veldran::write_list(msh, "End elements");
    std::ostream& res = k.units.open(c.SECRES[slot], k.folder / (names[slot] + ".res"), veldran::FileForm::text,
                                     veldran::OpenMode::replace)
                            .out();
    veldran::write_list(res, "Jux Post Results File 1.0");
    veldran::write_list(res, "GaussPoints ", "\"CUAD\" ", "Elemtype ", "Quadrilateral");
    veldran::write_list(res, "Number of Gauss Points: ", 1);
    veldran::write_list(res, "Natural Coordinates: Internal");
    veldran::write_list(res, "End GaussPoints");
  }
}

}  // namespace

// The order matters: both files are emptied before anything is written, and the point sets are
// declared before the local axes that name them. The section requests come last and write to units
// of their own.
void geopost_(Kesp& k) {
  ENTEROS& e = k.ent;
  // A new run's files: the results file is opened for appending.
  k.units.at(3).truncate(0);
  k.units.at(4).truncate(0);
  write_beam_mesh(k);
  std::ostream& res = k.units.at(4).out();
  veldran::write_list(res, "Jux Post Results File 1.0");
  veldran::write_list(res);
  write_point_set(res, "GAUSS1SN", "Nodes not Included", 1);
  write_point_set(res, "GAUSS2SN", "Nodes not Included", 2);
  write_point_set(res, "GAUSS11CN", "Nodes Included", 11);
  write_local_axes(k, 2);
  write_local_axes(k, 1);
  // Set once the mesh and the head of the results file are written, before the section requests,
  // which may still stop the run.
  e.post_files_written = true;
  if (k.compb3d->ISECP != 0) section_requests(k);
}

}  // namespace kesp
