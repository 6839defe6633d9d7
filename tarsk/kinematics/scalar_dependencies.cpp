// Scalar dependencies: the NESCVN reader and the dependency entries that make one dof a fixed
// combination of other dofs.
#include <vector>

#include "input/command_reader.hpp"
#include "input/keyword_access.hpp"
#include "kinematics/dependency_lists.hpp"
#include "kinematics/kin_text.hpp"
#include "run/geometry_reader.hpp"
#include "run/kinc_db.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"

namespace tarsk {

using veldran::format_edit;

namespace {

// Value of KEY in the command in hand as an integer (0 when the key has no value).
int key_int(C_INPUT& c, int pos) { return kin::int_param(c, pos, "REASD0"); }

int checked_dof(Tarsk& t, int dof) {
  if (dof < 1 || dof > t.ctrl.NDOFN) RUNEND(t.c_input, "REASD0: dof out of range: " + std::to_string(dof));
  return dof;
}

}  // namespace

// Fills one flat list in which a slave entry with factor 0 opens a group and its masters, with
// nonzero factors, follow. REASDF splits the list by that zero, so the order of entries must be
// kept.
void REASD0(Tarsk& t, std::string& strategy_code) {
  C_INPUT& c = t.c_input;
  NES_DB& db = t.nes;
  const bool echo = t.outp.IWRIT == 1;
  if (echo) kin::listing(c, format_edit("/, /, 5X, '***** SLAVE D.O.F. DATA *****', /"));
  // ADD counts only if the strategy code does not begin with NEW; otherwise the old entries are
  // dropped.
  if (strategy_code.rfind("NEW", 0) != 0 && EXISTS(c, "ADD")) {
    if (echo) kin::listing(c, format_edit("/, /, ' Previous NESCV definitions are kept'"));
  } else {
    db.entries.clear();
  }
  if (strategy_code == "NSTRA0") strategy_code = "NSTRA1";
  if (echo) kin::listing(c, format_edit("/, /, '   Slave  DOF  Master  DOF  Factor'"));
  std::vector<NES_ENTRY>& list = db.entries;
  LISTEN(c, "REASD0");
  while (!EXISTS(c, "ENDNES")) {
    int pos = 0;
    if (!EXISTS(c, "CONNOD", &pos)) RUNEND(c, "REASD0: CONNOD expected .......... ");
    const int slave = key_int(c, pos);
    int dpos = 0;
    if (!EXISTS(c, "CONDOF", &dpos)) RUNEND(c, "REASD0: CONDOF is compulsory  .... ");
    const int dof = checked_dof(t, key_int(c, dpos));
    // An index and not a reference, because later push_back calls can move the list's storage.
    const std::size_t group = list.size();
    list.push_back({slave, dof, 0.0});
    const NODE_SET* set = nullptr;
    if (slave == 0) {
      // A slave set: the word right after CONNOD names it.
      if (pos + 1 > c.NITEM || c.WORDS[static_cast<std::size_t>(pos + 1)].substr(0, 3) != "SET")
        RUNEND(c, "REASD0: CONNOD = 0 must be followed by a node SET");
      const std::string name = GET_NAME(c, {.pos = pos + 1, .stype = "NSET"});
      set = NSDB_SEARCH(t.nsets, name);
      if (set == nullptr) {
        kin::listing(c, format_edit("' Set ', A, ' not found'", name));
        RUNEND(c, "Intime: Set not found ");
      }
      set_nodes(t, *set, "REASD0");
      if (echo) kin::listing(c, format_edit("'SET ', A, I5", name, dof));
    } else {
      node_of_label(t, slave, "REASD0");
      if (echo) kin::listing(c, format_edit("I8, I5", slave, dof));
    }
    LISTEN(c, "REASD0");
    int mpos = 0;
    if (!EXISTS(c, "INDNOD", &mpos)) RUNEND(c, "REASD0: INDNOD expected .......... ");
    do {
      NES_ENTRY m;
      m.label = key_int(c, mpos);
      node_of_label(t, m.label, "REASD0");
      int ipos = 0;
      // Without INDDOF the master's dof is that of the slave, and without FACTOR the factor is 1.
      m.dof = EXISTS(c, "INDDOF", &ipos) ? checked_dof(t, key_int(c, ipos)) : dof;
      double f = 0.0;
      m.factor = 1.0;
      if (EXISTS(c, "FACTOR", nullptr, &f)) {
        // A zero factor would read as the start of a new group.
        if (f == 0.0) RUNEND(c, "REASD0: FACTOR must not be 0 ..... ");
        m.factor = f;
      }
      list.push_back(m);
      if (echo) kin::listing(c, format_edit("13X, I8, I5, E12.4", m.label, m.dof, m.factor));
      // One slave can have several INDNOD lines; the first other command stays in hand for the
      // test of the outer loop.
      LISTEN(c, "REASD0");
    } while (EXISTS(c, "INDNOD", &mpos));
    if (set == nullptr) continue;
    // One group per node of the set: the first node takes the group read, every further node
    // a copy of it at the end; a node that is itself a master of the group with the slave's
    // dof is passed over.
    const std::vector<NES_ENTRY> masters(list.begin() + static_cast<std::ptrdiff_t>(group) + 1, list.end());
    // The masters were copied out first, since a vector must not be given iterators into itself
    // for an insertion.
    bool first = true;
    for (const int label : set->labels) {
      bool is_master = false;
      // Label and dof are tested together, so a set node that is a master through another dof
      // still becomes a slave.
      for (const NES_ENTRY& m : masters) is_master = is_master || (m.label == label && m.dof == dof);
      if (is_master) continue;
      if (first) {
        list[group].label = label;
        first = false;
        continue;
      }
      // With set nodes 5, 7, 9 and one master 20 the list becomes 5, 20, 7, 20, 9, 20.
      list.push_back({label, dof, 0.0});
      list.insert(list.end(), masters.begin(), masters.end());
    }
    // Reached with an empty set or when every node is a master; the group would otherwise keep
    // label 0.
    if (first) RUNEND(c, "REASD0: no slave node in set " + set->name);
  }
  // Counts entries and not slaves: three slaves with two masters each make 9.
  db.NNES = static_cast<int>(list.size());
}

// Walks the list group by group, turns labels into node numbers of the present numbering and makes
// one dependency entry per slave. It adds to the lists, so entries made before it keep their
// numbers.
void REASDF(Tarsk& t, DependencyLists& lists) {
  C_INPUT& c = t.c_input;
  NPO_DB& npo = t.npo;
  const NES_DB& db = t.nes;
  const bool echo = t.outp.IWRIT == 1;
  if (echo) kin::listing(c, format_edit("/, /, 5X, 'Slave D.O.F. Data', /, /, '   Slave  DOF  Master  DOF  Factor'"));
  std::vector<int> codes;
  std::vector<double> factors;
  const std::size_t n = db.entries.size();
  std::size_t i = 0;
  int made = 0;
  while (i < n) {
    const NES_ENTRY& sl = db.entries[i++];
    if (sl.factor != 0.0) RUNEND(c, "REASDF: master entry without a slave");
    if (echo) kin::listing(c, format_edit("I8, I5", sl.label, sl.dof));
    const int s = node_of_label(t, sl.label, "REASDF");
    if (sl.dof < 1 || sl.dof > t.ctrl.NDOFN) RUNEND(c, "REASDF: dof out of range");
    const int k = static_cast<int>(lists.P.size());  // the entry this slave receives
    int& code = npo.DOFCOD(sl.dof, s);
    if (code < 0) {
      kin::listing(c, format_edit("' DOF already declared slave: NODE', I6, ' DOF', I2", sl.label, sl.dof));
      RUNEND(c, "REASDF: Non consistent declaration ");
    }
    // The code is set before the masters are checked, so a slave that names itself as master is
    // stopped by the test on negative codes. The number k is right only if add_entry below stores
    // this group next, with nothing added to the lists in between.
    code = -k;
    codes.clear();
    factors.clear();
    for (; i < n && db.entries[i].factor != 0.0; ++i) {
      const NES_ENTRY& m = db.entries[i];
      if (echo) kin::listing(c, format_edit("13X, I8, I5, E12.4", m.label, m.dof, m.factor));
      const int mn = node_of_label(t, m.label, "REASDF");
      if (m.dof < 1 || m.dof > t.ctrl.NDOFN) RUNEND(c, "REASDF: dof out of range");
      // A master must not be governed by something else at this point: any negative code, such as
      // that of a dependent dof, ends the run.
      if (npo.DOFCOD(m.dof, mn) < 0) {
        kin::listing(c, format_edit("' MASTER DOF not valid Node', I6, ' dof', I2", m.label, m.dof));
        RUNEND(c, "REASDF: Non consistent declaration ");
      }
      codes.push_back(10 * mn + m.dof);
      factors.push_back(m.factor);
    }
    lists.add_entry(c, codes, factors);
    ++made;
  }
  // Counts the entries made here, one per slave, whereas NNES counts masters too.
  t.kinc.NSCDEP = made;
}

}  // namespace tarsk
