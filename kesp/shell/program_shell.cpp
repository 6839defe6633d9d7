// The main program of the implicit solver, the file-name table and the file service by mode.
#include "shell/program_shell.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <system_error>

#include "beam3d/beam_driver.hpp"
#include "frame/error_stops.hpp"
#include "frame/file_service.hpp"
#include "frame/kesp.hpp"
#include "output/restart.hpp"
#include "plane2d/driver_v2d.hpp"
#include "shell/problem_head.hpp"
#include "solid3d/solid_driver.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/help.hpp"

namespace kesp {

// The problem file must be there before any file of the run is made: a wrong name leaves
// nothing behind.
void check_problem_file(Kesp& k) {
  const std::string name = problem_base_name(veldran::pad_text(k.ent.CPROB1, 64)) + kFileTableExtensions[1];
  const std::filesystem::path path = k.folder / name;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  std::string cause;
  if (!std::filesystem::exists(status)) {
    cause = "FILE NOT FOUND: " + name;
  } else if (std::filesystem::is_directory(status)) {
    cause = "CANNOT READ THE PROBLEM FILE " + name + ": " + std::strerror(EISDIR);
  } else {
    errno = 0;
    std::ifstream probe(path);
    if (!probe) cause = "CANNOT READ THE PROBLEM FILE " + name + ": " + std::strerror(errno != 0 ? errno : EIO);
  }
  if (cause.empty()) return;
  *k.screen << " ERROR : " << cause << '\n';
  k.screen->flush();
  throw veldran::FatalStop(cause);
}

void inicia_(Kesp& k) {
  auto& d1 = k.datos.DATOS1;
  d1[1] = d1[2] = d1[3] = 1;
  d1[7] = 2;
  d1[8] = 8;
  d1[4] = d1[5] = d1[6] = 0;
  k.ent.CPROB1 = veldran::pad_text(k.ent.CPROB1, 64);
  open_run_files(k, true);
  for (int i = 1; i <= 20; ++i) k.datos.DATOS4[i] = k.mat.CAP[i];
  k.ent.CB = k.mat.CAP[2];
  const std::size_t dot = k.ent.CB.find('.');
  d1[13] = dot == std::string::npos ? 64 : static_cast<int>(dot);
  d1[14] = d1[13] < 64 ? d1[13] : 64;
  k.datos.DATOS4[21] = k.ent.CB;
  makina_(k, 3);
  makina_(k, 4);
  makina_(k, 5);
}

const char* const kHelpText =
    "Usage: kesp problem.dts\n"
    "       kesp                (asks for the problem file's name)\n"
    "The implicit nonlinear solver: reads the problem file and analyses its load cases.\n"
    "Reads:  problem.dts (the problem file), problem.din (dynamic data, when a load case asks),\n"
    "        problem.arc (point pairs of the arc-length control, when asked).\n"
    "Writes: problem.mec.sal (listing, appended), problem.mec.log (log, appended),\n"
    "        problem.post.msh and problem.post.res (post-processor mesh and results),\n"
    "        problem.AA, problem.AB, ... (one per curve defined) and con (progress lines);\n"
    "        problem is the file's name before its last '.'.\n"
    "Exit status 0 after a normal end, 1 after a stop (the report is in the listing).\n"
    "Reference: docs/kesp.md\n";

// Only the last load case can end without an increment solved (the end of the file at its
// first increment card, or no increment asked): the run then ends normally, but says so. A
// load case resumed from a restart record (its first increment above 1) had its increments
// solved by the saved run; a run resumed after its last load case solves none.
void warn_unsolved_load_case(Kesp& k) {
  const ENTEROS& e = k.ent;
  if (e.NCARG < 1 || e.NIND3 > e.NCARG || e.NIND1 != 1 || e.IINCS != e.NIND1) return;
  const std::string why = e.NIND4 < e.NIND1 ? "its NINCS is " + std::to_string(e.NINCS)
                                            : "the problem file ends after record " + std::to_string(k.dts.records) +
                                                  ", where its increment card was due";
  const std::string text = "LOAD CASE " + std::to_string(e.NCARG) + " SOLVED NO INCREMENT: " + why;
  warn_input(k, text);
  *k.screen << " *** WARNING: " << text << '\n';
}

int run_problem(Kesp& k, const std::vector<std::string>& args) {
  std::string name;
  if (args.size() > 1) {
    *k.screen << " ERROR : WRONG ARGUMENT FOUNDED!!\n";
    k.screen->flush();
    throw veldran::FatalStop("wrong argument");
  }
  if (args.size() == 1) {
    name = args[0].substr(0, 25);
  } else {
    *k.screen << "\n\n  NOMBRE PROBLEMA (con extension): ";
    k.screen->flush();
    if (!std::getline(*k.keyboard, name)) {
      *k.screen << "\n ERROR : NO PROBLEM NAME GIVEN\n";
      k.screen->flush();
      throw veldran::FatalStop("no problem name");
    }
    if (!name.empty() && name.back() == '\r') name.pop_back();
    name = std::string(veldran::trim(name)).substr(0, 25);
  }
  k.ent.CPROB1 = name;
  k.datos.DATOS1.fill(0);
  check_problem_file(k);
  check_restart_ahead(k);
  inicia_(k);
  k.datos.DATOS1[4] += 1;
  if (k.datos.DATOS1[4] == 1) inpu1_(k);

  const std::string type(veldran::trim_right(k.datos.DATOS2[1]));
  if (type == "MEC3D" || type == "ACOP3D") {
    k.datos.DATOS3[25] = type == "MEC3D" ? 8 : 20;
    ver3d_(k);
  } else if (type == "MEC2D" || type == "ACOP2D" || type == "VIGAS2D") {
    k.datos.DATOS3[25] = type == "VIGAS2D" ? 3 : 8;
    ver2d_(k);
  } else if (type == "VIGAS3D" || type == "SUBPROG") {
    k.datos.DATOS3[25] = type == "VIGAS3D" ? 3 : 6;
    beam3d_(k);
  } else {
    stop_with_console_line(k, " ERROR : PROBLEM TYPE " + type + " IS NOT AVAILABLE YET", true);
  }
  warn_unsolved_load_case(k);
  inicial_(k, 2);
  return 0;
}

int PMATRIX(Kesp& k, const std::vector<std::string>& args) {
  if (veldran::help_requested(args)) {
    *k.screen << kHelpText;
    k.screen->flush();
    return 0;
  }
  try {
    const int status = run_problem(k, args);
    k.units.flush_all();  // a write that fails in the last buffers shows here
    if (k.input_warnings > 0) {
      *k.screen << " kesp: " << k.input_warnings << (k.input_warnings == 1 ? " warning" : " warnings")
                << " about the input, see " << k.mat.CAP[2] << '\n';
    }
    // Only a run that got here ended normally: one line says where the results are.
    *k.screen << " kesp: normal end; listing " << k.mat.CAP[2];
    if (k.ent.post_files_written)
      *k.screen << ", post-processor files " << k.mat.CAP[10] << " and " << k.mat.CAP[11] << '\n';
    else
      *k.screen << "; no post-processor files for this mesh (see the listing)\n";
    k.screen->flush();
    return status;
  } catch (const veldran::UnitError& e) {
    stop_on_file_error(k, e.what());
  }
}

}  // namespace kesp
