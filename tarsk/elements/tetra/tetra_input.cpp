// INPD04 and ELMD04: TETRA sets from the data file and the restart file; DUMP04 and REST04: the
// restart block, whose first node-averaged set carries the module's STABIL and node states.
#include <algorithm>
#include <string>

#include "elements/solid_sets/solid_input.hpp"
#include "elements/solid_sets/solid_records.hpp"
#include "elements/solid_sets/solid_set_input.hpp"
#include "elements/tetra/tetra_io.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "materials/fixed_format.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace {

// The node pass evaluates the isotropic law of one material of type 1 at every node.
bool averaged_section(const SECT_RECORD& s) { return s.MAT != nullptr && s.MAT->MATYPE == 1; }

// Whether SET is the first node-averaged set of the list: its restart block carries the
// module's node-averaged state.
bool first_averaged(const ELE04_DB& db, const ELE04_SET* set) {
  // The comparison is by address, so SET must be the element of db.sets itself; a copy would not
  // match and its block would close without the node state.
  for (const ELE04_SET& s : db.sets)
    if (s.NODAVG) return &s == set;
  return false;
}

// Writes a header with STABIL and the record count, then one record per node: label, number of
// variables, values. States sit either in the built tables or, after a release, in kept, so both
// sources are counted and written and a dump works in either condition.
void write_node_state(const ELE04_DB& db, veldran::RecordWriter& out) {
  const Tetra04Nodes& t = db.nodes;
  int count = 0;
  // Nodes at -1 have no stored state and get no record; after a restart they stay at -1 and start
  // from zeros again.
  for (long long at : t.state_at) count += at >= 0 ? 1 : 0;
  count += static_cast<int>(t.kept.size());
  out.begin().put_real(db.STABIL).put_int(count).end();
  for (std::size_t n = 0; n < t.state_at.size(); ++n) {
    if (t.state_at[n] < 0) continue;
    out.begin().put_int(t.labels[n]).put_int(t.nvar[n]);
    out.put_reals(std::span<const double>(t.state.data() + t.state_at[n], static_cast<std::size_t>(t.nvar[n]))).end();
  }
  // The map has no fixed order; sorting the labels makes the sequence of records repeatable.
  std::vector<int> labels;
  for (const auto& [label, v] : t.kept) labels.push_back(label);
  std::sort(labels.begin(), labels.end());
  for (int label : labels) {
    const std::vector<double>& v = t.kept.at(label);
    out.begin().put_int(label).put_int(static_cast<int>(v.size())).put_reals(v).end();
  }
}

// Takes the records in the order write_node_state puts them. The states go into kept by label, not
// into the tables, because the remaining sets may still have to be read; the next
// tetra_build_nodes moves them to their nodes.
void read_node_state(Tarsk& t, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  ELE04_DB& db = t.ele04;
  next_restart_record(c, r, "REST04", 8 + 4, "bad node-state header");
  db.STABIL = r.get_real();
  const int count = r.get_int();
  // There is one record per node at most, so the node labels must be present before this is
  // called.
  if (count < 0 || count > static_cast<int>(t.npo.LABEL.size()))
    bad_restart_record(c, r, "REST04", "node-state count out of range");
  for (int k = 0; k < count; ++k) {
    next_restart_record(c, r, "REST04");
    if (r.record_size() < 8) bad_restart_record(c, r, "REST04", "bad node-state record");
    const int label = r.get_int();
    const int nvar = r.get_int();
    // The range test comes first, so a negative nvar is caught before the conversion to size_t.
    // The size is two integers plus the reals: nvar = 7 needs 8 + 8 * 7 = 64 bytes.
    if (nvar < 1 || nvar > 10000 || r.record_size() != 8 + 8 * static_cast<std::size_t>(nvar))
      bad_restart_record(c, r, "REST04", "node-state size does not match");
    std::vector<double> v(static_cast<std::size_t>(nvar));
    r.get_reals(v);
    db.nodes.kept[label] = std::move(v);
  }
  // Forces a rebuild before the tables are next used, which is what brings the kept states into
  // them.
  db.nodes.built = false;
}

// The set header of the restart block; NODAVG follows the shared items.
void tetra_restart_set(Tarsk& t, ELE04_SET& set, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  const bool all_set_up = solid_rest_header(c, r, "INPD04", set, set.NODAVG);
  // The negated comparison also rejects a NaN scale factor.
  if (set.NELEM < 0 || set.NREQS < 0 || !(set.BTSCAL > 0.0)) bad_restart_record(c, r, "INPD04", "set header out of range");
  REST04(t, set, r);
  solid_restart_setup(set, all_set_up);
}

