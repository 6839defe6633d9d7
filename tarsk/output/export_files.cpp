// The export block of a strategy and the export files written at its end: the set's nodes,
// on request its sections and materials, fixities, displacements and internal variables, in
// the unformatted form read back by an import or in the data-file language.
#include "output/export_files.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <cstdio>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/file_manager.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "materials/fixed_format.hpp"
#include "materials/mat_restart.hpp"
#include "numerics/angeul.hpp"
#include "run/dispatch.hpp"
#include "run/export_db.hpp"
#include "run/family_frame.hpp"
#include "run/geometry_reader.hpp"
#include "run/named_objects.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"
#include "veldran/unit_table.hpp"

namespace tarsk {

namespace {

// The width that DataLine::field keeps each line within, continuation mark included.
constexpr std::size_t kLineMax = 88;
constexpr double kDegree = 0.0174532925199433;

// An export file name is a plain name in the run's folder, used once in the strategy and not
// the data file's.
void check_file_name(Tarsk& t, const std::string& file, const std::vector<EXPORT_REQ>& earlier) {
  C_INPUT& c = t.c_input;
  if (file.find_first_of("/\\") != std::string::npos || file == "." || file == "..")
    RUNEND(c, "EXPORT: export file " + file + " must be a plain name in the run's folder");
  for (const EXPORT_REQ& q : earlier)
    if (q.FILNAM == file) RUNEND(c, "EXPORT: export file " + file + " is named by two requests");
  // FILE has no folder part after the first check, so the data file's path is cut to its last
  // component before comparing: "run/job.dat" is compared as "job.dat".
  auto base = [](const std::string& path) {
    const std::size_t p = path.find_last_of("/\\");
    return p == std::string::npos ? path : path.substr(p + 1);
  };
  for (const std::string& data : {c.DATA_FILE_NAME, c.WORK_COPY_NAME})
    if (!data.empty() && base(rtrim_copy(data)) == file)
      RUNEND(c, "EXPORT: export file " + file + " would overwrite the data file");
}

// Angles of the current nodal system of node N (radians): zeros without a nodal system.
std::array<double, 3> system_angles(const Tarsk& t, int n) {
  std::array<double, 3> a{};
  const NPO_DB& npo = t.npo;
  if (!npo.ROTFLG.allocated() || !npo.ROTFLG(n)) return a;
  // With NEULR 1 the stored value is already the angle. Otherwise NODSYS(1, n) starts the nodal
  // matrix, which ANGEUL turns into three angles; its last argument is true here for radians,
  // while write_data_form passes false for degrees.
  if (t.ctrl.NEULR == 1) {
    a[0] = npo.NODSYS(1, n);
  } else {
    double ang[3];
    ANGEUL(&npo.NODSYS(1, n), ang, true);
    a = {ang[0], ang[1], ang[2]};
  }
  return a;
}

// Fixity codes of node N; true when the node is fixed.
bool fixity_codes(const Tarsk& t, int n, int m, std::array<int, 8>& codes) {
  const NPO_DB& npo = t.npo;
  const int ndofn = t.ctrl.NDOFN;
  bool fixed = false;
  // Callers reuse one array for all nodes, so the codes of the previous node must be cleared.
  codes.fill(0);
  for (int j = 1; j <= ndofn; ++j)
    if (npo.DOFCOD(j, n) < 1) {
      codes[static_cast<std::size_t>(j - 1)] = 1;
      fixed = true;
    }
  // M is one more than NDOFN when the model has rotation-free elements. The extra code then takes
  // the last of the M places, and M must not pass the eight places of the array.
  if (m > ndofn) {
    // A node beyond the end of RFSFIX, or a table that is empty, counts as having no extra fixity.
    const int extra = npo.RFSFIX.size() >= static_cast<std::size_t>(n) ? npo.RFSFIX(n) : 0;
    codes[static_cast<std::size_t>(m - 1)] = extra;
    if (extra > 0) fixed = true;
  }
  return fixed;
}

// Sends the named task TASK for the request's set with the slots of A; a set that no family
// answered stops the run.
void send_named_task(Tarsk& t, std::string_view task, const EXPORT_REQ& q, ElemntArgs a) {
  // A is a copy, so the caller's slots stay as they were. The address of this local flag goes into
  // it and is valid only during the ELEMNT call.
  bool found = false;
  a.name = q.SETNAM;
  a.found = &found;
  ELEMNT(t, task, a);
  if (!found) RUNEND(t.c_input, "EXPORT: the family of set " + q.SETNAM + " did not answer " + std::string(task));
}

void send_export_task(Tarsk& t, const EXPORT_REQ& q, const ExportTask& x) {
  ElemntArgs a;
  a.exp = &x;
  send_named_task(t, "EXPORT", q, a);
}

// The sections the set's elements use and their materials, in database order.
void marked_sections(Tarsk& t, const EXPORT_REQ& q, std::vector<const MAT_RECORD*>& mats,
                     std::vector<const SECT_RECORD*>& secs) {
  C_INPUT& c = t.c_input;
  const MAT_DBA& db = t.mat;
  // Room for every section of the database, so no set overruns the list.
  std::vector<int> list(std::max<std::size_t>(100, db.sects.size()), -1);
  ElemntArgs a;
  a.sections = &list;
  send_named_task(t, "SECDAT", q, a);
  // Marks instead of direct appends give each section and material once, however many entries name
  // it, and keep database order in the two passes at the end.
  std::vector<char> sec_mark(db.sects.size(), 0), mat_mark(db.mats.size(), 0);
  for (const int pos : list) {
    // The list was filled with -1, so the first negative entry is the end of what the family
    // wrote. Positions count from 1; zero or a position past the database is skipped.
    if (pos < 0) break;
    if (pos < 1 || static_cast<std::size_t>(pos) > db.sects.size()) continue;
    sec_mark[static_cast<std::size_t>(pos - 1)] = 1;
    const SECT_RECORD& s = db.section_at(pos);
    // Sections refer to materials by number, not by position, so the material has to be searched
    // for. A missing one stops the run before its section is written.
    std::size_t k = 0;
    while (k < db.mats.size() && db.mats[k]->MATNO != s.MATNO) ++k;
    if (k == db.mats.size())
      RUNEND(c, "EXPORT: material " + std::to_string(s.MATNO) + " of section " + std::to_string(s.SECNO) +
                    " of set " + q.SETNAM + " is not in the model");
    mat_mark[k] = 1;
  }
  for (std::size_t k = 0; k < db.mats.size(); ++k)
    if (mat_mark[k]) mats.push_back(db.mats[k].get());
  for (std::size_t k = 0; k < db.sects.size(); ++k)
    if (sec_mark[k]) secs.push_back(db.sects[k].get());
}

// The order of the records is the file's format: set name, switches, sizes, nodes, optional
// materials and sections, labels, the family's own records, then optional fixities. A change here
// needs the same change in whatever reads the file.
void write_unformatted(Tarsk& t, const EXPORT_REQ& q, const std::vector<int>& nodes, veldran::RecordWriter& w) {
  const CTRL_DB& ctrl = t.ctrl;
  const NPO_DB& npo = t.npo;
  // NEULR 9 is exported as three angles per node; any other value is itself the count, so 1 gives
  // one angle and 0 gives none.
  const int ndime = ctrl.NDIME, neulr = ctrl.NEULR, nang = neulr == 9 ? 3 : neulr;
  // The switch affects the written coordinates only. Displacements are the current minus the
  // reference coordinates in either case.
  const FArray<double>& coor = q.REFGEO ? npo.COORIN : npo.COORCU;
  const int nnod = static_cast<int>(nodes.size());
  w.begin().put_text(q.SETNAM, 30).end();
  // The switches come ahead of the data because they tell a reader which optional records follow.
  w.begin().put_logical(q.REFGEO).put_logical(q.MATERI).put_logical(q.BOUNDA).put_logical(q.DISPLA)
      .put_logical(q.INTERN).end();
  w.begin().put_int(nnod).put_int(ndime).put_int(neulr).end();
  for (const int n : nodes) {
    // The record stays open here so that the Euler angles and the nodal system angles join the
    // label and coordinates; the end() after the angle block closes it.
    w.begin().put_int(npo.LABEL(n)).put_reals(std::span<const double>(&coor(1, n), static_cast<std::size_t>(ndime)));
    if (neulr > 0) {
      w.put_reals(std::span<const double>(&npo.EULANG(1, n), static_cast<std::size_t>(nang)));
      const std::array<double, 3> a = system_angles(t, n);
      w.put_reals(std::span<const double>(a.data(), static_cast<std::size_t>(nang)));
    }
    w.end();
    // The displacements form a separate record right after the node's own, so node and
    // displacement records alternate when DISPLA is set.
    if (q.DISPLA) {
      w.begin();
      for (int i = 1; i <= ndime; ++i) w.put_real(npo.COORCU(i, n) - npo.COORIN(i, n));
      w.end();
    }
  }
  if (q.MATERI) {
    std::vector<const MAT_RECORD*> mats;
    std::vector<const SECT_RECORD*> secs;
    marked_sections(t, q, mats, secs);
    w.begin().put_int(static_cast<int>(mats.size())).put_int(static_cast<int>(secs.size())).end();
    for (const MAT_RECORD* m : mats) write_material_record(w, *m, false);
    for (const SECT_RECORD* s : secs) write_section_record(w, *s);
  }
  std::vector<int> labels(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) labels[i] = npo.LABEL(nodes[i]);
  w.begin().put_int(nnod).end();
  w.begin().put_ints(labels).end();
  // One call covers the elements and, with a first slot of 1, their internal variables. The data
  // form instead sends the task twice, because its text puts the two in different blocks.
  send_export_task(t, q, ExportTask{q.INTERN ? 1 : 0, false, nullptr, &w});
  if (!q.BOUNDA) return;
  const int m = ctrl.NDOFN + (t.esets.ROTATION_FREE ? 1 : 0);
  // The fixed nodes are gathered first: their count heads their records.
  std::vector<int> fixed;
  std::vector<std::array<int, 8>> codes;
  std::array<int, 8> k{};
  for (const int n : nodes)
    if (fixity_codes(t, n, m, k)) {
      fixed.push_back(npo.LABEL(n));
      codes.push_back(k);
    }
  // The sizes and labels are written a second time, so the fixity part has its own heading.
  w.begin().put_int(nnod).put_int(ndime).put_int(neulr).end();
  w.begin().put_ints(labels).end();
  w.begin().put_int(static_cast<int>(fixed.size())).put_int(m).end();
  for (std::size_t i = 0; i < fixed.size(); ++i)
    w.begin().put_int(fixed[i]).put_ints(std::span<const int>(codes[i].data(), static_cast<std::size_t>(m))).end();
}

// Writes the same content as text blocks in the order the data file has them. Each DataLine is
// built for one node and must be finished with end(), which writes out its last piece.
void write_data_form(Tarsk& t, const EXPORT_REQ& q, const std::vector<int>& nodes, std::ostream& o) {
  const CTRL_DB& ctrl = t.ctrl;
  const NPO_DB& npo = t.npo;
  const int ndime = ctrl.NDIME, neulr = ctrl.NEULR, nang = neulr == 9 ? 3 : neulr;
  const FArray<double>& coor = q.REFGEO ? npo.COORIN : npo.COORCU;
  o << "GEOMETRY_DEFINITION\nGENERAL:  GSCALE= 1.00\nSET " << q.SETNAM << '\n';
  for (const int n : nodes) {
    DataLine line(o);
    line.i(npo.LABEL(n));
    for (int i = 1; i <= ndime; ++i) line.r(coor(i, n));
    if (neulr > 0) {
      // Angles are held in radians and written in degrees.
      for (int i = 1; i <= nang; ++i) line.r(npo.EULANG(i, n) / kDegree);
      std::array<double, 3> a{};
      // system_angles is not used here because it returns radians. The single angle is divided by
      // kDegree, while ANGEUL with false already gives degrees; a node without a nodal system gets
      // zeros.
      if (npo.ROTFLG.allocated() && npo.ROTFLG(n)) {
        if (neulr == 1) {
          a[0] = npo.NODSYS(1, n) / kDegree;
        } else {
          double ang[3];
          ANGEUL(&npo.NODSYS(1, n), ang, false);
          a = {ang[0], ang[1], ang[2]};
        }
      }
      for (int i = 0; i < nang; ++i) line.r(a[static_cast<std::size_t>(i)]);
    }
    line.end();
  }
  o << "END_SET " << q.SETNAM << "\nEND_GEOMETRY_DEFINITION\n";
  if (q.MATERI)
    o << "MATERIAL_DEFINITION\n\nEND_MATERIAL_DEFINITION\n\nSECTION_DEFINITION\n\nEND_SECTION_DEFINITION\n\n";
  o << "SET_DEFINITION\n";
  // The first slot is 0 in this call, so internal variables are left to the later call inside
  // GAUSS_INITIALIZATION.
  send_export_task(t, q, ExportTask{0, true, &o, nullptr});
  o << "  END_ELEMENT_DEFINITON\nEND_SET_DEFINITON\n";
  if (q.BOUNDA) {
    const int m = ctrl.NDOFN + (t.esets.ROTATION_FREE ? 1 : 0);
    o << "KINEMATIC_CONDITIONS\nBOUNDARY_CONDITIONS\n";
    std::array<int, 8> k{};
    for (const int n : nodes) {
      // Free nodes get no line; a listed node gets all M codes, including zeros for its free dofs.
      if (!fixity_codes(t, n, m, k)) continue;
      DataLine line(o);
      line.i(npo.LABEL(n)).text("    ");
      for (int j = 0; j < m; ++j) line.i(k[static_cast<std::size_t>(j)]);
      line.end();
    }
    o << "END_BOUNDARY_CONDITIONS\nEND_KINEMATIC_CONDITIONS\n";
  }
  // Displacements and internal variables share one enclosing block, so it is opened when either is
  // asked for and closed once.
  if (q.DISPLA || q.INTERN) {
    o << "INITIAL_CONDITIONS\n";
    if (q.DISPLA) {
      o << "DISPLACEMENTS\n";
      for (const int n : nodes) {
        DataLine line(o);
        line.i(npo.LABEL(n));
        for (int i = 1; i <= ndime; ++i) line.r(npo.COORCU(i, n) - npo.COORIN(i, n));
        line.end();
      }
      o << "END_DISPLACEMENTS\n";
    }
    if (q.INTERN) {
      o << "GAUSS_INITIALIZATION " << q.SETNAM << '\n';
      send_export_task(t, q, ExportTask{1, true, &o, nullptr});
      o << "END_GAUSS_INITIALIZATION\n";
    }
    o << "END_INITIAL_CONDITIONS\n";
  }
}

// The shortest digits that give V back, with the decimal exponent of the first one.
void shortest_digits(double v, int precision, std::string& digits, int& exp10) {
  char buf[40];
  // PRECISION counts significant digits while to_chars counts those after the point, hence the
  // minus one. Zero selects the shortest text that reads back as V: 0.00125 gives "1.25e-03", so
  // the digits "125" and exponent -3.
  const auto res = precision > 0 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision - 1)
                                 : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  const std::string_view s(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e = s.find('e');
  digits.clear();
  // The sign and the point are dropped here, so the caller has to pass the sign to number_text
  // separately.
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] >= '0' && s[i] <= '9') digits += s[i];
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  exp10 = std::atoi(std::string(s.substr(e + 1)).c_str());
}

