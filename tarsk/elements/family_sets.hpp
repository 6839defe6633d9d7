#pragma once
// What the families' set readers, restart writers and set answers do alike: the name a set
// is listed by, the element cards and their sections, the "RESTAR" reading of one set's
// block into the family's list, restart records of fields, the first records of a set's
// restart block, the history and result records of "OUTDYN", imported node labels, the node
// and section lists of a set ("NODSET", "SECDAT").
#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/mat_db.hpp"
#include "run/family_frame.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

// A set's name as the set list keeps it: at most 30 characters, no trailing blanks.
inline std::string listed_set_name(const std::string& name) { return rtrim_blanks(name.substr(0, 30)); }

// True at the "END_ELEMENTS" record that closes a set block's element cards. A record that
// opens the next set block, closes the set definition or is the GAUSS_POINTS card that follows
// END_ELEMENTS means END_ELEMENTS is missing: the run stops naming the reader and the cards
// read, rather than taking that record for a card.
inline bool element_cards_end(C_INPUT& c, std::string_view reader, int cards) {
  if (EXISTS(c, "ENDELE")) return true;
  if (EXISTS(c, "ELMTY") || EXISTS(c, "ENDSET") || EXISTS(c, "GAUSS"))
    RUNEND(c, std::string(reader) + ": END_ELEMENTS MISSING AFTER " + std::to_string(cards) +
                  " ELEMENT CARDS OF THE SET");
  return false;
}

// The element cards of a set block, up to "ENDELE": CARD() reads each, a card of fewer than
// MIN_VALUES values stopping the run with TOO_FEW; LISTEN names the reader.
template <class Card>
void read_element_cards(C_INPUT& c, const char* listen, int min_values, const char* too_few, Card&& card) {
  for (int cards = 0;; ++cards) {
    LISTEN(c, listen);
    if (element_cards_end(c, listen, cards)) break;
    if (c.NPARA < min_values) RUNEND(c, too_few);
    card();
  }
}

// The section numbers of a set's element cards. Cards in a row mostly name one section, so a
// reader looks the section up (and checks it) only where a run of cards starts: at the first
// card, and where a card names another section than the card before.
struct CardSection {
  int isec = 0;  // position of the current run's section, the elements' ISEC
  bool starts(int secno) {
    if (!first_ && secno == secno_) return false;
    first_ = false;
    secno_ = secno;
    return true;
  }

 private:
  bool first_ = true;
  int secno_ = 0;
};

// The section numbered SECNO, of type TYPE, its position into ISEC; no such section stops the
// run with MISSING, a section of another type with WRONG_TYPE.
inline const SECT_RECORD& card_section(C_INPUT& c, const MAT_DBA& mat, int secno, int type, int& isec,
                                       const char* missing, const char* wrong_type) {
  SECT_RECORD* s = nullptr;
  if (!SECT_SEARCH(mat, secno, s, &isec)) RUNEND(c, missing);
  if (s->SECTYP != type) RUNEND(c, wrong_type);
  return *s;
}

