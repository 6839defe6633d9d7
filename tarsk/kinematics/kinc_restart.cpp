// Restart sections of the kinematic conditions (the numbered tables and the conditions as
// read) and their renumbering after a mesh change.
#include <algorithm>
#include <span>

#include "driver/tarsk.hpp"
#include "input/fatal_stops.hpp"
#include "input/number_text.hpp"
#include "kinematics/kinc_db.hpp"
#include "model/geometry_reader.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace {

constexpr std::size_t kNameLength = 30;

template <class T>
std::span<const T> all(const FArray<T>& a) {
  return {a.data(), a.size()};
}
template <class T>
std::span<T> all(FArray<T>& a) {
  return {a.data(), a.size()};
}

[[noreturn]] void damaged(C_INPUT& c, const char* who, const std::string& what) {
  RUNEND(c, std::string(who) + ": " + what);
}

void next(C_INPUT& c, veldran::RecordReader& r, const char* who) {
  if (!r.next_record()) damaged(c, who, "end of the restart file");
}

// A count read from the file must not be negative, nor more than a record of the file can
// describe (every count here sizes a table of at least one entry per item).
int checked_count(C_INPUT& c, int n, const char* who) {
  if (n < 0 || n > 100000000) damaged(c, who, "bad count in the restart file");
  return n;
}

}  // namespace

void DUMP_KINC(Tarsk& t, veldran::RecordWriter& w) {
  const KINC_DB& k = t.kinc;
  try {
    w.begin()
        .put_int(k.NARIS).put_int(k.NEDGES).put_int(k.NDEPD).put_int(k.NRIGSL).put_int(k.NSCDEP)
        .put_int(k.NKRESV).put_int(k.NSLAV).put_int(k.NVSET).put_int(k.NPRES).put_int(k.NMAST)
        .end();
    w.begin().put_ints(all(k.VSCURV)).put_ints(all(k.NODTAB)).put_ints(all(k.SLPTR)).end();
    w.begin().put_ints(all(k.MSCODE)).end();
    w.begin().put_reals(all(k.OFFTAB)).put_reals(all(k.MSFACT)).end();
    w.begin().put_reals(all(k.PRESTB)).end();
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
  if (k.NMAST < 1) k.NMAST = 1;
  k.VSCURV.allocate(k.NVSET + 1);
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
  // The dependency pointers must stay inside the master lists the steps walk.
  if (k.SLPTR(1) != 1 && k.NSLAV > 0) damaged(c, who, "bad dependency table in the restart file");
  for (int i = 1; i <= k.NSLAV; ++i)
    if (k.SLPTR(i + 1) < k.SLPTR(i) || k.SLPTR(i + 1) > k.NMAST)
      damaged(c, who, "bad dependency table in the restart file");
}

void DUMP_KC(Tarsk& t, veldran::RecordWriter& w) {
  const int ndofn = t.ctrl.NDOFN;
  try {
    w.begin().put_int(0).end();  // scalar-dependency entries
    w.begin().put_int(0).end();  // node-to-node pairs
    for (const RVE_SET& s : t.rve.sets) {
      w.begin().put_text(s.name, kNameLength).put_real(s.factor).put_int(static_cast<int>(s.lines.size()))
          .put_int(s.kind).end();
      for (const RVE_NODE& ln : s.lines) {
        w.begin().put_int(ln.label);
        for (int i = 0; i < ndofn; ++i) w.put_real(ln.values[static_cast<std::size_t>(i)]);
        w.end();
      }
    }
    w.begin().put_int(0).put_logical(false).end();  // shell ties, PLANAR
  } catch (const veldran::RecordError&) {
    RUNEN2(t.c_input, "");
  }
}

void REST_KC(Tarsk& t, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  const char* who = "REST_KC";
  const int ndofn = t.ctrl.NDOFN;
  if (ndofn < 1 || ndofn > 6) damaged(c, who, "bad NDOFN");
  // This program reads none of the dependency kinds; a file that holds some was not written by it.
  next(c, r, who);
  if (r.get_int() != 0) damaged(c, who, "scalar dependencies are not available");
  if (t.kinc.NARIS != 0) damaged(c, who, "nodes on edges are not available");
  next(c, r, who);
  if (r.get_int() != 0) damaged(c, who, "node pairs are not available");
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
  if (r.get_int() != 0) damaged(c, who, "shell ties are not available");
}

void UPDLON_KC(Tarsk& t) {
  const bool warn = t.npo.chnode_warning;
  t.npo.chnode_warning = false;
  auto gone = [&](int label) { return CHNODE(t, label) == 0; };
  IFX_DB& ifx = t.ifx;
  std::erase_if(ifx.recs, [&](const FIX_RECORD& r) { return gone(r.label); });
  ifx.NFIX = static_cast<int>(ifx.recs.size());
  for (RVE_SET& s : t.rve.sets) {
    std::erase_if(s.lines, [&](const RVE_NODE& ln) { return gone(ln.label); });
    s.nlines = static_cast<int>(s.lines.size());
  }
  t.npo.chnode_warning = warn;
}

}  // namespace tarsk