// The sign is always written because it alone separates the exponent from the digits: 5 gives
// "+5".
std::string exponent_text(int e) { return (e < 0 ? "-" : "+") + std::to_string(e < 0 ? -e : e); }

// The shortest of the number forms the command reader takes: fixed point, one digit and the
// point before the exponent, or whole digits before it (the exponent as a sign and digits,
// as in "1.5-3").
std::string number_text(bool negative, const std::string& d, int e) {
  // The value is the first digit of D, a point and the other digits, times ten to the power E.
  const int n = static_cast<int>(d.size());
  std::string fixed;
  if (e >= n - 1) {
    // No fraction is left, so zeros fill up to the units place: "12" with exponent 3 gives "1200".
    fixed = d + std::string(static_cast<std::size_t>(e - n + 1), '0');
  } else if (e >= 0) {
    // The point falls inside the digits or after the first: "125" with exponent 1 gives "12.5".
    fixed = d.substr(0, static_cast<std::size_t>(e + 1)) + "." + d.substr(static_cast<std::size_t>(e + 1));
  } else {
    // Values below 1 start with the point and need -E - 1 zeros: "125" with exponent -3 gives
    // ".00125".
    fixed = "." + std::string(static_cast<std::size_t>(-e - 1), '0') + d;
  }
  std::string best = fixed;
  const std::string point = d.substr(0, 1) + (n > 1 ? "." + d.substr(1) : std::string()) + exponent_text(e);
  if (point.size() < best.size()) best = point;
  // Taking the digits as a whole number lowers the exponent by N - 1. For "125" and -3 this is
  // "125-5", shorter than ".00125" and "1.25-3", so it wins; on a tie the earlier form stays.
  const std::string whole = d + exponent_text(e - (n - 1));
  if (whole.size() < best.size()) best = whole;
  return (negative ? "-" : "") + best;
}

}  // namespace