// Restart records of fields in the order given: int, bool (a logical), double, and arrays or
// spans of double. put_fields appends them to the record OUT has begun; get_fields steps to
// the next record, which must be of their size (else the run stops naming ROUTINE with WHAT),
// and reads them back.
template <class F>
std::size_t field_bytes(const F& f) {
  if constexpr (std::is_same_v<F, int> || std::is_same_v<F, bool>) return 4;
  else if constexpr (std::is_same_v<F, double>) return 8;
  else {
    static_assert(std::is_same_v<std::remove_cv_t<typename F::value_type>, double>,
                  "a restart field is int, bool, double or reals");
    return 8 * f.size();
  }
}
template <class... F>
veldran::RecordWriter& put_fields(veldran::RecordWriter& out, const F&... fields) {
  auto put = [&out](const auto& f) {
    using T = std::decay_t<decltype(f)>;
    if constexpr (std::is_same_v<T, int>) out.put_int(f);
    else if constexpr (std::is_same_v<T, bool>) out.put_logical(f);
    else if constexpr (std::is_same_v<T, double>) out.put_real(f);
    else out.put_reals(std::span<const double>(f.data(), f.size()));
  };
  (put(fields), ...);
  return out;
}
// FIELDS are lvalues, or spans into the values to be read.
template <class... F>
void get_fields(C_INPUT& c, veldran::RecordReader& r, std::string_view routine, const char* what, F&&... fields) {
  next_restart_record(c, r, routine, (field_bytes(std::as_const(fields)) + ...), what);
  auto get = [&r](auto&& f) {
    using T = std::decay_t<decltype(f)>;
    if constexpr (std::is_same_v<T, int>) f = r.get_int();
    else if constexpr (std::is_same_v<T, bool>) f = r.get_logical();
    else if constexpr (std::is_same_v<T, double>) f = r.get_real();
    else r.get_reals(std::span<double>(f.data(), f.size()));
  };
  (get(fields), ...);
}

// "RESTAR": read(set) fills a new set from its block of the restart file; a record the
// reader cannot read stops the run naming the routine. The set, named NAME, joins the list;
// nelem returns its element count.
template <class Db, class Read>
void restart_set(C_INPUT& c, Db& db, const std::string& name, int& nelem, const char* routine, Read&& read) {
  using Set = typename std::decay_t<decltype(db.sets)>::value_type;
  Set set;
  try {
    read(set);
  } catch (const veldran::RecordError& e) {
    RUNEND(c, std::string(routine) + ": " + e.what());
  }
  set.SNAME = listed_set_name(name);
  nelem = set.NELEM;
  db.sets.push_back(std::move(set));
}

// A set block of the data file. A set of the same name takes the block's elements
// (elements(set)); a new one reads its option command (options(set)), its elements and its
// requests (requests(set)), and joins the list under its listed name, counted in nsets, with
// no stress-history unit yet. nelem returns the set's element count.
template <class Db, class Options, class Elements, class Requests>
void set_input_block(Db& db, const std::string& name, int& nelem, int& nsets, Options&& options, Elements&& elements,
                     Requests&& requests) {
  using Set = typename std::decay_t<decltype(db.sets)>::value_type;
  const int found = find_set(db, name);
  if (found >= 0) {
    Set& set = db.sets[static_cast<std::size_t>(found)];
    elements(set);
    nelem = set.NELEM;
    return;
  }
  Set set;
  options(set);
  elements(set);
  requests(set);
  set.SNAME = listed_set_name(name);
  set.HUNIT = 0;
  nelem = set.NELEM;
  db.sets.push_back(std::move(set));
  ++nsets;
}

// The first records of a set's restart block: the set marker, the family's keyword (six
// characters) with the set's name, the element count.
template <class Set>
void dump_set_head(veldran::RecordWriter& out, const char* keyword, const Set& set) {
  out.begin().put_text("ELSET ", 6).end();
  out.begin().put_text(keyword, 6).put_text(set.SNAME, 30).end();
  out.begin().put_int(set.NELEM).end();
}

// The node list of an element: LNODS or lnods.
template <class Elem>
const auto& element_nodes(const Elem& e) {
  if constexpr (requires { e.LNODS; }) return e.LNODS;
  else return e.lnods;
}

// "OUTDYN" of a set with stress-history requests, when a history record is due (HISTNOW, the
// set has requests and an open unit HIST): the time, then what PUT(request, *hist) writes for
// each request in order.
template <class Set, class Put>
void put_history_block(veldran::RecordWriter* hist, bool histnow, const Set& set, double time, Put&& put) {
  if (!histnow || set.NREQS <= 0 || hist == nullptr) return;
  hist->begin().put_real(time).end();
  for (int request : set.REQPT) put(request, *hist);
}

