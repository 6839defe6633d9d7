/*
 * Builds truss sets from the data file or a restart file and offers the search, delete and cut
 * operations on them. INPDA2 selects the source by task: data-file input reads the request count,
 * the element lines through ELMDA2 and then the requested labels, while a restart reads a header
 * and hands the records to RESTA2. Both paths append to set.elems and must leave NELEM equal to
 * its size. New bars start with a zero reference length, which is computed later, whereas
 * restarted bars bring theirs along in STATE.
 */
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "elements/family_sets.hpp"
#include "elements/truss/truss_io.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/fixed_format.hpp"
#include "run/geometry_reader.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

int SRCH_ELE02(const ELE02_DB& db, std::string_view name) { return find_set(db, name); }

// The index must be valid, so a -1 from the search may not be passed on. Sets behind the erased
// one move down by one position.
void DEL_ELE02(ELE02_DB& db, int index) { db.sets.erase(db.sets.begin() + index); }

int SRCH_ELE02E(const ELE02_SET& set, int label) { return find_element(set, label); }

void DEL_ELE02E(ELE02_SET& set, int index) {
  set.elems.erase(set.elems.begin() + index);
  set.NELEM = static_cast<int>(set.elems.size());
}

ELE02_ELM CUT_ELE02E(ELE02_SET& set, int index) {
  // The copy has to be taken before the erase, which overwrites or destroys the element at this
  // position.
  ELE02_ELM e = set.elems[static_cast<std::size_t>(index)];
  DEL_ELE02E(set, index);
  return e;
}

namespace {

// An integer given on an element line.
int line_int(C_INPUT& c, int slot) {
  const double v = c.PARAM[static_cast<std::size_t>(slot)];
  // The first test rejects NaN and values too large for an int, so the cast below is defined; the
  // second rejects fractions. 12.0 passes, 12.5 stops the run.
  if (!(std::fabs(v) < 2147483647.0) || v != std::trunc(v)) RUNEND(c, "ELMDA2: invalid integer in element line");
  return static_cast<int>(v);
}

// Every requested element must belong to the set.
void check_requests(C_INPUT& c, const ELE02_SET& set) {
  // Has to run after the element lines are read, because the labels are looked up in the set's own
  // list.
  for (int label : set.REQPT)
    if (SRCH_ELE02E(set, label) < 0) RUNEND(c, "INPDA2: requested element not in the set");
}

// Elements and requested list of a set from the restart file.
void RESTA2(Tarsk& t, ELE02_SET& set, veldran::RecordReader& r, int npoin) {
  C_INPUT& c = t.c_input;
  const MAT_DBA& db = t.mat;
  for (int k = 0; k < set.NELEM; ++k) {
    ELE02_ELM e;
    // Each element takes two records: four integers (16 bytes), then its state values.
    next_restart_record(c, r, "RESTA2");
    if (r.record_size() != 16) bad_restart_record(c, r, "RESTA2", "bad element record");
    e.LNODS[0] = r.get_int();
    e.LNODS[1] = r.get_int();
    e.NUMEL = r.get_int();
    e.ISEC = r.get_int();
    // The position must be in range before it is used to fetch the section.
    if (e.ISEC < 1 || e.ISEC > db.NSECS) bad_restart_record(c, r, "RESTA2", "section position out of range");
    const SECT_RECORD& s = db.section_at(e.ISEC);
    if (s.SECTYP != SECTYP_TRUSS || s.MAT == nullptr) bad_restart_record(c, r, "RESTA2", "section is not a truss section");
    for (int n : e.LNODS)
      if (n < 1 || n > npoin) bad_restart_record(c, r, "RESTA2", "node number out of range");
    // The state size is not stored in the record but follows from the material, so the next record
    // must hold 64 bytes for a plastic material and 32 otherwise.
    e.NSTATE = truss_material_plastic(*s.MAT) ? 8 : 4;
    next_restart_record(c, r, "RESTA2");
    if (r.record_size() != 8 * static_cast<std::size_t>(e.NSTATE)) bad_restart_record(c, r, "RESTA2", "state size does not match");
    // For an elastic bar only the first four values are read; the other four keep their initial
    // zeros.
    r.get_reals(std::span<double>(e.STATE.data(), static_cast<std::size_t>(e.NSTATE)));
    set.elems.push_back(e);
  }
  // A set without requests has no list record, so none may be read here.
  if (set.NREQS >= 1) {
    next_restart_record(c, r, "RESTA2");
    if (r.record_size() != 4 * static_cast<std::size_t>(set.NREQS)) bad_restart_record(c, r, "RESTA2", "requested list size does not match");
    set.REQPT.resize(static_cast<std::size_t>(set.NREQS));
    r.get_ints(set.REQPT);
  }
}

}  // namespace

