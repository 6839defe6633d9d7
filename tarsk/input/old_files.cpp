/*
 * Deletes what an earlier run, stage or dump left under the current base name, and writes the
 * small files that name the last restart file. Each clean-up first collects the input files and
 * the work copy to spare, then applies the patterns of its task. Deletion is best effort, whereas
 * a list that cannot be written stops the run through RUNEN2.
 */
#include "input/old_files.hpp"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "input/fatal_stops.hpp"
#include "input/include_files.hpp"
#include "input/number_text.hpp"

namespace tarsk {

namespace fs = std::filesystem;

namespace {

// Resolves links and ".." so that one file reached by two spellings compares equal; if that fails,
// the path is only tidied as text.
fs::path old_file_identity(const fs::path& p) {
  std::error_code ec;
  fs::path id = fs::weakly_canonical(p, ec);
  return ec ? p.lexically_normal() : id;
}

// Deletes every regular file that matches the pattern (a path whose last part may hold "*"
// and "?"); a pattern ending in ".*" also matches the name without that ending.
void delete_matching(const std::string& pattern, const std::vector<fs::path>& keep) {
  const fs::path pat(pattern);
  fs::path dir = pat.parent_path();
  if (dir.empty()) dir = ".";
  const std::string fp = pat.filename().string();
  // "job*.post.*" thus takes "job1.post" as well as "job1.post.res".
  const bool dot_star = fp.size() >= 2 && fp.compare(fp.size() - 2, 2, ".*") == 0;
  const std::string fp_short = dot_star ? fp.substr(0, fp.size() - 2) : std::string();
  std::error_code ec;
  // Names are gathered first because removing files during a directory walk leaves it unspecified
  // whether the iterator still shows them.
  std::vector<fs::path> doomed;
  // With the error code a folder that cannot be opened yields an empty walk, so nothing is
  // deleted.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::error_code fe;
    if (!entry.is_regular_file(fe)) continue;
    const std::string n = entry.path().filename().string();
    if (!wildcard_match(fp, n) && !(dot_star && wildcard_match(fp_short, n))) continue;
    bool kept = false;
    const fs::path id = old_file_identity(entry.path());
    for (const fs::path& k : keep) kept = kept || k == id;
    if (!kept) doomed.push_back(entry.path());
  }
  for (const fs::path& p : doomed) {
    std::error_code re;
    fs::remove(p, re);  // a file that cannot be deleted is left; the run goes on
  }
}

void write_list(C_INPUT& c, const std::string& path, const std::string& line) {
  std::ofstream out(path, std::ios::trunc);
  out << line << '\n';
  // Closing flushes the buffer, so the test below also catches a write that fails only then.
  out.close();
  if (!out) RUNEN2(c, "");
}

}  // namespace

void DEL_OLD_FILES(C_INPUT& c, int task, std::string_view name) {
  if (task < 0 || task > 3) RUNEND(c, "del_old_files: non valid task, programming error");
  const std::string base = in_run_folder(c.FILE_PREFIX, rtrim_copy(c.BASE_NAME));
  std::vector<fs::path> keep;
  if (!rtrim(c.DATA_FILE_NAME).empty())
    keep = input_files_of(in_run_folder(c.FILE_PREFIX, rtrim_copy(c.DATA_FILE_NAME)), c.FILE_PREFIX);
  if (!c.WORK_COPY_NAME.empty()) keep.push_back(old_file_identity(c.FILE_PREFIX + c.WORK_COPY_NAME));

  static const char* const kTask0[] = {"*.juxarc.*", "*_f.*", "*.post.*"};
  static const char* const kTask1[] = {".deb", ".rsn", ".rsf", "_s1.???", "_s1.???.*", "_s1_f.???.*",
                                       "_s1-PAIR-*.???"};
  static const char* const kTask2[] = {".???", ".???.*", "-PAIR-*.???"};
  switch (task) {
    case 0:
      for (const char* s : kTask0) delete_matching(base + s, keep);
      break;
    case 1:
      for (const char* s : kTask1) delete_matching(base + s, keep);
      break;
    case 2:
      for (const char* s : kTask2) delete_matching(base + s, keep);
      break;
    default: {
      const std::string dump = base + rtrim_copy(name);
      std::error_code ec;
      // The pattern takes in the dump itself; when the dump is gone, its copies are left alone.
      if (fs::exists(dump, ec)) delete_matching(dump + "*", keep);
      break;
    }
  }
}

void MANAGE_LAST_FILE_NAMES(C_INPUT& c, int task) {
  if (task == 1) {
    const std::string line = rtrim_copy(c.RESTART_NAME);
    // With root "beam" and suffix "_s2", both beam_s2.rsf and beam.rsf receive the same line.
    write_list(c, in_run_folder(c.FILE_PREFIX, rtrim_copy(c.ROOT_NAME) + rtrim_copy(c.STAGE_SUFFIX) + ".rsf"), line);
    write_list(c, in_run_folder(c.FILE_PREFIX, rtrim_copy(c.ROOT_NAME) + ".rsf"), line);
  } else if (task == 2) {
    write_list(c, in_run_folder(c.FILE_PREFIX, rtrim_copy(c.BASE_NAME) + ".rsf"), rtrim_copy(c.RSF_NAME));
  }
}

}  // namespace tarsk
