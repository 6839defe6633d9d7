#pragma once
// Element lines and options of the solid families read the same way.
#include <span>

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

}  // namespace tarsk
