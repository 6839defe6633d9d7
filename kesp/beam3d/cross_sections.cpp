// Reader of the cross-section file and its echo.
#include "beam3d/cross_sections.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "beam3d/beam_driver.hpp"
#include "beam3d/compb3d.hpp"
#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/problem_file.hpp"
#include "frame/store_layout.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

namespace {

// A refused item of the cross-section file: the message names the section and the item.
[[noreturn]] void stop_section_item(Kesp& k, int s, const std::string& item, double a, double b) {
  stop_b3d(k, "  >>>> ERROR EN EL FICHERO DE SECCIONES", "*** SECCION " + std::to_string(s) + ": " + item, a, b);
}

// A count of the file head: every section, cell and vertex takes a record of its own, so a
// count beyond the file's size is a damaged record and would size the arrays beyond reach.
void check_section_count(Kesp& k, const char* name, int count, std::uintmax_t bytes) {
  // The bound is deliberately coarse: in a file of 2000 bytes a count of 5000 is refused, while
  // 2000 still passes.
  if (count >= 0 && static_cast<std::uintmax_t>(count) <= bytes) return;
  stop_b3d(k, "  >>>> ERROR EN EL FICHERO DE SECCIONES",
           std::string("*** ") + name + " " + std::to_string(count) + " FUERA DE LO QUE EL FICHERO CABE", count, 0.0);
}

}  // namespace

