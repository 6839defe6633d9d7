// Unit numbers connected to text and record files.
#include "veldran/unit_table.hpp"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <istream>
#include <system_error>

namespace veldran {

namespace fs = std::filesystem;

// A file stream that keeps the cause of its first failed write: by the time a buffered
// write fails (at a flush or a close) errno may say anything.
class TrackedFileBuf : public std::filebuf {
 public:
  // Holds the first cause for as long as the buffer lives; clearing the stream's state does not
  // touch it. Zero means no write has failed.
  int error = 0;

 protected:
  int_type overflow(int_type c) override {
    errno = 0;
    const int_type r = std::filebuf::overflow(c);
    if (traits_type::eq_int_type(r, traits_type::eof())) note();
    return r;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    errno = 0;
    const std::streamsize r = std::filebuf::xsputn(s, n);
    if (r < n) note();
    return r;
  }
  int sync() override {
    errno = 0;
    const int r = std::filebuf::sync();
    if (r != 0) note();
    return r;
  }

 private:
  void note() {
    if (error == 0) error = errno != 0 ? errno : EIO;
  }
};

class UnitStream : public std::iostream {
 public:
  UnitStream() : std::iostream(nullptr) { rdbuf(&buf_); }
  void open(const fs::path& path, std::ios::openmode mode) {
    errno = 0;
    if (buf_.open(path, mode) == nullptr) {
      open_error_ = errno != 0 ? errno : EIO;
      setstate(std::ios::failbit);
    } else {
      clear();
    }
  }
  bool is_open() const { return buf_.is_open(); }
  void close() {
    if (buf_.close() == nullptr) setstate(std::ios::failbit);
  }
  int write_error() const { return buf_.error; }
  int open_error() const { return open_error_; }