std::string data_real(double v) {
  // Zero has no leading digit to scale by, and a non-finite value has no digits at all, so both
  // are answered before the conversion.
  if (v == 0.0 || !std::isfinite(v)) return "0";
  // The command reader converts at most 20 characters of a number: the digits that give the
  // value back exactly, or as many of them as fit.
  std::string d;
  int e = 0;
  shortest_digits(v, 0, d, e);
  std::string text = number_text(v < 0.0, d, e);
  // The sign counts towards the 20 characters. A negative value with 17 digits and a first-digit
  // exponent of -3 needs 21, as a sign, 17 digits and "-19"; with 16 digits and "-18" it fits
  // exactly.
  for (int precision = 16; text.size() > 20 && precision >= 1; --precision) {
    shortest_digits(v, precision, d, e);
    text = number_text(v < 0.0, d, e);
  }
  return text;
}

DataLine& DataLine::text(std::string_view s) {
  // Appended without the width test of field(), so long text here can take the line past the
  // limit.
  line_ += s;
  return *this;
}

void DataLine::field(const std::string& f) {
  // The 2 keeps room for the " /" of a continued line. A 12-column label and three reals fill 75
  // columns; a fourth would need 98 with the mark, so it starts the next line.
  if (line_.size() + f.size() + 2 > kLineMax) {
    out_ << line_ << " /\n";
    line_.clear();
  }
  line_ += f;
}