// put_history_block for requests that are element labels: PUT(element, *hist) for each
// requested element (a label that names none, refused at input, is passed over).
template <class Set, class Put>
void put_element_history(veldran::RecordWriter* hist, bool histnow, const Set& set, double time, Put&& put) {
  put_history_block(hist, histnow, set, time, [&](int label, veldran::RecordWriter& h) {
    const int k = find_element(set, label);
    if (k >= 0) put(set.elems[static_cast<std::size_t>(k)], h);
  });
}

// "OUTDYN" when results are due, for the families with one result record per element: the
// listing's HEADING and a blank line (IWRIT 1), then PUT(element, ordinal) for each element
// in order, ordinals from 1.
template <class Set, class Put>
void put_element_results(C_INPUT& c, const Set& set, int iwrit, const char* heading, Put&& put) {
  if (iwrit == 1) {
    put_line(c, c.listing, heading);
    put_line(c, c.listing, "");
  }
  int ordinal = 0;
  for (const auto& e : set.elems) put(e, ++ordinal);
}

// An imported set's node labels renumbered as its import asks. POSITIONS maps each label of
// the import's node list to its position, counted from FIRST (for FROM).
inline std::unordered_map<int, int> import_positions(const std::vector<int>& nodes, int first) {
  std::unordered_map<int, int> positions;
  positions.reserve(nodes.size());
  for (std::size_t p = 0; p < nodes.size(); ++p) positions.emplace(nodes[p], static_cast<int>(p) + first);
  return positions;
}
// The label in this model of the exported node LABEL: LABEL + OFFSET with ADD, its position +
// OFFSET with FROM (a label the list does not hold stays as it is), else LABEL; 0 when that
// is no label.
inline int imported_label(int label, bool add, bool from, int offset, const std::unordered_map<int, int>& positions) {
  long long l = label;
  if (add) {
    l += offset;
  } else if (from) {
    const auto it = positions.find(label);
    if (it != positions.end()) l = static_cast<long long>(it->second) + offset;
  }
  return l >= 1 && l <= std::numeric_limits<int>::max() ? static_cast<int>(l) : 0;
}

// "NODSET": the labels (LABELS by internal number) of the nodes the set's elements use (the
// first NODES of each element's list, all by default), each once, in ascending internal number.
inline constexpr std::size_t kAllNodes = static_cast<std::size_t>(-1);
template <class Set>
void set_node_labels(const Set& set, const int* labels, std::size_t npoin, std::vector<int>& list,
                     std::size_t nodes = kAllNodes) {
  std::vector<char> used(npoin + 1, 0);
  for (const auto& e : set.elems) {
    const auto& ln = element_nodes(e);
    const std::size_t m = std::min(nodes, static_cast<std::size_t>(ln.size()));
    for (std::size_t k = 0; k < m; ++k) {
      const int n = ln[k];
      if (n >= 1 && static_cast<std::size_t>(n) <= npoin) used[static_cast<std::size_t>(n)] = 1;
    }
  }
  list.clear();
  list.reserve(static_cast<std::size_t>(std::count(used.begin(), used.end(), 1)));
  for (std::size_t n = 1; n < used.size(); ++n)
    if (used[n] != 0) list.push_back(labels[n - 1]);
}

// "SECDAT": the distinct section positions of the set's elements in the order of first use,
// from the start of LIST; the rest of LIST is left as it is. A list that can grow (a vector)
// grows when full; a fixed one (a span) ends the walk, returning false.
template <class Set, class List>
bool set_sections(const Set& set, List& list) {
  auto isec_of = [](const auto& e) {
    if constexpr (requires { e.ISEC; }) return e.ISEC;
    else return e.isec;
  };
  std::size_t count = 0;
  int last = -1;
  for (const auto& e : set.elems) {
    const int isec = isec_of(e);
    if (isec == last) continue;
    last = isec;
    if (std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(count), isec) !=
        list.begin() + static_cast<std::ptrdiff_t>(count))
      continue;
    if (count == list.size()) {
      if constexpr (requires { list.push_back(-1); }) list.push_back(-1);
      else return false;
    }
    list[count++] = isec;
  }
  return true;
}

}  // namespace tarsk
