/*
 * Checks that the model's nodal arrays, node sets and name registry survive a dump to framed
 * records and a restore into a fresh Tarsk. Each round trip builds a model, writes it through a
 * RecordWriter into a string, compares the record lengths with a fixed list and reads the string
 * back. The nodal section takes its array sizes from the control counts, so set_counts must run on
 * the receiving Tarsk before REST_NPO. Truncated data or counts that disagree with the records
 * must end in a FatalStop.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "model/model_restart.hpp"
#include "run/tarsk.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::model_restart_test {
namespace {

// Byte lengths of the framed records of a file image; fails on a broken frame.
std::vector<std::uint32_t> record_lengths(const std::string& bytes) {
  std::vector<std::uint32_t> out;
  std::size_t p = 0;
  while (p < bytes.size()) {
    // A record is its byte count, the data and the same count again, each count taking 4 bytes. A
    // 48-byte record therefore advances p by 56, and an empty one by 8.
    std::uint32_t head = 0, tail = 0;
    std::memcpy(&head, bytes.data() + p, 4);
    std::memcpy(&tail, bytes.data() + p + 4 + head, 4);
    EXPECT_EQ(head, tail);
    out.push_back(head);
    p += 8 + head;
  }
  return out;
}

// The control counts that decide the dimensions of the nodal arrays and which optional records are
// written.
struct Shape {
  int ndime, ndofn, neulr, npoin, neq, nload, nacce, ncont;
  bool rotation_free;
};

void set_counts(Tarsk& t, const Shape& s) {
  t.ctrl.NDIME = s.ndime;
  t.ctrl.NDOFN = s.ndofn;
  t.ctrl.NEULR = s.neulr;
  t.ctrl.NPOIN = s.npoin;
  t.ctrl.NEQ = s.neq;
  t.ctrl.NLOAD = s.nload;
  t.ctrl.NACCE = s.nacce;
  t.ctrl.NCONT = s.ncont;
  t.esets.NSET_TYPE.fill(0);
  // Slot 13 holds the count of type code 14, from which ELSETS derives ROTATION_FREE. A test that
  // set the flag directly would bypass that step.
  if (s.rotation_free) t.esets.NSET_TYPE[13] = 1;
  ELSETS(t.esets);
}

// Fills an array of the given shape with distinct values.
template <class T>
void fill(FArray<T>& a, double& v, int n1, int n2 = 1, int n3 = 1) {
  // v is carried on from array to array, so two records exchanged on reading would not compare
  // equal. It starts at 0.5 in model(): the first element gets 1.5 as a double, 1 as an integer
  // and false as a bool, because 1 is odd.
  a.allocate(n1, n2, n3);
  for (std::size_t i = 0; i < a.size(); ++i) {
    v += 1.0;
    if constexpr (std::is_same_v<T, bool>)
      a.storage()[i] = static_cast<long long>(v) % 2 == 0;
    else
      a.storage()[i] = static_cast<T>(v);
  }
}

void model(Tarsk& t, const Shape& s) {
  set_counts(t, s);
  NPO_DB& p = t.npo;
  double v = 0.5;
  p.GSCALE = 2.5;
  fill(p.DOFCOD, v, s.ndofn, s.npoin);
  fill(p.RFSFIX, v, s.rotation_free ? s.npoin : 1);
  p.LABEL.allocate(s.npoin);
  for (int n = 1; n <= s.npoin; ++n) p.LABEL(n) = 10 * n + 3;
  for (FArray<double>* a : {&p.COORCU, &p.COORPR, &p.COORIN, &p.COOROU}) fill(*a, v, s.ndime, s.npoin);
  fill(p.MASNOD, v, s.ndofn, s.npoin);
  fill(p.RESNOD, v, s.ndofn, s.npoin);
  fill(p.ACCGRM, v, s.nacce, s.ndime);
  if (s.nload > 0) {
    fill(p.LODEQ, v, s.neq + 1, s.nload + 1);
    fill(p.LODCUR, v, s.nload);
    fill(p.LODNOD, v, s.ndofn, s.npoin, s.nload);
  }
  if (s.neulr > 0) {
    // One angle per node in 2-D and three in 3-D.
    fill(p.EULANG, v, 2 * s.ndime - 3, s.npoin);
    fill(p.NODSYS, v, s.neulr, s.npoin);
    fill(p.ROTFLG, v, s.npoin);
  } else {
    // Without nodal systems the array still holds a single value, which is dumped like the others.
    // CONFRC does the same when there is no contact.
    fill(p.NODSYS, v, 1, 1);
  }
  fill(p.CONFRC, v, s.ncont > 0 ? s.ndime : 1, s.ncont > 0 ? s.npoin : 1);
  fill(p.VELNOD, v, s.ndofn, s.npoin);
  for (FArray<double>* a : {&p.EQACC, &p.EQRES, &p.EQVEL, &p.EQMAS}) fill(*a, v, s.neq);
}

TEST(ModelRestart, NodalSectionRecordShapesAndRoundTrip) {
  // The lengths follow from the shape. In the first case the 384 bytes are four coordinate arrays
  // of 3 x 2 doubles, 192 bytes, plus MASNOD and RESNOD of 6 x 2 doubles, 96 bytes each; the final
  // 160 are four equation arrays of 5 doubles.
  struct Case { Shape shape; std::vector<std::uint32_t> lengths; };
  const Case cases[] = {
      // 3-D with nodal systems, loads, contact and rotation-free shells.
      {{3, 6, 9, 2, 5, 2, 1, 1, true},
       {8, 48, 8, 8, 384, 24, 144, 48, 152, 48, 8, 192, 96, 160}},
      // 2-D without nodal systems, loads or contact: records 7 and 10 are absent and
      // records 3, 8 and 9 hold one value.
      {{2, 2, 0, 3, 4, 0, 1, 0, false}, {8, 24, 4, 12, 288, 16, 8, 8, 48, 128}},
      // 2-D with a nodal angle per node.
      {{2, 3, 1, 2, 0, 0, 2, 0, false}, {8, 24, 4, 8, 224, 32, 16, 24, 8, 48, 0}},
      // No nodes and no equations: empty records.
      {{3, 3, 0, 0, 0, 0, 1, 0, false}, {8, 0, 4, 0, 0, 24, 8, 8, 0, 0}},
  };
  for (const Case& c : cases) {
    Tarsk a;
    model(a, c.shape);
    std::ostringstream out;
    veldran::RecordWriter w(out, "test.rst");
    DUMP_NPO(a, w);
    w.flush();
    const std::string bytes = out.str();
    EXPECT_EQ(record_lengths(bytes), c.lengths);

    Tarsk b;
    set_counts(b, c.shape);
    std::istringstream in(bytes);
    veldran::RecordReader r(in, "test.rst");
    REST_NPO(b, r);
    // Nothing may be left over: the restore has to consume exactly the records that the dump
    // wrote.
    EXPECT_FALSE(r.next_record());
    const NPO_DB &p = a.npo, &q = b.npo;
    EXPECT_EQ(q.GSCALE, p.GSCALE);
    EXPECT_EQ(q.LABEL, p.LABEL);
    // model() never fills OLDLAB, so the restore itself must set it from the labels just read.
    EXPECT_EQ(q.OLDLAB.storage(), q.LABEL.storage());
    EXPECT_EQ(q.DOFCOD, p.DOFCOD);
    EXPECT_EQ(q.RFSFIX, p.RFSFIX);
    // One loop can serve these arrays because their member pointers share a type; the arrays
    // compared by name outside it have other element types.
    for (auto m : {&NPO_DB::COORCU, &NPO_DB::COORPR, &NPO_DB::COORIN, &NPO_DB::COOROU,
                   &NPO_DB::MASNOD, &NPO_DB::RESNOD, &NPO_DB::ACCGRM, &NPO_DB::NODSYS,
                   &NPO_DB::CONFRC, &NPO_DB::VELNOD, &NPO_DB::EQACC, &NPO_DB::EQRES,
                   &NPO_DB::EQVEL, &NPO_DB::EQMAS, &NPO_DB::LODEQ, &NPO_DB::LODNOD,
                   &NPO_DB::EULANG})
      EXPECT_EQ(q.*m, p.*m);
    EXPECT_EQ(q.ROTFLG, p.ROTFLG);
    EXPECT_EQ(q.LODCUR, p.LODCUR);
  }
}

TEST(ModelRestart, ShortOrMisfittingNodalSectionStops) {
  const Shape s{3, 3, 0, 4, 2, 0, 1, 0, false};
  Tarsk a;
  model(a, s);
  std::ostringstream out;
  veldran::RecordWriter w(out, "short.rst");
  DUMP_NPO(a, w);
  w.flush();
  const std::string bytes = out.str();
  struct Case { std::string image; int npoin; };
  // The first three records take 16 + 56 + 12 = 84 bytes, so the cut at 100 falls inside the label
  // record, while the cut at half falls inside the long coordinate record. With 5 nodes the DOFCOD
  // record would need 60 bytes but has 48.
  const Case cases[] = {
      {bytes.substr(0, bytes.size() / 2), 4},  // cut in the middle of a record
      {bytes.substr(0, 100), 4},
      {bytes, 5},  // counts larger than the records
  };
  for (const Case& c : cases) {
    Tarsk b;
    std::ostringstream console, log;
    b.c_input.console = &console;
    b.c_input.log = &log;
    set_counts(b, s);
    b.ctrl.NPOIN = c.npoin;
    std::istringstream in(c.image);
    veldran::RecordReader r(in, "short.rst");
    try {
      REST_NPO(b, r);
      ADD_FAILURE() << "no stop";
    } catch (const veldran::FatalStop& e) {
      EXPECT_EQ(std::string(e.what()).substr(0, 9), "REST_NPO:") << e.what();
    }
  }
}

TEST(ModelRestart, NodeSetsAndRegistryRoundTrip) {
  Tarsk a;
  // The repeated 3 must survive, since a set is an ordered list that keeps duplicates, and the
  // empty set checks a header with no label records behind it.
  for (auto [name, list] : std::vector<std::pair<std::string, std::vector<int>>>{
           {"PUNCH", {7, 3, 9, 3}}, {"Blank holder", {}}, {"DIE", {1}}}) {
    NODE_SET ns;
    NS_INI(ns);
    PUT_NSNAME(ns, name);
    for (int l : list) ADD_AT_END(ns, l);
    ADD_NS_AT_END(a.nsets, std::move(ns));
    ADD_NAME(a, name, KIND_NODE_SET);
  }
  ADD_NAME(a, "DIE", KIND_CONTACT_SURFACE);
  a.esets.NSET_TYPE[5] = 2;
  a.esets.NSET_TYPE[24] = 1;
  ELSETS(a.esets);

  std::ostringstream out;
  veldran::RecordWriter w(out, "sets.rst");
  DUMP_NSDB(a, w);
  DUMP_ESETS(a, w);
  w.flush();
  // Each set gives one 34-byte record followed by one 4-byte record per label, so PUNCH has four
  // of these and the empty set none.
  EXPECT_EQ(record_lengths(out.str()),
            (std::vector<std::uint32_t>{4, 34, 4, 4, 4, 4, 34, 34, 4,  // node sets
                                        4, 34, 34, 34, 34, 204}));      // registry

  Tarsk b;
  std::istringstream in(out.str());
  veldran::RecordReader r(in, "sets.rst");
  // The records are read in sequence, so the sections must be restored in the order they were
  // dumped.
  REST_NSDB(b, r);
  REST_ESETS(b, r);
  ASSERT_EQ(GET_NSETS(b.nsets), 3);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(b.nsets.sets[k]->name, a.nsets.sets[k]->name);
    EXPECT_EQ(b.nsets.sets[k]->labels, a.nsets.sets[k]->labels);
  }
  EXPECT_EQ(GET_NSNAME(b.nsets), "DIE");  // the cursor ends on the last set
  ASSERT_EQ(b.esets.count(), 4);
  for (std::size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(b.esets.entries[k].name, a.esets.entries[k].name);
    EXPECT_EQ(b.esets.entries[k].kind, a.esets.entries[k].kind);
  }
  EXPECT_EQ(b.esets.LTYPE, a.esets.LTYPE);
  EXPECT_EQ(b.esets.NELTYP, 2);
  EXPECT_EQ(b.esets.NSET_TYPE, a.esets.NSET_TYPE);
  EXPECT_TRUE(b.esets.ROTATION_FREE);

  // The node-set section can also be skipped as a whole.
  std::istringstream again(out.str());
  veldran::RecordReader r2(again, "sets.rst");
  Tarsk c;
  SKIP_NSDB(c, r2);
  EXPECT_EQ(GET_NSETS(c.nsets), 0);
  ASSERT_TRUE(r2.next_record());
  EXPECT_EQ(r2.get_int(), 4);  // the registry's count follows
}

}  // namespace
}  // namespace tarsk::model_restart_test
