// Contact surface mass and the contact restart section.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "contact/contact_upkeep.hpp"
#include "contact_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {
namespace {

using test::ContactRun;
using test::grid_nodes;

TEST(ContactSurfaceMass, ThirdOfTheAreaTimesDensityPerNode) {
  ContactRun r({{1, 0, 0, 0}, {2, 1, 0, 0}, {3, 0, 1, 0}, {4, 1, 1, 0}, {5, 2, 2, 0}});
  ASSERT_EQ(r.read("PAIR_INFO\nIPAIR=P SLAVE=S MASTER=M NPENAL=1 TPENAL=1 STATIC=0 INDCON=0\nEND_PAIR_INFO\n"
                   "ISURF=M\nDENSIT=6\nELEMENTS\n1 2 3\n2 4 3\nEND_ELEMENTS\nEND_SURFACE\n"
                   "ISURF=S\nNCNOD=0\nELEMENTS\n4 5 3\nEND_ELEMENTS\nEND_SURFACE\nEND\n"),
            "");
  r.t.npo.MASNOD.allocate(3, 5);
  r.t.npo.MASNOD.fill(0.5);
  ASSERT_EQ(test::stop_message([&] { CONTA4(r.t, "LUMASS", 0); }), "");
  const std::vector<double> want = {1.5, 2.5, 2.5, 1.5, 0.5};  // node 2 and 3 carry two segments
  for (int n = 1; n <= 5; ++n)
    for (int i = 1; i <= 3; ++i) EXPECT_DOUBLE_EQ(r.t.npo.MASNOD(i, n), want[static_cast<std::size_t>(n - 1)]) << n;
}

// Pairs and surfaces of every kind: pressure and wrinkles, self-contact, a curved slave and
// a reversed master face, with step state filled in.
const std::string kAllKinds =
    "CONTROL WEARIN DTIME=2e-6\n"
    "PAIR_INFO\n"
    "IPAIR=PW SLAVE=SHEET MASTER=DIE REVERSE NPENAL=1 TPENAL=1 STATIC=0.1 INDCON=0 \\\n"
    "PRESS WRINKL\n"
    "IPAIR=PS SLAVE=FOLD MASTER=FOLD NPENAL=2 TPENAL=1 STATIC=0 INDCON=0\n"
    "IPAIR=PC SLAVE=SHEET MASTER=FOLD NPENAL=3 TPENAL=1 STATIC=0 INDCON=1 START=0.5\n"
    "END_PAIR_INFO\n"
    "ISURF=SHEET\nNCNOD=0 NSEGM=1 CURVED\nELEMENTS\n1 2 5 4\nEND_ELEMENTS\nEND_SURFACE\n"
    "ISURF=DIE\nDENSIT=0\nELEMENTS\n2 3 6 5\nEND_ELEMENTS\nEND_SURFACE\n"
    "ISURF=FOLD\nDENSIT=0\nELEMENTS\n4 5 8 7\n5 6 9 8\nEND_ELEMENTS\nEND_SURFACE\n"
    "END\n";

std::string dump(Tarsk& t) {
  std::ostringstream out;
  veldran::RecordWriter w(out, "dump");
  CDUMP4(t, w);
  w.flush();
  return out.str();
}

// Record count of a dump.
int records(const std::string& bytes) {
  std::istringstream in(bytes);
  veldran::RecordReader r(in, "dump");
  int n = 0;
  while (r.next_record()) ++n;
  return n;
}

TEST(ContactRestart, SectionRoundTripIsByteIdentical) {
  ContactRun a(grid_nodes(3, 3));
  ASSERT_EQ(a.read(kAllKinds), "");
  CONT4_DB& db = a.t.cont4;
  ASSERT_TRUE(db.pairs[0].PRESS && db.pairs[0].WRINKL);
  db.SRCHD = 0.25;
  db.WEAR(4) = 1.5;
  db.pairs[0].ISTATE(3, 2) = 17;
  db.pairs[0].RSTATE(1, 4) = -0.125;
  db.pairs[0].PRESN(1) = 3.0;
  db.pairs[0].WRINK(2) = 0.01;
  db.pairs[1].INITED = true;
  db.surfs[2].SNORM(3, 1) = 1.0;
  db.surfs[1].CENTM(2, 2) = 0.75;
  const std::string first = dump(a.t);
  // Head, wear; pairs of 5, 3, 3 records; surfaces: SHEET (head, nodes, segments, normals,
  // positions), DIE (head, segments, neighbours, centroids, reversed pair), FOLD (head,
  // nodes, segments, neighbours, centroids, normals, positions, segment normals).
  EXPECT_EQ(records(first), 2 + 11 + 5 + 6 + 8);

  ContactRun b(grid_nodes(3, 3));
  std::istringstream in(first);
  veldran::RecordReader r(in, "dump");
  ASSERT_EQ(test::stop_message([&] { CREST4(b.t, r); }), "");
  EXPECT_EQ(dump(b.t), first);
  EXPECT_EQ(b.t.cont4.pairs[0].ISTATE(3, 2), 17);
  EXPECT_EQ(b.t.cont4.pairs[0].WRINK(2), 0.01);
  EXPECT_TRUE(b.t.cont4.pairs[1].INITED);
  EXPECT_EQ(b.t.cont4.PFORCE.extent(2), 3);
  EXPECT_EQ(b.t.cont4.DTIME, 2e-6);

  // A model of another node count cannot take the wear or the node positions.
  ContactRun c(grid_nodes(4, 3));
  std::istringstream in2(first);
  veldran::RecordReader r2(in2, "dump");
  EXPECT_EQ(test::stop_message([&] { CREST4(c.t, r2); }), "CREST4: contact array of the wrong length in record 2 of dump");
  db.WEARIN = false;
  std::istringstream in3(dump(a.t));
  veldran::RecordReader r3(in3, "dump");
  EXPECT_EQ(test::stop_message([&] { CREST4(c.t, r3); }),
            "CREST4: NODE POSITIONS OF CONTACT SURFACE SHEET HOLD 9 NODES, THE MODEL HAS 12");
}

}  // namespace
}  // namespace tarsk