// Reads the title and the five counts, sizes the geometry arrays, then takes one block per
// section: a header, its vertices and its cells. Accepted records are echoed to unit 11 as they
// are read, so the echo shows how far the reading got before a stop. NMATC must already be known,
// since cell materials are checked against it.
void secciv3d_(Kesp& k) {
  ENTEROS& e = k.ent;
  COMPB3D& c = *k.compb3d;
  const std::string file(veldran::trim_right(k.mat.CAP[7]));
  UnitRecords sec(k, 10, file);
  std::ostream& out = k.units.at(11).out();

  // Padding to 80 characters first guarantees that position 30 exists; substr would throw on a
  // title shorter than that. Columns 31 to 80 are kept.
  std::string title = veldran::pad_text(sec.read_fixed("the title of the cross-sections (record 1)"), 80).substr(30, 50);
  int masec = 0, matrap = 0, mavert = 0, nacad = 0, isecp = 0;
  sec.read("MASEC MATRAP MAVERT NACAD ISECP (record 2)", masec, matrap, mavert, nacad, isecp);
  std::error_code ec;
  std::uintmax_t bytes = std::filesystem::file_size(k.folder / file, ec);
  // If the size cannot be obtained, a limit of 0 refuses any positive count instead of letting it
  // size the arrays unchecked.
  if (ec) bytes = 0;
  check_section_count(k, "MASEC", masec < 0 ? 0 : masec, bytes);
  check_section_count(k, "MATRAP", matrap < 0 ? 0 : matrap, bytes);
  check_section_count(k, "MAVERT", mavert < 0 ? 0 : mavert, bytes);
  // These counts outlive the reading: otabr_b3d_ sizes the cell and section stores from MASEC and
  // MATRAP.
  c.MASEC = masec;
  e.MATRAP = matrap;
  e.MAVERT = mavert;
  c.NACAD = nacad;
  c.ISECP = isecp;
  veldran::write_edit(out,
                      "/, /, 15X, '---- INFORME SECCIONES ----', /, /, A80, /, 80('-'), /, /, /,"
                      " 'NUMERO DE SECCIONES DEL PROBLEMA : ......', I5, /",
                      title, masec);

  const std::int64_t ms = masec, mt = matrap, mv = mavert;
  // Extents are the file-wide maxima, so a section with fewer cells or vertices leaves its
  // remaining entries at zero. Loops over a section must stop at its own NTRAP and NVERT.
  allocate_or_stop(k, c.NTRAP, "NTRAP", {ms}, 0);
  allocate_or_stop(k, c.NVERT, "NVERT", {ms}, 0);
  allocate_or_stop(k, c.CDVER, "CDVER", {ms, mv, 2}, 0.0);
  allocate_or_stop(k, c.LVERT, "LVERT", {ms, mt, 4}, 0);
  allocate_or_stop(k, c.NTPMAT, "NTPMAT", {ms, mt}, 0);
  // From here on the arrays are only sized and zeroed; this routine computes no section
  // properties.
  allocate_or_stop(k, c.AREA, "AREA", {ms, mt}, 0.0);
  allocate_or_stop(k, c.YCG, "YCG", {ms, mt}, 0.0);
  allocate_or_stop(k, c.ZCG, "ZCG", {ms, mt}, 0.0);
  allocate_or_stop(k, c.CGY, "CGY", {ms}, 0.0);
  allocate_or_stop(k, c.CGZ, "CGZ", {ms}, 0.0);
  allocate_or_stop(k, c.SJOUW, "SJOUW", {ms, mt, 2}, 0.0);
  allocate_or_stop(k, c.BASEQ, "BASEQ", {ms, mt, 2}, 0.0);

  // Which sections, vertices and cells have been given: each exactly once.
  std::vector<char> section_seen(static_cast<std::size_t>(ms) + 1, 0);
  // One table serves vertices and then cells, hence the larger of the two maxima; the extra slot
  // lets numbers from 1 index it directly.
  std::vector<int> seen(static_cast<std::size_t>(std::max(mt, mv)) + 1, 0);
  // Blocks may come in any order. Since there are masec of them, each with a number in 1..masec
  // and none repeated, finishing the loop proves that no section is absent.
  for (int block = 1; block <= masec; ++block) {
    int s = 0, ntrap = 0, nvert = 0;
    sec.read("a section record: number, cells, vertices", s, ntrap, nvert);
    // The range test must come before the lookup below, which uses s as an index.
    if (s < 1 || s > masec) stop_section_item(k, s, "NUMERO FUERA DE 1.." + std::to_string(masec), s, masec);
    if (section_seen[static_cast<std::size_t>(s)] != 0) stop_section_item(k, s, "DADA DOS VECES", s, 0.0);
    section_seen[static_cast<std::size_t>(s)] = 1;
    // Zero cells are accepted. The upper limit protects the second extent of LVERT and NTPMAT,
    // which is MATRAP.
    if (ntrap < 0 || ntrap > matrap) {
      stop_section_item(k, s, "NTRAP " + std::to_string(ntrap) + " FUERA DE 0..MATRAP", ntrap, matrap);
    }
    if (nvert < 0 || nvert > mavert) {
      stop_section_item(k, s, "NVERT " + std::to_string(nvert) + " FUERA DE 0..MAVERT", nvert, mavert);
    }
    c.LSECC = s;
    c.NTRAP(s) = ntrap;
    c.NVERT(s) = nvert;
    veldran::write_edit(out,
                        "/, 'SECCION N\xBA : ', I5, 5X, 'N\xBA CUADRILATEROS : ', I5, 5X, 'N\xBA VERTICES : ', I5, /, /, /,"
                        " 10X, 'N\xBA VERTICE', 10X, 'COORD. Y', 10X, 'COORD. Z', /, 80('-'), /, /",
                        s, ntrap, nvert);
    // Vertex numbers restart in each section, so marks from the previous block would otherwise be
    // reported as duplicates.
    std::fill(seen.begin(), seen.end(), 0);
    for (int r = 1; r <= nvert; ++r) {
      int v = 0;
      double y = 0.0, z = 0.0;
      sec.read("a vertex record: number, Y, Z", v, y, z);
      if (v < 1 || v > nvert) stop_section_item(k, s, "VERTICE " + std::to_string(v) + " FUERA DE 1..NVERT", v, nvert);
      // The test sees the count before the increment: the first record of vertex 4 finds 0 and
      // leaves 1, a second one finds 1 and stops.
      if (seen[static_cast<std::size_t>(v)]++ != 0) stop_section_item(k, s, "VERTICE " + std::to_string(v) + " DADO DOS VECES", v, 0.0);
      c.CDVER(s, v, 1) = y;
      c.CDVER(s, v, 2) = z;
      veldran::write_edit(out, "10X, I5, 10X, F12.6, 10X, F12.6", v, y, z);
    }
    veldran::write_edit(out,
                        "/, /, 10X, 'N\xBA TRAPECIO', 5X, 'NODO. 1', 5X, 'NODO. 2', 5X, 'NODO. 3', 5X, 'NODO. 4', 5X,"
                        " 'MATERIAL,', /, 80('-'), /, /");
    std::fill(seen.begin(), seen.end(), 0);
    // The counter is the shared ITRAP, which holds the position of the record being read, not the
    // cell number j. After the loop it stands at ntrap + 1.
    for (c.ITRAP = 1; c.ITRAP <= ntrap; ++c.ITRAP) {
      int j = 0, corner[4] = {}, material = 0;
      sec.read("a cell record: number, four vertices, material", j, corner[0], corner[1], corner[2], corner[3], material);
      if (j < 1 || j > ntrap) stop_section_item(k, s, "CELDA " + std::to_string(j) + " FUERA DE 1..NTRAP", j, ntrap);
      if (seen[static_cast<std::size_t>(j)]++ != 0) stop_section_item(k, s, "CELDA " + std::to_string(j) + " DADA DOS VECES", j, 0.0);
      // Corners are checked against the vertices of this section, which were read just before;
      // that is why vertices precede cells in a block. Only the range is tested, so a vertex may
      // occur twice in one cell.
      for (int v : corner) {
        if (v < 1 || v > nvert) {
          stop_section_item(k, s, "CELDA " + std::to_string(j) + ": VERTICE " + std::to_string(v) + " FUERA DE 1..NVERT",
                            v, nvert);
        }
      }
      // A material above NMATC is reported on unit 2 and ends the run through runend_b3d_, whereas
      // one below 1 takes the section message further down.
      if (material > e.NMATC) {
        std::ostream& listing = k.units.at(2).out();
        veldran::write_list(listing, "----------> N\xBA DE MATERIAL ASIGNADO > NMATC");
        veldran::write_list(listing);
        veldran::write_list(listing, "----------> FALLO EN RUTINA:.......SECCIV3D");
        runend_b3d_(k, material, e.NMATC);
      }
      if (material < 1) {
        stop_section_item(k, s, "CELDA " + std::to_string(j) + ": MATERIAL " + std::to_string(material) + " MENOR QUE 1",
                          material, 1.0);
      }
      // Storage goes by the cell's own number, so records may arrive in any order: if the first
      // record describes cell 3, it fills LVERT(s, 3, 1..4).
      for (int q = 1; q <= 4; ++q) c.LVERT(s, j, q) = corner[q - 1];
      c.NTPMAT(s, j) = material;
      veldran::write_edit(out, "9X, I5, 9X, I5, 9X, I5, 9X, I5, 9X, I5, 5X, I5", j, corner[0], corner[1], corner[2],
                          corner[3], material);
    }
  }
}

}  // namespace kesp
