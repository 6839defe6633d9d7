// The restart record of a 2D run: a plate stopped after its first increment goes on in a later
// run whose first title begins "START2", its output files continued as if the run had not been
// interrupted; a record that cannot be used is refused before any file is written.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "output/restart.hpp"
#include "plane2d/driver_v2d.hpp"
#include "plane2d/plane_calls.hpp"
#include "plane_fixture.hpp"
#include "plane_point_fixture.hpp"

namespace kesp::test::plane2d_restart_test {

namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::int32_t int_at(const std::string& bytes, std::size_t offset) {
  std::int32_t v = 0;
  std::memcpy(&v, bytes.data() + offset, 4);
  return v;
}

// The plate of a quadrilateral and a triangle with its curve, pulled at node 5 in three
// increments of a third each, listing displacements and reactions, posting every result block
// (IPOST 7); title: TITLE1 as written (twelve characters keep the problem file's positions);
// klect: each card's increments (3: one card for the three), cards: how many the file keeps.
std::string plate(const std::string& title, int nincm, int isolver, int klect = 1, int cards_kept = 3) {
  std::string t = slurp(fs::path(KESP_TEST_DATA) / "plate2d.dts");
  t.replace(t.find("'CASO NUEVO'"), 12, title);
  const std::string sizes = "5 2 1 1 1 1 1 0 1 0 0 0";
  t.replace(t.find(sizes), sizes.size(),
            "5 2 1 1 1 1 " + std::to_string(nincm) + " 0 " + std::to_string(isolver) + " 0 0 0");
  const std::string head = "0 1 1 0 0 0 0 0 0 0";
  t.replace(t.find(head), head.size(), "0 3 1 0 0 0 0 0 0 0");
  const std::size_t card = t.find("1 1.0 0.0 0.001 10");
  std::string cards;
  for (int i = 0; i < cards_kept && i < 3 / klect; ++i) {
    cards += std::to_string(klect) +
             " 0.33333333333333331 0.0 0.001 10 0 2 0 0 2 0 0.0 0 0 7 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
  }
  t.replace(card, t.find('\n', card) + 1 - card, cards);
  return t;
}

// The listing without its clock lines.
std::string without_clock(const std::string& text) {
  std::istringstream in(text);
  std::string out;
  for (std::string l; std::getline(in, l);) {
    if (l.find("TIEMPO") == std::string::npos && l.find("TIME") == std::string::npos) out += l + "\n";
  }
  return out;
}

}  // namespace

class PlaneRestart : public KespRun {
 protected:
  // The files a continued run must leave as the uninterrupted run wrote them.
  const std::vector<std::string> results_ = {"t.post.res", "t.post.msh", "t.AA", "t.AB"};
  // Their bytes as the folder holds them now.
  std::vector<std::string> result_files() const {
    std::vector<std::string> bytes;
    for (const std::string& f : results_) bytes.push_back(slurp(dir_ / f));
    return bytes;
  }
  // Each of those files holds the bytes it held in `whole` (from result_files()).
  void expect_result_files(const std::vector<std::string>& whole) const {
    for (std::size_t i = 0; i < results_.size(); ++i) EXPECT_EQ(slurp(dir_ / results_[i]), whole[i]) << results_[i];
  }
  void clear_folder() {
    for (const auto& f : fs::directory_iterator(dir_)) fs::remove_all(f.path());
  }
  // Runs the problem text as t.dts, its files closed as at the program's end; the stop's message.
  std::string run_text(const std::string& text) {
    write("t.dts", text);
    const std::string stop = run("t.dts");
    k_->units.close_all();
    return stop;
  }
};

