// Bytes of the compressed binary post file, after gunzip.
#include <cmath>
#include <cstring>
#include <limits>

#include "pfw_test_support.hpp"
#include "postwriter/post_writer.hpp"

namespace pfw_test::binary_stream_test {
namespace {

// Expected stream content, spelled out item by item.
struct Bytes {
  std::string s;
  // Each entry becomes one byte. Returning *this lets a test chain items in the order they stand
  // in the stream.
  Bytes& hex(std::initializer_list<int> bytes) {
    for (int b : bytes) s += static_cast<char>(b);
    return *this;
  }
  // Four bytes, lowest first: 2333 is 0x091D and gives 1D 09 00 00, the start of every binary
  // stream expected here.
  Bytes& i32(int32_t v) {
    // Unsigned shifts are well defined for negative values too, so -1 becomes FF FF FF FF.
    const auto u = static_cast<uint32_t>(v);
    return hex({int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF), int(u >> 24)});
  }
  // Copies the bit pattern with memcpy and then uses the same byte order as i32: 1.0f is
  // 0x3F800000 and gives 00 00 80 3F.
  Bytes& f32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return i32(static_cast<int32_t>(u));
  }
  Bytes& str(const std::string& text) {
    // The stored length counts the closing zero byte, so "End Values" with its 10 characters is
    // preceded by 11.
    i32(static_cast<int32_t>(text.size() + 1));
    s += text;
    s += '\0';
    return *this;
  }
};

// Two integers, 2333 and 13, then 12 characters and a zero byte: 8 + 13 = 21 bytes. The explicit
// length 13 is needed because a string built from the literal alone would end before its zero
// byte.
const std::string kHeader21 = Bytes{}
                                  .hex({0x1D, 0x09, 0x00, 0x00, 0x0D, 0x00, 0x00, 0x00})
                                  .s +
                              std::string("JuxPostEx1.1\0", 13);

class BinaryStream : public PfwTest {
 protected:
  // Kind 2 selects the binary writer.
  void open_binary() { ASSERT_EQ(open_results(path("s.post.bin"), 2), 0); }
  // Closes the file and returns the stream after its 21 header bytes.
  std::string body() {
    // The close has to come before the read, since buffered data and the gzip trailer reach the
    // file only then. A test therefore calls body() once, after its last write.
    EXPECT_EQ(pfw_close_results_file(), 0);
    const std::string all = gunzip_file(path("s.post.bin"));
    EXPECT_EQ(all.substr(0, 21), kHeader21);
    // substr throws when its start lies past the end. A stream shorter than the header yields an
    // empty body instead, after the comparison above has recorded the failure.
    return all.size() >= 21 ? all.substr(21) : std::string();
  }
};

TEST_F(BinaryStream, FileWithNothingInItIsTheTwentyOneHeaderBytes) {
  open_binary();
  EXPECT_EQ(body(), "");
  EXPECT_EQ(gunzip_file(path("s.post.bin")).size(), 21u);
  // A real gzip file: magic bytes 1F 8B.
  const std::string raw = read_file(path("s.post.bin"));
  // Stops the test here if the file is too short, because the next checks index the first two
  // bytes.
  ASSERT_GE(raw.size(), 2u);
  EXPECT_EQ(static_cast<unsigned char>(raw[0]), 0x1F);
  EXPECT_EQ(static_cast<unsigned char>(raw[1]), 0x8B);
}

