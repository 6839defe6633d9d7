// The post files of a stage: written under side names and moved into place when the stage's
// conversion ends, so that a stop leaves no half-written file behind.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <system_error>

#include "driver/morvtojux.hpp"
#include "writers/post_library.hpp"

namespace morvtojux {

namespace {

std::string side_name(const std::string& name) { return name + ".tmp" + std::to_string(::getpid()); }

// NAMES on one line; a long list (the step files of tool T) as its first and last.
std::string listed(const std::vector<std::string>& names) {
  if (names.size() > 3) return names.front() + " to " + names.back();
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ", ") + n;
  return text;
}

}  // namespace

std::string output_name(Morvtojux& m, const std::string& name) {
  STAGE_FILES& f = m.stage_files;
  if (!f.side) return name;
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec))
    stop_run(m, "ERROR: the file '" + name + "' cannot be written: a folder of that name is in the way");
  if (std::find(f.names.begin(), f.names.end(), name) == f.names.end()) f.names.push_back(name);
  return side_name(name);
}

void commit_stage_files(Morvtojux& m) {
  STAGE_FILES& f = m.stage_files;
  while (!f.names.empty()) {
    const std::string name = f.names.front();
    std::error_code ec;
    std::filesystem::rename(side_name(name), name, ec);
    if (ec) stop_run(m, "ERROR: the file '" + name + "' cannot be put in place: " + ec.message());
    f.names.erase(f.names.begin());
  }
}

void discard_stage_files(Morvtojux& m) {
  STAGE_FILES& f = m.stage_files;
  if (!f.side) return;
  abandon_library_files(m);
  m.post.ascii_msh.close();
  m.post.ascii_file.close();
  m.tecplot.out.close();
  bool kept = false;
  for (const std::string& name : f.names) {
    std::error_code ec;
    std::filesystem::remove(side_name(name), ec);
    kept = kept || std::filesystem::exists(name, ec);
  }
  if (m.console != nullptr) {
    std::ostream& out = *m.console;
    for (const std::string& w : f.done) out << " Written: " << w << '\n';
    if (!f.names.empty())
      out << " Not written: " << listed(f.names)
          << (kept ? " (the stage stopped; the files of these names already there are left as they were)"
                   : " (the stage stopped)")
          << '\n';
    out.flush();
  }
  f.done.clear();
  f.names.clear();
}

}  // namespace morvtojux
