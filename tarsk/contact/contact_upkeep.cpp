// Contact surface mass and the contact section of the restart file.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "contact/contact_geometry.hpp"
#include "contact/contact_step.hpp"
#include "contact/contact_upkeep.hpp"
#include "input/fatal_stops.hpp"
#include "input/number_text.hpp"
#include "run/cont4_db.hpp"
#include "run/family_frame.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"
#include "veldran/unit_table.hpp"

namespace tarsk {

namespace cont4_upkeep {

// Adds contact surface mass to the nodes and carries the contact data through the restart file.
// CDUMP4 and CREST4 are mirror images: the reader takes records in the order the writer made them
// and uses flags and counts already read to decide which arrays follow. The helpers pair up the
// same way, each put function with a get function that checks the record length before it fills
// the array. A field added, dropped or moved on one side therefore needs the same change on the
// other and in the byte counts below. SURMS4 stands apart and touches only the nodal masses.
constexpr std::size_t kHeadBytes = 4 + 4 + 8 + 8 + 4 + 8 + 4;
// Three names of 30 characters, seven integers, nine reals and five logicals of 4 bytes make 90 +
// 28 + 72 + 20 = 210 bytes, in the order CDUMP4 puts them.
constexpr std::size_t kPairHeadBytes = 3 * 30 + 7 * 4 + 9 * 8 + 5 * 4;
constexpr std::size_t kSurfHeadBytes = 30 + 3 * 4 + 4 + 4 + 4 + 4 * 4 + 8;

// Writes an int array as one record (an absent array as an empty record).
void put_ints(veldran::RecordWriter& w, const FArray<int>& a) {
  w.begin().put_ints(std::span<const std::int32_t>(a.data(), a.size())).end();
}
void put_reals(veldran::RecordWriter& w, const FArray<double>& a) {
  w.begin().put_reals(std::span<const double>(a.data(), a.size())).end();
}

// The next record, which must hold exactly N values of SIZE bytes.
void record_of(C_INPUT& c, veldran::RecordReader& r, long long n, std::size_t size) {
  // A negative count is taken as 0, so the multiplication cannot turn it into a huge unsigned
  // size; the record must then be empty.
  next_restart_record(c, r, "CREST4", static_cast<std::size_t>(std::max(n, 0LL)) * size,
                      "contact array of the wrong length");
}
void get_ints(C_INPUT& c, veldran::RecordReader& r, FArray<int>& a, int n1, int n2) {
  // The product is formed in long long, so two large counts do not overflow int. The length is
  // checked before the array is allocated, so a count that disagrees with its record does not get
  // to size the array.
  record_of(c, r, static_cast<long long>(n1) * std::max(n2, 0), 4);
  a.allocate(n1, n2);
  r.get_ints(std::span<std::int32_t>(a.data(), a.size()));
}
void get_reals(C_INPUT& c, veldran::RecordReader& r, FArray<double>& a, int n1, int n2) {
  record_of(c, r, static_cast<long long>(n1) * std::max(n2, 0), 8);
  a.allocate(n1, n2);
  r.get_reals(std::span<double>(a.data(), a.size()));
}

// Node numbers of ARRAY must name nodes of the model (0 allowed where ZERO_OK).
void check_nodes(C_INPUT& c, const FArray<int>& a, int npoin, bool zero_ok, const std::string& what) {
  // The upper limit is whatever the caller passes: CREST4 also uses this check for neighbours,
  // limited by the segment count, and for node positions, limited by the surface's own node count.
  // An empty array passes.
  for (const int n : a.storage())
    if (n > npoin || n < (zero_ok ? 0 : 1))
      RUNEND(c, "CREST4: " + what + " HOLDS " + std::to_string(n) + ", OUTSIDE 1.." + std::to_string(npoin));
}

// The search lists of a self-contact surface close its records: the node positions of the
// last build (which decide the next one), each node's segments and each edge's near edges
// with the side each was seen on. Without them a resumed run would build the lists afresh and
// lose the sides of the folds that were closing or pushed through. The head record:
constexpr char kSelfMarker[] = "SELFLS";
// Marker 6, logical 4, margin 8 and four counts of 4 give 34 bytes. rest_self_list recognises the
// record by this length before it reads the marker.
constexpr std::size_t kSelfHeadBytes = 6 + 4 + 8 + 4 * 4;

void put_sides(veldran::RecordWriter& w, const std::vector<signed char>& side) {
  w.begin();
  // Each side goes out as a 4-byte integer, not as one byte, so that the reader can use its
  // integer path and expect 4 bytes per entry.
  for (const signed char v : side) w.put_int(v);
  w.end();
}

void dump_self_list(veldran::RecordWriter& w, const SURF4& s) {
  const Cont4SelfList& l = s.self;
  // The lists count as built only if their sizes agree with the surface: one head more than there
  // are nodes, three coordinates per node and one head more than there are edges. Otherwise a head
  // record with zero counts is written, and the resumed run starts without lists.
  const bool built = l.built && l.first.size() == static_cast<std::size_t>(s.NCNOD) + 1 &&
                     l.xref.size() == 3 * static_cast<std::size_t>(s.NCNOD) &&
                     l.edge_first.size() == l.edge_a.size() + 1;
  const std::size_t nn = built ? static_cast<std::size_t>(s.NCNOD) : 0;
  const std::size_t m = built ? l.seg.size() : 0, ne = built ? l.edge_a.size() : 0, mp = built ? l.edge_pair.size() : 0;
  w.begin().put_text(kSelfMarker, 6).put_logical(built).put_real(built ? l.margin : 0.0);
  w.put_int(static_cast<std::int32_t>(nn)).put_int(static_cast<std::int32_t>(m)).put_int(static_cast<std::int32_t>(ne));
  w.put_int(static_cast<std::int32_t>(mp)).end();
  // No arrays follow an unbuilt head; the reader returns at the same point, which keeps both sides
  // in step for the next surface.
  if (!built) return;
  w.begin().put_reals(l.xref).end();
  w.begin().put_ints(l.first).end();
  w.begin().put_ints(l.seg).end();
  put_sides(w, l.side);
  w.begin().put_ints(l.edge_first).end();
  w.begin().put_ints(l.edge_pair).end();
  put_sides(w, l.edge_side);
}

// A list of N entries whose first-entry array FIRST (COUNT + 1) ascends from 0 to N.
bool list_heads_valid(const std::vector<int>& first, std::size_t n) {
  // The entries of item k lie from first[k] up to, but not including, first[k + 1]. Heads 0, 2, 5
  // with n = 5 are valid and give two and three entries; 0, 3, 2, 5 fail, because the second item
  // would have a negative length.
  if (first.empty() || first.front() != 0 || static_cast<std::size_t>(first.back()) != n) return false;
  for (std::size_t k = 1; k < first.size(); ++k)
    if (first[k] < first[k - 1]) return false;
  return true;
}

// Restores what dump_self_list wrote. The list is marked unbuilt first and built only at the very
// end, after all the counts, heads and indices have been checked, so an early return leaves a list
// that is not used as built. The surface's segments must have been read before this call, as the
// edges are remade from them.
void rest_self_list(C_INPUT& c, veldran::RecordReader& r, SURF4& s) {
  Cont4SelfList& l = s.self;
  l.built = false;
  l.edge_a.clear();
  l.edge_first.clear();
  // A dump of an earlier build holds no lists: they are built afresh at the first step.
  if (r.next_size() != static_cast<std::int64_t>(kSelfHeadBytes)) return;
  next_restart_record(c, r, "CREST4", kSelfHeadBytes);
  const auto bad = [&](const std::string& what) {
    RUNEND(c, "CREST4: SELF-CONTACT LISTS OF SURFACE " + s.NAME + " ARE DAMAGED: " + what);
  };
  if (r.get_text(6) != kSelfMarker) bad("no list record");
  const bool built = r.get_logical();
  const double margin = r.get_real();
  const long long nn = r.get_int(), m = r.get_int(), ne = r.get_int(), mp = r.get_int();
  if (!built) {
    // An unbuilt head must have four zero counts, since no array records follow it.
    if (nn != 0 || m != 0 || ne != 0 || mp != 0) bad("counts of an empty list");
    return;
  }
  // The margin test is written as a negated comparison so that a NaN is refused as well.
  if (nn != s.NCNOD || m < 0 || mp < 0 || !(margin > 0.0) || !std::isfinite(margin)) bad("counts");
  // The edges themselves are not in the file, only their number. They are remade here, and the
  // count must agree before the per-edge heads and pairs can be matched to them.
  cont4_self_edges(s);
  if (ne != static_cast<long long>(l.edge_a.size())) bad("edge count");
  const auto ints = [&](std::vector<int>& v, long long n) {
    next_restart_record(c, r, "CREST4", 4 * static_cast<std::size_t>(n), "contact array of the wrong length");
    v.resize(static_cast<std::size_t>(n));
    r.get_ints(v);
  };
  const auto sides = [&](std::vector<signed char>& v, long long n) {
    std::vector<int> w;
    ints(w, n);
    v.resize(w.size());
    for (std::size_t k = 0; k < w.size(); ++k) {
      // The range is tested on the integer as read, since narrowing to signed char first could
      // fold a bad value into the allowed -1 to 1.
      if (w[k] < -1 || w[k] > 1) bad("side");
      v[k] = static_cast<signed char>(w[k]);
    }
  };
  next_restart_record(c, r, "CREST4", 8 * 3 * static_cast<std::size_t>(nn), "contact array of the wrong length");
  l.xref.resize(3 * static_cast<std::size_t>(nn));
  r.get_reals(l.xref);
  ints(l.first, nn + 1);
  ints(l.seg, m);
  sides(l.side, m);
  ints(l.edge_first, ne + 1);
  ints(l.edge_pair, mp);
  sides(l.edge_side, mp);
  // The heads are checked against the lengths of the arrays they index, so a later walk over any
  // node or edge stays inside them.
  if (!list_heads_valid(l.first, static_cast<std::size_t>(m))) bad("node list heads");
  if (!list_heads_valid(l.edge_first, static_cast<std::size_t>(mp))) bad("edge list heads");
  // Segments are numbered from 1, whereas the edges in the next loop are numbered from 0, hence
  // the different limits.
  for (const int e : l.seg)
    if (e < 1 || e > s.NSEGM) bad("segment " + std::to_string(e));
  for (const int e : l.edge_pair)
    if (e < 0 || e >= ne) bad("edge " + std::to_string(e));
  l.margin = margin;
  l.built = true;
}

}  // namespace cont4_upkeep

// Adds to MASNOD without clearing it, so a second call on the same masses would count the surfaces
// twice.
void SURMS4(Tarsk& t) {
  const Cont4Coords X{t.npo.COORIN.data(), t.ctrl.NDIME};
  const int ndofn = t.ctrl.NDOFN, ntrans = std::min(3, ndofn);
  for (const SURF4& s : t.cont4.surfs) {
    // Written so that a NaN density is skipped together with zero and negative ones.
    if (!(s.DENSIT > 0.0)) continue;
    for (int e = 1; e <= s.NSEGM; ++e) {
      const int n1 = s.LNODS(1, e), n2 = s.LNODS(2, e), n3 = s.LNODS(3, e);
      double a[3], b[3];
      for (int i = 1; i <= 3; ++i) {
        a[i - 1] = X(i, n2) - X(i, n1);
        b[i - 1] = X(i, n3) - X(i, n1);
      }
      const double c1 = a[1] * b[2] - a[2] * b[1], c2 = a[2] * b[0] - a[0] * b[2], c3 = a[0] * b[1] - a[1] * b[0];
      // The cross product of two sides is twice the area, and each node takes a third, hence the
      // 6. For legs 3 and 4 at a right angle and density 2 the length is 12, so dm = 12 * 2 / 6 =
      // 4, and the three nodes together get 12, the area 6 times 2.
      const double dm = std::sqrt(c1 * c1 + c2 * c2 + c3 * c3) * s.DENSIT / 6.0;
      for (const int n : {n1, n2, n3})
        for (int i = 1; i <= ntrans; ++i) t.npo.MASNOD(i, n) += dm;
    }
  }
}

void CDUMP4(Tarsk& t, veldran::RecordWriter& w) {
  using namespace cont4_upkeep;
  const CONT4_DB& db = t.cont4;
  // The pair forces and pressures are sums of impulses since the last history time: their
  // time ACCTIM and the pair forces travel too, so that a resumed run writes the same means.
  // The step counter NCSTEP closes the record: the global searches of a resumed run fall on
  // the steps they would have fallen on.
  w.begin().put_int(db.NSURF).put_int(db.NPAIR).put_real(db.SRCHD).put_real(db.DTIME).put_logical(db.WEARIN);
  w.put_real(db.ACCTIM).put_int(db.NCSTEP).end();
  if (db.WEARIN) put_reals(w, db.WEAR);
  w.begin();
  // The record holds 3 * NPAIR reals even when PFORCE is not shaped for all the pairs; zeros fill
  // the gaps, because the reader expects that exact length.
  for (int i = 1; i <= db.NPAIR; ++i)
    for (int k = 1; k <= 3; ++k) w.put_real(i <= db.PFORCE.extent(2) && db.PFORCE.extent(1) == 3 ? db.PFORCE(k, i) : 0.0);
  w.end();
  for (const PAIR4& p : db.pairs) {
    w.begin().put_text(p.NAME, 30).put_text(p.MASTER, 30).put_text(p.SLAVE, 30);
    w.put_int(p.IMSURF).put_int(p.ISSURF).put_int(p.INDCON).put_int(p.NSNODE).put_int(p.MPOSIT).put_int(p.SPOSIT);
    w.put_int(p.FREQ).put_real(p.APAR[0]).put_real(p.NPENAL).put_real(p.TPENAL).put_real(p.STATIC);
    w.put_real(p.KINET).put_real(p.CUTOFF).put_real(p.GAPINC).put_real(p.START).put_real(p.END);
    w.put_logical(p.INITED).put_logical(p.PRESS).put_logical(p.CPRESS).put_logical(p.WRINKL).put_logical(p.SELFC);
    w.end();
    put_ints(w, p.ISTATE);
    put_reals(w, p.RSTATE);
    if (p.PRESS) put_reals(w, p.PRESN);
    if (p.WRINKL) put_reals(w, p.WRINK);
  }
  for (const SURF4& s : db.surfs) {
    w.begin().put_text(s.NAME, 30).put_logical(s.RECENT).put_logical(s.HASREV).put_logical(s.SELFC);
    w.put_int(s.NCNOD).put_logical(s.CURVED).put_int(s.NSEGM).put_logical(s.WRITE).put_logical(s.IMCOD);
    w.put_logical(s.ISCOD).put_logical(s.PRESUR).put_real(s.DENSIT).end();
    // CREST4 forms the same condition from the flags it has read; the two must stay alike or the
    // records fall out of step.
    const bool nodal = (s.CURVED || s.SELFC) && s.ISCOD;
    if (s.ISCOD) put_ints(w, s.NODES);
    if (s.NSEGM > 0) put_ints(w, s.LNODS);
    if (s.IMCOD) put_ints(w, s.NEIGH);
    if (s.IMCOD) put_reals(w, s.CENTM);
    if (s.HASREV) put_ints(w, s.LNODR);
    if (s.HASREV) put_ints(w, s.NEIGR);
    if (nodal) put_reals(w, s.NNORM);
    if (nodal) put_ints(w, s.NODPOS);
    if (s.CURVED && s.IMCOD) put_reals(w, s.CURVA);
    if (s.SELFC) put_reals(w, s.SNORM);
    if (s.SELFC) dump_self_list(w, s);
  }
}

void CREST4(Tarsk& t, veldran::RecordReader& r) {
  using namespace cont4_upkeep;
  C_INPUT& c = t.c_input;
  CONT4_DB& db = t.cont4;
  const int npoin = t.ctrl.NPOIN;
  // A dump of an earlier build ends the head record before the step counter: its searches
  // are counted from 0 again, as that build did.
  const bool counted = r.next_size() == static_cast<std::int64_t>(kHeadBytes);
  next_restart_record(c, r, "CREST4", counted ? kHeadBytes : kHeadBytes - 4, "bad contact head record");
  const int nsurf = r.get_int(), npair = r.get_int();
  if (nsurf < 0 || npair < 0) RUNEND(c, "CREST4: NEGATIVE NUMBER OF CONTACT SURFACES OR PAIRS");
  db.NSURF = nsurf;
  db.NPAIR = npair;
  db.SRCHD = r.get_real();
  db.DTIME = r.get_real();
  db.WEARIN = r.get_logical();
  db.ACCTIM = r.get_real();
  // The negated test also stops on NaN, which would pass a plain comparison with 0.
  if (!(db.ACCTIM >= 0.0 && std::isfinite(db.ACCTIM))) RUNEND(c, "CREST4: BAD ACCUMULATED CONTACT TIME");
  db.NCSTEP = counted ? r.get_int() : 0;
  if (db.NCSTEP < 0) RUNEND(c, "CREST4: NEGATIVE CONTACT STEP COUNT");
  if (db.WEARIN) get_reals(c, r, db.WEAR, npoin, 1);
  get_reals(c, r, db.PFORCE, 3, npair);
  db.pairs.clear();
  for (int k = 0; k < npair; ++k) {
    // A new pair for each turn, and likewise a new surface below, so an array that is not in the
    // file keeps its initial state and takes nothing over from the one before.
    PAIR4 p;
    next_restart_record(c, r, "CREST4", kPairHeadBytes, "bad contact pair record");
    p.NAME = rtrim_copy(r.get_text(30));
    p.MASTER = rtrim_copy(r.get_text(30));
    p.SLAVE = rtrim_copy(r.get_text(30));
    p.IMSURF = r.get_int();
    p.ISSURF = r.get_int();
    p.INDCON = r.get_int();
    p.NSNODE = std::max(r.get_int(), 0);
    p.MPOSIT = r.get_int();
    p.SPOSIT = r.get_int();
    p.FREQ = r.get_int();
    p.APAR[0] = r.get_real();
    p.NPENAL = r.get_real();
    p.TPENAL = r.get_real();
    p.STATIC = r.get_real();
    p.KINET = r.get_real();
    p.CUTOFF = r.get_real();
    p.GAPINC = r.get_real();
    p.START = r.get_real();
    p.END = r.get_real();
    p.INITED = r.get_logical();
    p.PRESS = r.get_logical();
    p.CPRESS = r.get_logical();
    p.WRINKL = r.get_logical();
    p.SELFC = r.get_logical();
    // The surface numbers are checked here because the last loop uses ISSURF as an index.
    if (p.IMSURF < 1 || p.IMSURF > nsurf || p.ISSURF < 1 || p.ISSURF > nsurf || p.FREQ < 1)
      RUNEND(c, "CREST4: CONTACT PAIR " + p.NAME + " IS NOT VALID IN THE RESTART FILE");
    get_ints(c, r, p.ISTATE, 3, p.NSNODE);
    get_reals(c, r, p.RSTATE, 3, p.NSNODE);
    if (p.PRESS) get_reals(c, r, p.PRESN, p.NSNODE, 1);
    if (p.WRINKL) get_reals(c, r, p.WRINK, p.NSNODE, 1);
    db.pairs.push_back(std::move(p));
  }
  db.surfs.clear();
  for (int k = 0; k < nsurf; ++k) {
    SURF4 s;
    next_restart_record(c, r, "CREST4", kSurfHeadBytes, "bad contact surface record");
    s.NAME = rtrim_copy(r.get_text(30));
    s.RECENT = r.get_logical();
    s.HASREV = r.get_logical();
    s.SELFC = r.get_logical();
    s.NCNOD = r.get_int();
    s.CURVED = r.get_logical();
    s.NSEGM = r.get_int();
    s.WRITE = r.get_logical();
    s.IMCOD = r.get_logical();
    s.ISCOD = r.get_logical();
    s.PRESUR = r.get_logical();
    s.DENSIT = r.get_real();
    if (s.NCNOD < 0 || s.NSEGM < 0) RUNEND(c, "CREST4: CONTACT SURFACE " + s.NAME + " HAS NEGATIVE COUNTS");
    const bool nodal = (s.CURVED || s.SELFC) && s.ISCOD;
    if (s.ISCOD) get_ints(c, r, s.NODES, s.NCNOD, 1);
    if (s.NSEGM > 0) get_ints(c, r, s.LNODS, 3, s.NSEGM);
    if (s.IMCOD) get_ints(c, r, s.NEIGH, 3, s.NSEGM);
    if (s.IMCOD) get_reals(c, r, s.CENTM, 3, s.NSEGM);
    if (s.HASREV) get_ints(c, r, s.LNODR, 3, s.NSEGM);
    if (s.HASREV) get_ints(c, r, s.NEIGR, 3, s.NSEGM);
    if (nodal) get_reals(c, r, s.NNORM, 3, s.NCNOD);
    if (nodal) {
      // The record is taken without an expected length so that a mismatch can be reported as the
      // two node counts, which tells the user that the restart file belongs to another model.
      next_restart_record(c, r, "CREST4");
      if (r.record_size() != 4 * static_cast<std::size_t>(std::max(npoin, 0)))
        RUNEND(c, "CREST4: NODE POSITIONS OF CONTACT SURFACE " + s.NAME + " HOLD " +
                      std::to_string(r.record_size() / 4) + " NODES, THE MODEL HAS " + std::to_string(npoin));
      s.NODPOS.allocate(npoin);
      r.get_ints(std::span<std::int32_t>(s.NODPOS.data(), s.NODPOS.size()));
    }
    if (s.CURVED && s.IMCOD) get_reals(c, r, s.CURVA, 3, s.NSEGM);
    if (s.SELFC) get_reals(c, r, s.SNORM, 3, s.NSEGM);
    // The node and neighbour checks come before rest_self_list, which builds edges from these
    // segments.
    check_nodes(c, s.NODES, npoin, false, "NODE LIST OF CONTACT SURFACE " + s.NAME);
    check_nodes(c, s.LNODS, npoin, false, "SEGMENTS OF CONTACT SURFACE " + s.NAME);
    check_nodes(c, s.LNODR, npoin, false, "SEGMENTS OF CONTACT SURFACE " + s.NAME);
    check_nodes(c, s.NEIGH, s.NSEGM, true, "NEIGHBOURS OF CONTACT SURFACE " + s.NAME);
    check_nodes(c, s.NEIGR, s.NSEGM, true, "NEIGHBOURS OF CONTACT SURFACE " + s.NAME);
    check_nodes(c, s.NODPOS, s.NCNOD, true, "NODE POSITIONS OF CONTACT SURFACE " + s.NAME);
    if (s.SELFC) rest_self_list(c, r, s);
    db.surfs.push_back(std::move(s));
  }
  // Pairs precede surfaces in the file, so their slave-node counts can be compared only once both
  // lists are complete. ISTATE and RSTATE have one column per slave node and would otherwise not
  // fit the surface.
  for (const PAIR4& p : db.pairs)
    if (p.NSNODE != db.surfs[static_cast<std::size_t>(p.ISSURF - 1)].NCNOD)
      RUNEND(c, "CREST4: CONTACT PAIR " + p.NAME + " DOES NOT MATCH ITS SLAVE SURFACE");
}

}  // namespace tarsk