TEST_F(BinaryStream, MeshBlocks) {
  open_binary();
  EXPECT_EQ(begin_mesh("Part", 3, 4, 4), 0);
  EXPECT_EQ(pfw_begin_coordinates(), 0);
  // 1, 2 and 0.5 are exact in float32, so their bytes can be written out by hand below.
  EXPECT_EQ(coord(7, 1.0, 2.0, 0.5), 0);
  EXPECT_EQ(coord(7, 0.0, 0.0, -2.0), 0);  // same id: left out
  EXPECT_EQ(coord(8, 0.1, 0.0, 0.0), 0);
  EXPECT_EQ(pfw_end_coordinates(), 0);
  EXPECT_EQ(pfw_begin_elements(), 0);
  // Four node numbers followed by material 2, all stored as integers after the element id 3.
  EXPECT_EQ(element(3, {7, 8, 9, 10, 2}), 0);
  EXPECT_EQ(pfw_end_elements(), 0);
  // Coordinate and element blocks run straight into their end string. Only a values block has the
  // id -1 before it, as the result tests below show.
  EXPECT_EQ(body(),
            Bytes{}
                .str("MESH \"Part\" dimension 3 ElemType Quadrilateral Nnode 4")
                .str("Coordinates -1 Indexed")
                .hex({0x07, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00,
                      0x00, 0x3F})
                .hex({0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0xC0})
                .i32(8)
                .hex({0xCD, 0xCC, 0xCC, 0x3D})  // 0.1 rounded to nearest float32
                .f32(0.0f)
                .f32(0.0f)
                .str("End Coordinates")
                .str("Elements -1 Indexed")
                .i32(3).i32(7).i32(8).i32(9).i32(10).i32(2)
                .str("End Elements")
                .s);
}

TEST_F(BinaryStream, FixedStringsCarryTheirLengths) {
  const std::pair<const char*, int32_t> fixed[] = {
      {"JuxPostEx1.1", 13},        {"Coordinates -1 Indexed", 23}, {"Elements -1 Indexed", 20},
      {"Values -1 Indexed", 18},   {"End Coordinates", 16},        {"End Elements", 13},
      {"End Values", 11}};
  // Checks the length prefix made by Bytes::str against the listed numbers; the writer itself is
  // exercised after the loop.
  for (const auto& [text, n] : fixed) {
    EXPECT_EQ(Bytes{}.str(text).s.substr(0, 4), Bytes{}.i32(n).s) << text;
  }
  open_binary();
  // An open results file is not enough: it becomes the mesh target once begin_mesh has been
  // called. The refused call leaves no bytes, so "Coordinates -1 Indexed" is expected only once.
  EXPECT_EQ(pfw_begin_coordinates(), 1);  // no mesh header yet: no mesh target
  begin_mesh("M", 3, 1, 1);
  pfw_begin_coordinates();
  pfw_end_coordinates();
  pfw_begin_elements();
  pfw_end_elements();
  begin_scalar(ResultHead{});
  pfw_end_result();
  const std::string b = body();
  EXPECT_EQ(b, Bytes{}
                   .str("MESH \"M\" dimension 3 ElemType Point Nnode 1")
                   .str("Coordinates -1 Indexed")
                   .str("End Coordinates")
                   .str("Elements -1 Indexed")
                   .str("End Elements")
                   .str("Result \"R\" \"A\" 1 Scalar OnNodes")
                   .str("Values -1 Indexed")  // an empty Values block
                   .i32(-1)
                   .str("End Values")
                   .s);
}

TEST_F(BinaryStream, ResultRecords) {
  open_binary();
  ResultHead gp;
  gp.name = "Eps";
  // Location 1 gives OnGaussPoints followed by the quoted set name; the default 0 gives OnNodes.
  gp.location = 1;
  gp.gauss_set = "G";
  EXPECT_EQ(begin_scalar(gp, "e"), 0);
  EXPECT_EQ(scalar(5, 1.0), 0);
  EXPECT_EQ(scalar(5, 2.0), 0);  // second Gauss point: no id
  EXPECT_EQ(scalar(6, 3.0), 0);
  EXPECT_EQ(pfw_end_result(), 0);
  EXPECT_EQ(begin_vector(ResultHead{}, {"x", "y", "z", "m"}), 0);
  // The caller passes three components and the record holds four numbers, the last being the
  // modulus: sqrt(9 + 16 + 0) = 5.
  EXPECT_EQ(vec(6, 3.0, 4.0, 0.0), 0);  // id 6 again, but a new block: written
  // -1e300 is outside the float32 range and is stored as minus infinity, with plus infinity as the
  // modulus. The call still succeeds.
  EXPECT_EQ(vec(9, -1e300, 0.0, 0.0), 0);
  EXPECT_EQ(pfw_end_result(), 0);
  // With the first component name absent, no ComponentNames item is expected.
  EXPECT_EQ(begin_matrix(ResultHead{}, {kAbsent, "", "", "", "", ""}), 0);
  EXPECT_EQ(matrix(1, 1, 2, 3, 4, 5, 6), 0);
  EXPECT_EQ(pfw_end_result(), 0);
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(body(), Bytes{}
                        .str("Result \"Eps\" \"A\" 1 Scalar OnGaussPoints \"G\"")
                        .str("ComponentNames \"e\"")
                        .str("Values -1 Indexed")
                        .i32(5).f32(1).f32(2)
                        .i32(6).f32(3)
                        .i32(-1).str("End Values")
                        .str("Result \"R\" \"A\" 1 Vector OnNodes")
                        .str("ComponentNames \"x\" \"y\" \"z\" \"m\"")
                        .str("Values -1 Indexed")
                        .i32(6).f32(3).f32(4).f32(0).f32(5)
                        .i32(9).f32(-inf).f32(0).f32(0).f32(inf)
                        .i32(-1).str("End Values")
                        .str("Result \"R\" \"A\" 1 Matrix OnNodes")
                        .str("Values -1 Indexed")
                        .i32(1).f32(1).f32(2).f32(3).f32(4).f32(5).f32(6)
                        .i32(-1).str("End Values")
                        .s);
}