DataLine& DataLine::i(long long v, int width) {
  field(fixfmt::I(width, v));
  return *this;
}

DataLine& DataLine::r(double v) {
  std::string f = data_real(v);
  // data_real gives at most 20 characters, so a 21-column field has at least one leading blank to
  // separate it from its neighbour.
  f.insert(0, f.size() < 21 ? 21 - f.size() : 1, ' ');
  field(f);
  return *this;
}

void DataLine::end() {
  // There is no destructor that does this: without end() the text gathered since the last break is
  // lost.
  out_ << line_ << '\n';
  line_.clear();
}

int imported_label(const IMPORT_CTX& imp, int label) {
  // The sum is formed in 64 bits, so a label near the int limit does not wrap before the range
  // test; a result outside 1 to the largest int returns 0.
  long long l = label;
  if (imp.renumber == IMPORT_CTX::add) {
    l += imp.offset;
  } else if (imp.renumber == IMPORT_CTX::from) {
    const auto it = imp.position.find(label);
    // The new label is the label's position plus the offset: position 3 and offset 1000 give 1003.
    // A label missing from the map keeps its number.
    if (it != imp.position.end()) l = static_cast<long long>(it->second) + imp.offset;
  }
  return l >= 1 && l <= std::numeric_limits<int>::max() ? static_cast<int>(l) : 0;
}