 private:
  TrackedFileBuf buf_;
  int open_error_ = 0;
};

namespace {
constexpr std::size_t kUnitBuffer = 1 << 16;

std::string cause_text(int error) { return error != 0 ? std::strerror(error) : "input/output error"; }

std::string unit_label(int number, const fs::path& path) {
  return "unit " + std::to_string(number) + " ('" + path.string() + "')";
}

fs::path make_scratch_file(int number) {
  std::error_code ec;
  fs::path dir = fs::temp_directory_path(ec);
  if (ec) dir = ".";
  std::string pattern = (dir / ("veldran-unit" + std::to_string(number) + "-XXXXXX")).string();
  // mkstemp fills in the X characters in place and creates the file under a name not yet in use;
  // the descriptor is closed because Unit opens the file by its path.
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw UnitError("cannot create a scratch file for unit " + std::to_string(number));
  ::close(fd);
  return fs::path(pattern);
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Unit

Unit::Unit(int number, fs::path path, FileForm form, OpenMode mode, bool temporary)
    : number_(number), path_(std::move(path)), form_(form), temporary_(temporary) {
  if (path_.empty()) {
    if (!temporary_) throw UnitError("no file name for unit " + std::to_string(number_));
    path_ = make_scratch_file(number_);
    mode = OpenMode::replace;
  }
  std::error_code ec;
  bool exists = fs::exists(path_, ec);
  if (mode == OpenMode::must_exist && !exists) {
    throw UnitError("cannot open " + unit_label(number_, path_) + ": the file does not exist");
  }
  // A folder opens for reading on some systems and then reads as empty: refuse it here.
  if (exists && fs::is_directory(path_, ec)) {
    throw UnitError("cannot open " + unit_label(number_, path_) + ": " + cause_text(EISDIR));
  }
  buffer_.reset(new char[kUnitBuffer]);
  file_ = std::make_unique<UnitStream>();
  file_->rdbuf()->pubsetbuf(buffer_.get(), kUnitBuffer);
  const auto io = std::ios::binary | std::ios::in | std::ios::out;
  if (mode == OpenMode::replace) {
    file_->open(path_, io | std::ios::trunc);
  } else {
    // Opening for both reading and writing does not create a file, so a missing one is created
    // beforehand. The cause of a failure is kept because the open that follows would only find no
    // file: a folder closed to writing would be reported as a missing file.
    int create_error = 0;
    if (!exists) {
      errno = 0;
      std::ofstream create(path_, std::ios::binary | std::ios::out);
      if (!create) create_error = errno;
    }
    file_->open(path_, io);
    if (!file_->is_open() && create_error != 0) {
      throw UnitError("cannot open " + unit_label(number_, path_) + ": " + cause_text(create_error));
    }
    if (!file_->is_open() && mode == OpenMode::must_exist) {
      file_->clear();
      file_->open(path_, std::ios::binary | std::ios::in);  // read-only file
    }
  }
  if (!file_->is_open()) {
    throw UnitError("cannot open " + unit_label(number_, path_) + ": " + cause_text(file_->open_error()));
  }
  if (mode == OpenMode::append) {
    file_->seekp(0, std::ios::end);
  } else if (mode != OpenMode::replace) {
    // In these modes a unit starts at byte 0, so writing before any read replaces the whole
    // content; append mode already stands at the end.
    cut_before_write_ = true;
  }
  // Both share one stream, and a file buffer has a single position for reading and writing, which
  // is why the prepare calls must stand between a write and a read.
  writer_.attach(*file_, path_.string());
  reader_.attach(*file_, path_.string());
}

Unit::~Unit() {
  try {
    close();
  } catch (...) {
    // Closing in a destructor cannot report; an explicit close() does.
  }
}

std::uint64_t Unit::tell() {
  auto p = last_ == Last::write ? file_->tellp() : file_->tellg();
  return p < 0 ? 0 : static_cast<std::uint64_t>(p);
}

void Unit::seek(std::uint64_t pos) {
  // seekg does nothing on a failed stream, and a read that ran into the end of the file leaves it
  // failed.
  file_->clear();
  file_->seekg(static_cast<std::streamoff>(pos));
}

void Unit::prepare_read() {
  if (last_ == Last::write) {
    std::uint64_t p = tell();
    file_->flush();
    seek(p);
  }
  last_ = Last::read;
  cut_before_write_ = true;
}

// Acts only on the change to writing, so successive writes go on without a seek. If 40 bytes of a
// 100-byte file have been read, the file is cut to 40 and the new data starts there.
void Unit::prepare_write() {
  if (last_ != Last::write) {
    // The state must be cleared before tell(): on a failed stream it would give 0, and the whole
    // file would be cut.
    file_->clear();
    std::uint64_t p = tell();
    if (cut_before_write_) {
      std::error_code ec;
      auto size = fs::file_size(path_, ec);
      if (!ec && size > p) fs::resize_file(path_, p, ec);
      if (ec) throw UnitError("cannot cut " + unit_label(number_, path_) + ": " + ec.message());
    }
    file_->seekp(static_cast<std::streamoff>(p));
  }
  cut_before_write_ = false;
  last_ = Last::write;
}

std::ostream& Unit::out() {
  prepare_write();
  return *file_;
}

bool Unit::read_line(std::string& line) {
  prepare_read();
  if (!std::getline(*file_, line)) {
    file_->clear();
    line.clear();
    return false;
  }
  if (file_->eof()) file_->clear();  // a last line without its line end
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

RecordWriter& Unit::records_out() {
  prepare_write();
  return writer_;
}

RecordReader& Unit::records_in() {
  prepare_read();
  return reader_;
}

void Unit::rewind() {
  if (last_ == Last::write) file_->flush();
  seek(0);
  last_ = Last::read;
  cut_before_write_ = true;
  reader_.rewind();
  // Attaching anew sets the record count to zero and drops any items not yet written by end().
  writer_.attach(*file_, path_.string());
}

void Unit::backspace() {
  prepare_read();
  std::uint64_t p = tell();
  if (p == 0) return;
  if (form_ == FileForm::record) {
    std::uint64_t start = 0;
    // The closing length word leads back to the start. A record with 12 bytes of payload that ends
    // at p = 60 has its word at 56, and 60 - 8 - 12 = 40 is where it begins. Below 8 bytes no
    // frame fits, and start stays 0.
    if (p >= 8) {
      char tail[4];
      seek(p - 4);
      file_->read(tail, 4);
      // Taken as unsigned, so a word with its top bit set becomes a large length for the next test
      // to weigh against p, not a negative one.
      std::int64_t len = static_cast<std::uint32_t>(static_cast<unsigned char>(tail[0]) |
                                                    static_cast<unsigned char>(tail[1]) << 8 |
                                                    static_cast<unsigned char>(tail[2]) << 16 |
                                                    static_cast<unsigned char>(tail[3]) << 24);
      if (file_->gcount() != 4 || static_cast<std::uint64_t>(len) + 8 > p) {
        seek(p);
        throw UnitError("cannot step back on " + unit_label(number_, path_) + ": mis-framed record");
      }
      start = p - 8 - static_cast<std::uint64_t>(len);
    }
    seek(start);
    // The counts go back with the position so that messages name the right record, and loaded_ is
    // dropped so that no items come from the record stepped over.
    if (reader_.record_ > 0) --reader_.record_;
    if (writer_.records_ > 0) --writer_.records_;
    reader_.loaded_ = false;
    reader_.size_ = reader_.pos_ = 0;
    return;
  }
  // Text: find the start of the line that ends just before p.
  std::uint64_t end = p;
  char c = 0;
  seek(p - 1);
  file_->get(c);
  // The line end just before p belongs to the line being sought. In "ab\ncd\n" with p = 6, end
  // becomes 5 and the search back finds the line end at 2, so start is 3; without this step it
  // would stop at 5 and stay put.
  if (c == '\n') end = p - 1;
  std::uint64_t start = 0;
  char chunk[4096];
  std::uint64_t hi = end;
  bool found = false;
  while (hi > 0 && !found) {
    std::uint64_t lo = hi > sizeof chunk ? hi - sizeof chunk : 0;
    seek(lo);
    file_->read(chunk, static_cast<std::streamsize>(hi - lo));
    std::size_t got = static_cast<std::size_t>(file_->gcount());
    for (std::size_t i = got; i-- > 0;) {
      if (chunk[i] == '\n') {
        start = lo + i + 1;
        found = true;
        break;
      }
    }
    hi = lo;
  }
  seek(start);
}

std::uint64_t Unit::position() {
  file_->clear();
  return tell();
}

void Unit::set_position(std::uint64_t pos) {
  if (last_ == Last::write) file_->flush();
  seek(pos);
  last_ = Last::read;
  cut_before_write_ = true;
  reader_.loaded_ = false;
  reader_.size_ = reader_.pos_ = 0;
  reader_.record_ = 0;
  writer_.attach(*file_, path_.string());
}

void Unit::truncate(std::uint64_t size) {
  // Buffered output has to reach the file before the cut, or it would be written after it.
  file_->flush();
  std::error_code ec;
  fs::resize_file(path_, size, ec);
  if (ec) throw UnitError("cannot cut " + unit_label(number_, path_) + ": " + ec.message());
  seek(size);
  file_->seekp(static_cast<std::streamoff>(size));
  last_ = Last::none;
  cut_before_write_ = false;
}

void Unit::flush() {
  file_->flush();
  if (!good()) throw UnitError("cannot write " + unit_label(number_, path_) + ": " + write_error());
}

// A failed write sets the stream bad, but repositioning clears the stream's state: the
// stream buffer keeps the failure.
bool Unit::good() const { return !file_->bad() && file_->write_error() == 0; }

std::string Unit::write_error() const {
  if (good()) return "";
  return cause_text(file_->write_error());
}

void Unit::close(CloseAction action) {
  if (closed_) return;
  // Set before anything can throw, so that the destructor does not close a second time.
  closed_ = true;
  file_->flush();
  file_->close();
  bool ok = !file_->bad() && file_->write_error() == 0;
  bool remove = action == CloseAction::remove || (action == CloseAction::as_opened && temporary_);
  if (remove) {
    std::error_code ec;
    fs::remove(path_, ec);
  }
  if (!ok && !remove) {
    throw UnitError("cannot write " + unit_label(number_, path_) + ": " + cause_text(file_->write_error()));
  }
}

// ---------------------------------------------------------------------------------------
// Table

UnitTable::UnitTable(fs::path folder) : folder_(std::move(folder)) {}

UnitTable::~UnitTable() {
  try {
    close_all();
  } catch (...) {
    // Reported only by an explicit close_all().
  }
}

// Follows one alias only: with 6 to 10 and 10 to 20, unit 6 gives 10.
int UnitTable::resolve(int unit) const {
  auto it = aliases_.find(unit);
  return it == aliases_.end() ? unit : it->second;
}

void UnitTable::alias(int unit, int target) { aliases_[unit] = target; }

Unit& UnitTable::open(int unit, const fs::path& path, FileForm form, OpenMode mode, bool temporary) {
  // The alias goes first because close() ignores an aliased number. The old unit is closed before
  // the new one is built, so its output is in the file if both name the same one.
  aliases_.erase(unit);
  close(unit);
  auto u = std::make_unique<Unit>(unit, path, form, mode, temporary);
  Unit& ref = *u;
  units_[unit] = std::move(u);
  return ref;
}

bool UnitTable::is_open(int unit) const { return units_.count(resolve(unit)) != 0; }

Unit* UnitTable::find(int unit) {
  auto it = units_.find(resolve(unit));
  return it == units_.end() ? nullptr : it->second.get();
}

// form counts only when the unit is opened here; one already open is returned as it is. A missing
// unit 12 is connected to fort.12 in folder_.
Unit& UnitTable::at(int unit, FileForm form) {
  if (Unit* u = find(unit)) return *u;
  unit = resolve(unit);
  return open(unit, folder_ / ("fort." + std::to_string(unit)), form, OpenMode::open_or_create);
}

void UnitTable::close(int unit, CloseAction action) {
  if (aliases_.count(unit) != 0) return;
  auto it = units_.find(unit);
  if (it == units_.end()) return;
  std::unique_ptr<Unit> u = std::move(it->second);
  // Taken out of the table before closing, so a close that throws leaves no closed unit behind and
  // close_all() can go on.
  units_.erase(it);
  u->close(action);
}

// Finds failures already met; output still in a buffer is not tried.
void UnitTable::check_writes() const {
  for (const auto& [number, unit] : units_) {
    if (!unit->good()) {
      throw UnitError("cannot write " + unit_label(number, unit->path()) + ": " + unit->write_error());
    }
  }
}

void UnitTable::flush_all() {
  for (auto& [number, unit] : units_) unit->flush();
}

// Goes on past a unit that fails to close and throws the first message at the end.
void UnitTable::close_all() {
  std::string first_error;
  while (!units_.empty()) {
    try {
      close(units_.begin()->first);
    } catch (const UnitError& e) {
      if (first_error.empty()) first_error = e.what();
    }
  }
  if (!first_error.empty()) throw UnitError(first_error);
}

}  // namespace veldran
