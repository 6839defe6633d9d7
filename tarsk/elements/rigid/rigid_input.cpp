// Input of rigid-body sets from the data file and the restart file.
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "elements/family_sets.hpp"
#include "elements/rigid/rigid_io.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "run/geometry_reader.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

using veldran::format_edit;

// Builds rigid sets from the data file or a restart file and looks them up in or removes them from
// the set list. INPD10 reads the control values first, because they decide the kind of body,
// whether sections are needed and how the arrays are sized. It then hands over to REARB0 for a
// node list or ELMD10 for element cards; both collect user labels and turn them into internal node
// numbers once reading is done. On restart, POIN10 sizes the arrays from the header and REST10
// fills them with internal numbers that need no translation.
int SRCH_ELE10(const ELE10_DB& db, std::string_view name) { return find_set(db, name); }

// The index must be a valid position: the -1 of a failed search must not get here. Sets behind the
// removed one move down by one, so positions found earlier are stale.
void DEL_ELE10(ELE10_DB& db, int index) { db.sets.erase(db.sets.begin() + index); }

// NNODE and SECMAS must be set before the call, since they fix the sizes. LDN is recorded here
// because NNODE may shrink later while the column spacing of LNODS must not.
void POIN10(ELE10_SET& set, int nelem) {
  set.LDN = set.NNODE;
  set.LNODS.assign(static_cast<std::size_t>(set.NNODE) * static_cast<std::size_t>(nelem), 0);
  if (set.SECMAS)
    set.ISEC.assign(static_cast<std::size_t>(nelem), 0);
  else
    set.ISEC.clear();
}

void REARB0(Tarsk& t, ELE10_SET& set, int iwrit) {
  C_INPUT& c = t.c_input;
  if (iwrit == 1) put_listing(c, format_edit("/, /, 3X, 'Rigid bodies data', /"));
  std::vector<int> labels;
  for (int cards = 0;; ++cards) {
    LISTEN(c, "REARB0");
    if (element_cards_end(c, "REARB0", cards)) break;
    std::vector<int> line;
    int pos = 0;
    if (EXISTS(c, "SET", &pos)) {
      const std::string name = GET_NAME(c, {.key = "SET", .stype = "NSET"});
      const NODE_SET* ns = NSDB_SEARCH(t.nsets, name);
      if (ns == nullptr) {
        put_listing(c, format_edit("' Set ', A, ' not found'", name));
        RUNEND(c, "Intime: Set not found ");
      }
      // A set name replaces the whole card: its labels are taken and other numbers on the same
      // card are not read.
      line = ns->labels;
    } else {
      for (int k = 1; k <= c.NITEM; ++k) {
        const double v = c.PARAM[static_cast<std::size_t>(k)];
        // A word that carries a nonzero value is not skipped; its value counts as a node label.
        if (!c.WORDS[static_cast<std::size_t>(k)].empty() && v == 0.0) continue;  // a bare word
        const auto label = truncate_to_int(v);
        if (!label) RUNEND(c, "REARB0: node label out of the integer range");
        line.push_back(*label);
      }
    }
    for (int label : line) {
      // The master may be listed among the slaves or belong to a named set. It is left out, since
      // ACVD10 would otherwise mark the master's freed dofs as slaves of itself.
      if (label == set.RBNODE) continue;
      labels.push_back(label);
      if (iwrit == 1) put_listing(c, format_edit("8I9", label));
    }
  }
  set.NNODE = static_cast<int>(labels.size());
  // The list is stored as the single column of one element, so loops over NELEM and NNODE also
  // work for this kind of body.
  set.NELEM = 1;
  POIN10(set, 1);
  for (int k = 1; k <= set.NNODE; ++k) set.node(k, 1) = node_of_label(t, labels[static_cast<std::size_t>(k - 1)], "REARB0");
  set.MASTER = set.RBNODE == 0 ? 0 : node_of_label(t, set.RBNODE, "REARB0");
}