int imported_section(const IMPORT_CTX& imp, int secno) {
  // The first matching pair wins, and a section without a pair keeps its number.
  for (const auto& p : imp.secmap)
    if (p[0] == secno) return p[1];
  return secno;
}

void EXP_DATA(Tarsk& t) {
  C_INPUT& c = t.c_input;
  EXPORT_DB& x = t.expo;
  LISTEN(c, "EXPDAT");
  if (!EXISTS(c, "EXPORT")) {
    // Without an export block the requests of the previous strategy must go, or EXPORT would write
    // their files again. KEEP_COMMAND leaves the command just read for the next block reader.
    x.NEXPORT = 0;
    x.requests.clear();
    c.KEEP_COMMAND = true;
    return;
  }
  // The number given with the opening word is only the list's first size.
  const int k = c.NPARA >= 1 && c.PARAM[1] >= 1.0 && c.PARAM[1] < 1e6 ? static_cast<int>(c.PARAM[1]) : 20;
  x.requests.clear();
  x.requests.reserve(static_cast<std::size_t>(k));
  // Each request takes two commands, the set first and then the file with its options. ENDEXP is
  // looked for only in place of a set.
  for (;;) {
    LISTEN(c, "EXPORT");
    if (EXISTS(c, "ENDEXP")) break;
    EXPORT_REQ q;
    q.SETNAM = GET_NAME(c, {.key = "ELMSET", .text = "!Element set to Export:"});
    bool found = false;
    int kind = KIND_ELEMENT_SET;
    SEARCH_NAME(t.esets, q.SETNAM, found, kind);
    if (!found) {
      put_line(c, c.listing, "  element set to export not found " + q.SETNAM);
      RUNEND(c, "EXPORT: Elm Set not found ");
    }
    // The message names an NBST set as of unknown type.
    int type = element_set_type(t, q.SETNAM);
    if (type == 13) type = 0;
    // A type outside these three stops the run while the input is read, before any export file is
    // opened. Type 0 has no table entry and is reported as unknown.
    if (type != 7 && type != 14 && type != 18) {
      const std::string name =
          type >= 1 ? rtrim_copy(std::string(ELTYPE_TABLE[static_cast<std::size_t>(type - 1)])) : "unknown";
      RUNEND(c, "EXPORT: set " + q.SETNAM + " of type " + name + " cannot be exported");
    }
    LISTEN(c, "EXPORT");
    q.FILNAM = GET_NAME(c, {.key = "FILE  ", .text = "!Export File Name:"});
    // The request is not in the list yet, so it is compared with the earlier ones only.
    check_file_name(t, q.FILNAM, x.requests);
    q.ASCII = EXISTS(c, "TYPE  ") && EXISTS(c, "ASCII");
    // The reference geometry is the default; both GEOMET and STAGE must be present to export the
    // current coordinates.
    q.REFGEO = !(EXISTS(c, "GEOMET") && EXISTS(c, "STAGE "));
    q.MATERI = EXISTS(c, "MATERI");
    q.BOUNDA = EXISTS(c, "BOUNDA");
    q.DISPLA = EXISTS(c, "DISPLA");
    q.INTERN = EXISTS(c, "INTERN");
    x.requests.push_back(std::move(q));
  }
  x.NEXPORT = static_cast<int>(x.requests.size());
}

