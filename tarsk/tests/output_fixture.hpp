#pragma once
// A small model in a fresh run context whose result files go to a temporary folder, and a
// reader of the record files the output writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "input/file_manager.hpp"
#include "input_fixture.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::test {

// One record of a record file, read item by item.
struct Rec {
  std::string bytes;
  std::size_t pos = 0;
  int i() {
    std::int32_t v;
    std::memcpy(&v, bytes.data() + pos, 4);
    pos += 4;
    return v;
  }
  double r() {
    double v;
    std::memcpy(&v, bytes.data() + pos, 8);
    pos += 8;
    return v;
  }
  std::string a(std::size_t n) {
    std::string s = bytes.substr(pos, n);
    pos += n;
    return s;
  }
  std::size_t size() const { return bytes.size(); }
};

// Every record of a file (the framing checked by the common reader).
inline std::vector<Rec> read_records(const std::filesystem::path& path) {
  std::vector<Rec> out;
  veldran::RecordReader r(path);
  while (r.next_record()) {
    Rec rec;
    rec.bytes = r.get_text(r.record_size());
    out.push_back(rec);
  }
  return out;
}

// Labels 10, 20, ...; node n at (n, 0, 0); three translational dofs with equations
// 1..3*NPOIN in node order; unit equation masses.
struct OutputModel {
  TempDir tmp;
  Tarsk t;
  std::ostringstream listing, log, console;

  explicit OutputModel(int npoin = 2, int ndime = 3, int ndofn = 3, bool dynamic = true) {
    C_INPUT& c = t.c_input;
    c.listing = &listing;
    c.log = &log;
    c.console = &console;
    c.FILE_PREFIX = tmp.prefix();
    c.BASE_NAME = "run_s1";
    CTRL_DB& d = t.ctrl;
    d.NDIME = ndime;
    d.NDOFN = ndofn;
    d.NPOIN = npoin;
    d.IFUNC = 1;
    d.PSEUDO_STATIC = !dynamic;
    d.TITLE = "small model";
    d.DTIME = 0.001;
    OUTP_DB& o = t.outp;
    o.IWRIT = 0;
    o.HSTINT = 0.01;
    o.POSTIN = {1.0, 0.05};
    NPO_DB& p = t.npo;
    p.LABEL.allocate(npoin);
    p.COORIN.allocate(ndime, npoin);
    p.COORCU.allocate(ndime, npoin);
    p.COORPR.allocate(ndime, npoin);
    p.VELNOD.allocate(ndofn, npoin);
    p.RESNOD.allocate(ndofn, npoin);
    p.DOFCOD.allocate(ndofn, npoin);
    p.ROTFLG.allocate(npoin);
    p.NODSYS.allocate(1, 1);
    int eq = 0;
    for (int n = 1; n <= npoin; ++n) {
      p.LABEL(n) = 10 * n;
      p.COORIN(1, n) = n;
      p.COORCU(1, n) = n;
      for (int k = 1; k <= ndofn; ++k) p.DOFCOD(k, n) = k <= ndime ? ++eq : 0;
    }
    d.NEQ = eq;
    p.EQVEL.allocate(eq);
    p.EQACC.allocate(eq);
    p.EQMAS.allocate(eq);
    p.EQRES.allocate(eq);
    p.EQMAS.fill(1.0);
  }

  std::filesystem::path file(const std::string& ext) const { return tmp.dir / ("run_s1" + ext); }
  bool exists(const std::string& ext) const { return std::filesystem::exists(file(ext)); }

  // Moves every node by its velocity (node n: n * (1, 2, 3) per unit time) to time T.
  void move_to(double time) {
    CTRL_DB& d = t.ctrl;
    NPO_DB& p = t.npo;
    d.TTIME = time;
    for (int n = 1; n <= d.NPOIN; ++n) {
      for (int k = 1; k <= d.NDIME; ++k) {
        const double v = n * k;
        p.COORCU(k, n) = p.COORIN(k, n) + v * time;
        p.VELNOD(k, n) = v;
        const int q = p.DOFCOD(k, n);
        if (q > 0) {
          p.EQVEL(q) = v;
          p.EQACC(q) = -v;
        }
      }
    }
  }

  void close_all() { t.c_input.units.close_all(); }
};

}  // namespace tarsk::test
