#pragma once
// Runs the solver in-process on a problem file written in a fresh temporary folder, with the
// console captured, and builds small 3D problem files from their parts.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "frame/kesp.hpp"
#include "shell/program_shell.hpp"
#include "veldran/fatal_stop.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/testing/run_in_folder.hpp"

namespace kesp::test {

// One record of a compact point store, read and written word by word as an array of its words
// from 0: held[i] reads word i + 1, held[i] = v writes it.
class HeldRecord {
 public:
  HeldRecord(PointRecords& table, std::int64_t row) : table_(&table), row_(row) {}
  // For reading a store the caller holds as const.
  HeldRecord(const PointRecords& table, std::int64_t row) : table_(const_cast<PointRecords*>(&table)), row_(row) {}
  class Word {
   public:
    Word(PointRecords* t, std::int64_t r, int w) : t_(t), r_(r), w_(w) {}
    operator double() const { return t_->word(r_, w_ + 1); }
    Word& operator=(double v) {
      t_->set_word(r_, w_ + 1, v);
      return *this;
    }
    Word& operator=(const Word& o) { return *this = static_cast<double>(o); }

   private:
    PointRecords* t_;
    std::int64_t r_;
    int w_;
  };
  Word operator[](int i) const { return Word(table_, row_, i); }
  // The words [from, from + n) as a vector.
  std::vector<double> words(int from, int n) const {
    const std::vector<double> all = table_->full(row_);
    return std::vector<double>(all.begin() + from, all.begin() + from + n);
  }
  std::vector<double> all() const { return table_->full(row_); }

