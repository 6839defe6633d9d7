// Restart sections of the kinematic conditions (the numbered tables and the conditions as
// read) and their renumbering after a mesh change.
#include <algorithm>
#include <array>
#include <span>
#include <vector>

#include "input/fatal_stops.hpp"
#include "input/number_text.hpp"
#include "kinematics/rigid_slaves.hpp"
#include "run/geometry_reader.hpp"
#include "run/kinc_db.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace {

// Saves and restores the kinematic conditions in two layers and adapts the conditions to a changed
// mesh. DUMP_KINC and REST_KINC handle the numbered tables, DUMP_KC and REST_KC the conditions
// they were built from. Each reader takes records in exactly the order its writer puts them, so
// the two must change together. REST_KINC has to run before REST_KC, which takes NARIS and NVSET
// from it and ends by checking the dof codes against the restored tables; those codes must be in
// place by then. UPDLON_KC drops conditions whose nodes have vanished and brings the counts into
// line.
constexpr std::size_t kNameLength = 30;

// A view of the whole storage, without a copy. The reader fills as many values as the view holds,
// so an array must have its final size before it is passed here.
template <class T>
std::span<const T> all(const FArray<T>& a) {
  return {a.data(), a.size()};
}
template <class T>
std::span<T> all(FArray<T>& a) {
  return {a.data(), a.size()};
}

// Does not return, which lets callers go on as if the tested condition held.
[[noreturn]] void damaged(C_INPUT& c, const char* who, const std::string& what) {
  RUNEND(c, std::string(who) + ": " + what);
}

// The values fetched after this call come from the new record, so each call here must pair with
// one begin and end of the writer.
void next(C_INPUT& c, veldran::RecordReader& r, const char* who) {
  if (!r.next_record()) damaged(c, who, "end of the restart file");
}

// A count read from the file must not be negative, nor more than a record of the file can
// describe (every count here sizes a table of at least one entry per item).
int checked_count(C_INPUT& c, int n, const char* who) {
  // The upper limit also keeps sums such as NDEPD + NARIS, at most 200000000, well inside the
  // integer range.
  if (n < 0 || n > 100000000) damaged(c, who, "bad count in the restart file");
  return n;
}

// Number of master terms of dependency entry K.
int terms(const KINC_DB& k, int entry) { return k.SLPTR(entry + 1) - k.SLPTR(entry); }