namespace {

// Whether the next record that holds data (blank records and comments passed over) is the
// END_ELEMENTS record: the NELEM cards of a body end there too early.
bool next_record_ends_elements(const C_INPUT& c) {
  for (std::size_t k = c.input_pos; k < c.input_records.size(); ++k) {
    const std::string& r = c.input_records[k];
    const std::size_t a = r.find_first_not_of(" \t");
    if (a == std::string::npos || r[a] == '$' || r[a] == '!') continue;
    std::string word;
    for (std::size_t i = a; i < r.size() && word.size() < 6; ++i) {
      const char ch = r[i];
      // Underscores are passed over, case is ignored and six letters are enough: "End_Elements"
      // becomes ENDELE, while "END 5" stops at the blank as END and does not match.
      if (ch == '_') continue;
      if (!std::isalpha(static_cast<unsigned char>(ch))) break;
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return word == "ENDELE";
  }
  return false;
}

}  // namespace

// The arrays grow card by card instead of being sized by POIN10, so LDN is set here and NELEM
// counts the cards stored. LNODS holds labels during the first loop and internal numbers only
// after the second.
void ELMD10(Tarsk& t, ELE10_SET& set, int ndime, int nelem, int iwrit, bool kind_open) {
  C_INPUT& c = t.c_input;
  const int nnode = set.NNODE;
  if (iwrit == 1) put_listing(c, format_edit("/, /, 5X, ' Elmnt Mat        Node Numbers'"));
  set.NELEM = 0;
  set.LDN = nnode;
  set.LNODS.clear();
  set.ISEC.clear();
  std::array<int, 40> line{};
  bool out_of_order = false;
  CardSection sections;
  for (int e = 1; e <= nelem; ++e) {
    int nread = 0;
    if (!c.KEEP_COMMAND && next_record_ends_elements(c))
      RUNEND(c, "ELMD10: END_ELEMENTS AFTER " + std::to_string(e - 1) + " ELEMENT CARDS, BUT NELEM = " +
                    std::to_string(nelem) + " ON THE ELM_TYPE LINE");
    RDFRIN(c, "ELMD10", line, nread);
    const int label = line[0], secno = line[1];
    if (iwrit == 1) {
      std::vector<int> nodes(line.begin() + 2, line.begin() + 2 + nnode);
      put_listing(c, format_edit("4X, I7, I5, 10I8", label, secno, nodes));
    }
    // Elements are numbered by their place in the file; a differing label only causes the warning
    // below.
    if (label != e) out_of_order = true;
    if (set.SECMAS) {
      if (sections.starts(secno)) {
        SECT_RECORD* s = nullptr;
        if (!SECT_SEARCH(t.mat, secno, s, &sections.isec)) RUNEND(c, "RIGID : Invalid Section Number used");
        // Four nodes in 3-D with no NTYPE: the first section tells solids from faces.
        if (kind_open && e == 1 && s->SECTYP == 0) set.NTYPE = 2;
        if (!rigid_section_type_ok(ndime, set.NTYPE, s->SECTYP)) RUNEND(c, "RIGID: Invalid sec. type for RIGID");
      }
      set.ISEC.push_back(sections.isec);
    }
    // A missing first node has no meaning; a later 0 repeats the node before it.
    if (line[2] == 0) RUNEND(c, "ELMD10: first node of element " + std::to_string(e) + " is missing");
    // Positions 0 and 1 of the card are the element label and the section number, so node k sits
    // at k + 1.
    for (int k = 1; k <= nnode; ++k) set.LNODS.push_back(line[static_cast<std::size_t>(k + 1)]);
    ++set.NELEM;
  }
  if (out_of_order) {
    put_listing(c, format_edit("' WARNING: elements not read in order,'"));
    put_listing(c, format_edit("' original element labels modified'"));
  }
  // The master is resolved before the nodes because each of them is compared with it in the loop
  // below.
  set.MASTER = set.RBNODE >= 1 ? node_of_label(t, set.RBNODE, "ELMD10") : 0;
  for (int e = 1; e <= set.NELEM; ++e)
    for (int k = 1; k <= nnode; ++k) {
      const int label = set.node(k, e);
      // The node before it has already been translated, so it is copied and not looked up again.
      // Labels 11, 12, 13, 0 give a fourth node equal to the third, a triangle written as a
      // quadrilateral.
      set.node(k, e) = label == 0 && k > 1 ? set.node(k - 1, e) : node_of_label(t, label, "ELMD10");
      if (set.MASTER > 0 && set.node(k, e) == set.MASTER)
        RUNEND(c, "ELMD10: master node " + std::to_string(set.RBNODE) + " is a node of the body");
    }
  LISTEN(c, "ELMD10");
  if (!EXISTS(c, "ENDELE"))
    RUNEND(c, "ELMD10: END_ELEMENT expected after the NELEM = " + std::to_string(nelem) + " element cards");
}

void REST10(C_INPUT& c, ELE10_SET& set, veldran::RecordReader& r, int npoin, int nsecs) {
  // Each value takes 4 bytes: eight nodes and a section position make a record of 36 bytes.
  const std::size_t size = 4 * static_cast<std::size_t>(set.NNODE + (set.SECMAS ? 1 : 0));
  for (int e = 1; e <= set.NELEM; ++e) {
    next_restart_record(c, r, "REST10", size, "bad element record");
    for (int k = 1; k <= set.NNODE; ++k) {
      // Connectivity is used directly as an index later on, so each number is checked against the
      // node count before it is stored.
      const int n = r.get_int();
      if (n < 1 || n > npoin) bad_restart_record(c, r, "REST10", "node number out of range");
      set.node(k, e) = n;
    }
    if (set.SECMAS) {
      const int p = r.get_int();
      if (p < 1 || p > nsecs) bad_restart_record(c, r, "REST10", "section position out of range");
      set.ISEC[static_cast<std::size_t>(e - 1)] = p;
    }
  }
}

// A new set is filled as a local object and joins the list only after its reading has finished.
void INPD10(Tarsk& t, std::string_view task, int ndime, int& nelem, int iwrit, const std::string& name,
            int& nsets, veldran::RecordReader* restart) {
  C_INPUT& c = t.c_input;
  ELE10_DB& db = t.ele10;
  if (task == "INPUT ") {
    ELE10_SET set;
    LISTEN(c, "INPD10");
    put_listing(c, format_edit("/, 5X, 'Control Parameters for Rigid Element', /, /"));
    set.NNODE = GETINT(c, "NNODE", ndime == 2 ? 4 : 8, " Max. Nr. of Nodes per Element ....");
    set.RBNODE = GETINT(c, "RBNODE", 0, " Rigid Body NODE ..................");
    set.TMASS = GETREA(c, "TMASS", 0.0, " Rigid Body Total mass ............");
    int ntype_default = 0;
    // One node means a node list (0), too few nodes for a solid mean a boundary element (5),
    // anything else a continuum one (2). In 2-D, NNODE 2 gives 5 and 4 gives 2; in 3-D, NNODE 3
    // gives 5 and 8 gives 2.
    if (set.NNODE != 1) ntype_default = set.NNODE < (ndime == 2 ? 3 : 4) ? 5 : 2;
    // Four nodes in 3-D are a face (a plate, a die) unless the elements' section is SOLID,
    // which makes them tetrahedra; a given NTYPE decides alone.
    const bool kind_open = ndime == 3 && set.NNODE == 4 && !EXISTS(c, "NTYPE");
    if (kind_open) ntype_default = 5;
    set.NTYPE = GETINT(c, "NTYPE", ntype_default, " Type of problem ..................");
    // The negated comparison also refuses a value that is not a number, which TMASS < 0.0 would
    // let through.
    if (!(set.TMASS >= 0.0)) RUNEND(c, "INPD10: TMASS must not be negative");
    if (set.RBNODE < 0) RUNEND(c, "INPD10: RBNODE must not be negative");
    if (set.NTYPE == 0) {
      REARB0(t, set, iwrit);
      nelem = 1;
      set.SECMAS = false;
      put_listing(c, format_edit("/, 'No of nodes         (NNODE) =', I10", set.NNODE));
    } else {
      if (!rigid_nnode_accepted(ndime, set.NTYPE, set.NNODE)) {
        put_listing(c, format_edit("' Invalid number of nodes for rigid bodies'"));
        put_listing(c, format_edit("' check NDIME, NTYPE and NNODE relation '"));
        RUNEND(c, "INPD10: Invalid NNODE for R_Bodies ");
      }
      if (nelem < 0) RUNEND(c, "INPD10: NELEM must not be negative");
      // Sections are needed only when there is a master to receive the mass and no total was
      // given. It must be known before ELMD10, which reads the section of each card according to
      // it.
      set.SECMAS = set.RBNODE != 0 && set.TMASS == 0.0;
      ELMD10(t, set, ndime, nelem, iwrit, kind_open);
      nelem = set.NELEM;
      put_listing(c, format_edit("/, 'No of Elements      (NELEM) =', I10", set.NELEM));
    }
    ++nsets;
    set.SNAME = rtrim_blanks(name.substr(0, 30));
    db.sets.push_back(std::move(set));
    return;
  }
  if (task == "RESTAR" && restart != nullptr) {
    veldran::RecordReader& r = *restart;
    restart_set(c, db, name, nelem, "REST10", [&](ELE10_SET& set) {
      get_fields(c, r, "REST10", "bad set header", set.NNODE, set.RBNODE, set.MASTER, set.NTYPE, set.SECMAS, set.TMASS);
      const int npoin = static_cast<int>(t.npo.LABEL.size());
      // Dividing instead of multiplying keeps the test itself from overflowing, and the array
      // sized below stays within 100000000 entries. With 1000 elements, NNODE may be at most
      // 100000.
      if (nelem < 0 || set.NNODE < 0 || set.NNODE > 100000000 / std::max(nelem, 1))
        bad_restart_record(c, r, "REST10", "bad element or node count");
      if (set.NTYPE < 0 || set.NTYPE > 6 || (set.NTYPE != 0 && !rigid_nnode_accepted(ndime, set.NTYPE, set.NNODE)))
        bad_restart_record(c, r, "REST10", "bad kind of body");
      // 0 is allowed and means a body without a master.
      if (set.MASTER < 0 || set.MASTER > npoin) bad_restart_record(c, r, "REST10", "master node out of range");
      set.NELEM = nelem;
      // The arrays must exist before REST10, which writes into them by index and does not extend
      // them.
      POIN10(set, nelem);
      REST10(c, set, r, npoin, t.mat.NSECS);
    });
    return;
  }
  RUNEND(c, "INPD10: NON-EXISTENT TASK .        ");
}

}  // namespace tarsk