TEST_F(PlaneRestart, ResumesInsideALoadCase) {
  // Run A (NINCM 1) saves increment 1 and stops at the second; run B, "START2" with room for
  // three increments, computes increments 2 and 3: its post results and curves equal those of
  // one uninterrupted run, its listing is A's up to the save, the restart line, then the
  // uninterrupted run's from there (clock lines aside); the side copy of the displacement
  // blocks holds B's blocks only.
  for (const int isolver : {1, 5}) {
    SCOPED_TRACE(isolver);
    clear_folder();
    ASSERT_EQ(run_text(plate("'XXXXXX NUEV'", 3, isolver)), "");
    const std::vector<std::string> whole = result_files();
    const std::string whole_listing = slurp(dir_ / "t.mec.sal"), whole_side = slurp(dir_ / "fort.34");
    ASSERT_NE(whole[0].find("DISPLACEMENTS"), std::string::npos);
    clear_folder();
    EXPECT_NE(run_text(plate("'XXXXXX NUEV'", 1, isolver)).find("NUMERO DE INCREMENTOS MAYOR QUE NINCM"),
              std::string::npos);
    const std::string stopped = slurp(dir_ / "t.mec.sal"), side = slurp(dir_ / "fort.34");
    const std::string record = slurp(dir_ / "t.rst");
    ASSERT_GE(record.size(), 48u);
    EXPECT_EQ(int_at(record, 0), 36);  // one curve: nine positions
    const std::size_t saved = static_cast<std::size_t>(int_at(record, 8));
    EXPECT_EQ(int_at(record, 12), static_cast<std::int32_t>(fs::file_size(dir_ / "t.post.res")));

    ASSERT_EQ(run_text(plate("'START2 NUEV'", 3, isolver)), "");
    expect_result_files(whole);
    ASSERT_LT(side.size(), whole_side.size());
    EXPECT_EQ(slurp(dir_ / "fort.34"), whole_side.substr(side.size()));
    const std::string listing = slurp(dir_ / "t.mec.sal");
    ASSERT_GT(listing.size(), saved);
    EXPECT_EQ(listing.substr(0, saved), stopped.substr(0, saved));
    const std::string line = std::string(80, '=') + "\n####---> RESTART   Nro.:    3\n";
    EXPECT_EQ(listing.substr(saved, line.size()), line);
    EXPECT_EQ(without_clock(listing.substr(saved + line.size())), without_clock(whole_listing.substr(saved)));
  }
}

TEST_F(PlaneRestart, ResumesUnderTheCardInForce) {
  // One card for the three increments: the run stopped after increment 1 goes on under that
  // card to the uninterrupted run's results. A problem file whose cards end before the load
  // case's last increment stops the run, naming the increment without a card.
  ASSERT_EQ(run_text(plate("'XXXXXX NUEV'", 3, 5, 3)), "");
  const std::vector<std::string> whole = result_files();
  clear_folder();
  EXPECT_NE(run_text(plate("'XXXXXX NUEV'", 1, 5, 3)).find("NINCM"), std::string::npos);
  ASSERT_EQ(run_text(plate("'START2 NUEV'", 3, 5, 3)), "");
  expect_result_files(whole);

  clear_folder();
  EXPECT_EQ(run_text(plate("'XXXXXX NUEV'", 3, 5, 1, 2)), "STOP:   >>>> FALTAN TARJETAS DE INCREMENTO");
  EXPECT_NE(slurp(dir_ / "t.mec.sal").find("*** CARGA 1: EL FICHERO TERMINA ANTES DEL INCREMENTO 3"),
            std::string::npos);
}

TEST_F(PlaneRestart, AKilledRunContinuesToTheUninterruptedFiles) {
  // A run killed right after its first save leaves its files as its last flush did (no buffer
  // written, no file closed): the continued run ends with the uninterrupted run's post results,
  // mesh and curves.
  for (const int isolver : {1, 5}) {
    SCOPED_TRACE(isolver);
    clear_folder();
    ASSERT_EQ(run_text(plate("'XXXXXX NUEV'", 3, isolver)), "");
    const std::vector<std::string> whole = result_files();
    ASSERT_FALSE(whole[1].empty());
    clear_folder();
    write("t.dts", plate("'XXXXXX NUEV'", 3, isolver));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      Kesp& k = fresh();
      try {
        read_plane_head(k);
        PlaneCalls c = bound_plane_calls();
        c.save_start_v2d_ = [](Kesp& run, int counter) {
          save_start_v2d_(run, counter);
          _exit(137);  // as a kill leaves the process: nothing more reaches the files
        };
        *k.plane_calls = c;
        run_plane2d(k);
      } catch (...) {
      }
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 137);
    ASSERT_TRUE(fs::exists(dir_ / "t.rst"));
    ASSERT_EQ(run_text(plate("'START2 NUEV'", 3, isolver)), "");
    expect_result_files(whole);
  }
}

