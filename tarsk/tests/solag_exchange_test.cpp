// SOLAG sets written to the export files and read back: the unformatted records into a new set
// (with the node renumberings) or over an existing one, the data-file-language forms, and the
// imports that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "solag_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::solag_exchange_test {
namespace {

using Nodes = std::vector<std::array<double, 3>>;

// Two unit cubes side by side along x; nodes 1..4 at x = 0, 5..8 at x = 1, 9..12 at x = 2.
Nodes two_cubes() {
  Nodes x;
  for (int k = 0; k <= 2; ++k)
    for (const auto& yz : {std::array<double, 2>{0, 0}, {1, 0}, {1, 1}, {0, 1}}) x.push_back({double(k), yz[0], yz[1]});
  return x;
}

const char* const kTwo = "1 6 1 5 6 2 4 8 7 3 5 10 15\n2 6 5 9 10 6 8 12 11 7\nEND_ELEMENTS\n";

// Extra materials and sections: 1000 of the plastic material, 7 of two damage layers.
const char* const kExtra =
    "MATERIAL\nDEFINITION MATNO 5 MATYPE 7\nYOUNG 1000 POISS 0 DENS 1\nSIGAS 30 ENE 10\nEND_MATERIAL\n"
    "SECTION\nDEFINITION SECNO 1000 SECTYP SOLID\nNUMAT 3\n"
    "DEFINITION SECNO 7 SECTYP SOLID\nNLAYR 2\nNUMAT 5\nNUMAT 5 ANGLE 90\nEND_SECTION\n";

struct Model : test::SolagModel {
  explicit Model(const std::string& set) : SolagModel(two_cubes(), std::string(kExtra) + set) {
    MAT_INP(t.c_input, t.mat, 3);
    EXPECT_EQ(read("PART"), "");
    int istop = 0;
    EXPECT_EQ(task("GAUSSC", {.istop = &istop}), "");
  }
  // Pulls the block 5 % along x so that the plastic points yield.
  void pull() {
    t.npo.RESNOD.allocate(3, t.ctrl.NPOIN);
    for (int n = 1; n <= t.ctrl.NPOIN; ++n) t.npo.COORCU(1, n) = 1.05 * t.npo.COORIN(1, n);
    int istop = 0;
    double dt = 0.01;
    EXPECT_EQ(task("RESVPL", {.dt = &dt, .istop = &istop}), "");
  }
  std::string exported(int intern) {
    std::ostringstream s;
    {
      veldran::RecordWriter w(s, "export");
      EXPO18(t.c_input, set(), t.mat, t.npo.LABEL.data(), false, intern, nullptr, &w);
    }
    return s.str();
  }
  std::string text(int intern) {
    std::ostringstream s;
    EXPO18(t.c_input, set(), t.mat, t.npo.LABEL.data(), true, intern, &s, nullptr);
    return s.str();
  }
  // Imports the records of FILE as set NAME; returns the stop message.
  std::string import(const std::string& file, const Solag18Import& ctx, const std::string& name) {
    std::istringstream is(file);
    veldran::RecordReader r(is, "export");
    return test::stop_message([&] {
      EXPECT_TRUE(r.next_record());
      EXPECT_EQ(r.get_int(), 18);
      int nelem = 0;
      solag_import_set(t, ctx, r, name, nelem, nsets);
    });
  }
  // VARIN(k, p) of element e (0-based), 0 when the element has none.
  double var(const ELE18_SET& s, std::size_t e, int p, int k) const {
    if (!s.elems[e].VARON) return 0.0;
    return s.VARIN[(e * static_cast<std::size_t>(s.NGAUS) + static_cast<std::size_t>(p - 1)) * static_cast<std::size_t>(s.NVARP) +
                   static_cast<std::size_t>(k - 1)];
  }
};

Solag18Import context(bool intern) {
  Solag18Import ctx;
  ctx.intern = intern;
  // The exported sections and their numbers here: 6 -> 6, 1000 -> 1000.
  ctx.sections = {{6, 6}, {1000, 1000}};
  return ctx;
}

TEST(SolagExchange, RoundTrips) {
  Model a(std::string("NGAUS 8\n") + kTwo);
  a.pull();
  ASSERT_TRUE(a.set().elems[0].VARON);
  // Without internal variables: X1, X2 and one X3 per element.
  {
    std::istringstream is(a.exported(0));
    veldran::RecordReader r(is, "export");
    std::vector<std::size_t> sizes;
    while (r.next_record()) sizes.push_back(r.record_size());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{34, 4 * 2 + 8 * 3 + 4, 64, 64}));
  }
  struct Case {
    const char* what;
    Solag18Import::Renumber renumber;
    int offset;
    int first_label;  // labels of the importing model: first_label, first_label + 1, ...
    std::vector<int> list;
  };
  std::vector<int> reversed;
  for (int l = 12; l >= 1; --l) reversed.push_back(l);
  const std::vector<Case> cases = {
      {"as read", Solag18Import::none, 0, 1, {}},
      {"ADD 1000", Solag18Import::add, 1000, 1001, {}},
      // FROM 501: the label standing k-th in the list becomes 500 + k.
      {"FROM 501", Solag18Import::from, 500, 501, reversed},
  };
  const std::string file = a.exported(1);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Model b("NGAUS 4\n1 1 1 5 6 2 4 8 7 3\nEND_ELEMENTS\n");
    for (int n = 1; n <= b.t.ctrl.NPOIN; ++n) b.t.npo.LABEL(n) = k.first_label + n - 1;
    Solag18Import ctx = context(true);
    ctx.renumber = k.renumber;
    ctx.offset = k.offset;
    ctx.nodes = k.list;
    ASSERT_EQ(b.import(file, ctx, "COPY"), "");
    ASSERT_EQ(b.t.ele18.sets.size(), 2u);
    const ELE18_SET& s = b.t.ele18.sets[1];
    EXPECT_EQ(s.NELEM, 2);
    EXPECT_EQ(s.NGAUS, 8);
    EXPECT_EQ(s.NREQS, 0);
    EXPECT_FALSE(s.SHELL);
    EXPECT_EQ(s.BTSCAL, 1.0);
    for (std::size_t e = 0; e < 2; ++e) {
      EXPECT_EQ(s.elems[e].NUMEL, a.set().elems[e].NUMEL);
      EXPECT_EQ(s.elems[e].ISEC, a.set().elems[e].ISEC);
      EXPECT_EQ(s.elems[e].EANGL, a.set().elems[e].EANGL);
      for (std::size_t j = 0; j < 8; ++j) {
        const int n = a.set().elems[e].LNODS[j];
        EXPECT_EQ(s.elems[e].LNODS[j], k.renumber == Solag18Import::from ? 13 - n : n);
      }
      for (int p = 1; p <= 8; ++p)
        for (int v = 1; v <= 7; ++v) EXPECT_EQ(b.var(s, e, p, v), a.var(a.set(), e, p, v));
    }
  }
}