TEST_F(BinaryStream, GaussPointsAndRangeTables) {
  open_binary();
  // The absent mesh name leaves the header line without one, and the two zeros select "Nodes not
  // included" and "Given". Two points are announced but one is written, and the calls still return
  // 0.
  EXPECT_EQ(begin_gauss("G", 2, kAbsent, 2, 0, 0), 0);
  // A Gauss point is three bare floats with no id in front.
  EXPECT_EQ(gauss_point(-0.5, 0.5, 0.0), 0);
  EXPECT_EQ(pfw_end_gauss_points(), 0);
  EXPECT_EQ(begin_table("T"), 0);
  // Range limits travel as text inside a string item, not as floats, so 0.00001 appears as 1e-05.
  EXPECT_EQ(range(0.0, 0.00001, "lo"), 0);
  EXPECT_EQ(pfw_end_range_table(), 0);
  EXPECT_EQ(body(), Bytes{}
                        .str("GaussPoints \"G\" ElemType Linear")
                        .str("Number Of Gauss Points: 2")
                        .str("  Nodes not included")
                        .str("Natural Coordinates: Given")
                        .f32(-0.5f).f32(0.5f).f32(0.0f)
                        .str("End GaussPoints")
                        .str("ResultRangesTable \"T\"")
                        .str(" 0 - 1e-05 : \"lo\"")
                        .str("End ResultRangesTable")
                        .s);
}

// The binary writer's own element operation, with and without the material number.
TEST_F(BinaryStream, ElementRecordsCompleteTheMaterialOrReportAWrongCount) {
  struct Case {
    int32_t n;
    int32_t status;
    std::string bytes;
  };
  const int32_t ids[] = {11, 12, 13, 14, 3};
  // With nnode = 4, four integers get material 1 appended and five are taken as nodes plus
  // material. Three return 1, yet the id and the three nodes are still in the stream.
  const Case cases[] = {
      {4, 0, Bytes{}.i32(2).i32(11).i32(12).i32(13).i32(14).i32(1).s},
      {5, 0, Bytes{}.i32(2).i32(11).i32(12).i32(13).i32(14).i32(3).s},
      {3, 1, Bytes{}.i32(2).i32(11).i32(12).i32(13).s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    auto w = veldran::createPostWriter(2);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->open(path("e.bin")), 0);
    // A new writer has nnode 0, so the node count must be set before writeElement can tell whether
    // the material is included.
    w->nnode = 4;
    EXPECT_EQ(w->writeElement(2, c.n, ids), c.status);
    EXPECT_EQ(w->close(), 0);
    // writeHeader is not called here, so only the four bytes of 2333 written by open precede the
    // record. The other 17 header bytes belong to the header line.
    EXPECT_EQ(gunzip_file(path("e.bin")), Bytes{}.i32(2333).s + c.bytes);
  }
}

}  // namespace
}  // namespace pfw_test::binary_stream_test
