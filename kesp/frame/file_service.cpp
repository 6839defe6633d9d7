// The run's files: the file-name table, the opening of the run's files and the file service
// by mode.
#include "frame/file_service.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "frame/kesp.hpp"
#include "veldran/fixed_text.hpp"

namespace kesp {

const char* const kFileTableExtensions[12] = {"",         ".dts",     ".mec.sal", ".rst",
                                              ".mec.pos", ".din",     ".arc",     ".sec",
                                              ".mec.log", ".mec.sec", ".post.msh", ".post.res"};

std::string problem_base_name(const std::string& name) {
  const std::string trimmed(veldran::trim_right(name));
  const std::size_t dot = trimmed.rfind('.');
  return dot == std::string::npos ? trimmed : trimmed.substr(0, dot);
}

namespace {

// The units of the run's files that a run writes, with the way each is opened.
struct RunFile {
  int unit, entry;  // entry of the file-name table (0: "con")
  veldran::OpenMode mode;
};
constexpr RunFile kWrittenFiles[] = {{0, 0, veldran::OpenMode::open_or_create},
                                     {3, 10, veldran::OpenMode::open_or_create},
                                     {4, 11, veldran::OpenMode::append},
                                     {2, 2, veldran::OpenMode::append},
                                     {8, 8, veldran::OpenMode::append}};

std::filesystem::path run_file_path(const Kesp& k, int entry) {
  return k.folder / (entry == 0 ? std::string("con") : k.mat.CAP[entry]);
}

}  // namespace

// Opens the run's files: unit 0 "con" with the screen banner, then the problem file, the
// post-processor files, the arc-length pairs (unless skipped, or no such file), the listing and
// the log.
void open_run_files(Kesp& k, bool with_arc_file) {
  using veldran::FileForm;
  using veldran::OpenMode;
  const std::string base = problem_base_name(k.ent.CPROB1);
  for (int i = 1; i <= 20; ++i) k.mat.CAP[i].clear();
  for (int i = 1; i <= 11; ++i) k.mat.CAP[i] = base + kFileTableExtensions[i];
  // Held output goes to nameless scratch files until the continuation's checks have passed.
  auto open_written = [&](const RunFile& f) {
    if (k.output_held) {
      k.units.open(f.unit, {}, FileForm::text, OpenMode::replace, true);
    } else {
      k.units.open(f.unit, run_file_path(k, f.entry), FileForm::text, f.mode);
    }
  };
  open_written(kWrittenFiles[0]);
  *k.screen << screen_banner();
  k.screen->flush();
  k.units.open(1, k.folder / k.mat.CAP[1], FileForm::text, OpenMode::open_or_create);
  open_written(kWrittenFiles[1]);
  open_written(kWrittenFiles[2]);
  // The arc-length pairs are read only: a run without the file leaves none behind, and an
  // increment card that asks for pairs stops at its read naming the file.
  if (with_arc_file && std::filesystem::exists(k.folder / k.mat.CAP[6])) {
    k.units.open(6, k.folder / k.mat.CAP[6], FileForm::text, OpenMode::must_exist);
  }
  open_written(kWrittenFiles[3]);
  open_written(kWrittenFiles[4]);
  // The side units of the convergence blocks and the time summary (thermal types use the
  // second pair) write into the listing and the log, not into files of their own.
  for (int side : {29, 32}) k.units.alias(side, 2);
  for (int side : {26, 31}) k.units.alias(side, 8);
}

void release_held_output(Kesp& k) {
  if (!k.output_held) return;
  k.output_held = false;
  using veldran::FileForm;
  for (const RunFile& f : kWrittenFiles) {
    veldran::Unit* held = k.units.find(f.unit);
    if (held == nullptr || !held->temporary()) continue;
    // The progress lines written so far go on in "con"; what the listing, the log and the
    // post files had is cut back by the restore anyway.
    std::string lines;
    if (f.unit == 0) {
      held->flush();
      std::ifstream in(held->path(), std::ios::binary);
      lines.assign(std::istreambuf_iterator<char>(in), {});
    }
    k.units.open(f.unit, run_file_path(k, f.entry), FileForm::text, f.mode);
    if (!lines.empty()) k.units.at(f.unit).out() << lines;
  }
  for (int side : {29, 32}) k.units.alias(side, 2);
  for (int side : {26, 31}) k.units.alias(side, 8);
}

void inicial_(Kesp& k, int mode) {
  ENTEROS& e = k.ent;
  e.NIND1 = e.NIND3 = e.NPASO = 1;
  e.NPUNT1 = e.NPUNT2 = 0;
  e.NUNIT = 2;
  e.NUNLOG = 8;
  const std::string_view type = veldran::trim_right(e.TYPEP);
  const bool beams = type == "VIGAS3D" || type == "SUBPROG";
  switch (mode) {
    case 1:
      open_run_files(k, false);
      makina_(k, 3);
      makina_(k, 4);
      makina_(k, 5);
      break;
    case 2:
      for (int unit : {1, 2, 8, 16}) k.units.close(unit);
      break;
    case 3:
      if (beams) {
        // The cross-sections are read only: a missing file stops without leaving one behind.
        k.units.open(10, k.folder / k.mat.CAP[7], veldran::FileForm::text, veldran::OpenMode::must_exist);
        k.units.open(11, k.folder / k.mat.CAP[9], veldran::FileForm::text,
                     veldran::OpenMode::open_or_create);
      }
      break;
    case 4:
      if (beams) {
        for (int unit : {10, 11, 16}) k.units.close(unit);
      }
      break;
    case 5:
      k.units.open(16, k.folder / k.mat.CAP[5], veldran::FileForm::text,
                   veldran::OpenMode::open_or_create);
      break;
    default:
      break;
  }
}

}  // namespace kesp