// After a resume: the dof codes of the nodal section name entries of the restored tables, and
// the slaves of node pairs and nodes on edges have the entries their step updates write to.
void check_restored_tables(Tarsk& t) {
  C_INPUT& c = t.c_input;
  const KINC_DB& k = t.kinc;
  const NPO_DB& npo = t.npo;
  const int ndime = t.ctrl.NDIME, ndofn = t.ctrl.NDOFN, npoin = t.ctrl.NPOIN;
  const char* who = "REST_KC";
  // The walks below index DOFCOD by dof and node, so its shape is settled first.
  if (npo.DOFCOD.extent(1) != ndofn || npo.DOFCOD.extent(2) != npoin) damaged(c, who, "dof codes do not fit");
  for (const int q : npo.DOFCOD.storage()) {
    // Accepted are 0, PRESCRIBED itself, an equation up to NEQ, a dependency entry up to NSLAV and
    // a prescribed row up to NPRES. Anything else would index outside a table.
    const bool ok = q == 0 || q == dof_code::PRESCRIBED || (q > 0 && q <= t.ctrl.NEQ) ||
                    (dof_code::is_dependent(q) && -q <= k.NSLAV) ||
                    (dof_code::is_prescribed(q) && dof_code::prescribed_row(q) <= k.NPRES);
    if (!ok) damaged(c, who, "dof code out of the restored tables");
  }
  // A dependent dof stores its entry number negated: code -5 means entry 5. The result can
  // therefore index SLPTR directly.
  auto entry_of = [&](int dof, int node) {
    const int q = npo.DOFCOD(dof, node);
    if (!dof_code::is_dependent(q)) damaged(c, who, "slave without its dependency entry");
    return -q;
  };
  // Rotation flags are consulted only if they cover all the nodes; otherwise the slaves are
  // checked as having none.
  const bool rot = pair_rotations(ndime, ndofn, t.ctrl.NEULR) && npo.ROTFLG.size() >= static_cast<std::size_t>(npoin);
  for (int i = 1; i <= k.NDEPD; ++i) {
    const int s = k.NODTAB(1, i);
    const int first = entry_of(1, s);
    // Terms that the placing of the slave rewrites, counted from the first entry on.
    int need = 1;
    if (rot && npo.ROTFLG(k.NODTAB(2, i))) {
      // A rotating master needs 4 terms in the plane and 12 in space; a slave whose own rotations
      // are dependent adds 9 in space, 21 in all.
      need = ndime == 2 ? 4 : 12;
      if (npo.ROTFLG(s) && dof_code::is_dependent(npo.DOFCOD(ndime + 1, s))) need += ndime == 2 ? 0 : 9;
    }
    // Entries end before NMAST, so the last usable place is NMAST - 1. With a first term at 10 and
    // 12 needed, places 10 to 21 are written and NMAST must be at least 22.
    if (k.SLPTR(first) + need > k.NMAST) damaged(c, who, "dependency entries of a node pair too short");
  }
  const bool edge_rot =
      edge_rotations(ndime, ndofn, t.ctrl.NEULR) && npo.ROTFLG.size() >= static_cast<std::size_t>(npoin);
  for (int i = 1; i <= k.NARIS; ++i) {
    // Nodes on edges follow the node pairs in NODTAB, hence the shift by NDEPD.
    const int s = k.NODTAB(1, k.NDEPD + i);
    for (int j = 1; j <= ndime; ++j)
      if (terms(k, entry_of(j, s)) < 2) damaged(c, who, "dependency entry of a node on an edge too short");
    // The rotational dofs checked are dof 3 in the plane and dofs 4 and 5 in space, with at least
    // 4 and 6 terms each.
    if (edge_rot && npo.ROTFLG(s) && dof_code::is_dependent(npo.DOFCOD(ndime + 1, s)))
      for (int j = ndime + 1; j <= 2 * ndime - 1; ++j)
        if (terms(k, entry_of(j, s)) < 2 * ndime) damaged(c, who, "dependency entry of a node on an edge too short");
  }
  if (k.NARIS >= 1 && k.EDGCOR.size() < static_cast<std::size_t>(k.NEDGES)) damaged(c, who, "edge corrections missing");
}

}  // namespace