void EXPORT(Tarsk& t) {
  C_INPUT& c = t.c_input;
  EXPORT_DB& x = t.expo;
  for (const EXPORT_REQ& q : x.requests) {
    // The list belongs to the export database and is reused, so it is emptied before the family
    // fills it for the next set.
    std::vector<int>& list = x.SET_NODE_LIST;
    list.clear();
    ElemntArgs a;
    a.nodes = &list;
    send_named_task(t, "NODSET", q, a);
    std::vector<int> nodes(list.size());
    // The family hands over node labels, while the writers index the nodal arrays, so each label
    // is turned into its internal node here.
    for (std::size_t i = 0; i < list.size(); ++i) nodes[i] = node_of_label(t, list[i], "EXPORT");
    if (q.ASCII) {
      OPENFI(c, 10, q.FILNAM);
      std::ostream& o = c.units.at(10).out();
      write_data_form(t, q, nodes, o);
      // Buffered text may fail only when it is flushed, so the flush has to come before the stream
      // is tested.
      o.flush();
      if (!o) RUNEN2(c, "");
      close_unit(c, 10);
    } else {
      OPENFI(c, 46, q.FILNAM);
      try {
        veldran::RecordWriter& w = c.units.at(46, veldran::FileForm::record).records_out();
        write_unformatted(t, q, nodes, w);
        // The flush stays inside the try so that an error in the last buffered records also ends
        // in RUNEN2.
        w.flush();
      } catch (const veldran::RecordError&) {
        RUNEN2(c, "");
      }
      close_unit(c, 46);
    }
  }
}

