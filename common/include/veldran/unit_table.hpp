#pragma once
// Files addressed by Fortran-style unit numbers. A unit is connected to one file, of lines
// (text) or of framed records, opened with one of the modes the programs use; a unit that
// is used before anything connected it is connected to "fort.N" in the table's folder.
//
//   UnitTable units;
//   units.open(55, "run.deb", FileForm::text, OpenMode::append);
//   write_edit(units.at(55).out(), "'* STEP ', I8", step);
//   units.open(17, "run_s1.f17", FileForm::record, OpenMode::replace);
//   units.at(17).records_out().begin().put_int(3).end();
//
// A unit reads and writes on one position: writing after a rewind, a backspace or a read
// first cuts the file there (what follows is lost), as a sequential file does.
// Open and write failures throw UnitError naming the unit, the file and the cause (as the
// system tells it: "No space left on device", "Is a directory"); record item errors throw
// RecordError (record_file.hpp).
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "veldran/record_file.hpp"

namespace veldran {

struct UnitError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class FileForm { text, record };

enum class OpenMode {
  replace,         // create, or empty an existing file
  append,          // create, or keep an existing file and write at its end
  must_exist,      // the file must exist; positioned at its start
  open_or_create,  // keep an existing file, or create it; positioned at its start
};

enum class CloseAction { as_opened, keep, remove };

class UnitStream;

class Unit {
 public:
  Unit(int number, std::filesystem::path path, FileForm form, OpenMode mode, bool temporary);
  ~Unit();
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  int number() const { return number_; }
  const std::filesystem::path& path() const { return path_; }
  FileForm form() const { return form_; }
  bool temporary() const { return temporary_; }

  // Text: the stream to write lines to (write_edit, write_list, <<). Ask for it for every
  // write: it also settles the position after reads, rewinds and backspaces.
  std::ostream& out();
  // Text: the next line without its end (a trailing carriage return dropped); false at
  // end of file.
  bool read_line(std::string& line);

  // Records.
  RecordWriter& records_out();
  RecordReader& records_in();

  // Back to the start of the file.
  void rewind();
  // Back before the line (text) or record (record) that ends at the current position;
  // nothing at the start of the file.
  void backspace();
  // Current byte offset.
  std::uint64_t position();
  // The next read starts at byte offset pos from the start of the file (a later write cuts
  // the file there, as after a rewind); record numbers of messages count from there.
  void set_position(std::uint64_t pos);
  // Cuts the file to size bytes and positions at its end.
  void truncate(std::uint64_t size);
  // Writes buffered data; UnitError on failure.
  void flush();
  // True while no write to this unit has failed.
  bool good() const;
  // Why the first failed write of this unit failed ("" while none has).
  std::string write_error() const;

  // Closes the file: removes it when action says so (as_opened: when temporary).
  // UnitError when buffered data could not be written.
  void close(CloseAction action = CloseAction::as_opened);

 private:
  enum class Last { none, read, write };
  int number_;
  std::filesystem::path path_;
  FileForm form_;
  bool temporary_;
  std::unique_ptr<char[]> buffer_;
  std::unique_ptr<UnitStream> file_;
  RecordWriter writer_;
  RecordReader reader_;
  Last last_ = Last::none;
  bool cut_before_write_ = false;
  bool closed_ = false;
  void prepare_read();
  void prepare_write();
  std::uint64_t tell();
  void seek(std::uint64_t pos);
};

class UnitTable {
 public:
  // folder: where "fort.N" files of units used without an open are placed.
  explicit UnitTable(std::filesystem::path folder = ".");
  ~UnitTable();  // closes every unit (temporary files are removed)
  UnitTable(const UnitTable&) = delete;
  UnitTable& operator=(const UnitTable&) = delete;

  // Connects unit to path, closing what the unit had (kept). A temporary file is removed
  // when it is closed; an empty path with temporary = true makes a nameless scratch file.
  Unit& open(int unit, const std::filesystem::path& path, FileForm form, OpenMode mode,
             bool temporary = false);
  bool is_open(int unit) const;
  Unit* find(int unit);  // nullptr when not connected
  // The connected unit; a unit not connected is connected to "fort.N" (open_or_create).
  Unit& at(int unit, FileForm form = FileForm::text);
  // Makes unit another number of target: find, at and is_open of unit reach target's file,
  // close of unit leaves it open. A later open of unit ends the alias.
  void alias(int unit, int target);
  void close(int unit, CloseAction action = CloseAction::as_opened);
  void close_all();
  // UnitError for the first connected unit whose writes have failed (a full disk), so that
  // a long run stops when its output is lost rather than at its end.
  void check_writes() const;
  // Writes what every unit holds buffered; UnitError for the first that fails.
  void flush_all();

 private:
  std::filesystem::path folder_;
  std::map<int, std::unique_ptr<Unit>> units_;
  std::map<int, int> aliases_;
  int resolve(int unit) const;
};

}  // namespace veldran
