#pragma once
// Small 2D problem files built from their parts and read by the program in-process, leaving the
// context with the model's stores for the element routines.
#include <string>

#include "kesp_fixture.hpp"

namespace kesp::test {

// One simple material of a 2D problem file: isotropic steel (E 210000, nu 0.3, thickness 1,
// density 7.8e-9), model code in codes (third), every record of the group.
inline std::string plane_steel(int number, const std::string& codes = "2 2 0 1 1 1") {
  return "'STEEL " + std::to_string(number) + "'\n" + std::to_string(number) + "\n" + codes +
         "\n210000.0 0.3 1.0 7.8e-9 0.0 0.0 250.0 4.0 0.0 0.0 1000.0 1.0 5.0 4.0 0.0 0.0 "
         "1000.0 1.0 50.0 1.0 0 0 0 0 0 0 0 0 0\n0 0 0 0 0 0\n0 0 0\n"
         "0.3 210000.0 0.3 0.3 210000.0 0.3 0.3 0 0 1 1 1 1 0 0\n0 0 0 0 0 0 0 0 0 0\n0\n0\n0\n";
}

// The parts of a 2D problem file; the defaults give one plane-strain unit square of 4 nodes.
struct PlaneModel {
  std::string type = "MEC2D";
  // NPOIN NELEM NMATC MAXLAY NMATS NFASE NINCM IRFLAG ISOLVER KRENU ISMOO ICOUP
  std::string sizes = "4 1 1 1 1 1 1 0 5 0 0 0";
  std::string gmres;  // NKRYLO NITER GMTOL IPRINT, when ISOLVER is 3
  std::string elements = "1 1 0 1.0 4 1 4 2 1  1 2 3 4\n";
  std::string composites = "1 CL 1\n1 1.0\n";
  std::string coordinates = "1 0 0\n2 1 0\n3 1 1\n4 0 1\n";
  std::string materials = plane_steel(1);
  std::string load_cases = "0\n";  // the number of load cases and their records
  std::string text() const {
    return type + "\n1 0 1 1 0\n'CASO NUEVO'\n'PLACA'\n" + sizes + "\n" + (gmres.empty() ? "" : gmres + "\n") +
           elements + composites + coordinates + materials + "END_MATERIALS\nCURV,    0\n" + load_cases;
  }
};

class PlaneRun : public KespRun {
 protected:
  // The model read (no load case), the listing reopened for appending, the context at the first
  // iteration of the first increment of load case 1.
  Kesp& plane_loaded(const PlaneModel& model = PlaneModel()) {
    EXPECT_EQ(run_model(model.text()), "");
    Kesp& k = *k_;
    k.units.open(2, dir_ / "t.mec.sal", veldran::FileForm::text, veldran::OpenMode::append);
    ENTEROS& e = k.ent;
    e.ICARG = e.IINCS = e.IITER = e.INDRIG = e.KRESL = 1;
    return k;
  }
};

}  // namespace kesp::test