TEST_F(PlaneRestart, ASaveThatFailsKeepsTheLastRecord) {
  // The save after the last increment cannot write its record (a folder stands where it is
  // written): the run stops, the record of the first save is whole, and the continued run
  // goes on from it to the uninterrupted run's files.
  ASSERT_EQ(run_text(plate("'XXXXXX NUEV'", 3, 5)), "");
  const std::vector<std::string> whole = result_files();
  clear_folder();
  write("t.dts", plate("'XXXXXX NUEV'", 3, 5));
  Kesp& k = fresh();
  static std::string first_save;
  const std::string stop = stop_of([&] {
    read_plane_head(k);
    PlaneCalls c = bound_plane_calls();
    c.save_start_v2d_ = [](Kesp& run, int counter) {
      save_start_v2d_(run, counter);
      first_save = slurp(run.folder / "t.rst");
      fs::create_directory(run.folder / "t.rst.new");
    };
    *k.plane_calls = c;
    run_plane2d(k);
  });
  EXPECT_NE(stop.find("cannot write"), std::string::npos) << stop;
  k_->units.close_all();
  EXPECT_TRUE(slurp(dir_ / "t.rst") == first_save);
  fs::remove(dir_ / "t.rst.new");
  ASSERT_EQ(run_text(plate("'START2 NUEV'", 3, 5)), "");
  expect_result_files(whole);
}

TEST_F(PlaneRestart, TheProgramRefusesAnotherModelsRecordWithStatus1) {
  // The built program: the plate saved as plane strain, continued as axisymmetric (the same
  // lengths throughout) stops with status 1, the reason its console's last line, every file as
  // it was.
  EXPECT_NE(run_text(plate("'XXXXXX NUEV'", 1, 5)).find("NINCM"), std::string::npos);
  k_.reset();
  std::string text = plate("'START2 NUEV'", 3, 5);
  for (const char* e : {"1 1 0 1.0 4 1 4 2 1", "2 1 0 1.0 4 1 3 1 4"}) {
    std::string to = e;
    to[10] = '5';
    text.replace(text.find(e), to.size(), to);
  }
  write("t.dts", text);
  const std::map<std::string, std::string> before = folder_files();
  const auto r = FolderTest::run(KESP_EXE, "t.dts");
  EXPECT_EQ(r.status, 1);
  const std::string last = r.console.substr(r.console.rfind('\n', r.console.size() - 2) + 1);
  EXPECT_EQ(last, " ERROR : ** REGISTRO DE REINICIO NO UTILIZABLE ** *** t.rst: OTRO MODELO: ELEMENTOS DISTINTOS\n")
      << r.console;
  EXPECT_TRUE(folder_files() == before);
}

