// The increment card of the beam family: cards serving several increments and load cases,
// the load factor of a dynamic case, seismic loads, arc-length pairs, the echo and the loads
// of the increment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "beam3d/beam_increment.hpp"
#include "beam3d/beam_mass.hpp"
#include "beam3d/beam_setup.hpp"
#include "beam3d/beam_store.hpp"
#include "beam3d/compb3d.hpp"
#include "beam_fixture.hpp"

namespace kesp::test::beam_increment_test {

const double kRhoA = 3.0;

// KLECT FACTO DTIME TOLER MITER NOUTP(1..4) NALGO KARCL ARCLN NODIS LGRAD IPOST
std::string card(int klect, double facto, const std::string& rest = "0.1 0.01 10 0 0 0 0 2 0 0 0 0 0") {
  return std::to_string(klect) + " " + std::to_string(facto) + " " + rest + "\n";
}

class BeamIncrement : public BeamStores {
 protected:
  // Two elements of length 2 along X, section 1 of mass per length kRhoA; load case 1.
  Kesp& chain() {
    Kesp& k = beam(3, 3, 2);
    k.mat.COORD(2, 1) = 2.0;
    k.mat.COORD(3, 1) = 4.0;
    element(k, 1, {1, 2}, 1, 2);
    element(k, 2, {2, 3}, 1, 2);
    six_dofs(k);
    allocauno_(k);
    k.compb3d->MDENSY.allocate({1, 6, 6}, 0.0);
    for (int i = 1; i <= 3; ++i) k.compb3d->MDENSY(1, i, i) = kRhoA;
    k.ent.IFMAS = 1;
    k.ent.ICARG = k.ent.IINCS = 1;
    allocate_fixities(k);
    return k;
  }
  static void allocate_fixities(Kesp& k) {
    k.mat.FIXEM.allocate({k.ent.NTOTV}, 0.0);
  }
  // Runs increment IINCS on the records given (read once, at the first call).
  bool increment(Kesp& k, int iincs) {
    k.ent.IINCS = iincs;
    return increm_b3d_(k);
  }
};

TEST_F(BeamIncrement, CardsServeTheirIncrementsAndReachIntoTheNextLoadCase) {
  Kesp& k = chain();
  records("c.dts", card(2, 0.5) + card(1, 0.25));
  std::vector<double> facto;
  for (int i = 1; i <= 3; ++i) {
    ASSERT_FALSE(increment(k, i));
    facto.push_back(k.ent.FACTO);
  }
  EXPECT_EQ(facto, (std::vector<double>{0.5, 0.5, 0.25}));
  EXPECT_EQ(k.ent.TFACT, 1.25);
  EXPECT_NEAR(k.ent.TTIME, 0.3, 1e-15);
  // The file ends where the next card is due.
  EXPECT_TRUE(increment(k, 4));

  // KLECT 0: read once, used for every later increment, in the next load case too.
  Kesp& k2 = chain();
  records("c.dts", card(0, 2.0));
  ASSERT_FALSE(increment(k2, 1));
  ASSERT_FALSE(increment(k2, 2));
  k2.ent.ICARG = 2;
  ASSERT_FALSE(increment(k2, 1));
  EXPECT_EQ(k2.ent.TFACT, 6.0);
  EXPECT_EQ(k2.dts.records, 1);
}

TEST_F(BeamIncrement, LoadsOfTheIncrementAndPrescribedValues) {
  Kesp& k = chain();
  base5o_b3d_(k, 1);
  k.mat.RLOAD(3, 1) = 10.0;
  base5i_b3d_(k, 1);
  k.mat.FIXEM(4) = 0.2;
  records("c.dts", card(0, 0.5));
  ASSERT_FALSE(increment(k, 1));
  base5o_b3d_(k, 1);
  EXPECT_EQ(k.mat.ELOAD(3, 1), 5.0);
  EXPECT_EQ(k.mat.TLOAD(3), 5.0);
  EXPECT_EQ(k.mat.FIXED(4), 0.1);
  ASSERT_FALSE(increment(k, 2));
  base5o_b3d_(k, 1);
  EXPECT_EQ(k.mat.TLOAD(3), 10.0);
}

TEST_F(BeamIncrement, DynamicLoadFactorAndSeismicLoads) {
  Kesp& k = chain();
  ENTEROS& e = k.ent;
  e.IDINA = 1;
  e.ISISM = 1;
  e.INSA = 3;
  const double acl[5] = {0.5, 1.5, 1.0, 4.0, 9.0};
  for (int i = 1; i <= 5; ++i) {
    k.mat.ACL(i, 1) = acl[i - 1];
    k.mat.ACL(i, 2) = -acl[i - 1];
    k.mat.FACTD(i) = 0.1 * i;
  }
  base5o_b3d_(k, 2);
  k.mat.RLOAD(9, 1) = 7.0;  // the element's own load is replaced
  base5i_b3d_(k, 2);
  // The card's FACTO gives way to the history; a card is read at the first increment only.
  records("c.dts", card(0, 99.0, "0.1 0.01 10 0 0 0 0 2 4 0 0 0 0"));
  const double want[5] = {0.5, 1.0, -0.5, 3.0, 0.0};
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    ASSERT_FALSE(increment(k, i));
    EXPECT_NEAR(e.FACTO, 0.1 * i, 1e-15);
    EXPECT_EQ(e.KARCL, 0);
    // Mass row sum of a translational dof of an end node: rho A L / 2.
    base5o_b3d_(k, 2);
    EXPECT_NEAR(k.mat.RLOAD(1, 1), want[i - 1] * kRhoA, 1e-12);
    EXPECT_NEAR(k.mat.RLOAD(8, 1), -want[i - 1] * kRhoA, 1e-12);
    EXPECT_EQ(k.mat.RLOAD(3, 1), 0.0);
    EXPECT_EQ(k.mat.RLOAD(9, 1), 0.0);
  }
  EXPECT_EQ(k.dts.records, 1);
}

