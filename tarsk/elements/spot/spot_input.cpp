// Spot weld sets from the data file and the restart file.
#include <cmath>
#include <span>
#include <string>

#include "elements/family_sets.hpp"
#include "elements/spot/spot_io.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/fixed_format.hpp"
#include "run/geometry_reader.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

int SRCH_ELE01(const ELE01_DB& db, std::string_view name) { return find_set(db, name); }

int SRCH_ELE01E(const ELE01_SET& set, int label) { return find_element(set, label); }

// Stops at the first requested label that no weld carries; an empty list passes.
void check_requests(C_INPUT& c, const ELE01_SET& set) {
  for (int label : set.REQPT)
    if (SRCH_ELE01E(set, label) < 0) RUNEND(c, "INPDA1: requested element not in the set");
}

namespace {

// A value of a weld command, truncated to an integer.
int line_int(C_INPUT& c, int slot) {
  const double v = c.PARAM[static_cast<std::size_t>(slot)];
  // The negated comparison also refuses NaN, which would fail a plain range test unnoticed. The
  // limit keeps the conversion to int defined. Truncation is towards zero, so 3.9 reads as 3.
  if (!(std::fabs(v) < 2147483647.0)) RUNEND(c, "ELMDA1: invalid integer in element line");
  return static_cast<int>(std::trunc(v));
}

// Welds and requested list of a set from the restart file. Each weld's state record has the
// size of its own form.
void RESTA1(Tarsk& t, ELE01_SET& set, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  const MAT_DBA& db = t.mat;
  const int npoin = static_cast<int>(t.npo.LABEL.size());
  const int ndime = t.ctrl.NDIME;
  const std::size_t nn = static_cast<std::size_t>(set.NNODE);
  // Each weld takes two records in the order DUMPI1 writes them: first nodes, label, section and
  // rotational flag, then the state. The first has 4 * (nn + 3) bytes, that is 20 for two nodes
  // and 36 for six.
  for (int k = 0; k < set.NELEM; ++k) {
    ELE01_ELM e;
    next_restart_record(c, r, "RESTA1", 4 * (nn + 3), "bad element record");
    for (std::size_t i = 0; i < nn; ++i) e.LNODS[i] = r.get_int();
    e.NUMEL = r.get_int();
    e.ISEC = r.get_int();
    e.ROTATIONAL = r.get_logical();
    // The position has to be checked before section_at uses it on the next line.
    if (e.ISEC < 1 || e.ISEC > db.NSECS) bad_restart_record(c, r, "RESTA1", "section position out of range");
    if (db.section_at(e.ISEC).SECTYP != SECTYP_SPOT) bad_restart_record(c, r, "RESTA1", "section is not a spot section");
    for (std::size_t i = 0; i < nn; ++i) {
      const int lowest = set.NNODE == 2 && i == 1 ? 0 : 1;  // a ground weld has no second node
      if (e.LNODS[i] < lowest || e.LNODS[i] > npoin) bad_restart_record(c, r, "RESTA1", "node number out of range");
    }
    // The size is worked out again from the nodes and the flag rather than read, so it must follow
    // them. A rotational ground weld in three dimensions gives 14 values, and its state record
    // must then have 112 bytes.
    e.NSTATE = spot_state_size(ndime, set.NNODE, e);
    next_restart_record(c, r, "RESTA1", 8 * static_cast<std::size_t>(e.NSTATE), "state size does not match");
    r.get_reals(std::span<double>(e.STATE.data(), static_cast<std::size_t>(e.NSTATE)));
    set.elems.push_back(e);
  }
  if (set.NREQS >= 1) {
    next_restart_record(c, r, "RESTA1", 4 * static_cast<std::size_t>(set.NREQS), "requested list size does not match");
    set.REQPT.resize(static_cast<std::size_t>(set.NREQS));
    r.get_ints(set.REQPT);
  }
  // Marks all restored welds as set up, so GAUSS1 does not replace their saved state with fresh
  // reference values.
  set.NSETUP = set.NELEM;
}

// Nodes of a two-node weld command: A and B, or A alone (or twice) for a ground weld.
void two_node_weld(Tarsk& t, ELE01_ELM& e, int secno, int iwrit) {
  C_INPUT& c = t.c_input;
  const int na = line_int(c, 3);
  int nb = c.NPARA >= 4 ? line_int(c, 4) : 0;
  // Naming the same node twice means a ground weld: with nodes 45 and 45, nb becomes 0 and
  // LNODS[1] stays 0, the mark that the other routines test.
  if (nb == na) nb = 0;
  if (na < 1 || nb < 0) RUNEND(c, "ELMDA1: invalid node label in element line");
  if (iwrit == 1) {
    std::string line = fixfmt::blanks(3) + fixfmt::I(8, e.NUMEL) + fixfmt::I(5, secno) + fixfmt::I(7, na);
    if (nb != 0) line += fixfmt::I(7, nb);
    put_line(c, c.listing, line);
  }
  // Labels become internal node numbers here; the listing line above keeps the labels as given.
  e.LNODS[0] = node_of_label(t, na, "ELMDA1");
  e.LNODS[1] = nb != 0 ? node_of_label(t, nb, "ELMDA1") : 0;
}

// Nodes of a six-node weld command: the weld-point node alone (3 values, searched sheets),
// the six nodes (8), or the six nodes and the weld-point node (9; the label then holds minus
// the point's internal number until set-up).
void six_node_weld(Tarsk& t, const ELE01_SET& set, ELE01_ELM& e, int secno, int iwrit) {
  C_INPUT& c = t.c_input;
  const int nvalues = c.NPARA;
  if (nvalues != 3 && nvalues != 8 && nvalues != 9) RUNEND(c, "ELMDA1: a six-node spot weld takes 3, 8 or 9 values");
  // Three values give no triangles, so GAUSS1 can only find them by searching the named sheets.
  // The names must therefore be known before the weld commands are read.
  if (nvalues == 3 && set.LOWER_SET.empty())
    RUNEND(c, "ELMDA1: a spot weld given by its point needs the LOWERS and UPPERS sets");
  std::string line = fixfmt::blanks(3) + fixfmt::I(8, e.NUMEL) + fixfmt::I(5, secno);
  if (nvalues == 3) {
    const int p = line_int(c, 3);
    line += fixfmt::I(10, p);
    // The point only borrows the first node entry; GAUSS1 reads it from there and then stores the
    // six sheet nodes over it.
    e.LNODS[0] = node_of_label(t, p, "ELMDA1");
  } else {
    for (int k = 0; k < 6; ++k) {
      const int n = line_int(c, 3 + k);
      line += fixfmt::I(7, n);
      e.LNODS[static_cast<std::size_t>(k)] = node_of_label(t, n, "ELMDA1");
    }
    if (nvalues == 9) {
      const int p = line_int(c, 9);
      line += fixfmt::I(10, p);
      // The user's label is given up here, after it went into the listing line. If the point's
      // internal number is 57, NUMEL is -57 until GAUSS1 uses it and replaces it with the weld's
      // position in the set, counted from 1.
      e.NUMEL = -node_of_label(t, p, "ELMDA1");
    }
  }
  if (iwrit == 1) put_line(c, c.listing, line);
}

}  // namespace

