#pragma once
// LBST sets: input, patch search and the tasks of the run driver.
#include <string>
#include <string_view>

#include "elements/family_frame.hpp"
#include "elements/lbst/lbst_db.hpp"

namespace tarsk {

struct Tarsk;

// Reads one set ("INPUT "): a new set with its options, or more elements for a set of that
// name (only NNODE is read again). nelem returns the set's element count; nsets counts the
// type-14 sets and grows by one for a new set.
void INPD14(Tarsk& t, std::string_view task, int iwrit, const std::string& name, int& nelem, int& nsets);
// Reads element cards until ENDELE into the set.
void ELMD14(Tarsk& t, ELE14_SET& set, int iwrit, int nnode);

// Neighbours and opposite nodes of every element of the set, orientation made consistent;
// nothing when the patch is already built. iwrit > 0 lists the extended connectivities.
void NGHB14(Tarsk& t, ELE14_SET& set, int iwrit);

// The family entry of the element dispatcher.
void ELEM14(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a);

}  // namespace tarsk
