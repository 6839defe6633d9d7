/*
 * Turns a stem argument into stem.edr. GETARGS cuts the argument down to the stem, OPENFILES loads
 * stem.tms and stem.mdf whole into memory, GETORIENTATIONS calculates on them, and write_edr
 * stores the text it produced. One Quillon object carries the data between these steps, along with
 * the stream for messages. The helpers here print their message before throwing FatalStop, so
 * run_quillon just passes on the exit status.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <system_error>
#include <unistd.h>

#include "kernel.hpp"
#include "veldran/list_directed.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/help.hpp"

namespace quillon {

namespace {

void usage(std::ostream& out) {
  out << " \n"
         " The program should be executed with the following statement:\n"
         " exec_name file1\n"
         "   file1  is the data input filename (no default)\n"
         "          it should be composed of generic_name.tms\n"
         "   \n";
}

// The stem: the argument up to its first blank, without a trailing ".tms".
bool GETARGS(const std::vector<std::string>& args, std::string& NAME, std::ostream& out) {
  if (args.size() != 1) {
    usage(out);
    return false;
  }
  // Without a blank, find gives npos and the whole argument is kept; "plate.tms old" becomes
  // "plate.tms" and then "plate".
  NAME = args[0].substr(0, args[0].find(' '));
  if (NAME.size() > 4 && NAME.compare(NAME.size() - 4, 4, ".tms") == 0) {
    NAME.resize(NAME.size() - 4);
  }
  return true;
}

// Reads an input file whole, for reading only; a missing file is an error, never created.
void read_input(Quillon& q, InputFile& file, const std::string& name) {
  file.name = name;
  file.lines.clear();
  std::error_code ec;
  // A folder opens for reading here and then reads as empty.
  errno = std::filesystem::is_directory(name, ec) ? EISDIR : 0;
  std::ifstream in;
  // With errno already set to EISDIR the open is skipped, so the stream stays closed and the
  // branch below reports the folder.
  if (errno == 0) in.open(name, std::ios::in | std::ios::binary);
  if (!in.is_open()) {
    const std::string message = "ERROR: Cannot open file " + name + ": " + std::strerror(errno != 0 ? errno : EIO);
    q.out << message << '\n';
    throw veldran::FatalStop(message);
  }
  std::string line;
  while (std::getline(in, line)) {
    // Binary mode leaves the carriage return of a CRLF line ending in place, so it is taken off
    // here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    file.lines.push_back(std::move(line));
  }
  // The loop ends both at the end of the file and on a read failure; bad() tells the second apart,
  // so a half-read file is not used.
  if (in.bad()) {
    const std::string message = "ERROR: Cannot read file " + name;
    q.out << message << '\n';
    throw veldran::FatalStop(message);
  }
}

void OPENFILES(Quillon& q, const std::string& NAME) {
  read_input(q, q.mesh, NAME + ".tms");
  read_input(q, q.description, NAME + ".mdf");
}

// Writes the element-direction file under a temporary name and renames it when complete, so
// a failed run never leaves a partial file under the real name.
void write_edr(Quillon& q, const std::string& name) {
  const std::string temp = name + "." + std::to_string(::getpid()) + ".tmp";
  bool ok = false;
  errno = 0;
  {
    std::ofstream out(temp, std::ios::out | std::ios::trunc | std::ios::binary);
    if (out) {
      out << q.edr_text;
      // Closing flushes the buffer, so a full disk shows in the stream state before ok is set.
      out.close();
      ok = static_cast<bool>(out);
    }
  }
  if (ok && std::rename(temp.c_str(), name.c_str()) == 0) return;
  // Saved before std::remove, which may change errno.
  const int error = errno != 0 ? errno : EIO;
  std::remove(temp.c_str());
  const std::string message = "ERROR: Cannot write file " + name + ": " + std::strerror(error);
  q.out << message << '\n';
  throw veldran::FatalStop(message);
}

}  // namespace

void GETORIENTATIONS(Quillon& q) {
  READJUXMESH(q);
  READELEMDIR(q);
  ASSIGNFIBREDIR(q);
  // Drops the mesh data; edr_text and edr_written live outside the kernel and remain for the
  // caller.
  q.kernel = KERNEL{};
}

int run_quillon(const std::vector<std::string>& args, std::ostream& out) {
  if (veldran::help_requested(args)) {
    out << "Usage: quillon stem\n"
           "Fibre directions of a triangle mesh: seed directions carried across the shared edges of\n"
           "triangles of the same material.\n"
           "Reads:  stem.tms (the triangle mesh) and stem.mdf (angle kind, title, seed lines).\n"
           "Writes: stem.edr (the element directions); nothing is left behind after an error.\n"
           "Exit status 0 after a normal end, 1 after an error.\n"
           "Reference: docs/locaxes.md\n";
    return 0;
  }
  std::string NAME;
  if (!GETARGS(args, NAME, out)) return 1;
  Quillon q(out);
  try {
    OPENFILES(q, NAME);
    GETORIENTATIONS(q);
    if (!q.edr_written) return 1;
    write_edr(q, NAME + ".edr");
  } catch (const veldran::FatalStop& stop) {
    return stop.exit_status;
  }
  veldran::write_list(out, "The file with fibers directions was generated successfully!!!");
  return 0;
}

}  // namespace quillon
