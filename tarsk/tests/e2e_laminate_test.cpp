// Runs the program on free strips of two-layer laminates of the rotation-free shells, pulled at
// one end and damped. A lay-up whose stiff layer lies on top couples stretching with bending,
// so the strip curls; a symmetric lay-up stays flat. The elastic section law (A, B, D of the
// rotated layers) and the integration layer by layer (the strain turned into each layer's
// axes) must give the same motion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::e2e_laminate_test {
namespace {

#ifdef TARSK_EXE

constexpr int kColumns = 5;  // nodes along the strip, 1 apart; two rows, 1 apart

// A strip of FAMILY elements; one orthotropic material (E1 = 3000, E2 = 1000) in both layers,
// the lower one at 90 + TURN degrees and the upper one at TURN (UPPER overrides the upper
// angle). With YIELD the material has a yield stress far above the run's stresses, which puts
// the section on the integration through the layers.
std::string strip(const std::string& family, bool yield, double turn, double upper) {
  std::ostringstream s;
  s << "TITLE: A two-layer strip pulled at one end\nCONTROL NDIME=3 NDOFN=3\n"
       "TIME ENDTM=20.0 DTSCAL=0.5\nOUTPUT TOUTD=10.0 TOUTP=20.0\nEND_CONTROL\n"
       "GEOMETRY_DEFINITION\n  GENERAL\n  SET NSET = STRIP\n";
  for (int i = 0; i < kColumns; ++i) s << "    " << i + 1 << ' ' << i << ".0 0.0 0.0\n    " << 101 + i << ' ' << i << ".0 1.0 0.0\n";
  s << "  END_SET\nEND_GEOMETRY\nMATERIAL\n  DEFINITION: MATNO = 1, MATYPE = 5" << (yield ? ", MISES, IHLINE" : "")
    << "\n    DENS=1 E1=3000 E2=1000 E3=1000 NU12=0 NU13=0 NU23=0 G12=500 G13=500 G23=500\n"
    << (yield ? "    UNIAX = 1000.0, HARDS = 100.0\n" : "")
    << "END_MATERIAL\nSECTION\n  DEFINITION: SECNO = 1, SECTYP = SHELL3\n    NLAYR = 2\n"
    << "    NUMAT = 1 THICKL = 0.05 ANGLE = " << 90.0 + turn << "\n    NUMAT = 1 THICKL = 0.05 ANGLE = " << upper
    << "\nEND_SECTION\nSET_DEFINITION\n  ELM_TYPE: " << family << ", ELSNAM = STRIP\n  NREQS 0\n";
  int k = 0;
  for (int i = 1; i < kColumns; ++i) {
    if (family == "BSQ") {
      s << "    " << ++k << " 1 " << i << ' ' << i + 1 << ' ' << i + 101 << ' ' << i + 100 << '\n';
    } else {
      s << "    " << ++k << " 1 " << i << ' ' << i + 1 << ' ' << i + 101 << '\n';
      s << "    " << ++k << " 1 " << i << ' ' << i + 101 << ' ' << i + 100 << '\n';
    }
  }
  s << "  END_ELEMENTS\nEND_SET\nKINEMATIC_CONDITIONS\n  BOUNDARY_CONDITIONS\n    1 1 1 1\n    101 1 0 0\n"
       "  END_BOUNDARY_CONDITIONS\nEND_KINEMATIC_CONDITIONS\nHISTORY_OUTPUT\n  DISPLACEMENTS\n   ";
  for (int i = 1; i <= kColumns; ++i) s << ' ' << i;
  s << "\n  END_DISPLACEMENTS\nEND_HISTORY_OUTPUT\nDAMPING DTYPE=1\n  DAMP_SET: all\n    AMPLI=1 FREQ=10\n   ";
  for (int i = 1; i <= kColumns; ++i) s << ' ' << i << ' ' << 100 + i;
  s << "\n  END_DAMP_SET\nEND_DAMPING\nLOAD_DATA\n  LOAD_SET 'pull'\n    End force\n"
       "  CURVE_DATA, LTYPE = 1, CONST = 1.0\n  POINT_LOADS\n    "
    << kColumns << " 0.01 0.0 0.0\n    " << 100 + kColumns
    << " 0.01 0.0 0.0\n  END_POINT_LOADS\n  END_SET\nEND_LOAD_DATA\nEND_STRATEGY\nEND_DATA\n";
  return s.str();
}

// The displacements (3 per node along the lower row) of the last history row.
std::vector<double> last_row(const std::string& data) {
  test::TempDir d;
  d.write("strip.dat", data);
  EXPECT_EQ(test::run_tarsk(d, "strip.dat"), 0) << d.read("console.txt");
  std::vector<double> last;
  veldran::RecordReader r(d.dir / "strip_s1.p11");
  r.next_record();  // head
  while (r.next_record()) {
    last.assign(r.record_size() / 8, 0.0);
    r.get_reals(last);
  }
  EXPECT_EQ(last.size(), 1u + 3u * kColumns);
  if (!last.empty()) last.erase(last.begin());  // the time
  return last;
}

TEST(E2eLaminate, UnsymmetricLayUpCurlsAlikeOnTheSectionLawAndThroughTheLayers) {
  // The lower layer at 120 degrees, the upper one at 30: stiffer along x on top.
  for (const char* family : {"LBST", "NBST", "BSQ"}) {
    SCOPED_TRACE(family);
    const std::vector<double> law = last_row(strip(family, false, 30.0, 30.0));
    const std::vector<double> layers = last_row(strip(family, true, 30.0, 30.0));
    ASSERT_EQ(law.size(), 3u * kColumns);
    ASSERT_EQ(layers.size(), law.size());
    const double sag = law[3 * 2 + 2] - 0.5 * (law[2] + law[3 * (kColumns - 1) + 2]);
    EXPECT_LT(sag, -1e-3) << "the middle of the strip sinks below its ends";
    double scale = 0.0;
    for (double v : law) scale = std::max(scale, std::fabs(v));
    for (std::size_t i = 0; i < law.size(); ++i) EXPECT_NEAR(layers[i], law[i], 0.01 * scale) << "value " << i;

    // Both layers across the strip: no coupling, the strip stays flat.
    const std::vector<double> flat = last_row(strip(family, true, 0.0, 90.0));
    ASSERT_EQ(flat.size(), 3u * kColumns);
    for (int i = 0; i < kColumns; ++i) EXPECT_NEAR(flat[static_cast<std::size_t>(3 * i + 2)], 0.0, 1e-9) << "node " << i + 1;
  }
}

#endif

}  // namespace
}  // namespace tarsk::e2e_laminate_test