 private:
  PointRecords* table_;
  std::int64_t row_;
};

// The isotropic elastic matrix of a solid point (column-major 6x6, engineering shears; the
// components in the order xx, yy, xy, zz, xz, yz).
// A data file of the tests, whole.
inline std::string data_file(const std::string& name) {
  std::ifstream in(std::string(KESP_TEST_DATA) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// text with the first `from` replaced by `to` (from must be there).
inline std::string changed(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

inline void isotropic_matrix(double e, double nu, double* d) {
  const double lambda = e * nu / ((1 + nu) * (1 - 2 * nu)), mu = e / (2 * (1 + nu));
  for (int i = 0; i < 36; ++i) d[i] = 0.0;
  for (int i : {0, 1, 3}) {
    for (int j : {0, 1, 3}) d[i + j * 6] = lambda;
    d[i + i * 6] = lambda + 2 * mu;
  }
  for (int i : {2, 4, 5}) d[i + i * 6] = mu;
}

// One simple material: an elastic isotropic steel, every record of the group.
inline std::string steel_material(int number, const std::string& codes = "2 2 0 1 1 1",
                                  const std::string& r4 = "") {
  const std::string props =
      r4.empty() ? "210000.0 0.3 0.0 7.8e-9 0.0 0.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 0.0 "
                   "1000.0 1.0 50.0 1.0 0 0 0 0 0 0 0 0 0"
                 : r4;
  return "'STEEL " + std::to_string(number) + "'\n" + std::to_string(number) + "\n" + codes + "\n" +
         props + "\n0 0 0 0 0 0\n0 0 0 0.3 210000.0 0.3 0.3 210000.0 0.3 0.3 80769.0 0 0\n"
         "0 0 0 0 0 0 0 0 0 1 1 1 1 1 1\n0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

// One load case count and one load case whose file ends where its first increment card was to
// be read: no load, node 1 held; the run ends with the end of the file.
inline const char* const kCaseWithoutCards = "1\nCASE\n1 1\n0 1 0 0 0 0 0\nEND\n1 0\n1 111 0 0 0\n0\n0\n";

// A restart record that holds the file positions (all 0, no curve file), an identity of no
// model and its checksum: a continued run finds it whole, reads its model and then refuses
// the record, having written no file.
inline std::string positions_only_restart_record() {
  std::string record;
  auto word = [&record](std::int32_t v) { record.append(reinterpret_cast<const char*>(&v), 4); };
  word(32);
  for (int i = 0; i < 8; ++i) word(0);
  word(32);
  for (int r = 2; r <= 4; ++r) {
    word(0);
    word(0);
  }
  word(8);
  record += "MODELO 1";
  word(8);
  const auto crc = static_cast<std::uint32_t>(
      crc32_z(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(record.data()), record.size()));
  word(10);
  record += "CHKSUM";
  word(static_cast<std::int32_t>(crc));
  word(10);
  return record;
}

// The parts of a 3D problem file; the defaults give two hexahedra in a column of 12 nodes.
struct Model {
  std::string type = "MEC3D";
  std::string switches = "1 0 1 1 0";
  std::string title1 = "'CASO NUEVO'";
  std::string title2 = "'PUENTE DE PRUEBA'";
  // NPOIN NELEM NMATC MAXLAY NMATS NFASE NINCM IRFLAG ISOLVER KRENU ISMOO ICOUP NORI
  std::string sizes = "12 2 1 1 1 1 1 0 5 0 0 0 0";
  std::string gmres;  // the GMRES record, when ISOLVER is 3
  std::string elements =
      "1 1 1 10.0 6 1 8 2 1  1 2 3 4 5 6 7 8\n"
      "2 1 1 10.0 6 1 8 2 1  5 6 7 8 9 10 11 12\n";
  std::string composites = "1 CL 1\n1 1.0\n";
  std::string coordinates =
      "1 0 0 0\n2 1 0 0\n3 1 1 0\n4 0 1 0\n5 0 0 1\n6 1 0 1\n7 1 1 1\n8 0 1 1\n"
      "9 0 0 2\n10 1 0 2\n11 1 1 2\n12 0 1 2\n";
  std::string materials = steel_material(1);
  std::string after_materials = "END_MATERIALS\n";
  std::string curves = "CURV,    0\n";
  std::string load_cases = "0\n";  // the number of load cases and their records

  std::string head() const {
    return type + "\n" + switches + "\n" + title1 + "\n" + title2 + "\n" + sizes + "\n" +
           (gmres.empty() ? "" : gmres + "\n");
  }
  std::string text() const {
    return head() + elements + composites + coordinates + materials + after_materials + curves +
           load_cases;
  }
};

class KespRun : public FolderTest {
 protected:
  void TearDown() override {
    k_.reset();  // closes the run's files before the folder goes
    FolderTest::TearDown();
  }

  // A fresh context in the folder, console captured.
  Kesp& fresh() {
    k_ = std::make_unique<Kesp>(dir_);
    console_.str("");
    k_->screen = &console_;
    k_->keyboard = &keyboard_;
    return *k_;
  }

  // Runs the main program on name; returns the message of the stop ("" for a normal end).
  std::string run(const std::string& name) {
    Kesp& k = fresh();
    try {
      PMATRIX(k, {name});
    } catch (const veldran::FatalStop& e) {
      return std::string("STOP: ") + e.what();
    }
    return "";
  }
  // Writes the problem file t.dts and runs it.
  std::string run_model(const std::string& text) {
    write("t.dts", text);
    return run("t.dts");
  }

  // The model read by the program, the listing reopened for appending and the records of a
  // load case to come from name (records counted from 1); load case 1.
  Kesp& model_loaded(const Model& model = Model()) {
    EXPECT_EQ(run_model(model.text()), "");
    Kesp& k = *k_;
    k.units.open(2, dir_ / "t.mec.sal", veldran::FileForm::text, veldran::OpenMode::append);
    k.ent.ICARG = 1;
    return k;
  }
  void records(const std::string& name, const std::string& text) {
    write(name, text);
    k_->units.open(1, dir_ / name, veldran::FileForm::text, veldran::OpenMode::must_exist);
    k_->dts.records = 0;
  }
  // Runs f; returns the message of the stop it ends in, "" when it returns.
  template <class F>
  std::string stop_of(F&& f) {
    try {
      f();
    } catch (const veldran::FatalStop& e) {
      return std::string(veldran::trim(e.what()));
    }
    return "";
  }

  // The lines of a file.
  std::vector<std::string> lines(const std::string& name) const {
    std::vector<std::string> out;
    std::istringstream in(read(name));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // The lines of a file from the first one that contains marker (inclusive).
  std::vector<std::string> lines_from(const std::string& name, const std::string& marker) const {
    std::vector<std::string> all = lines(name);
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (all[i].find(marker) != std::string::npos) return {all.begin() + static_cast<long>(i), all.end()};
    }
    return {};
  }

  // Every file of the folder, by name, with its bytes.
  std::map<std::string, std::string> folder_files() const {
    std::map<std::string, std::string> files;
    for (const auto& f : std::filesystem::directory_iterator(dir_)) {
      if (f.is_regular_file()) files[f.path().filename().string()] = read(f.path().filename().string());
    }
    return files;
  }
  // After a refused restart, given the folder's files as they stood before it: every file is
  // as it was, none made (the run wrote into no file), and the reason is on the console.
  void expect_refused_restart(const std::map<std::string, std::string>& before, const std::string& what) const {
    const std::map<std::string, std::string> after = folder_files();
    for (const auto& [name, bytes] : before) {
      const auto it = after.find(name);
      if (it == after.end()) {
        ADD_FAILURE() << name << " is gone";
      } else {
        EXPECT_TRUE(it->second == bytes) << name << " changed: " << bytes.size() << " -> " << it->second.size()
                                         << " bytes";
      }
    }
    for (const auto& f : after) EXPECT_EQ(before.count(f.first), 1u) << f.first << " was made";
    EXPECT_NE(console_.str().find(what), std::string::npos) << console_.str();
  }

  std::unique_ptr<Kesp> k_;
  std::ostringstream console_;
  std::istringstream keyboard_;
};

}  // namespace kesp::test