TEST(SolagExchange, ImportDetails) {
  Model a(std::string("NGAUS 8\n") + kTwo);
  a.pull();
  // Hand-made records: element 1 with three values per point (rows 4 to 7 become 0), element
  // 2 with none.
  auto file = [](int label2, int nv1, int secno) {
    std::ostringstream s;
    {
      veldran::RecordWriter w(s, "export");
      w.begin().put_int(18).put_text("PART", 30).end();
      w.begin().put_int(2).put_int(8).put_reals(std::array<double, 3>{}).put_logical(false).end();
      const int n1[8] = {1, 5, 6, 2, 4, 8, 7, 3}, n2[8] = {5, 9, 10, 6, 8, 12, 11, 7};
      for (int e = 0; e < 2; ++e) {
        w.begin().put_int(e == 0 ? 1 : label2).put_int(secno).put_ints(std::span<const int>(e == 0 ? n1 : n2, 8));
        w.put_reals(std::array<double, 3>{}).end();
        const int count = e == 0 ? nv1 : 0;
        w.begin().put_int(count).end();
        if (count > 0) {
          std::vector<double> v;
          for (int p = 1; p <= 8; ++p)
            for (int k = 1; k <= count; ++k) v.push_back(10 * p + k);
          w.begin().put_reals(v).end();
        }
      }
    }
    return s.str();
  };
  // A new set: NV1 3 below the section's 7.
  {
    Model b("NGAUS 8\n1 1 1 5 6 2 4 8 7 3\nEND_ELEMENTS\n");
    ASSERT_EQ(b.import(file(2, 3, 6), context(true), "NEW"), "");
    const ELE18_SET& s = b.t.ele18.sets[1];
    for (int p = 1; p <= 8; ++p)
      for (int k = 1; k <= 7; ++k) EXPECT_EQ(b.var(s, 0, p, k), k <= 3 ? 10 * p + k : 0.0);
    EXPECT_FALSE(s.elems[1].VARON);
  }
  // Over the pulled set: element 2's label differs (one log line), its values are released;
  // element 1 takes the file's.
  {
    ASSERT_TRUE(a.set().elems[1].VARON);
    Solag18Import ctx = context(true);
    ctx.overwrite = true;
    ASSERT_EQ(a.import(file(9, 3, 6), ctx, "PART"), "");
    EXPECT_NE(a.log.str().find(" import set element label changed from      2 to      9\n"), std::string::npos) << a.log.str();
    EXPECT_EQ(a.set().elems[1].NUMEL, 2);
    EXPECT_FALSE(a.set().elems[1].VARON);
    EXPECT_EQ(a.var(a.set(), 0, 2, 3), 23.0);
    EXPECT_EQ(a.var(a.set(), 0, 2, 7), 0.0);
  }
  // Refused imports.
  struct Refused {
    const char* what;
    std::string file;
    bool overwrite;
    const char* stop;
  };
  std::string other_counts = file(2, 3, 6);
  const std::vector<Refused> cases = {
      {"section unknown", file(2, 3, 5), false, "IMPO18: exported section 5 has no SOLID section in this model"},
      {"too many values", file(2, 8, 6), false, "error in NVARE: number of internal variables"},
      {"no such set", file(2, 3, 6), true, "INPD18: imported set GHOST does not exist and cannot be overwritten"},
  };
  for (const Refused& k : cases) {
    SCOPED_TRACE(k.what);
    Model b("NGAUS 8\n1 1 1 5 6 2 4 8 7 3\nEND_ELEMENTS\n");
    Solag18Import ctx = context(true);
    ctx.overwrite = k.overwrite;
    EXPECT_EQ(b.import(k.file, ctx, "GHOST"), k.stop);
  }
  {
    // A label that names no node of the importing model.
    Model b("NGAUS 8\n1 1 1 5 6 2 4 8 7 3\nEND_ELEMENTS\n");
    Solag18Import ctx = context(true);
    ctx.renumber = Solag18Import::add;
    ctx.offset = 1000;
    EXPECT_EQ(b.import(file(2, 3, 6), ctx, "NEW"), "IMPO18: imported node label 1001 names no node");
  }
  {
    // Overwriting a set of another point count.
    Model b("NGAUS 4\n1 1 1 5 6 2 4 8 7 3\n2 1 5 9 10 6 8 12 11 7\nEND_ELEMENTS\n");
    Solag18Import ctx = context(true);
    ctx.overwrite = true;
    EXPECT_EQ(b.import(file(2, 3, 6), ctx, "PART"),
              "INPD18: imported set PART has other element or point counts than the set it overwrites");
  }
}

