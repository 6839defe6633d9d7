// Rotation-free shell triangles rest on a fixed plane by the face the contact pair names: the
// bottom face lies half a thickness against the element normal, the top face along it, so the
// mid-surface stays half a thickness off the plane. Swapped faces would let the sheet sink
// by a whole thickness.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input_fixture.hpp"
#include "veldran/record_file.hpp"

namespace tarsk::e2e_sheet_face_test {
namespace {

#ifdef TARSK_EXE

// A 1 x 1 sheet of two LBST triangles (normal +z), thickness 0.1, mid-surface at z = Z; the
// plane of four held nodes at z = 1; gravity along GZ.
std::string sheet_on_plane(const char* z, const char* face, const char* gz, const char* plane_order) {
  return std::string("TITLE: A rotation-free sheet resting on a plane by one face\n"
                     "CONTROL NDIME=3 NDOFN=3\n"
                     "TIME ENDTM=0.3 DTUSER=0.001\n"
                     "OUTPUT TOUTD=0.05 TOUTP=0.3\n"
                     "END_CONTROL\n"
                     "GEOMETRY_DEFINITION\n"
                     "  GENERAL\n"
                     "  SET NSET = PLATE\n") +
         "    1 0.0 0.0 " + z + "\n    2 1.0 0.0 " + z + "\n    3 1.0 1.0 " + z + "\n    4 0.0 1.0 " + z +
         "\n"
         "  END_SET\n"
         "  SET NSET = GROUND\n"
         "    11 -1.0 -1.0 1.0\n    12 2.0 -1.0 1.0\n    13 2.0 2.0 1.0\n    14 -1.0 2.0 1.0\n"
         "  END_SET\n"
         "END_GEOMETRY\n"
         "MATERIAL\n"
         "  DEFINITION: MATNO = 1, MATYPE = 1\n"
         "    YOUNG = 1000.0, POISS = 0.0, DENS = 1.0\n"
         "END_MATERIAL\n"
         "SECTION\n"
         "  DEFINITION: SECNO = 1, SECTYP = SHELL2\n"
         "    NUMAT = 1, NLAYR = 3, THICK = 0.1\n"
         "END_SECTION\n"
         "SET_DEFINITION\n"
         "  ELM_TYPE: LBST, ELSNAM = SHEET\n"
         "  NREQS 0\n"
         "    1 1 1 2 3\n    2 1 1 3 4\n"
         "  END_ELEMENTS\n"
         "END_SET\n"
         "KINEMATIC_CONDITIONS\n"
         "  BOUNDARY_CONDITIONS\n"
         "    11 1 1 1\n    12 1 1 1\n    13 1 1 1\n    14 1 1 1\n"
         "  END_BOUNDARY_CONDITIONS\n"
         "END_KINEMATIC_CONDITIONS\n"
         "HISTORY_OUTPUT\n"
         "  DISPLACEMENTS\n    1 3\n  END_DISPLACEMENTS\n"
         "END_HISTORY_OUTPUT\n"
         "LOAD_DATA\n"
         "  LOAD_SET 'grav'\n    Own weight\n"
         "  CURVE_DATA, LTYPE = 1, CONST = 1.0\n"
         "  GRAVITY IGRAV=1 GCON=9.81 GVECTZ=" + gz + "\n"
         "  END_SET\n"
         "END_LOAD_DATA\n"
         "CONTACT_DATA\n"
         "  NCONT=4\n"
         "  PAIR_INFO\n"
         "  IPAIR=P SLAVE=SHEET " + face + " MASTER=FLOOR INDCON=1 NPENAL=0.5 TPENAL=0.5 STATIC=0.2\n"
         "  END_PAIR_INFO\n"
         "  ISURF=SHEET\n  NCNOD=0 NSEGM=1\n  END_SURFACE\n"
         "  ISURF=FLOOR\n  DENSIT=0\n  ELEMENTS\n  " + plane_order + "\n  END_ELEMENTS\n  END_SURFACE\n"
         "END_CONTACT_DATA\n"
         "END_STRATEGY\n"
         "END_DATA\n";
}

TEST(E2eSheetFace, RotationFreeSheetRestsByTheNamedFace) {
  struct Case {
    const char* what;
    const char* z;
    const char* face;
    const char* gz;
    const char* plane_order;  // the plane's normal faces the sheet
  };
  const Case cases[] = {
      {"bottom face on a floor", "1.05", "BOTTOM", "-1.0", "11 12 13 14"},
      {"top face under a ceiling", "0.95", "TOP", "1.0", "11 14 13 12"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    test::TempDir d;
    d.write("face.dat", sheet_on_plane(k.z, k.face, k.gz, k.plane_order));
    ASSERT_EQ(test::run_tarsk(d, "NEW INP=face.dat OUT=face"), 0) << d.read("console.txt");
    veldran::RecordReader p11(d.dir / "face_s1.p11");
    ASSERT_TRUE(p11.next_record());
    double t = 0.0, uz = 0.0;
    while (p11.next_record()) {
      t = p11.get_real();
      p11.get_real();
      p11.get_real();
      uz = p11.get_real();
    }
    EXPECT_NEAR(t, 0.3, 1e-9);
    EXPECT_LT(std::fabs(uz), 1e-3);  // a penetration, far below the 0.1 of a swapped face
  }
}

#endif

}  // namespace
}  // namespace tarsk::e2e_sheet_face_test