TEST_F(BeamIncrement, EchoAndArcLengthPairs) {
  Kesp& k = chain();
  write("t.arc", "1 2\n3 2\n");
  k.units.open(6, dir_ / "t.arc", veldran::FileForm::text, veldran::OpenMode::must_exist);
  records("c.dts", card(0, 0.5, "0.1 0.01 10 0 0 0 0 2 5 0.3 2 1 1"));
  ASSERT_FALSE(increment(k, 1));
  EXPECT_EQ(k.mat.NPM(2, 1), 3.0);
  k.units.close(2);
  const std::vector<std::string> l = lines_from("t.mec.sal", "=====");
  const std::vector<std::string> want = {
      std::string(80, '='),
      "0  NUMERO DE CARGA    1  TIEMPO REAL  CALCULO   0.10  NUMERO DE INCREMENTO    1",
      "0  FACTOR DE CARGA       =   0.50000  ",
      "  TOLERANCIA            =   0.01000    MAX. Nr. ITERACIONES  =   10",
      "",
      "  COD. SALIDA INICIAL   =    0    COD. DE SALIDA FINAL  =    0",
      "",
      "  ALGORITMO DE SOLUCION =    2    TIPO DE ARC-LENGTH    =    5",
      "",
      "  LONGITUD DE ARCO      =  0.300000E+00    NODO y GRAD. DE LIB   =   2,    1",
      "",
      "  POST-PROC EN FEMVIEW  =    1    LARGE =    0    ISIME =    0   IDINA =    0",
      "0  PARES DE PUNTOS ARC-LENGTH",
      "     1     2",
      "     3     2",
      "0  CALCULO DE LA LONGITUD CARACTERISTICA COMO DSQRT(TVOLU)"};
  ASSERT_GE(l.size(), want.size());
  EXPECT_EQ(std::vector<std::string>(l.begin(), l.begin() + static_cast<long>(want.size())), want);
}

TEST_F(BeamIncrement, Stops) {
  struct Case {
    std::string name, card, arc;
    int large;
    std::string stop;
  };
  for (const Case& c : {Case{"Newton-Raphson needed", card(0, 1.0, "0.1 0.01 10 0 0 0 0 1 0 0 0 0 0"), "", 1,
                             ">>>> ERROR EN GRANDES DEF. UTILIZAR NEWTON-RAPHSON"},
                        Case{"a pair node beyond the mesh", card(0, 1.0, "0.1 0.01 10 0 0 0 0 2 5 0.3 2 1 0"),
                             "1 2\n3 4\n", 0, ">>>> DATOS DE LONGITUD DE ARCO NO VALIDOS"},
                        Case{"a card cut short", "0 1.0 0.1\n", "", 0, "increment card"}}) {
    SCOPED_TRACE(c.name);
    Kesp& k = chain();
    k.ent.LARGE = c.large;
    write("t.arc", c.arc);
    k.units.open(6, dir_ / "t.arc", veldran::FileForm::text, veldran::OpenMode::must_exist);
    records("c.dts", c.card);
    const std::string stop = stop_of([&] { increment(k, 1); });
    EXPECT_NE(stop.find(c.stop), std::string::npos) << stop;
  }
}

}  // namespace kesp::test::beam_increment_test
