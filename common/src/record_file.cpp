// Framed sequential record files.
#include "veldran/record_file.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

#include "veldran/little_endian.hpp"

namespace veldran {

namespace {
// Writes and reads sequential binary files in which each record stands between two copies of its
// length, stored as 4-byte little-endian words. On the writing side the put calls collect items in
// memory and end() sends them out as one framed record. On the reading side next_record() loads
// and checks a whole record before the get calls take items from it in order. Both sides work on a
// file they open and own, or on a stream attached by the caller, which they do not close. Failures
// are thrown as RecordError with the file name.
constexpr std::size_t kStreamBuffer = 1 << 16;
// Lengths are read back as signed 32-bit words and a negative one is refused, so no record may
// pass this size.
constexpr std::size_t kMaxRecord = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
}  // namespace

// ---------------------------------------------------------------------------------------
// Writer

RecordWriter::RecordWriter() = default;

RecordWriter::RecordWriter(const std::filesystem::path& path, WriteMode mode) { open(path, mode); }

RecordWriter::RecordWriter(std::ostream& stream, std::string name) { attach(stream, std::move(name)); }

RecordWriter::RecordWriter(RecordWriter&&) noexcept = default;
RecordWriter& RecordWriter::operator=(RecordWriter&&) noexcept = default;

RecordWriter::~RecordWriter() {
  if (own_) own_->close();
}

void RecordWriter::open(const std::filesystem::path& path, WriteMode mode) {
  // The old file is closed first because it still uses the buffer replaced below; if that close
  // throws, the new file is not opened.
  if (own_) close();
  name_ = path.string();
  buffer_.reset(new char[kStreamBuffer]);
  own_ = std::make_unique<std::ofstream>();
  own_->rdbuf()->pubsetbuf(buffer_.get(), kStreamBuffer);
  auto flags = std::ios::binary | std::ios::out | (mode == WriteMode::append ? std::ios::app : std::ios::trunc);
  own_->open(path, flags);
  if (!own_->is_open()) {
    own_.reset();
    throw RecordError("cannot open file '" + name_ + "' for writing");
  }
  out_ = own_.get();
  records_ = 0;
  payload_.clear();
}

void RecordWriter::attach(std::ostream& stream, std::string name) {
  if (own_) close();
  out_ = &stream;
  name_ = std::move(name);
  records_ = 0;
  payload_.clear();
}

void RecordWriter::close() {
  if (!out_) return;
  bool ok = true;
  if (own_) {
    // Buffered bytes may fail only now, so the state is tested after the flush and again after the
    // close. An attached stream is merely let go, without a flush.
    own_->flush();
    ok = own_->good();
    own_->close();
    ok = ok && !own_->fail();
    own_.reset();
  }
  out_ = nullptr;
  if (!ok) throw RecordError("cannot write file '" + name_ + "'");
}

// records_ counts finished records, so the one being built is number records_ + 1.
void RecordWriter::fail(const char* what) const {
  throw RecordError("file '" + name_ + "', record " + std::to_string(records_ + 1) + ": " + what);
}

RecordWriter& RecordWriter::begin() {
  payload_.clear();
  return *this;
}

RecordWriter& RecordWriter::put_int(std::int32_t v) {
  append_int32_le(payload_, v);
  return *this;
}

RecordWriter& RecordWriter::put_logical(bool v) {
  // True is stored with all bits set, as -1; the reader takes any nonzero word as true.
  append_int32_le(payload_, v ? -1 : 0);
  return *this;
}

RecordWriter& RecordWriter::put_real(double v) {
  append_float64_le(payload_, v);
  return *this;
}

RecordWriter& RecordWriter::put_text(std::string_view text, std::size_t length) {
  // Text is cut or padded with blanks to exactly length bytes: with length 5, "abcdefg" gives
  // "abcde" and "abc" gives "abc" and two blanks.
  std::size_t n = text.size() < length ? text.size() : length;
  payload_.append(text.data(), n);
  payload_.append(length - n, ' ');
  return *this;
}

RecordWriter& RecordWriter::put_ints(std::span<const std::int32_t> v) {
  if constexpr (std::endian::native == std::endian::little) {
    payload_.append(reinterpret_cast<const char*>(v.data()), v.size_bytes());
  } else {
    for (std::int32_t x : v) append_int32_le(payload_, x);
  }
  return *this;
}

RecordWriter& RecordWriter::put_logicals(std::span<const bool> v) {
  for (bool b : v) append_int32_le(payload_, b ? -1 : 0);
  return *this;
}

RecordWriter& RecordWriter::put_reals(std::span<const double> v) {
  if constexpr (std::endian::native == std::endian::little) {
    payload_.append(reinterpret_cast<const char*>(v.data()), v.size_bytes());
  } else {
    for (double x : v) append_float64_le(payload_, x);
  }
  return *this;
}

// A payload of 12 bytes takes 20 in the file: the word 12, the payload, the word 12. The closing
// copy lets a reader check the frame and lets Unit::backspace() find the start of the record from
// its end.
void RecordWriter::end() {
  if (!out_) throw RecordError("record written to a closed file '" + name_ + "'");
  if (payload_.size() > kMaxRecord) fail("record longer than 2147483647 bytes");
  char frame[4];
  std::uint32_t len = static_cast<std::uint32_t>(payload_.size());
  detail::store_le(reinterpret_cast<unsigned char*>(frame), len);
  out_->write(frame, 4);
  out_->write(payload_.data(), static_cast<std::streamsize>(payload_.size()));
  out_->write(frame, 4);
  if (!out_->good()) fail("write failed");
  ++records_;
  payload_.clear();
}

void RecordWriter::flush() {
  if (!out_) return;
  out_->flush();
  if (!out_->good()) throw RecordError("cannot write file '" + name_ + "'");
}

std::uint64_t RecordWriter::position() {
  if (!out_) return 0;
  auto p = out_->tellp();
  return p < 0 ? 0 : static_cast<std::uint64_t>(p);
}

// ---------------------------------------------------------------------------------------
// Reader

RecordReader::RecordReader() = default;

RecordReader::RecordReader(const std::filesystem::path& path) { open(path); }

RecordReader::RecordReader(std::istream& stream, std::string name) { attach(stream, std::move(name)); }

RecordReader::RecordReader(RecordReader&&) noexcept = default;
RecordReader& RecordReader::operator=(RecordReader&&) noexcept = default;
RecordReader::~RecordReader() = default;

void RecordReader::open(const std::filesystem::path& path) {
  close();
  name_ = path.string();
  buffer_.reset(new char[kStreamBuffer]);
  own_ = std::make_unique<std::ifstream>();
  own_->rdbuf()->pubsetbuf(buffer_.get(), kStreamBuffer);
  std::error_code ec;
  // A folder opens for reading on some systems and then reads as an empty file.
  const bool folder = std::filesystem::is_directory(path, ec);
  // errno is cleared so that a stale value is not reported as the cause; if the library sets none,
  // the message says the file is missing.
  errno = 0;
  if (!folder) own_->open(path, std::ios::binary | std::ios::in);
  if (!own_->is_open()) {
    own_.reset();
    const int cause = folder ? EISDIR : (errno != 0 ? errno : ENOENT);
    throw RecordError("cannot open file '" + name_ + "' for reading: " + std::strerror(cause));
  }
  in_ = own_.get();
  record_ = 0;
  size_ = pos_ = 0;
  loaded_ = false;
}

void RecordReader::attach(std::istream& stream, std::string name) {
  close();
  in_ = &stream;
  name_ = std::move(name);
  record_ = 0;
  size_ = pos_ = 0;
  loaded_ = false;
}

void RecordReader::close() {
  if (own_) own_->close();
  own_.reset();
  in_ = nullptr;
  size_ = pos_ = 0;
  loaded_ = false;
}

void RecordReader::fail(const std::string& what) const {
  throw RecordError("file '" + name_ + "', record " + std::to_string(record_) + ": " + what);
}

bool RecordReader::next_record() {
  if (!in_) throw RecordError("record read from a closed file '" + name_ + "'");
  loaded_ = false;
  size_ = pos_ = 0;
  cut_short_ = false;
  cut_length_ = -1;
  unsigned char head[4];
  in_->read(reinterpret_cast<char*>(head), 4);
  std::streamsize got = in_->gcount();
  if (got == 0) {
    in_->clear();  // a clean end of file; the stream stays usable (rewind, position)
    return false;
  }
  ++record_;
  if (got < 4) {
    in_->clear();
    // Set before fail() throws, so that a cut file can be told from a mis-framed one; cut_length_
    // stays -1 here because the length itself is unknown.
    cut_short_ = true;
    fail("truncated record (end of file inside its length word)");
  }
  std::int32_t len = load_int32_le(head);
  if (len < 0) fail("mis-framed record (negative length " + std::to_string(len) + ")");
  std::size_t n = static_cast<std::size_t>(len);
  // The buffer grows with the bytes actually read, so that a wrong length word on a short
  // file never allocates much.
  std::size_t done = 0;
  while (done < n) {
    // data_ is not shrunk and may be larger than the record, which is why size_ marks the record's
    // end. From empty, a record of 200000 bytes is read with the buffer at 65536, then 131072,
    // then 200000 bytes.
    if (data_.size() < n && data_.size() <= done) {
      data_.resize(std::min(n, std::max(data_.size() * 2, kStreamBuffer)));
    }
    std::size_t slice = std::min(n, data_.size()) - done;
    in_->read(data_.data() + done, static_cast<std::streamsize>(slice));
    std::size_t r = static_cast<std::size_t>(in_->gcount());
    done += r;
    if (r < slice) {
      in_->clear();
      cut_short_ = true;
      cut_length_ = len;
      fail("truncated record (holds " + std::to_string(done) + " of its " + std::to_string(n) +
           " bytes)");
    }
  }
  unsigned char tail[4];
  in_->read(reinterpret_cast<char*>(tail), 4);
  if (in_->gcount() < 4) {
    in_->clear();
    cut_short_ = true;
    cut_length_ = len;
    fail("truncated record (end of file inside its closing length word)");
  }
  std::int32_t len2 = load_int32_le(tail);
  if (len2 != len) {
    fail("mis-framed record (length " + std::to_string(len) + " before it, " + std::to_string(len2) +
         " after it)");
  }
  size_ = n;
  pos_ = 0;
  loaded_ = true;
  return true;
}

// The get calls all come through here. The pointer goes into data_ and holds only until the next
// next_record().
const char* RecordReader::take(std::size_t bytes) {
  if (!loaded_) {
    if (record_ == 0) throw RecordError("file '" + name_ + "': item read before the first record");
    fail("item read after the end of the file");
  }
  // pos_ does not pass size_, so the subtraction cannot wrap, whereas pos_ + bytes could. With 12
  // bytes held and pos_ at 8, asking for 8 more fails as 8 > 4.
  if (bytes > size_ - pos_) {
    fail("short record (holds " + std::to_string(size_) + " bytes; reading " + std::to_string(bytes) +
         " more at byte " + std::to_string(pos_) + ")");
  }
  const char* p = data_.data() + pos_;
  pos_ += bytes;
  return p;
}

std::int32_t RecordReader::get_int() { return load_int32_le(take(4)); }

bool RecordReader::get_logical() { return load_int32_le(take(4)) != 0; }

double RecordReader::get_real() { return load_float64_le(take(8)); }

std::string RecordReader::get_text(std::size_t length) { return std::string(take(length), length); }

void RecordReader::get_ints(std::span<std::int32_t> v) {
  const char* p = take(v.size_bytes());
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = load_int32_le(p + 4 * k);
}

void RecordReader::get_logicals(std::span<bool> v) {
  const char* p = take(4 * v.size());
  for (std::size_t k = 0; k < v.size(); ++k) v[k] = load_int32_le(p + 4 * k) != 0;
}

void RecordReader::get_reals(std::span<double> v) {
  const char* p = take(v.size_bytes());
  if constexpr (std::endian::native == std::endian::little) {
    // An empty span may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!v.empty()) std::memcpy(v.data(), p, v.size_bytes());
  } else {
    for (std::size_t k = 0; k < v.size(); ++k) v[k] = load_float64_le(p + 8 * k);
  }
}

// After next_record() this is the start of the next record, since the whole frame has been read.
std::uint64_t RecordReader::position() {
  if (!in_) return 0;
  auto p = in_->tellg();
  return p < 0 ? 0 : static_cast<std::uint64_t>(p);
}

// Peeks at the next length word and puts the position back; -1 can mean fewer than 4 bytes left, a
// closed reader or a stream that cannot seek.
std::int64_t RecordReader::next_size() {
  if (!in_) return -1;
  const auto here = in_->tellg();
  unsigned char head[4];
  in_->read(reinterpret_cast<char*>(head), 4);
  const std::streamsize got = in_->gcount();
  // A short read sets the fail state, and seekg would then do nothing, so the clear comes first.
  in_->clear();
  in_->seekg(here);
  if (got < 4 || here < 0) return -1;
  return load_int32_le(head);
}

std::uint64_t RecordReader::bytes_left() {
  if (!in_) return 0;
  const auto here = in_->tellg();
  // An unknown size is reported as the largest value, so that it is not taken for an empty rest.
  if (here < 0) return std::numeric_limits<std::uint64_t>::max();
  in_->seekg(0, std::ios::end);
  const auto end = in_->tellg();
  in_->seekg(here);
  if (end < 0) return std::numeric_limits<std::uint64_t>::max();
  return end > here ? static_cast<std::uint64_t>(end - here) : 0;
}

void RecordReader::rewind() {
  if (!in_) return;
  in_->clear();
  in_->seekg(0);
  record_ = 0;
  size_ = pos_ = 0;
  loaded_ = false;
}

}  // namespace veldran
