#pragma once
// Element lines and options of the solid families read the same way.
#include <array>
#include <span>
#include <string>

#include "elements/family_sets.hpp"
#include "input/c_input.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/fixed_format.hpp"

namespace tarsk {

struct Tarsk;
struct C_INPUT;

// An integer given in slot SLOT of an element line; anything else stops ROUTINE's reading.
int solid_line_int(C_INPUT& c, int slot, const char* routine);

// The messages of the section test of a solid element line.
struct SolidSectionTexts {
  const char* not_found;  // no such section
  const char* not_solid;  // not a SOLID section
  const char* bad_type;   // a material of a type the solids do not take
  const char* routine;    // reader named in the further messages
  const char* family;
};
// The position of section SECNO for a solid element: a SOLID section whose material is of type
// 1, 5, 6 (not a hyperfoam), 7 or 92, with a positive density; anything else stops the run.
int solid_element_section(Tarsk& t, int secno, const SolidSectionTexts& texts);

// Internal node numbers LNODS of the node LABELS of element NUMEL; an unknown label stops the run.
void solid_element_nodes(Tarsk& t, std::span<const int> labels, std::span<int> lnods, int numel, const char* routine);

// Every request q (point (q - 1) mod NGAUS + 1 of the element labelled (q - 1) div NGAUS + 1)
// must name an element of the set (LABELS); otherwise the run stops.
void solid_check_requests(C_INPUT& c, std::span<const int> reqpt, std::span<const int> labels, int ngaus,
                          const char* routine);

// The LOCAL option of the set's option line: 0 when absent; a value outside 1 to 3 is noted in
// the listing and becomes 3.
int solid_local_option(C_INPUT& c);

// How a family reads and echoes its element lines.
struct SolidElementLines {
  const char* routine;       // reader named in the messages ("ELMD18")
  const char* too_short;     // message of a line without its nodes
  SolidSectionTexts texts;   // messages of the section test
  int label_width = 10;      // echo: label and section fields, then I7 nodes and F10.4 angles
  int section_width = 3;
};

// Reads element lines until ENDELE into SET (label, section, the kNodes node labels, up to
// three angles), appending to its elements; CHECK(isec, secno) may refuse a section for the set.
template <class Set, class Check>
void solid_read_elements(Tarsk& t, Set& set, int iwrit, const SolidElementLines& how, Check&& check) {
  constexpr int nn = Set::kNodes;
  C_INPUT& c = t.c_input;
  if (iwrit == 1) {
    put_line(c, c.listing, "");
    put_line(c, c.listing, "");
    put_line(c, c.listing, "  ELEMENT MAT           NODE NUMBERS " + fixfmt::blanks(10) + "angles");
  }
  CardSection sections;
  read_element_cards(c, how.routine, 2 + nn, how.too_short, [&] {
    typename decltype(set.elems)::value_type e;
    e.NUMEL = solid_line_int(c, 1, how.routine);
    const int secno = solid_line_int(c, 2, how.routine);
    std::array<int, nn> labels{};
    for (int k = 0; k < nn; ++k) labels[static_cast<std::size_t>(k)] = solid_line_int(c, 3 + k, how.routine);
    for (int k = 0; k < 3; ++k)
      e.EANGL[static_cast<std::size_t>(k)] = c.NPARA >= 3 + nn + k ? c.PARAM[static_cast<std::size_t>(3 + nn + k)] : 0.0;
    if (sections.starts(secno)) {
      sections.isec = solid_element_section(t, secno, how.texts);
      check(sections.isec, secno);
    }
    e.ISEC = sections.isec;
    if (iwrit == 1) {
      std::string line = fixfmt::I(how.label_width, e.NUMEL) + fixfmt::I(how.section_width, secno);
      for (int l : labels) line += fixfmt::I(7, l);
      for (double a : e.EANGL) line += fixfmt::F(10, 4, a);
      put_line(c, c.listing, line);
    }
    solid_element_nodes(t, labels, e.LNODS, e.NUMEL, how.routine);
    set.elems.push_back(e);
    if (!set.VARIN.empty()) set.VARIN.resize(set.elems.size() * static_cast<std::size_t>(set.NGAUS * set.NVARP), 0.0);
    if constexpr (requires { set.SHELL; }) {
      if (set.SHELL) {
        set.CARTS.resize(set.elems.size() * Set::kCarts, 0.0);
        set.JACIN.resize(set.elems.size() * Set::kJacin, 0.0);
      }
    }
    ++set.NELEM;
  });
}

}  // namespace tarsk
