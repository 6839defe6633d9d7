#include "veldran/record_file.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "veldran/little_endian.hpp"

namespace veldran::record_file_test {
namespace {

namespace fs = std::filesystem;

class RecordFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("veldran-records-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path file(const std::string& name) const { return dir_ / name; }

  static std::string bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void put_bytes(const fs::path& p, const std::string& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(b.data(), static_cast<std::streamsize>(b.size()));
  }

  fs::path dir_;
};

TEST_F(RecordFileTest, EveryItemKindReadsBack) {
  const std::vector<double> reals = {1.5, -2.25, 1e300};
  const std::vector<std::int32_t> ints = {7, -8, 2147483647};
  {
    RecordWriter w(file("a.rec"));
    w.begin().put_int(42).put_logical(true).put_logical(false).put_real(-0.1).put_text("ABC", 8).end();
    w.begin().put_reals(reals).put_ints(ints).put_text("TOO LONG TEXT", 3).end();
    w.begin().end();  // an empty record
    const bool flags[] = {true, false};
    w.begin().put_logicals(flags).end();
    EXPECT_EQ(w.records_written(), 4);
    w.close();
  }
  RecordReader r(file("a.rec"));
  ASSERT_TRUE(r.next_record());
  EXPECT_EQ(r.record_size(), 4u + 4 + 4 + 8 + 8);
  EXPECT_EQ(r.get_int(), 42);
  EXPECT_TRUE(r.get_logical());
  EXPECT_FALSE(r.get_logical());
  EXPECT_EQ(r.get_real(), -0.1);
  EXPECT_EQ(r.get_text(8), "ABC     ");
  EXPECT_EQ(r.remaining(), 0u);

  ASSERT_TRUE(r.next_record());
  std::vector<double> rv(3);
  std::vector<std::int32_t> iv(3);
  r.get_reals(rv);
  r.get_ints(iv);
  EXPECT_EQ(rv, reals);
  EXPECT_EQ(iv, ints);
  EXPECT_EQ(r.get_text(3), "TOO");

  ASSERT_TRUE(r.next_record());
  EXPECT_EQ(r.record_size(), 0u);
  ASSERT_TRUE(r.next_record());
  bool got[2];
  r.get_logicals(got);
  EXPECT_TRUE(got[0]);
  EXPECT_FALSE(got[1]);
  EXPECT_EQ(r.record_number(), 4);
  EXPECT_FALSE(r.next_record());
  EXPECT_FALSE(r.next_record());  // end of file stays end of file

  r.rewind();
  ASSERT_TRUE(r.next_record());
  EXPECT_EQ(r.record_number(), 1);
  EXPECT_EQ(r.get_int(), 42);
}

TEST_F(RecordFileTest, BytesOnDiskAreFramedLittleEndian) {
  {
    RecordWriter w(file("b.rec"));
    w.begin().put_int(1).put_logical(true).end();
  }
  const std::string want("\x08\0\0\0\x01\0\0\0\xff\xff\xff\xff\x08\0\0\0", 16);
  EXPECT_EQ(bytes_of(file("b.rec")), want);
}

TEST_F(RecordFileTest, AnyNonZeroLogicalReadsTrue) {
  std::string b;
  append_int32_le(b, 8);
  append_int32_le(b, 2);
  append_int32_le(b, 1);
  append_int32_le(b, 8);
  put_bytes(file("c.rec"), b);
  RecordReader r(file("c.rec"));
  ASSERT_TRUE(r.next_record());
  EXPECT_TRUE(r.get_logical());
  EXPECT_TRUE(r.get_logical());
}

TEST_F(RecordFileTest, PrefixReadSkipsTheRestOfTheRecord) {
  {
    RecordWriter w(file("d.rec"));
    w.begin().put_int(1).put_int(2).put_int(3).end();
    w.begin().put_int(4).end();
    w.begin().put_int(5).end();
  }
  RecordReader r(file("d.rec"));
  ASSERT_TRUE(r.next_record());
  EXPECT_EQ(r.get_int(), 1);
  ASSERT_TRUE(r.skip_record());
  ASSERT_TRUE(r.next_record());
  EXPECT_EQ(r.get_int(), 5);
  EXPECT_EQ(r.record_number(), 3);
  EXPECT_EQ(r.position(), 12u + 12 + 20);
}

TEST_F(RecordFileTest, NextSizeLeavesTheRecordUnread) {
  {
    RecordWriter w(file("d.rec"));
    w.begin().put_int(1).put_int(2).end();
    w.begin().put_real(3.0).end();
  }
  // The last record loses its end: its length word is still whole, then only two bytes.
  std::string cut = bytes_of(file("d.rec"));
  put_bytes(file("cut.rec"), cut.substr(0, 16 + 4 + 2));
  RecordReader r(file("d.rec"));
  EXPECT_EQ(r.next_size(), 8);
  EXPECT_EQ(r.next_size(), 8);
  ASSERT_TRUE(r.next_record());
  EXPECT_EQ(r.get_int(), 1);
  EXPECT_EQ(r.next_size(), 8);
  ASSERT_TRUE(r.next_record());
  EXPECT_EQ(r.get_real(), 3.0);
  EXPECT_EQ(r.record_number(), 2);
  EXPECT_EQ(r.next_size(), -1);
  EXPECT_FALSE(r.next_record());

  RecordReader c(file("cut.rec"));
  ASSERT_TRUE(c.next_record());
  EXPECT_EQ(c.next_size(), 8);
  EXPECT_THROW(c.next_record(), RecordError);
  put_bytes(file("short.rec"), cut.substr(0, 2));
  RecordReader s(file("short.rec"));
  EXPECT_EQ(s.next_size(), -1);
}

TEST_F(RecordFileTest, AppendContinuesAFile) {
  { RecordWriter(file("e.rec")).begin().put_int(1).end(); }
  { RecordWriter(file("e.rec"), WriteMode::append).begin().put_int(2).end(); }
  { RecordWriter(file("f.rec"), WriteMode::append).begin().put_int(3).end(); }  // created
  RecordReader r(file("e.rec"));
  ASSERT_TRUE(r.next_record());
  EXPECT_EQ(r.get_int(), 1);
  ASSERT_TRUE(r.next_record());
  EXPECT_EQ(r.get_int(), 2);
  EXPECT_FALSE(r.next_record());
  RecordReader f(file("f.rec"));
  ASSERT_TRUE(f.next_record());
  EXPECT_EQ(f.get_int(), 3);
}

// Damaged files: the error names the file and the record and says what is wrong.
TEST_F(RecordFileTest, DamagedFilesTable) {
  auto record = [](std::int32_t head, std::int32_t payload_bytes, std::int32_t tail) {
    std::string b;
    append_int32_le(b, head);
    b.append(static_cast<std::size_t>(payload_bytes), 'x');
    append_int32_le(b, tail);
    return b;
  };
  const std::string good = record(4, 4, 4);
  struct Damaged {
    const char* what;
    std::string bytes;
    const char* message;
  };
  const Damaged cases[] = {
      {"cut inside the payload", good + good + record(8, 8, 8).substr(0, 9), "record 3: truncated"},
      {"cut inside the length word", good + std::string("\x04\0", 2), "record 2: truncated"},
      {"cut inside the closing length", good + record(4, 4, 4).substr(0, 10), "record 2: truncated"},
      {"lengths differ", good + record(4, 4, 5), "record 2: mis-framed"},
      {"negative length", record(-4, 4, -4), "record 1: mis-framed"},
      {"length beyond the file", good + record(2000000000, 4, 4), "record 2: truncated"},
  };
  for (const Damaged& c : cases) {
    put_bytes(file("bad.rec"), c.bytes);
    RecordReader r(file("bad.rec"));
    try {
      while (r.next_record()) {
      }
      ADD_FAILURE() << c.what << ": no error";
    } catch (const RecordError& e) {
      std::string m = e.what();
      EXPECT_NE(m.find(c.message), std::string::npos) << c.what << ": " << m;
      EXPECT_NE(m.find("bad.rec"), std::string::npos) << c.what << ": " << m;
    }
  }
}

TEST_F(RecordFileTest, ReadingPastTheRecordIsAShortRecord) {
  { RecordWriter(file("g.rec")).begin().put_int(1).put_int(2).end(); }
  RecordReader r(file("g.rec"));
  ASSERT_TRUE(r.next_record());
  EXPECT_EQ(r.get_int(), 1);
  try {
    r.get_real();
    ADD_FAILURE() << "read past the record";
  } catch (const RecordError& e) {
    EXPECT_NE(std::string(e.what()).find("record 1: short record"), std::string::npos) << e.what();
  }
  EXPECT_EQ(r.get_int(), 2);  // the failed read took nothing
  EXPECT_FALSE(r.next_record());
  EXPECT_THROW(r.get_int(), RecordError);  // no record after the end of file
}

TEST_F(RecordFileTest, OpenAndWriteFailuresAreReported) {
  EXPECT_THROW(RecordReader(file("missing.rec")), RecordError);
  // A folder would open and read as an empty file: refused, naming the cause.
  fs::create_directory(file("folder.rec"));
  try {
    RecordReader r(file("folder.rec"));
    ADD_FAILURE() << "a folder opened as a record file";
  } catch (const RecordError& e) {
    EXPECT_NE(std::string(e.what()).find("folder.rec' for reading: Is a directory"), std::string::npos) << e.what();
  }
  EXPECT_THROW(RecordWriter(dir_ / "no-such-folder" / "x.rec"), RecordError);
  if (fs::exists("/dev/full")) {
    RecordWriter w("/dev/full");
    std::vector<double> big(20000, 1.0);  // more than the stream buffer holds
    EXPECT_THROW(
        {
          w.begin().put_reals(big).end();
          w.close();
        },
        RecordError);
  }
}

TEST(RecordStream, AttachedStreamsRoundTrip) {
  std::stringstream s;
  RecordWriter w(s, "memory");
  w.begin().put_text("ELSET", 6).put_real(2.5).end();
  RecordReader r(s, "memory");
  ASSERT_TRUE(r.next_record());
  EXPECT_EQ(r.get_text(6), "ELSET ");
  EXPECT_EQ(r.get_real(), 2.5);
  EXPECT_FALSE(r.next_record());
}

TEST(LittleEndian, EncodesAndDecodes) {
  std::vector<unsigned char> b;
  append_int32_le(b, 2333);
  append_float32_le(b, 1.0f);
  append_float64_le(b, -2.0);
  const std::vector<unsigned char> want = {0x1D, 0x09, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0xC0};
  EXPECT_EQ(b, want);
  EXPECT_EQ(load_int32_le(b.data()), 2333);
  EXPECT_EQ(load_float32_le(b.data() + 4), 1.0f);
  EXPECT_EQ(load_float64_le(b.data() + 8), -2.0);
  std::string s;
  append_int32_le(s, -1);
  EXPECT_EQ(s, std::string(4, '\xff'));
}

}  // namespace
}  // namespace veldran::record_file_test