TEST(SolagExchange, DataFileLanguage) {
  // Labels and sections in fields that hold any int32; lines past the 88 columns the command
  // reader keeps go on after " /".
  Model a("NGAUS 4 ALPHA 30\n12345678 1000 1 5 6 2 4 8 7 3 0 0 45\n2 7 5 9 10 6 8 12 11 7\nEND_ELEMENTS\n");
  EXPECT_EQ(a.text(0),
            "  ELS_NAME:PART  ELM_TYPE: SOLAG  NELEM:           2\n"
            "          NREQS = 0  NNODE = 8  NGAUS = 4 ALPHA =                   30 BETA = /\n"
            "                    0 GAMMA =                    0\n"
            "    12345678        1000              1           5           6           2 /\n"
            "           4           8           7           3                    0 /\n"
            "                    0                   45\n"
            "           2           7              5           9          10           6 /\n"
            "           8          12          11           7                    0 /\n"
            "                    0                    0\n");
  // Internal variables: element 2 (fourteen per point, on four lines), element 1 none.
  const int nvar = a.t.mat.section_at(a.set().elems[1].ISEC).IPROP(2);
  ASSERT_EQ(nvar, 14);
  solag_varin_stride(a.set(), nvar);
  a.set().elems[1].VARON = true;
  for (int p = 1; p <= 4; ++p)
    for (int k = 1; k <= nvar; ++k)
      a.set().VARIN[(4 + static_cast<std::size_t>(p - 1)) * 14 + static_cast<std::size_t>(k - 1)] = p + k / 100.0;
  const std::string t = a.text(1);
  EXPECT_EQ(t.substr(0, 30), "INTERNAL_VARIABLES\n         2\n");
  EXPECT_NE(t.find("\n    1                 1.01                 1.02                 1.03 /\n"
                   "                 1.04                 1.05                 1.06                 1.07 /\n"
                   "                 1.08                 1.09                  1.1                 1.11 /\n"
                   "                 1.12                 1.13   1.1400000000000001\n"
                   "    2                 2.01"),
            std::string::npos)
      << t;
  EXPECT_EQ(t.substr(t.size() - 13), "END_INTERNAL\n");
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 1 + 1 + 4 * 4 + 1);
}

}  // namespace
}  // namespace tarsk::solag_exchange_test