// The order and widths of the fields must match REST_EXP_DATA, which reads them back one by one.
void DUMP_EXP_DATA(Tarsk& t, veldran::RecordWriter& w) {
  const EXPORT_DB& x = t.expo;
  w.begin().put_int(x.NEXPORT).end();
  for (const EXPORT_REQ& q : x.requests)
    w.begin().put_text(q.SETNAM, 30).put_text(q.FILNAM, 30).put_logical(q.ASCII).put_logical(q.REFGEO)
        .put_logical(q.MATERI).put_logical(q.BOUNDA).put_logical(q.DISPLA).put_logical(q.INTERN).end();
}

void REST_EXP_DATA(Tarsk& t, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  EXPORT_DB& x = t.expo;
  if (!r.next_record() || r.record_size() != 4) RUNEND(c, "REST_EXP_DATA: bad export count in the restart file");
  const int n = r.get_int();
  if (n < 0) RUNEND(c, "REST_EXP_DATA: bad export count in the restart file");
  x.requests.clear();
  for (int i = 0; i < n; ++i) {
    // Two names of 30 characters and six logicals of 4 bytes make 84.
    if (!r.next_record() || r.record_size() != 84) RUNEND(c, "REST_EXP_DATA: bad export request in the restart file");
    EXPORT_REQ q;
    // The names lose their trailing blanks so that they compare equal to names read from the
    // input.
    q.SETNAM = rtrim_copy(r.get_text(30));
    q.FILNAM = rtrim_copy(r.get_text(30));
    q.ASCII = r.get_logical();
    q.REFGEO = r.get_logical();
    q.MATERI = r.get_logical();
    q.BOUNDA = r.get_logical();
    q.DISPLA = r.get_logical();
    q.INTERN = r.get_logical();
    x.requests.push_back(std::move(q));
  }
  x.NEXPORT = n;
}

}  // namespace tarsk