void ELMDA1(Tarsk& t, ELE01_SET& set, int iwrit) {
  C_INPUT& c = t.c_input;
  if (iwrit == 1) {
    put_line(c, c.listing, "");
    put_line(c, c.listing, "    element  mat        node numbers");
    put_line(c, c.listing, "");
  }
  const int ndime = t.ctrl.NDIME;
  CardSection sections;
  // Kept outside the card callback because it is worked out only when the section number changes;
  // following welds of the same section reuse it.
  bool rotational = false;
  read_element_cards(c, "ELMDA1", 3, "ELMDA1: label, section and nodes expected", [&] {
    ELE01_ELM e;
    e.NUMEL = line_int(c, 1);
    const int secno = line_int(c, 2);
    if (sections.starts(secno)) {
      const SECT_RECORD& s = card_section(c, t.mat, secno, SECTYP_SPOT, sections.isec,
                                          "ELMDA1: Invalid Section Number used", "ELMDA1: Invalid sect. type for SPOT ");
      // A weld carries moments only if it has two nodes, the run has nodal rotations and the
      // section gives a rotational stiffness, a rotational damping or a stiffness curve. A section
      // with RPROP(2) = 0 but a positive IPROP(2) still qualifies.
      rotational = set.NNODE == 2 && t.ctrl.NEULR > 0 &&
                   (s.RPROP(2) > 0.0 || s.RPROP(4) > 0.0 || (s.NIPROP >= 2 && s.IPROP(2) > 0));
    }
    e.ISEC = sections.isec;
    e.ROTATIONAL = rotational;
    if (set.NNODE == 6)
      six_node_weld(t, set, e, secno, iwrit);
    else
      two_node_weld(t, e, secno, iwrit);
    // Has to come after the nodes are read, since a missing second node changes the size.
    e.NSTATE = spot_state_size(ndime, set.NNODE, e);
    set.elems.push_back(e);
    // NELEM must stay equal to the length of elems: the restart header carries NELEM, and RESTA1
    // reads that many welds.
    ++set.NELEM;
  });
}

