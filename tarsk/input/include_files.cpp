/*
 * Expands a data file and the files its '@' records name into one flat deck, and offers the copy,
 * remove and name helpers used around a run's files. GENFIL clears the origin tables, then RANDWR
 * recurses through the includes, adding one entry to input_origins for each line it writes, so a
 * line of the deck can be traced to its file and line. A separate walk behind input_files_of
 * follows the same records but only gathers paths. Both walks compare files by identity and
 * resolve names with in_run_folder.
 */
#include "input/include_files.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>
#include <system_error>

#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/number_text.hpp"

namespace tarsk {

namespace fs = std::filesystem;

namespace {

// The include name of a record that begins with '@': from its second character up to the
// first blank.
std::string include_name(std::string_view record) {
  std::string_view r = record.substr(1);
  // "@a.dat note" gives "a.dat"; a blank right after '@' gives an empty name, which RANDWR refuses
  // and collect skips.
  const std::size_t b = r.find_first_of(" \t");
  return std::string(b == std::string_view::npos ? r : r.substr(0, b));
}

// Resolves links and dots where the path exists, so that two spellings of one file compare equal.
fs::path identity(const fs::path& p) {
  std::error_code ec;
  fs::path id = fs::weakly_canonical(p, ec);
  return ec ? p.lexically_normal() : id;
}

// A data or include file that cannot be read: the user must see which one at once, on the
// console as well as in the log.
[[noreturn]] void stop_unopened(C_INPUT& c, const std::string& message) {
  if (c.console != nullptr) *c.console << ' ' << message << '\n';
  RUNEND(c, message);
}

bool get_record(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  // The files are opened in binary, so the carriage return of a CRLF line end is still there.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// Expands the open file `in` (named `shown` in messages); `open_files` holds the files being
// expanded, outermost first. Every record written gets its origin, file and line.
void RANDWR(C_INPUT& c, std::istream& in, std::ostream& out, std::string_view prefix,
            std::vector<fs::path>& open_files, const std::string& shown) {
  // Index of this file in origin_files, taken before the push; a file included twice gets two
  // entries.
  const int file = static_cast<int>(c.origin_files.size());
  c.origin_files.push_back(shown);
  int line = 0;
  std::string record;
  while (get_record(in, record)) {
    ++line;
    // Must see the record before the cut to 89 characters below.
    if (record.empty() || record[0] != '@') check_record_end(c, record, "RANDWR");
    if (record.size() > 89) record.resize(89);
    if (!record.empty() && record[0] == '@') {
      const std::string name = include_name(record);
      const fs::path path = in_run_folder(prefix, name);
      const fs::path id = identity(path);
      // Only the chain of open files is compared: including a file twice in succession is allowed,
      // A including B including A stops.
      for (const fs::path& open : open_files) {
        if (open == id) {
          // RUNEND prints CARD as the last card read, so the offending record is set first.
          set_card(c, record);
          std::string msg = "RANDWR: INCLUDE CYCLE, FILE INCLUDES ITSELF: ";
          msg.append(name);
          RUNEND(c, msg);
        }
      }
      if (name.empty()) {
        set_card(c, record);
        RUNEND(c, "RANDWR: INCLUDE RECORD WITHOUT A FILE NAME");
      }
      std::ifstream inc(path, std::ios::binary);
      // Opening a directory for reading can succeed, hence the second test.
      if (!inc || fs::is_directory(path)) {
        set_card(c, record);
        stop_unopened(c, "RANDWR: CANNOT OPEN INCLUDE FILE: " + name);
      }
      open_files.push_back(id);
      RANDWR(c, inc, out, prefix, open_files, name);
      open_files.pop_back();
      continue;
    }
    // First character, then the rest without trailing blanks but at least one character.
    const std::string_view rv(record);
    const char first = rv.empty() ? ' ' : rv[0];
    const std::string_view rest = rv.size() > 1 ? rtrim(rv.substr(1)) : std::string_view();
    errno = 0;
    // An empty record is written as two blanks and "X" as "X ".
    out << first << (rest.empty() ? std::string_view(" ") : rest) << '\n';
    if (!out) {
      RUNEN2(c, "RANDWR: CANNOT WRITE THE WORKING COPY " + c.WORK_COPY_NAME + ": " + std::strerror(errno != 0 ? errno : EIO));
    }
    c.input_origins.push_back({file, line});
  }
  // A read error ends the loop just as the end of the file does; without this test a cut deck
  // would pass as whole.
  if (in.bad()) {
    RUNEND(c, "RANDWR: ERROR DETECTED WHEN READING");
  }
}

// Here seen keeps every file visited, not just the open chain, so cycles end quietly and each file
// is listed once. Files that cannot be opened are left out.
void collect(const fs::path& file, std::string_view prefix, std::vector<fs::path>& seen) {
  const fs::path id = identity(file);
  for (const fs::path& s : seen)
    if (s == id) return;
  std::ifstream in(file, std::ios::binary);
  if (!in) return;
  seen.push_back(id);
  std::string record;
  while (get_record(in, record))
    if (!record.empty() && record[0] == '@') {
      const std::string name = include_name(record.substr(0, std::min<std::size_t>(record.size(), 89)));
      if (!name.empty()) collect(in_run_folder(prefix, name), prefix, seen);
    }
}

}  // namespace

void GENFIL(C_INPUT& c, const fs::path& data_file, std::ostream& work_copy, std::string_view prefix) {
  std::ifstream in(data_file, std::ios::binary);
  if (!in || fs::is_directory(data_file)) stop_unopened(c, "GENFIL: CANNOT OPEN DATA FILE: " + data_file.lexically_normal().string());
  std::vector<fs::path> open_files{identity(data_file)};
  c.origin_files.clear();
  c.input_origins.clear();
  const std::string shown = rtrim_copy(c.DATA_FILE_NAME);
  RANDWR(c, in, work_copy, prefix, open_files, shown.empty() ? data_file.filename().string() : shown);
  errno = 0;
  // Buffered output may fail only when flushed.
  work_copy.flush();
  if (!work_copy) {
    RUNEN2(c, "GENFIL: CANNOT WRITE THE WORKING COPY " + c.WORK_COPY_NAME + ": " + std::strerror(errno != 0 ? errno : EIO));
  }
}

std::vector<fs::path> input_files_of(const fs::path& data_file, std::string_view prefix) {
  std::vector<fs::path> seen;
  collect(data_file, prefix, seen);
  return seen;
}

int COPY_FILE(const std::string& src, const std::string& dst) {
  std::error_code ec;
  if (!fs::is_regular_file(src, ec)) return 1;
  fs::copy_file(src, dst, fs::copy_options::overwrite_existing, ec);
  return ec ? 1 : 0;
}

// A missing source counts as success here, whereas COPY_FILE returns 1 for it.
int IF_EXIST_COPY_FILE(const std::string& src, const std::string& dst) {
  std::error_code ec;
  if (!fs::exists(src, ec)) return 0;
  return COPY_FILE(src, dst);
}

bool wildcard_match(std::string_view p, std::string_view n) {
  // Iterative matcher with back-tracking to the last '*'.
  std::size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && (p[pi] == '?' || p[pi] == n[ni])) {
      ++pi;
      ++ni;
    } else if (pi < p.size() && p[pi] == '*') {
      star = pi++;
      mark = ni;
    } else if (star != std::string_view::npos) {
      // Lets the last '*' take one more character and retries: for "*ab" on "aab", 'b' fails
      // against the second 'a', so matching restarts there and succeeds.
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

// Does nothing unless name exists; then removes the regular files matching pattern in the
// pattern's own folder. One failed removal gives status 1 but does not stop the others.
int IF_EXIST_REMOVE_FILE(const std::string& name, const std::string& pattern) {
  std::error_code ec;
  if (!fs::exists(name, ec)) return 0;
  const fs::path pat(pattern);
  fs::path dir = pat.parent_path();
  if (dir.empty()) dir = ".";
  const std::string file_pattern = pat.filename().string();
  int status = 0;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    if (!wildcard_match(file_pattern, entry.path().filename().string())) continue;
    std::error_code rec;
    if (!fs::remove(entry.path(), rec) || rec) status = 1;
  }
  return status;
}

// No separator is added, so a folder prefix must end in '/'.
std::string in_run_folder(std::string_view prefix, std::string_view name) {
  if (!name.empty() && name.front() == '/') return std::string(name);
  std::string s(prefix);
  s.append(name);
  return s;
}

// Length of the root before the last "_s": 4 for "beam_s12" and also for "beam".
int LFILE(std::string_view name) {
  const std::string_view t = rtrim(name);
  const std::size_t p = t.rfind("_s");
  return static_cast<int>(p == std::string_view::npos ? t.size() : p);
}

}  // namespace tarsk
