// The run's files: the file-name table, the opening of the run's files and the file service
// by mode.
#include "frame/file_service.hpp"

#include <filesystem>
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

// Opens the run's files: unit 0 "con" with the screen banner, then the problem file, the
// post-processor files, the arc-length pairs (unless skipped, or no such file), the listing and
// the log.
void open_run_files(Kesp& k, bool with_arc_file) {
  using veldran::FileForm;
  using veldran::OpenMode;
  k.units.open(0, k.folder / "con", FileForm::text, OpenMode::open_or_create);
  *k.screen << screen_banner();
  k.screen->flush();
  const std::string base = problem_base_name(k.ent.CPROB1);
  for (int i = 1; i <= 20; ++i) k.mat.CAP[i].clear();
  for (int i = 1; i <= 11; ++i) k.mat.CAP[i] = base + kFileTableExtensions[i];
  k.units.open(1, k.folder / k.mat.CAP[1], FileForm::text, OpenMode::open_or_create);
  k.units.open(3, k.folder / k.mat.CAP[10], FileForm::text, OpenMode::open_or_create);
  k.units.open(4, k.folder / k.mat.CAP[11], FileForm::text, OpenMode::append);
  // The arc-length pairs are read only: a run without the file leaves none behind, and an
  // increment card that asks for pairs stops at its read naming the file.
  if (with_arc_file && std::filesystem::exists(k.folder / k.mat.CAP[6])) {
    k.units.open(6, k.folder / k.mat.CAP[6], FileForm::text, OpenMode::must_exist);
  }
  k.units.open(2, k.folder / k.mat.CAP[2], FileForm::text, OpenMode::append);
  k.units.open(8, k.folder / k.mat.CAP[8], FileForm::text, OpenMode::append);
  // The side units of the convergence blocks and the time summary (thermal types use the
  // second pair) write into the listing and the log, not into files of their own.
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
