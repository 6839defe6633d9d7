#pragma once
// What the families' set readers and restart writers do alike: the name a set is listed by,
// the "RESTAR" reading of one set's block into the family's list, the first records of a
// set's restart block.
#include <string>
#include <type_traits>
#include <utility>

#include "input/fatal_stops.hpp"
#include "materials/mat_db.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

// A set's name as the set list keeps it: at most 30 characters, no trailing blanks.
inline std::string listed_set_name(const std::string& name) { return rtrim_blanks(name.substr(0, 30)); }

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

// The first records of a set's restart block: the set marker, the family's keyword (six
// characters) with the set's name, the element count.
template <class Set>
void dump_set_head(veldran::RecordWriter& out, const char* keyword, const Set& set) {
  out.begin().put_text("ELSET ", 6).end();
  out.begin().put_text(keyword, 6).put_text(set.SNAME, 30).end();
  out.begin().put_int(set.NELEM).end();
}

}  // namespace tarsk
