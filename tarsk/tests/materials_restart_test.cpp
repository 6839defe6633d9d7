/*
 * Checks the restart image of the material and section tables: a written image must read back to
 * the same database, its records must have fixed sizes, and damaged images must be refused with a
 * message. Input text goes through MAT_INP into a MAT_DBA, dump turns that into framed records in
 * memory, and REST_MATE rebuilds a second database from them. The damage cases overwrite one
 * integer of a good image or cut it short, so their byte offsets depend on the layout that the
 * RecordLayout test pins down.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "materials/mat_restart.hpp"
#include "materials/material_input.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::materials_restart_test {
namespace {

using test::ReaderFixture;
using test::stop_message;

// The bytes are taken after the flush, so nothing the writer may still hold is missing from the
// image.
std::string dump(const MAT_DBA& db) {
  ReaderFixture f;
  std::ostringstream os;
  veldran::RecordWriter w(os, "restart");
  DUMP_MATE(f.c, db, w);
  w.flush();
  return os.str();
}

// Sizes (bytes) of the records of a framed record file.
std::vector<std::size_t> record_sizes(const std::string& bytes) {
  // The sizes count the payload without the 4-byte length marks before and after it, which is why
  // the offset sums further down add 8 per record.
  std::istringstream is(bytes);
  veldran::RecordReader r(is, "restart");
  std::vector<std::size_t> out;
  while (r.next_record()) out.push_back(r.record_size());
  return out;
}

// Materials stand in the order 7, 20, 8, 9 and sections in the order 3, 1, 2, 9, so numbers and
// positions differ and a restore that mixes them up is noticed. Material 7 has one curve, material
// 20 has two, the others none.
MAT_DBA model() {
  ReaderFixture f(
      "MATERIAL\n"
      "DEFINITION MATNO 7 MATYPE 1 MISES IHPOINT\nYOUNG 1000 POISS 0.3 DENS 2\nDEATHT 3\n"
      "CURVE_DATA\nSTRAIN EFFPLA\nDEFINITION 'hard' NUMPTS 4\nSTRAIN 0 STRESS 10\n"
      "STRAIN 1 STRESS 11\nSTRAIN 2 STRESS 13\nSTRAIN 3 STRESS 14\nEND_CURVE\n"
      "DEFINITION MATNO 20 MATYPE 20\nYOUNG 1\nCURVE_DATA\n"
      "DEFINITION 'ka' NUMPTS 2\nVALUEX 0 VALUEY 5\nVALUEX 1 VALUEY 7\n"
      "DEFINITION 'kb' NUMPTS 2\nVALUEX 0 VALUEY 9\nVALUEX 1 VALUEY 7\nEND_CURVE\n"
      "DEFINITION MATNO 8 MATYPE 5\nE1 100 E2 50 E3 50 NU12 0.25 DENS 1\n"
      "DEFINITION MATNO 9 MATYPE 1\nYOUNG 5 POISS 0.2 DENS 1\nEND_MATERIAL\n"
      "SECTION\n"
      "DEFINITION SECNO 3 SECTYP TRUSS\nNUMAT 7 AREA 0.5\n"
      "DEFINITION SECNO 1 SECTYP SPOT\nNUMAT 20 ASTIFF 'kb'\n"
      "DEFINITION SECNO 2 SECTYP BEAM\nNUMAT 9 B 1 H 2\n"
      "END_SECTION\n");
  MAT_DBA db;
  MAT_INP(f.c, db, 3);
  // A section with two post-process variables and one without material.
  auto s = INI_SECT();
  s->SECNO = 9;
  // -1 marks a section without material; the round-trip test expects its MAT pointer to be null.
  s->MATNO = -1;
  s->IPROP.alloc(1);
  s->RPROP.alloc(3);
  s->RPROP(3) = 4.5;
  POST_VAR p;
  p.KIND = 1;
  p.DIM = 3;
  p.NAMES = {"Damage", "x", "y", "z", "", "", ""};
  s->post = {p, p};
  s->NPOST = 2;
  // The record is given away here, so its fields have to be filled in before this call.
  ADD_SECT(db, std::move(s));
  rebuild_sect_index(db);
  return db;
}

TEST(MaterialsRestart, DumpRestoreDumpIsIdentical) {
  const MAT_DBA db = model();
  const std::string first = dump(db);
  ReaderFixture f;
  std::istringstream is(first);
  veldran::RecordReader r(is, "restart");
  MAT_DBA back;
  ASSERT_EQ(stop_message([&] { REST_MATE(f.c, back, r); }), "");
  // Equal bytes prove what is written, but not the pointers and lookups that the restored database
  // needs; the checks below cover those.
  EXPECT_EQ(dump(back), first);
  ASSERT_EQ(back.NMATS, 4);
  ASSERT_EQ(back.NSECS, 4);
  // Positions, material links and curve names survive.
  for (int secno : {3, 1, 2, 9}) {
    SECT_RECORD *a = nullptr, *b = nullptr;
    int pa = 0, pb = 0;
    ASSERT_TRUE(SECT_SEARCH(db, secno, a, &pa));
    ASSERT_TRUE(SECT_SEARCH(back, secno, b, &pb));
    EXPECT_EQ(pa, pb);
    if (b->MATNO >= 0) {
      ASSERT_NE(b->MAT, nullptr);
      EXPECT_EQ(b->MAT->MATNO, b->MATNO);
    } else {
      EXPECT_EQ(b->MAT, nullptr);
    }
  }
  // Index 1 is the second material, number 20, and 'kb' is the second of its curves, hence the 2.
  const MAT_RECORD& spot = *back.MAT_INDEX[1];
  EXPECT_EQ(find_curve(spot, "kb", spot.MTYPE(12)), 2);
  EXPECT_EQ(back.section_at(4).post[1].NAMES[0], "Damage");
  // Curve 'hard' rises from 11 to 13 between strains 1 and 2, so its second slope is (13 - 11) / 1
  // = 2.
  EXPECT_EQ(back.MAT_INDEX[0]->curves[0].slope(2), 2.0);
}

TEST(MaterialsRestart, RecordLayout) {
  // One elastic type 1 material and one section: records 1, 2, 3, 6, 7 only.
  ReaderFixture f("MATERIAL\nDEFINITION MATNO 1 MATYPE 1\nYOUNG 1 POISS 0 DENS 1\nSECTION\n"
                  "DEFINITION SECNO 1 SECTYP TRUSS\nNUMAT 1 AREA 1\nEND_SECTION\n");
  MAT_DBA db;
  MAT_INP(f.c, db, 3);
  // In order: two ints led by the material count, a material head of 14 ints, 12 real properties,
  // a section head of 8 ints, then the 2 ints and 2 reals of the section.
  EXPECT_EQ(record_sizes(dump(db)), (std::vector<std::size_t>{8, 56, 8 * 12, 32, 2 * 4 + 2 * 8}));
  // A curve of 4 points: its head (count and name) and 12 reals; post variables 2 ints + 105 chars.
  const std::vector<std::size_t> sizes = record_sizes(dump(model()));
  EXPECT_EQ(sizes[3], 4u + 30u);
  EXPECT_EQ(sizes[4], 12u * 8u);
  // Section 9 comes last in the model, so its two post variables close the file; 105 characters
  // are 7 names of 15.
  EXPECT_EQ(sizes[sizes.size() - 1], 8u + 105u);
  EXPECT_EQ(sizes[sizes.size() - 2], 8u + 105u);
}

// Replaces the int32 at byte offset `at` of a record file image.
std::string patch_int(std::string bytes, std::size_t at, std::int32_t v) {
  // Low byte first: 6 becomes 06 00 00 00 and -1 becomes four bytes ff. The length marks are
  // untouched, so the framing still holds and the refusal has to come from the checks on the
  // contents.
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
  return bytes;
}

TEST(MaterialsRestart, DamagedSectionIsRefused) {
  const std::string good = dump(model());
  ReaderFixture e("MATERIAL\nDEFINITION MATNO 1 MATYPE 1\nYOUNG 1 POISS 0 DENS 1\nSECTION\n"
                  "DEFINITION SECNO 1 SECTYP TRUSS\nNUMAT 1 AREA 1\nEND_SECTION\n");
  MAT_DBA one;
  MAT_INP(e.c, one, 3);
  const std::string elastic = dump(one);
  ReaderFixture sh("MATERIAL\nDEFINITION MATNO 1 MATYPE 1\nYOUNG 1 POISS 0 DENS 1\nSECTION\n"
                   "DEFINITION SECNO 1 SECTYP SHELL4\nNUMAT 1 NLAYR 3 THICK 0.1\nEND_SECTION\n");
  MAT_DBA shell;
  MAT_INP(sh.c, shell, 3);
  const std::string layered = dump(shell);
  // The layer count is the first int of the section's properties, record 5.
  std::size_t nlayr_at = 4;
  // Passes the four records before it: 4 + (8 + 56 + 96 + 32) + 4 * 8 = 228. The payload of the
  // section head then starts at 228 - 40 = 188.
  for (std::size_t k = 0; k < 4; ++k) nlayr_at += record_sizes(layered)[k] + 8;
  const std::size_t shell_head = nlayr_at - 8 - 32;  // the section head before it
  // The head of the SPOT section of the model (second int 2 in a 32-byte record).
  std::size_t spot_head = 0;
  // Steps from one leading length mark to the next; the limit of 12 bytes keeps the mark and the
  // second int of the payload inside the image.
  for (std::size_t at = 0; at + 12 <= good.size();) {
    std::int32_t n = 0, type = 0;
    std::memcpy(&n, good.data() + at, 4);
    std::memcpy(&type, good.data() + at + 8, 4);
    if (n == 32 && type == SECTYP_SPOT) {
      spot_head = at + 4;
      break;
    }
    at += static_cast<std::size_t>(n) + 8;
  }
  // With an offset of 0 the later patch would land in record 1 and test something else.
  ASSERT_GT(spot_head, 0u);
  // Offsets: record 1 payload starts at 4; record 2 (material head) at 4 + 8 + 4 + 4.
  const std::size_t head = 4 + 8 + 4 + 4;
  // Offsets count 4-byte ints. In a material head MTYPE(k) is int k + 1 counted from 0, so int 4
  // is MTYPE(3) and int 10 is MTYPE(9), the size of PROPE. In a section head int 1 is the type,
  // int 2 the material number and int 5 the shell form. Cutting 50 bytes ends inside the last
  // record, the 25th, which takes 113 + 8 = 121 bytes.
  struct Case {
    const char* name;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"negative material count", patch_int(good, 4, -1), "REST_MATE: negative material count in record 1 of restart"},
      {"huge material count", patch_int(good, 4, 2000000000), "REST_MATE: bad material head in record"},
      {"property size too large", patch_int(good, head + 4 * 10, 1000000000),
       "REST_MATE: property sizes do not match the record in record 3 of restart"},
      {"negative property size", patch_int(good, head + 4 * 10, -5), "REST_MATE: negative property size in record 2 of restart"},
      // The yield code (MTYPE(3)) decides how many plastic properties the updates read.
      {"elastic material with a yield code", patch_int(elastic, head + 4 * 4, 2),
       "REST_MATE: yield code does not match the plastic properties"},
      {"yield code out of range", patch_int(good, head + 4 * 4, 2147483647),
       "REST_MATE: yield code does not match the plastic properties"},
      {"more layers than the rules have", patch_int(layered, nlayr_at, 6), "REST_MATE: layer count out of range"},
      {"no layers", patch_int(layered, nlayr_at, 0), "REST_MATE: layer count out of range"},
      // A type or form that reads more properties, or a material, than the section holds.
      {"spot weld without its material", patch_int(good, spot_head + 8, -1),
       "REST_MATE: section properties do not fit its type"},
      {"isotropic shell read as coupled", patch_int(layered, shell_head + 20, 5),
       "REST_MATE: section properties do not fit its type"},
      {"shell form out of range", patch_int(layered, shell_head + 20, 6),
       "REST_MATE: section properties do not fit its type"},
      {"SHELL4 section read as SHELL3", patch_int(layered, shell_head + 4, SECTYP_SHELL3),
       "REST_MATE: section properties do not fit its type"},
      {"truncated", good.substr(0, good.size() - 50), "REST_MATE: file 'restart', record 25: truncated"},
      {"empty", std::string(), "REST_MATE: end of file in record 0 of restart"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ReaderFixture f;
    std::istringstream is(k.bytes);
    veldran::RecordReader r(is, "restart");
    // A new database per case keeps a half-finished restore out of the next one.
    MAT_DBA back;
    const std::string msg = stop_message([&] { REST_MATE(f.c, back, r); });
    // Searching backwards from position 0 can match at the start only, so the message may go on,
    // for example with a record number.
    EXPECT_EQ(msg.rfind(k.message, 0), 0u) << msg;
  }
}

}  // namespace
}  // namespace tarsk::materials_restart_test