// The option line of a new set.
void tetra_options(C_INPUT& c, ELE04_DB& db, ELE04_SET& set) {
  LISTEN(c, "INPD04");
  // NODAVG has to be settled in this routine, before any element line is read, because ELMD04
  // tests the sections against it.
  if (GETINT(c, "NNODE", 4, " NUMBER OF ELEMENT NODES (4 ONLY)..") != 4) RUNEND(c, "TETRA: NNODE must be 4             ");
  set.NREQS = std::max(0, GETINT(c, "NREQS", 0, " Gauss pt for stress time history.."));
  solid_read_angles(c, set, " Second Euler Angle from X and Orth");
  set.NODAVG = !EXISTS(c, "STANDA");
  if (set.NODAVG) {
    put_line(c, c.listing, "");
    put_line(c, c.listing, "     Volume Approximation based on neighbours will be used");
    db.AVERAGED_SETS = true;
    // STABIL belongs to the module, not to the set. The current value is the default, so a set
    // that omits it keeps what an earlier set gave, and a set that gives it changes it for all
    // node-averaged sets.
    db.STABIL = GETREA(c, "STABIL", db.STABIL, " Stabiliztion factor               ");
  } else {
    put_line(c, c.listing, "");
    put_line(c, c.listing, "     STANDARD Approximation Strain) will be used");
  }
  solid_read_scaler(c, set, "TETRA");
}

}  // namespace

void ELMD04(Tarsk& t, ELE04_SET& set, int iwrit) {
  solid_read_elements(t, set, iwrit,
                      {"ELMD04", "ELMD04: label, section and four nodes expected",
                       {"ELMD04: Invalid Section Number used", "ELMD16: Invalid sect. type for SOLID",
                        "ELMD16: Invalid Mat. type for SOLAG", "ELMD04", "TETRA"},
                       13, 8},
                      [&](int isec, int secno) {
                        // The test runs in the element reader's callback with the section
                        // position; STANDA sets pass without it.
                        if (set.NODAVG && !averaged_section(t.mat.section_at(isec)))
                          RUNEND(t.c_input, "ELMD04: section " + std::to_string(secno) +
                                                " is not one material of type 1: node-averaged TETRA sets take only "
                                                "those (give STANDA)");
                      });
}

void REST04(Tarsk& t, ELE04_SET& set, veldran::RecordReader& r) {
  solid_rest_elements(t.c_input, t.mat, static_cast<int>(t.npo.LABEL.size()), set, r, "REST04", true);
}

// The order of writing is the order of reading: NODAVG closes the set header, the elements follow,
// and the node state comes last, where INPD04 looks for it after the set itself is complete.
void DUMP04(C_INPUT& c, const ELE04_DB& db, const ELE04_SET& set, veldran::RecordWriter& out) {
  try {
    dump_set_head(out, "TETRA ", set);
    solid_dump_header(out, set).put_logical(set.NODAVG).end();
    solid_dump_elements(set, out, true);
    if (first_averaged(db, &set)) write_node_state(db, out);
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

void INPD04(Tarsk& t, std::string_view task, int& nelem, int iwrit, const std::string& name, int& nsets,
            veldran::RecordReader* restart) {
  C_INPUT& c = t.c_input;
  ELE04_DB& db = t.ele04;
  if (task == "RESTAR" && restart != nullptr) {
    // The set is filled as a local and joins the list only once its block has been read, so a
    // record error in that block leaves db.sets as it was.
    ELE04_SET set;
    try {
      tetra_restart_set(t, set, *restart);
      set.SNAME = listed_set_name(name);
      nelem = set.NELEM;
      db.sets.push_back(std::move(set));
      if (db.sets.back().NODAVG) {
        db.nodes.built = false;
        // AVERAGED_SETS is still false only at the first node-averaged set, the one whose block
        // DUMP04 closes with the node state. The flag must therefore be raised after this test;
        // raised earlier, the records would stay unread and the next set would start in the wrong
        // place.
        if (!db.AVERAGED_SETS) read_node_state(t, *restart);
        db.AVERAGED_SETS = true;
      }
    } catch (const veldran::RecordError& e) {
      RUNEND(c, std::string("REST04: ") + e.what());
    }
    return;
  }
  // The task name is compared with its trailing blank.
  if (task != "INPUT ") RUNEND(c, "INPD04: NON-EXISTENT TASK .        ");
  if (t.ctrl.NDIME != 3) RUNEND(c, "INPD04: TETRA elements need a three-dimensional model (NDIME 3)");
  solid_input_block(
      db, name, nelem, nsets, [&](ELE04_SET& set) { tetra_options(c, db, set); },
      [&](ELE04_SET& set) { ELMD04(t, set, iwrit); },
      [&](ELE04_SET& set) { solid_read_requests(c, set, 1, iwrit, "INPD04"); });
}

}  // namespace tarsk