TEST_F(PlaneRestart, UnusableRecordsAreRefusedBeforeAnythingIsTouched) {
  // The restore stops naming the record file (or the problem or output file) and what is
  // wrong before the run writes anything: every file of the folder keeps its bytes, none is
  // made, the reason is on the console.
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* what;
    std::function<void(std::string&)> edit = nullptr;  // of the continued problem file
  };
  auto save_a = [&] { EXPECT_NE(run_text(plate("'XXXXXX NUEV'", 1, 5)).find("NINCM"), std::string::npos); };
  const std::vector<Case> cases = {
      {"no record", [&] { save_a(); fs::remove(dir_ / "t.rst"); }, "*** t.rst: NO EXISTE"},
      {"another model",
       [&] {
         // A square of four nodes, its one increment saved under the same problem name.
         PlaneModel square;
         square.load_cases =
             "1\nTRACCION\n1 1\n0 1 0 0 1 0 0 0 0 0\n1\n1\n2 3\n-100.0 0.0 -100.0 0.0\nSIN CARGAS TERMICAS\n2 0\n"
             "1 11 0.0 0.0\n4 10 0.0 0.0\n0\n0\n"
             "1 1.0 0.0 0.001 10 0 0 0 0 2 0 0.0 0 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
         ASSERT_EQ(run_text(square.text()), "");
         ASSERT_TRUE(fs::exists(dir_ / "t.rst"));
       },
       "*** t.rst: OTRO MODELO: NPOIN 5, AL GUARDAR 4"},
      {"the same mesh, axisymmetric instead of plane strain", [&] { save_a(); },
       "*** t.rst: OTRO MODELO: ELEMENTOS DISTINTOS",
       [](std::string& text) {
         for (const char* e : {"1 1 0 1.0 4 1 4 2 1", "2 1 0 1.0 4 1 3 1 4"}) {
           std::string to = e;
           to[10] = '5';
           text.replace(text.find(e), to.size(), to);
         }
       }},
      {"results file cut",
       [&] {
         save_a();
         fs::resize_file(dir_ / "t.post.res", fs::file_size(dir_ / "t.post.res") - 10);
       },
       "*** t.post.res MAS CORTO QUE AL GUARDAR"},
      {"bytes after the checksum",
       [&] {
         save_a();
         std::ofstream(dir_ / "t.rst", std::ios::binary | std::ios::app) << "more";
       },
       "*** t.rst: DATOS TRAS LA SUMA DE CONTROL"},
      {"a value changed",
       [&] {
         save_a();
         std::string record = slurp(dir_ / "t.rst");
         record[record.size() / 2] ^= 0x01;
         write("t.rst", record);
       },
       "*** t.rst: SUMA DE CONTROL ERRONEA"},
      {"a record of an earlier build",
       [&] {
         // Record 2 without the card in force (KLECT FACTO DTIME TOLER MITER NOUTP(4) NALGO
         // KARCL ARCLN NODIS LGRAD IPOST IIFLAG(17), NROPU, NPM(500 x 2) and the position in
         // the pairs file: 8152 bytes) and no checksum: no run can take it.
         save_a();
         const std::string record = slurp(dir_ / "t.rst");
         const std::size_t second = static_cast<std::size_t>(int_at(record, 0)) + 8;
         const std::int32_t length = int_at(record, second) - 8152;
         std::string earlier = record.substr(0, second);
         earlier.append(reinterpret_cast<const char*>(&length), 4);
         earlier += record.substr(second + 4, static_cast<std::size_t>(length));
         earlier.append(reinterpret_cast<const char*>(&length), 4);
         const std::size_t third = second + 8 + static_cast<std::size_t>(length) + 8152;
         earlier += record.substr(third, record.size() - 18 - third);
         write("t.rst", earlier);
       },
       "*** t.rst: SIN SUMA DE CONTROL"},
      {"listing cut",
       [&] {
         save_a();
         fs::resize_file(dir_ / "t.mec.sal", static_cast<std::uintmax_t>(int_at(slurp(dir_ / "t.rst"), 8) - 10));
       },
       "*** t.mec.sal MAS CORTO QUE AL GUARDAR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_folder();
    c.prepare();
    std::string text = plate("'START2 NUEV'", 3, 5);
    if (c.edit) c.edit(text);
    write("t.dts", text);
    const std::map<std::string, std::string> before = folder_files();
    EXPECT_EQ(run("t.dts"), "STOP: ** REGISTRO DE REINICIO NO UTILIZABLE **");
    k_->units.close_all();
    expect_refused_restart(before, c.what);
  }
}

}  // namespace kesp::test::plane2d_restart_test
