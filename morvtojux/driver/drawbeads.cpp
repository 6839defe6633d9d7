// Drawbead lines: reading ".dbl", tying each line to an element set, the step's marks and
// their results on the Gauss points of the sets.
#include "driver/drawbeads.hpp"

#include <unordered_map>

#include "driver/morvtojux.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/list_directed.hpp"
#include "writers/post_library.hpp"

namespace morvtojux {

namespace {

// Names are stored at a fixed 30 characters, so trailing blanks are dropped from both sides before
// comparing; leading blanks still count.
bool same_name(const std::string& a, const std::string& b) { return veldran::trim_right(a) == veldran::trim_right(b); }

// Ties LINE to the first set of GROUP named as its set; M nodes of an element are compared.
// Returns the set's position (from 1) when every segment lies on the set, else 0.
int tie_to_group(Morvtojux& m, DBEAD_REC& line, int group, int compared, int& nelem) {
  int i = 0;
  // Both paths after a name match return, so a later set of the same name in the group is never
  // tried.
  for (const POST_SET& s : m.sets.groups[static_cast<std::size_t>(group)].sets) {
    ++i;
    if (!same_name(s.SNAME, line.DBSET)) continue;
    nelem = s.NELEM;
    // Equal counts are taken as segment k lying on element k, without comparing nodes. IELEM stays
    // empty then, so readers must test LSAME before indexing it.
    if (s.NELEM == line.NSEGD) {
      line.LSAME = true;
      return i;
    }
    // Rotation-free shells compare all their own nodes.
    return ASSIGN_ELEMENT(line, s, compared > 0 ? compared : s.NNODE, line.IELEM) ? i : 0;
  }
  return 0;
}

// Reads the next record of ".dbl" of BYTES bytes; false (LEOF) at its end.
bool next_mark_record(Morvtojux& m, std::size_t bytes) {
  // Running out of steps is a normal end and gives false, while a record of another size goes to
  // require_size.
  if (!next_step_record(m, m.dbl, bytes)) return false;
  require_size(m, m.dbl, bytes, "drawbead marks");
  return true;
}

}  // namespace

// Indexes the elements by node, then looks up each segment's first node, so only elements holding
// that node are compared in full.
bool ASSIGN_ELEMENT(const DBEAD_REC& line, const POST_SET& s, int compared, std::vector<int>& ielem) {
  // Elements by each of their first COMPARED nodes, in element order.
  std::unordered_map<int, std::vector<int>> holding;
  for (int e = 1; e <= s.NELEM; ++e)
    for (int k = 1; k <= compared && k <= s.LNODS.rows; ++k) {
      std::vector<int>& list = holding[s.LNODS(k, e)];
      // Elements are visited in ascending order, so checking the last entry is enough to keep an
      // element that repeats a node from being listed twice.
      if (list.empty() || list.back() != e) list.push_back(e);
    }
  // An element serves one segment at most: two segments with the same nodes need two elements, and
  // the second gets 0 if only one exists. Entry 0 is unused because elements count from 1.
  std::vector<char> taken(static_cast<std::size_t>(s.NELEM) + 1, 0);
  ielem.assign(static_cast<std::size_t>(line.NSEGD), 0);
  bool ok = true;
  for (int k = 1; k <= line.NSEGD; ++k) {
    const auto found = line.NNODD > 0 ? holding.find(line.LNODD(1, k)) : holding.end();
    if (found != holding.end()) {
      for (int e : found->second) {
        if (taken[static_cast<std::size_t>(e)] != 0) continue;
        bool all = true;
        // Node 1 is already known to be in the element from the lookup. The order of nodes does
        // not matter: segment 5, 6 matches an element with nodes 6, 9, 5 when three are compared.
        for (int j = 2; j <= line.NNODD && all; ++j) {
          bool in = false;
          for (int q = 1; q <= compared && q <= s.LNODS.rows; ++q) in = in || s.LNODS(q, e) == line.LNODD(j, k);
          all = in;
        }
        if (!all) continue;
        taken[static_cast<std::size_t>(e)] = 1;
        ielem[static_cast<std::size_t>(k - 1)] = e;
        break;
      }
    }
    // A failed segment does not end the loop, so ielem is filled for the remaining segments too.
    ok = ok && ielem[static_cast<std::size_t>(k - 1)] != 0;
  }
  return ok;
}

void INPDDB(Morvtojux& m) {
  DBEAD_DB& db = m.drawbeads;
  veldran::RecordReader& r = m.dbl;
  const int npoin = m.model.NPOIN;
  db.lines.assign(static_cast<std::size_t>(db.NDBEAD), DBEAD_REC{});
  db.DBNEL.assign(static_cast<std::size_t>(db.NDBEAD), 0);
  for (int b = 1; b <= db.NDBEAD; ++b) {
    DBEAD_REC& line = db.lines[static_cast<std::size_t>(b - 1)];
    require_record(m, r, "drawbead line");
    // 72 bytes are two names of 30 characters and three 4-byte integers.
    require_size(m, r, 72, "drawbead line");
    line.DBNAM = r.get_text(30);
    line.DBSET = r.get_text(30);
    line.NNODD = r.get_int();
    line.NSEGD = r.get_int();
    const int tie = r.get_int();
    if (line.NNODD < 1 || line.NSEGD < 0)
      stop_at(m, r, "drawbead " + std::string(veldran::trim_right(line.DBNAM)) + ": " + std::to_string(line.NSEGD) +
                        " segments of " + std::to_string(line.NNODD) + " nodes");
    // The product is formed in 64 bits and checked against the file before it sizes LNODD.
    check_count(m, r, static_cast<long long>(line.NNODD) * line.NSEGD, 4, "drawbead node count");
    require_record(m, r, "drawbead segments");
    require_size(m, r, 4 * static_cast<std::size_t>(line.NNODD) * static_cast<std::size_t>(line.NSEGD), "drawbead segments");
    line.LNODD.assign(line.NNODD, line.NSEGD, 0);
    r.get_ints(line.LNODD.v);
    for (int node : line.LNODD.v)
      if (node < 1 || node > npoin)
        stop_at(m, r, "drawbead " + std::string(veldran::trim_right(line.DBNAM)) + ": node " + std::to_string(node) +
                          " outside 1.." + std::to_string(npoin));
    line.LMARK.assign(static_cast<std::size_t>(line.NSEGD), 0);
    line.KASSG = 0;
    // Only a tie value of 1 asks for a set; other lines keep KASSG 0 and get a negative code in
    // the second loop.
    if (tie != 1) continue;
    // A rotation-free shell set first; a line not lying wholly on it tries the shell sets
    // with rotations, and stays untied when it lies on neither.
    int nelem = 0;
    const int i12 = tie_to_group(m, line, 12, 0, nelem);
    if (i12 > 0) {
      line.KASSG = i12;
    } else {
      line.LSAME = false;
      const int i6 = tie_to_group(m, line, 6, 3, nelem);
      // The offset tells the two groups apart: the second set of group 6 is stored as 102.
      if (i6 > 0) line.KASSG = 100 + i6;
    }
    if (line.KASSG > 0) db.DBNEL[static_cast<std::size_t>(b - 1)] = nelem;
  }
  // Distinct sets; lines on no set share a negative code per set name.
  db.NDBSET = db.NDBFRE = 0;
  // For example, KASSG values 1, 0 (set A), 1, 0 (A), 0 (B) become 1, -1, 1, -1, -2, with NDBSET 1
  // and NDBFRE 2.
  for (std::size_t b = 0; b < db.lines.size(); ++b) {
    DBEAD_REC& line = db.lines[b];
    if (line.KASSG >= 1) {
      bool seen = false;
      for (std::size_t a = 0; a < b && !seen; ++a) seen = db.lines[a].KASSG == line.KASSG;
      if (!seen) ++db.NDBSET;
      continue;
    }
    int code = 0;
    // Only earlier lines are searched, since they already carry their final codes; later ones may
    // still hold 0.
    for (std::size_t a = 0; a < b && code == 0; ++a)
      if (db.lines[a].KASSG < 1 && same_name(db.lines[a].DBSET, line.DBSET)) code = db.lines[a].KASSG;
    line.KASSG = code != 0 ? code : -(++db.NDBFRE);
  }
}

void open_drawbeads(Morvtojux& m, const std::string& fname) {
  DBEAD_DB& db = m.drawbeads;
  // Cleared before any early return, so a stage without drawbeads leaves NDBEAD at 0 and the step
  // routines do nothing.
  db.NDBEAD = 0;
  db.lines.clear();
  db.DBNEL.clear();
  db.NDBSET = db.NDBFRE = 0;
  m.dbl.close();
  if (!m.config.CONTA.on("DBAFZ")) return;
  if (!open_result_file(m.dbl, fname + ".dbl")) return;
  bool counted = false;
  try {
    // Only a failure on this first record means no drawbeads; once the count is read, bad contents
    // stop the run.
    counted = m.dbl.next_record() && m.dbl.record_size() == 4;
  } catch (const veldran::RecordError&) {
    counted = false;
  }
  if (!counted) {
    veldran::write_list(*m.console, " The drawbead file " + fname + ".dbl has no line count: no drawbeads");
    m.dbl.close();
    return;
  }
  db.NDBEAD = m.dbl.get_int();
  if (db.NDBEAD < 0) stop_at(m, m.dbl, "drawbead count " + std::to_string(db.NDBEAD) + " is negative");
  // The least a line can occupy: its 72-byte record plus an empty segment record, with 8 bytes of
  // record framing for each.
  check_count(m, m.dbl, db.NDBEAD, 8 + 72 + 8, "drawbead count");
  INPDDB(m);
}

void READBR(Morvtojux& m) {
  DBEAD_DB& db = m.drawbeads;
  if (db.NDBEAD < 1) return;
  // The 8-byte record that opens a step is passed over unread. At the end of the file the marks
  // keep their previous values.
  if (!next_mark_record(m, 8)) return;
  for (DBEAD_REC& line : db.lines) {
    if (!next_mark_record(m, 4 * static_cast<std::size_t>(line.NSEGD))) return;
    for (char& mark : line.LMARK) mark = m.dbl.get_logical() ? 1 : 0;
  }
}

void skip_drawbead_step(Morvtojux& m) {
  const DBEAD_DB& db = m.drawbeads;
  if (db.NDBEAD < 1) return;
  // Must pass the same records as READBR, or the next step would be read out of place.
  if (!next_mark_record(m, 8)) return;
  for (const DBEAD_REC& line : db.lines)
    if (!next_mark_record(m, 4 * static_cast<std::size_t>(line.NSEGD))) return;
}

void PRJUDB(Morvtojux& m) {
  DBEAD_DB& db = m.drawbeads;
  if (db.NDBEAD < 1) return;
  const std::string table(veldran::trim_right(m.config.DRAWBEAD_RANGES.NAME));
  static const std::string blank[1] = {std::string(15, ' ')};
  std::vector<int> open(db.lines.size());
  // Working copy of the set codes: an entry is zeroed once its line is written, and lines on no
  // set are skipped from the start.
  for (std::size_t b = 0; b < db.lines.size(); ++b) open[b] = db.lines[b].KASSG;
  // Each pass takes the set of the first line still open and writes all lines on that set, so
  // NDBSET passes cover every tied line.
  for (int pass = 0; pass < db.NDBSET; ++pass) {
    int current = 0, count = 0;
    std::string gp;
    for (std::size_t b = 0; b < db.lines.size(); ++b) {
      if (open[b] <= 0) continue;
      const DBEAD_REC& line = db.lines[b];
      if (current == 0) {
        current = open[b];
        count = db.DBNEL[b];
        db.marks.assign(static_cast<std::size_t>(count) + 1, 0);
        gp = "GP" + std::string(veldran::trim_right(line.DBSET));
      }
      if (open[b] != current) continue;
      result_header(m, 1, 2, "Drawbead Mark-" + veldran::pad_text(line.DBNAM, 6).substr(0, 6), blank, 1, gp, table);
      for (int k = 1; k <= line.NSEGD; ++k) {
        const int id = line.LSAME ? k : line.IELEM[static_cast<std::size_t>(k - 1)];
        if (id < 1 || id > count) continue;
        const bool mark = line.LMARK[static_cast<std::size_t>(k - 1)] != 0;
        result_point(m, id, 1, mark ? 1.0 : 0.0);
        // Marks are only ever set here, so the combined result is the union of the lines: an
        // element marked by one line stays marked.
        if (mark) db.marks[static_cast<std::size_t>(id)] = 1;
      }
      result_end(m);
      open[b] = 0;
    }
    if (current == 0) continue;
    result_header(m, 1, 2, "Drawbead Mark-ALL_DB", blank, 1, gp, table);
    // Covers every element of the set, so those under no segment are written as 0.
    for (int id = 1; id <= count; ++id) result_point(m, id, 1, db.marks[static_cast<std::size_t>(id)] != 0 ? 1.0 : 0.0);
    result_end(m);
  }
}

}  // namespace morvtojux
