#pragma once
#include <string>

// One load increment, shared by the element families (each gives its rules): the increment card,
// time, load factor, seismic loads of a dynamic case, the echo and the increment's share of the
// load-case loads.

namespace kesp {

struct Kesp;

// What the increment set-up of a family changes.
struct IncrementRules {
  int flags;                           // output flags at the end of the card (at most IB2_1)
  void (*mass)(Kesp& k, int el);       // unpacks element el and forms its mass matrix EMASA
  void (*units)(Kesp& k, int& listing, int& log);  // the units of the card's echo
  void (*check_card)(Kesp& k);         // checks of a card just read, or none
  bool first_share_of_column_3;        // the first increment of the run adds RLOAD column 3
  bool cycles_by_step;                 // cycle count DTIME (ALFEXP / TTIME) (TTIME / PERIOD)^ALFEXP
};
// The increment IINCS through the bound element access; true (the end flag) when the problem
// file ends where an increment card was to be read.
bool prepare_increment(Kesp& k, const IncrementRules& rules);

// The first switch of the increment card just read outside its documented values, as the
// line of its stop ("*** REGISTRO 47: KARCL -99999 FUERA DE 0..6"); "" when every one is in.
std::string increment_card_fault(const Kesp& k);

// The increment's echo in the listing: the heading (load case, time, increment) and the card
// block (TFACT, TOLER, MITER, NOUTP(1), NOUTP(2), NALGO, KARCL, ARCLN, NODIS, LGRAD, IPOST,
// LARGE, ISIME, IDINA), their fields widened for values that do not fit them.
std::string increment_heading_format(const Kesp& k);
std::string increment_card_format(const Kesp& k);

}  // namespace kesp