void ELMDA2(Tarsk& t, ELE02_SET& set, int iwrit) {
  C_INPUT& c = t.c_input;
  if (iwrit == 1) {
    put_line(c, c.listing, "");
    put_line(c, c.listing, "    element  mat        node numbers  Prestress");
    put_line(c, c.listing, "");
  }
  CardSection sections;
  double area = 1.0;
  bool plastic = false;
  read_element_cards(c, "ELMD02", 4, "ELMDA2: label, section and two nodes expected", [&] {
    ELE02_ELM e;
    e.NUMEL = line_int(c, 1);
    const int secno = line_int(c, 2);
    const int n1 = line_int(c, 3), n2 = line_int(c, 4);
    // The fifth value is optional; without it the bar starts with no prestress.
    const double p = c.NPARA >= 5 ? c.PARAM[5] : 0.0;
    // The section is looked up and checked only when its number changes; area and plastic carry
    // over to the following lines.
    if (sections.starts(secno)) {
      const SECT_RECORD& s = card_section(c, t.mat, secno, SECTYP_TRUSS, sections.isec,
                                          "ELMDA2: Invalid Section Number used", "ELMDA2: Invalid sect. type for TRUSS");
      area = s.RPROP(1);
      plastic = truss_material_plastic(*s.MAT);
    }
    e.ISEC = sections.isec;
    if (iwrit == 1)
      put_line(c, c.listing,
               fixfmt::blanks(3) + fixfmt::I(8, e.NUMEL) + fixfmt::I(5, secno) + fixfmt::I(10, n1) +
                   fixfmt::I(10, n2) + fixfmt::E(12, 4, p));
    e.NSTATE = plastic ? 8 : 4;
    e.STATE.fill(0.0);
    // The input is a force and the state holds a stress: p = 100 on an area of 4 stores 25.
    // STATE[0] stays zero, which is how GAUSS2 recognises a bar whose length is still to be
    // computed.
    e.STATE[1] = p / area;
    e.LNODS[0] = node_of_label(t, n1, "ELMDA2");
    e.LNODS[1] = node_of_label(t, n2, "ELMDA2");
    set.elems.push_back(e);
    // Counted along with the append, so NELEM stays in step with the list.
    ++set.NELEM;
  });
}

void INPDA2(Tarsk& t, std::string_view task, int ndime, int& nelem, int iwrit, const std::string& name,
            int& nsets, veldran::RecordReader* restart) {
  (void)ndime;
  C_INPUT& c = t.c_input;
  ELE02_DB& db = t.ele02;
  // The trailing blank belongs to the task name; "INPUT" without it would reach the fatal stop at
  // the end.
  if (task == "INPUT ") {
    set_input_block(
        db, name, nelem, nsets,
        [&](ELE02_SET& set) {
          LISTEN(c, "INPDA2");
          // A negative count is treated as no requests.
          set.NREQS = std::max(0, GETINT(c, "NREQS", 0, "!Gauss pt for stress time history.."));
        },
        [&](ELE02_SET& set) { ELMDA2(t, set, iwrit); },
        [&](ELE02_SET& set) {
          RDREQS(c, 1, set.NREQS, set.REQPT, iwrit);
          check_requests(c, set);
        });
    return;
  }
  // A restart task without a reader is not accepted here and also ends in the fatal stop.
  if (task == "RESTAR" && restart != nullptr) {
    veldran::RecordReader& r = *restart;
    restart_set(c, db, name, nelem, "RESTA2", [&](ELE02_SET& set) {
      get_fields(c, r, "RESTA2", "bad set header", set.NELEM, set.NREQS, set.HUNIT);
      if (set.NELEM < 0 || set.NREQS < 0) bad_restart_record(c, r, "RESTA2", "negative count");
      // The number of node labels serves as the upper limit for the node numbers in the element
      // records, so the labels must be loaded before the sets.
      RESTA2(t, set, r, static_cast<int>(t.npo.LABEL.size()));
    });
    return;
  }
  RUNEND(c, "INPDA2: NON-EXISTENT TASK .");
}

}  // namespace tarsk
