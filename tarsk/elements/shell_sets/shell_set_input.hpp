#pragma once
// What the rotation-free shell families (LBST, NBST, BSQ) read alike: the element cards of a
// set (ELMD14, ELMD13, ELMD25), a set block of the data file and the "RESTAR" branch of their
// set readers (INPD14, INPD13, INPD25). Each family keeps its own routine names in the
// messages and its own options.
#include <cstddef>
#include <string>
#include <utility>

#include "elements/family_sets.hpp"
#include "elements/shell_kernels/shell_sets.hpp"
#include "elements/shell_sets/shell_records.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/fixed_format.hpp"
#include "materials/mat_db.hpp"
#include "run/family_frame.hpp"
#include "run/geometry_reader.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"
#include "veldran/unit_table.hpp"

namespace tarsk {

// The messages of an element card's section: a number not defined, a section that is not
// "SHELL2" or "SHELL3", a material of type 4.
struct ShellSectionStops {
  const char* no_section;
  const char* bad_type;
  const char* bad_material;
};
// The triangles' (LBST, NBST) messages.
inline constexpr ShellSectionStops kTriangleSectionStops{
    "ELBSTL: Invalid Section Number used", "ELBSTL: Invalid sect. type for LBST ", "ELLBST: Invalid mater type for LBST "};

// The element cards of one family: label, section number, NODES node labels, angle.
struct ShellCards {
  const char* listen;        // routine named while a card is awaited
  const char* routine;       // routine named in the messages of a card
  ShellSectionStops stops;   // messages of the card's section
  int nodes;                 // node labels on a card (at most 6)
  int own;                   // the element's own nodes; a zero label after them is no neighbour
  // Listing of a card: widths of the label, the section number, each node, the angle.
  int w_label, w_section, w_node, w_angle;
  bool heading_first;        // the heading is listed before the cards (else with the first card)
};

// Reads element cards until "ENDELE" into the set. on_section(section, number) is called once
// per run of cards with one section number (after the shared checks), on_element(element)
// for every element before it joins the set.
template <class Set, class OnSection, class OnElement>
void shell_read_elements(Tarsk& t, Set& set, int iwrit, const ShellCards& k, OnSection&& on_section,
                         OnElement&& on_element) {
  using Elem = typename decltype(set.elems)::value_type;
  C_INPUT& c = t.c_input;
  auto heading = [&] {
    put_line(c, c.listing, "");
    put_line(c, c.listing, "");
    put_line(c, c.listing, fixfmt::blanks(6) + "ELEMENT     MAT       NODE NUMBERS " + fixfmt::blanks(10) + "angle");
  };
  if (iwrit == 1 && k.heading_first) heading();
  bool first = true;
  int secno_prev = 0, isec = 0, nlayr = 0, nvar = 0;
  for (int cards = 0;; ++cards) {
    LISTEN(c, k.listen);
    if (element_cards_end(c, k.listen, cards)) break;
    Elem e;
    e.NUMEL = shell_card_whole(c, 1, k.routine);
    const int secno = shell_card_whole(c, 2, k.routine);
    // The section is checked once per run of cards with the same section number.
    if (first || secno != secno_prev) {
      secno_prev = secno;
      SECT_RECORD* s = nullptr;
      if (!SECT_SEARCH(t.mat, secno, s, &isec)) RUNEND(c, k.stops.no_section);
      if (s->SECTYP != SECTYP_SHELL2 && s->SECTYP != SECTYP_SHELL3) RUNEND(c, k.stops.bad_type);
      nlayr = s->IPROP(1);
      nvar = 0;
      if (s->MATNO >= 0 && s->MAT != nullptr) {
        if (s->MAT->MATYPE == 4) RUNEND(c, k.stops.bad_material);
        if (s->MAT->MATYPE == 30) nvar = s->MAT->MTYPE(7) + 3;
      }
      on_section(*s, secno);
    }
    e.isec = isec;
    int labels[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < k.nodes; ++i) labels[i] = shell_card_whole(c, 3 + i, k.routine);
    e.angle = c.PARAM[static_cast<std::size_t>(k.nodes + 3)];
    if (iwrit == 1) {
      if (first && !k.heading_first) heading();
      std::string line = fixfmt::I(k.w_label, e.NUMEL) + fixfmt::I(k.w_section, secno);
      for (int i = 0; i < k.nodes; ++i) line += fixfmt::I(k.w_node, labels[i]);
      put_line(c, c.listing, line + fixfmt::F(k.w_angle, 4, e.angle));
    }
    first = false;
    // A missing or unknown own node is refused.
    for (int i = 0; i < k.nodes; ++i) {
      if (labels[i] == 0 && i >= k.own) continue;  // no neighbour across that side
      const int n = labels[i] > 0 ? CHNODE(t, labels[i]) : 0;
      if (n < 1)
        RUNEND(c, std::string(k.routine) + ": element " + std::to_string(e.NUMEL) + " names node " +
                      std::to_string(labels[i]) + ", which is not in the mesh");
      e.lnods[static_cast<std::size_t>(i)] = n;
    }
    if (nvar > 0) {
      e.nvar = nvar;
      e.gauss = static_cast<int>(set.gauss_pool.size());
      set.gauss_pool.resize(set.gauss_pool.size() + static_cast<std::size_t>(nvar) * static_cast<std::size_t>(nlayr), 0.0);
    }
    on_element(e);
    set.elems.push_back(e);
    ++set.NELEM;
  }
}

// The first lines of the listed options of a new set; the family's own follow.
inline void shell_list_controls(C_INPUT& c, int nreqs) {
  const std::string five = fixfmt::blanks(5);
  for (const std::string& l : {std::string(), five + "CONTROL PARAMETERS FOR SHELL ELEMENT", std::string(),
                               five + "REQUIRED STRESS (NREQS) =" + fixfmt::I(10, nreqs)})
    put_line(c, c.listing, l);
}

// The sets of a family are three-dimensional: ROUTINE stops the run otherwise.
inline void shell_need_3d(Tarsk& t, const char* routine, const char* family) {
  if (t.ctrl.NDIME != 3) RUNEND(t.c_input, std::string(routine) + ": " + family + " sets need NDIME=3");
}

// A set block of the data file ("INPUT "). After the option command is read (LISTEN naming
// ROUTINE), a set of the same name reads again(set) and the block's elements (elements(set));
// a new one reads its options (options(set), which checks and lists them), its elements and
// its stress-history requests, and joins the list, counted in nsets. Added elements get their
// start values at the next "GAUSSC". nelem returns the set's element count.
template <class Db, class Again, class Options, class Elements>
void shell_input_block(C_INPUT& c, Db& db, const std::string& name, const char* routine, int iwrit, int& nelem,
                       int& nsets, Again&& again, Options&& options, Elements&& elements) {
  using Set = typename decltype(db.sets)::value_type;
  const int found = find_set(db, name);
  Set fresh;
  Set& set = found >= 0 ? db.sets[static_cast<std::size_t>(found)] : fresh;
  // The command with the set's options; a set read again keeps the options it has.
  LISTEN(c, routine);
  if (found >= 0) {
    set.patch_done = false;
    again(set);
  } else {
    options(set);
  }
  const int before = set.NELEM;
  elements(set);
  if (set.NELEM != before) set.start_done = false;
  set.init_pending = 0;
  if (found < 0) {
    RDREQS(c, 1, set.NREQS, set.REQPT, iwrit);
    for (const int label : set.REQPT)
      if (find_element(set, label) < 0)
        RUNEND(c, std::string(routine) + ": requested element " + std::to_string(label) + " is not in the set");
    set.SNAME = listed_set_name(name);
    set.HUNIT = 0;
  }
  set.elem_res.assign(10 * static_cast<std::size_t>(set.NELEM), 0.0);
  nelem = set.NELEM;
  if (found < 0) {
    db.sets.push_back(std::move(fresh));
    ++nsets;
  }
}

// "RESTAR": the set's block from RESTART (unit 51 when null): read(set, reader) reads its
// header and the rest; the set, named NAME, joins the list.
template <class Db, class Read>
void shell_restart_block(Tarsk& t, Db& db, const std::string& name, int& nelem, veldran::RecordReader* restart,
                         const char* rest, Read&& read) {
  C_INPUT& c = t.c_input;
  veldran::RecordReader& r = restart != nullptr ? *restart : c.units.at(51, veldran::FileForm::record).records_in();
  using Set = typename decltype(db.sets)::value_type;
  restart_set(c, db, name, nelem, rest, [&](Set& set) { read(set, r); });
}

}  // namespace tarsk