void INPDA1(Tarsk& t, std::string_view task, int& nelem, int iwrit, const std::string& name, int& nsets,
            veldran::RecordReader* restart) {
  C_INPUT& c = t.c_input;
  ELE01_DB& db = t.ele01;
  // Only five characters are compared, so the blank-padded task name matches as well.
  if (task.substr(0, 5) == "INPUT") {
    set_input_block(
        db, name, nelem, nsets,
        [&](ELE01_SET& set) {
          LISTEN(c, "INPDA1");
          set.NNODE = GETINT(c, "NNODE", 2, " Number of nodes defining spot ....");
          // A negative count is treated as no request, so later tests on NREQS >= 1 are enough.
          set.NREQS = std::max(0, GETINT(c, "NREQS", 0, " Gauss pt for stress time history.."));
          if (set.NNODE != 2 && set.NNODE != 6) RUNEND(c, "SPOT must have 2 or 6 nodes");
          // Six-node welds join shell sheets, whose geometry is three-dimensional.
          if (set.NNODE == 6 && t.ctrl.NDIME != 3) RUNEND(c, "INPDA1: six-node spot welds need NDIME = 3");
          if (set.NNODE == 6 && EXISTS(c, "LOWERS")) {
            set.LOWER_SET = GET_NAME(c, {.key = "LOWERS", .text = "!-Master Element Set:", .stype = "ESET"});
            if (!EXISTS(c, "UPPERS")) RUNEND(c, "Both surfaces (Lower and Upper must be given ");
            set.UPPER_SET = GET_NAME(c, {.key = "UPPERS", .text = "!-Master Element Set:", .stype = "ESET"});
          }
        },
        [&](ELE01_SET& set) { ELMDA1(t, set, iwrit); },
        [&](ELE01_SET& set) {
          RDREQS(c, 1, set.NREQS, set.REQPT, iwrit);
          // Labels of nine-value welds become ordinals at set-up; such sets are checked then.
          if (set.NNODE == 2) check_requests(c, set);
        });
    return;
  }
  if (task == "RESTAR" && restart != nullptr) {
    veldran::RecordReader& r = *restart;
    restart_set(c, db, name, nelem, "RESTA1", [&](ELE01_SET& set) {
      int first_state = 0;  // the first weld's state size; each weld's record gives its own
      get_fields(c, r, "RESTA1", "bad set header", set.NNODE, set.NELEM, set.NREQS, set.HUNIT, first_state);
      // The node count is checked before RESTA1, which uses it to size the records and to fill
      // LNODS. Six nodes are accepted only in three dimensions, as for data-file input.
      if (set.NNODE != 2 && (set.NNODE != 6 || t.ctrl.NDIME != 3)) bad_restart_record(c, r, "RESTA1", "bad node count");
      if (set.NELEM < 0 || set.NREQS < 0) bad_restart_record(c, r, "RESTA1", "negative count");
      RESTA1(t, set, r);
    });
    return;
  }
  // Reached by an unknown task and also by a restart task that came without a reader.
  RUNEND(c, "INPDA1: NON-EXISTENT TASK .        ");
}

}  // namespace tarsk