void DUMP_KINC(Tarsk& t, veldran::RecordWriter& w) {
  const KINC_DB& k = t.kinc;
  try {
    // The counts go first because the reader sizes its arrays from them; their order is that of
    // the pointer list in REST_KINC.
    w.begin()
        .put_int(k.NARIS).put_int(k.NEDGES).put_int(k.NDEPD).put_int(k.NRIGSL).put_int(k.NSCDEP)
        .put_int(k.NKRESV).put_int(k.NSLAV).put_int(k.NVSET).put_int(k.NPRES).put_int(k.NMAST)
        .end();
    w.begin().put_ints(all(k.VSCURV)).put_ints(all(k.NODTAB)).put_ints(all(k.SLPTR)).end();
    w.begin().put_ints(all(k.MSCODE)).end();
    w.begin().put_reals(all(k.OFFTAB)).put_reals(all(k.MSFACT)).end();
    w.begin().put_reals(all(k.PRESTB)).end();
    // The edge records exist only when there are nodes on edges, and REST_KINC repeats the same
    // tests to stay in step.
    if (k.NARIS >= 1) {
      w.begin().put_ints(all(k.EDGIDX)).end();
      w.begin().put_reals(all(k.EDGPAR)).end();
      if (k.NEDGES >= 1) w.begin().put_reals(all(k.EDGCOR)).end();
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(t.c_input, "");
  }
}

void REST_KINC(Tarsk& t, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  KINC_DB& k = t.kinc;
  const char* who = "REST_KINC";
  next(c, r, who);
  int* counts[10] = {&k.NARIS, &k.NEDGES, &k.NDEPD, &k.NRIGSL, &k.NSCDEP,
                     &k.NKRESV, &k.NSLAV, &k.NVSET, &k.NPRES, &k.NMAST};
  for (int* p : counts) *p = checked_count(c, r.get_int(), who);
  // Keeps the master lists at one place or more, so that NMAST can serve as the end mark even with
  // no dependencies.
  if (k.NMAST < 1) k.NMAST = 1;
  // These sizes decide how many values each read below takes, so they must agree with the arrays
  // that DUMP_KINC wrote.
  k.VSCURV.allocate(k.NVSET + 1);
  // At least one column is allocated even with no pairs and no edge nodes; the checks below then
  // visit none of it.
  k.NODTAB.allocate(3, std::max(1, k.NDEPD + k.NARIS));
  k.SLPTR.allocate(k.NSLAV + 1);
  k.MSCODE.allocate(k.NMAST);
  k.MSFACT.allocate(k.NMAST);
  k.OFFTAB.allocate(3, std::max(1, k.NDEPD));
  k.PRESTB.allocate(k.NPRES + 1, k.NVSET + 1);
  next(c, r, who);
  r.get_ints(all(k.VSCURV));
  r.get_ints(all(k.NODTAB));
  r.get_ints(all(k.SLPTR));
  next(c, r, who);
  r.get_ints(all(k.MSCODE));
  next(c, r, who);
  r.get_reals(all(k.OFFTAB));
  r.get_reals(all(k.MSFACT));
  next(c, r, who);
  r.get_reals(all(k.PRESTB));
  if (k.NARIS >= 1) {
    k.EDGIDX.allocate(k.NARIS);
    k.EDGPAR.allocate(k.NARIS);
    next(c, r, who);
    r.get_ints(all(k.EDGIDX));
    next(c, r, who);
    r.get_reals(all(k.EDGPAR));
    if (k.NEDGES >= 1) {
      k.EDGCOR.allocate(k.NEDGES);
      next(c, r, who);
      r.get_reals(all(k.EDGCOR));
    }
  }
  // The dependency pointers must stay inside the master lists the steps walk, and every
  // master code must name an equation or a prescribed row.
  if (k.SLPTR(1) != 1 && k.NSLAV > 0) damaged(c, who, "bad dependency table in the restart file");
  // Pointers may repeat but not fall: 1, 3, 3 gives entry 1 two terms and entry 2 none, while 3
  // followed by 2 would give a negative count.
  for (int i = 1; i <= k.NSLAV; ++i)
    if (k.SLPTR(i + 1) < k.SLPTR(i) || k.SLPTR(i + 1) > k.NMAST)
      damaged(c, who, "bad dependency table in the restart file");
  // The last place is left out because no entry reaches it: the pointers end at NMAST at the
  // latest, and terms stop one before their end pointer.
  for (int i = 1; i < k.NMAST; ++i) {
    const int m = k.MSCODE(i);
    if (m > t.ctrl.NEQ || (m < 0 && !(dof_code::is_prescribed(m) && dof_code::prescribed_row(m) <= k.NPRES)))
      damaged(c, who, "bad master code in the restart file");
  }
  const int npoin = t.ctrl.NPOIN;
  // A node pair uses two rows of its column and a node on an edge uses three, so the third row is
  // tested only past NDEPD.
  for (int j = 1; j <= k.NDEPD + k.NARIS; ++j)
    for (int i = 1; i <= (j > k.NDEPD ? 3 : 2); ++i)
      if (k.NODTAB(i, j) < 1 || k.NODTAB(i, j) > npoin) damaged(c, who, "bad node table in the restart file");
  for (int i = 1; i <= k.NARIS; ++i)
    if (k.EDGIDX(i) < 1 || k.EDGIDX(i) > k.NEDGES) damaged(c, who, "bad edge index in the restart file");
}

void DUMP_KC(Tarsk& t, veldran::RecordWriter& w) {
  const int ndofn = t.ctrl.NDOFN;
  try {
    w.begin().put_int(static_cast<int>(t.nes.entries.size())).end();
    for (const NES_ENTRY& e : t.nes.entries) w.begin().put_int(e.label).put_int(e.dof).put_real(e.factor).end();
    // No count is written for the triples. REST_KC reads NARIS of them, so the list and NARIS must
    // agree when the dump is made.
    for (const std::array<int, 3>& tr : t.nar.triples) w.begin().put_int(tr[0]).put_int(tr[1]).put_int(tr[2]).end();
    w.begin().put_int(static_cast<int>(t.ndp.pairs.size())).end();
    for (const NDP_PAIR& p : t.ndp.pairs) w.begin().put_int(p.slave).put_int(p.master).end();
    for (const RVE_SET& s : t.rve.sets) {
      // The name takes a field of fixed length, and the reader strips the trailing blanks so that
      // the name compares as before.
      w.begin().put_text(s.name, kNameLength).put_real(s.factor).put_int(static_cast<int>(s.lines.size()))
          .put_int(s.kind).end();
      for (const RVE_NODE& ln : s.lines) {
        w.begin().put_int(ln.label);
        // Only NDOFN values per node are written, so the restart must run with the same NDOFN to
        // stay aligned.
        for (int i = 0; i < ndofn; ++i) w.put_real(ln.values[static_cast<std::size_t>(i)]);
        w.end();
      }
    }
    const RFDP_DB& ties = t.rfdp;
    w.begin().put_int(ties.NRFDP).put_logical(ties.planar).end();
    // A planar tie has three masters and others have six; the flag is written ahead of the ties
    // because the reader needs it to choose this length.
    const int nm = ties.planar ? 3 : 6;
    for (const RFDP_TIE& tie : ties.ties) {
      w.begin().put_int(tie.slave);
      for (int i = 0; i < nm; ++i) w.put_int(tie.masters[static_cast<std::size_t>(i)]);
      w.end();
      w.begin();
      for (const double v : tie.coords) w.put_real(v);
      w.end();
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(t.c_input, "");
  }
}

void REST_KC(Tarsk& t, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  const char* who = "REST_KC";
  const int ndofn = t.ctrl.NDOFN;
  // NDOFN comes from the run and not from this section; it bounds the writes into the values of
  // each node below.
  if (ndofn < 1 || ndofn > 9) damaged(c, who, "bad NDOFN");
  next(c, r, who);
  const int nnes = checked_count(c, r.get_int(), who);
  t.nes.entries.clear();
  for (int i = 0; i < nnes; ++i) {
    next(c, r, who);
    NES_ENTRY e;
    e.label = r.get_int();
    e.dof = r.get_int();
    e.factor = r.get_real();
    // Groups open with a slave entry (factor 0.0) and name existing dofs.
    if (e.dof < 1 || e.dof > ndofn || (i == 0 && e.factor != 0.0))
      damaged(c, who, "bad scalar dependency in the restart file");
    t.nes.entries.push_back(e);
  }
  t.nes.NNES = nnes;
  t.nar.triples.clear();
  // Here and for the velocity sets below, the number to read was restored by REST_KINC.
  for (int i = 0; i < t.kinc.NARIS; ++i) {
    next(c, r, who);
    std::array<int, 3> tr{};
    for (int& label : tr) label = r.get_int();
    t.nar.triples.push_back(tr);
  }
  next(c, r, who);
  const int nndep = checked_count(c, r.get_int(), who);
  t.ndp.pairs.clear();
  for (int i = 0; i < nndep; ++i) {
    next(c, r, who);
    NDP_PAIR p;
    p.slave = r.get_int();
    p.master = r.get_int();
    t.ndp.pairs.push_back(p);
  }
  t.ndp.NNDEP = nndep;
  t.rve.sets.clear();
  for (int s = 0; s < t.kinc.NVSET; ++s) {
    next(c, r, who);
    RVE_SET set;
    set.name = rtrim_copy(r.get_text(kNameLength));
    set.factor = r.get_real();
    const int nlines = checked_count(c, r.get_int(), who);
    set.kind = r.get_int();
    if (set.kind < 0 || set.kind > 8) damaged(c, who, "bad set kind in the restart file");
    for (int i = 0; i < nlines; ++i) {
      next(c, r, who);
      RVE_NODE ln;
      ln.label = r.get_int();
      for (int j = 0; j < ndofn; ++j) ln.values[static_cast<std::size_t>(j)] = r.get_real();
      set.lines.push_back(ln);
    }
    set.nlines = nlines;
    t.rve.sets.push_back(std::move(set));
  }
  next(c, r, who);
  RFDP_DB& ties = t.rfdp;
  ties.NRFDP = checked_count(c, r.get_int(), who);
  ties.planar = r.get_logical();
  ties.ties.clear();
  const int nm = ties.planar ? 3 : 6;
  const int npoin = t.ctrl.NPOIN;
  // The lowest value allowed is an argument because some master places may hold 0.
  auto node_ok = [npoin](int n, int lowest) { return n >= lowest && n <= npoin; };
  for (int i = 0; i < ties.NRFDP; ++i) {
    RFDP_TIE tie;
    next(c, r, who);
    tie.slave = r.get_int();
    for (int j = 0; j < nm; ++j) tie.masters[static_cast<std::size_t>(j)] = r.get_int();
    next(c, r, who);
    for (double& v : tie.coords) v = r.get_real();
    // A tie found by the element search and not yet numbered keeps set and element positions.
    const bool searched = !ties.planar && tie.masters[3] == -1;
    bool ok = node_ok(tie.slave, 1);
    // The first three masters must be nodes. The last three may be 0, and they are not tested at
    // all for a searched tie, since they are not node numbers there.
    for (int j = 0; j < nm; ++j)
      if (j < 3 || !searched) ok = ok && node_ok(tie.masters[static_cast<std::size_t>(j)], j < 3 ? 1 : 0);
    if (!ok) damaged(c, who, "bad shell tie in the restart file");
    ties.ties.push_back(tie);
  }
  // Runs last, when the conditions are complete; it stops the run if the dof codes, pairs and
  // edges do not fit together.
  check_restored_tables(t);
}

void UPDLON_KC(Tarsk& t) {
  // Labels without a node are expected here, so the warning of CHNODE is switched off for the
  // whole update and its former setting put back at the end.
  const bool warn = t.npo.chnode_warning;
  t.npo.chnode_warning = false;
  auto gone = [&](int label) { return CHNODE(t, label) == 0; };
  IFX_DB& ifx = t.ifx;
  std::erase_if(ifx.recs, [&](const FIX_RECORD& r) { return gone(r.label); });
  ifx.NFIX = static_cast<int>(ifx.recs.size());
  // Scalar dependencies go by groups: a group survives only whole.
  std::vector<NES_ENTRY> kept;
  const std::vector<NES_ENTRY>& es = t.nes.entries;
  // A group opens at one entry and runs on while factors are nonzero: factors 0, 0.5, 0.5, 0, 1
  // form the groups 0 to 2 and 3 to 4. Losing one master would change the relation, so the slave's
  // whole group goes.
  for (std::size_t i = 0; i < es.size();) {
    std::size_t end = i + 1;
    while (end < es.size() && es[end].factor != 0.0) ++end;
    bool whole = true;
    for (std::size_t j = i; j < end; ++j) whole = whole && !gone(es[j].label);
    if (whole) kept.insert(kept.end(), es.begin() + static_cast<std::ptrdiff_t>(i), es.begin() + static_cast<std::ptrdiff_t>(end));
    i = end;
  }
  // The loop reads the old list through a reference, so the new one may replace it only now.
  t.nes.entries = std::move(kept);
  t.nes.NNES = static_cast<int>(t.nes.entries.size());
  std::erase_if(t.nar.triples, [&](const std::array<int, 3>& tr) { return gone(tr[0]) || gone(tr[1]) || gone(tr[2]); });
  // DUMP_KC and REST_KC rely on this count for the triples.
  t.kinc.NARIS = static_cast<int>(t.nar.triples.size());
  std::erase_if(t.ndp.pairs, [&](const NDP_PAIR& p) { return gone(p.slave) || gone(p.master); });
  t.ndp.NNDEP = static_cast<int>(t.ndp.pairs.size());
  // A set that loses all its lines stays in the list, so the number of sets still matches NVSET.
  for (RVE_SET& s : t.rve.sets) {
    std::erase_if(s.lines, [&](const RVE_NODE& ln) { return gone(ln.label); });
    s.nlines = static_cast<int>(s.lines.size());
  }
  // Ties keep internal numbers: they go to the new numbering through their labels.
  if (!t.rfdp.ties.empty()) {
    RFDP_DB& db = t.rfdp;
    // OLDLAB must still give the labels of the old numbering while CHNODE answers for the new one.
    // If old number 12 had label 340 and that label is now node 7, the tie gets 7.
    const FArray<int>& old = t.npo.OLDLAB;
    auto renumber = [&](int& n) {
      if (n < 1 || static_cast<std::size_t>(n) > old.size()) return false;
      n = CHNODE(t, old(n));
      return n != 0;
    };
    std::erase_if(db.ties, [&](RFDP_TIE& tie) {
      // For a searched tie only the first three masters are node numbers; renumbering the others
      // would destroy the -1 mark and the stored positions.
      const bool searched = !db.planar && tie.masters[3] == -1;
      const int nm = db.planar || searched ? 3 : 6;
      bool keep = renumber(tie.slave);
      for (int i = 0; i < nm && keep; ++i) {
        int& m = tie.masters[static_cast<std::size_t>(i)];
        // A 0 in the last three places is left as it is, but in the first three it fails the
        // renumbering and the tie is dropped.
        if (m != 0 || i < 3) keep = renumber(m);
      }
      return !keep;
    });
    db.NRFDP = static_cast<int>(db.ties.size());
  }
  t.npo.chnode_warning = warn;
}

}  // namespace tarsk
