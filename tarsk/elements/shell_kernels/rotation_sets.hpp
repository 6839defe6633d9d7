#pragma once
// What the set readers of the shells with rotations (SHELQ, SHELT) do alike: the element cards
// (ELMDA6, ELMDA7), a set block of the data file and the "RESTAR" branch (INPDA6, INPDA7), the
// requests of a restart block (REST06, REST07). Each family keeps its routine names in its
// messages and its own options and element records.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "elements/family_sets.hpp"
#include "elements/shell_kernels/shell_sets.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "run/family_frame.hpp"
#include "run/geometry_reader.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

// A set of shells with rotations needs three dimensions, five dofs a node and nodal systems:
// FAMILY's message stops the run otherwise.
inline void rotation_shell_need(Tarsk& t, std::string_view family) {
  if (t.ctrl.NDIME != 3 || t.ctrl.NDOFN < 5 || t.ctrl.NEULR != 9)
    RUNEND(t.c_input, std::string(family) + ": shells with rotations need NDIME=3, NDOFN>=5 and nodal systems (NEULR)");
}

// The name of a set of shells with rotations: at most 30 characters, no trailing blanks.
inline std::string rotation_set_name(const std::string& name) {
  return rtrim_copy(name.substr(0, std::min<std::size_t>(30, name.size())));
}

// The element cards of one family: label, section number, NODES node labels, an angle.
struct RotationCards {
  const char* routine;    // routine named while a card is awaited and in the messages
  const char* family;     // family named in the section messages
  int nodes;              // node labels on a card
  const char* too_short;  // message of a card with fewer items
  const char* heading;    // edit list of the heading of the listed cards
};

// Reads element cards until "ENDELE" into the set: on_section(section) once per run of cards with
// one section number; listed(label, section number, labels, angle) the card's listing line when
// listed; place(element, nodes, section, angle) fills the element from its internal node numbers
// before it joins the set.
template <class Set, class OnSection, class Listed, class Place>
void rotation_read_elements(Tarsk& t, Set& set, int iwrit, const RotationCards& k, OnSection&& on_section,
                            Listed&& listed, Place&& place) {
  using Elem = typename decltype(set.elems)::value_type;
  C_INPUT& c = t.c_input;
  if (iwrit == 1) put_listing(c, veldran::format_edit(k.heading));
  bool first = true;
  int secno_prev = 0, isec = 0;
  ShelqSection sec;
  for (int cards = 0;; ++cards) {
    LISTEN(c, k.routine);
    if (element_cards_end(c, k.routine, cards)) break;
    if (c.NPARA < k.nodes + 2) RUNEND(c, k.too_short);
    Elem e;
    e.NUMEL = shell_card_int(c, 1, k.routine);
    const int secno = shell_card_int(c, 2, k.routine);
    if (first || secno != secno_prev) {
      first = false;
      secno_prev = secno;
      sec = shell4_card_section(c, t.mat, secno, isec, k.family);
      on_section(sec);
    }
    e.ISEC = isec;
    int labels[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < k.nodes; ++i) labels[i] = shell_card_int(c, 3 + i, k.routine);
    const double angle = c.NPARA >= k.nodes + 3 ? c.PARAM[static_cast<std::size_t>(k.nodes + 3)] : 0.0;
    if (iwrit == 1) put_listing(c, listed(e.NUMEL, secno, labels, angle));
    int nodes[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < k.nodes; ++i) {
      nodes[i] = CHNODE(t, labels[i]);
      if (nodes[i] < 1)
        RUNEND(c, std::string(k.routine) + ": NODE " + std::to_string(labels[i]) + " OF ELEMENT " +
                      std::to_string(e.NUMEL) + " DOES NOT EXIST");
    }
    place(e, nodes, sec, angle);
    set.elems.push_back(e);
    ++set.NELEM;
  }
}

// A set block of the data file ("INPUT "). A set of the same name takes the block's elements
// (elements(set)); a new one reads its option command (LISTEN naming ROUTINE): NREQS, the
// family's options (options(set)), EULER, ANGLE and LOCAL; then prepare(set), its elements,
// with EULER the nodal systems of its nodes (euler(set)), and its requests of ngaus(set)
// points an element; it joins the list, counted in nsets. nelem returns the set's element count.
template <class Db, class Options, class Prepare, class Elements, class Euler, class Points>
void rotation_input_block(Tarsk& t, Db& db, const std::string& name, const char* routine, int iwrit, int& nelem,
                          int& nsets, Options&& options, Prepare&& prepare, Elements&& elements, Euler&& euler_nodes,
                          Points&& ngaus) {
  using Set = typename decltype(db.sets)::value_type;
  C_INPUT& c = t.c_input;
  const int found = find_set(db, name);
  if (found >= 0) {
    Set& set = db.sets[static_cast<std::size_t>(found)];
    elements(set);
    nelem = set.NELEM;
    return;
  }
  Set set;
  LISTEN(c, routine);
  set.NREQS = GETINT(c, "NREQS", 0, "!GAUSS PT FOR STRESS TIME HISTORY .");
  if (set.NREQS < 0) RUNEND(c, std::string(routine) + ": NREQS must not be negative");
  options(set);
  const bool euler = EXISTS(c, "EULER");
  if (euler) put_listing(c, veldran::format_edit("/, 5X, ' Automatic Evaluation of Local ', 'Nodal Systems Selected', /, /"));
  set.ANGLE = GETREA(c, "ANGLE", 0.0, " Default angle between X1 and Ort_1");
  set.LOCAL = read_local_axis(c);
  prepare(set);
  elements(set);
  if (euler) euler_nodes(set);
  const int points = ngaus(set);
  RDREQS(c, points, set.NREQS, set.REQPT, iwrit);
  if (!find_request_elements(set, points))
    RUNEND(c, std::string(routine) + ": a requested point names no element of the set");
  set.SNAME = rotation_set_name(name);
  nelem = set.NELEM;
  db.sets.push_back(std::move(set));
  ++nsets;
}

// "RESTAR": read(set, reader) fills a new set, named NAME, from its block of RESTART; a record it
// cannot read stops the run naming REST. The set joins the list.
template <class Db, class Read>
void rotation_restart_block(Tarsk& t, Db& db, const std::string& name, veldran::RecordReader& restart,
                            std::string_view family, const char* rest, Read&& read) {
  using Set = typename decltype(db.sets)::value_type;
  C_INPUT& c = t.c_input;
  // The dump's control data must still give the shells their rotations.
  rotation_shell_need(t, family);
  Set set;
  set.SNAME = rotation_set_name(name);
  try {
    read(set, restart);
  } catch (const veldran::RecordError& e) {
    RUNEND(c, std::string(rest) + ": " + e.what());
  }
  db.sets.push_back(std::move(set));
}

// The end of a set's restart block: the requested points (NGAUS an element), each naming an
// element of the set.
template <class Set>
void rotation_restart_requests(C_INPUT& c, veldran::RecordReader& r, Set& set, int ngaus, std::string_view rest) {
  set.NSETUP = set.SETUP ? set.NELEM : 0;
  if (set.NREQS <= 0) return;
  next_restart_record(c, r, rest, 4 * static_cast<std::size_t>(set.NREQS), "requested list size does not match");
  set.REQPT.resize(static_cast<std::size_t>(set.NREQS));
  r.get_ints(set.REQPT);
  if (!find_request_elements(set, ngaus)) bad_restart_record(c, r, rest, "requested point not in the set");
}

}  // namespace tarsk
