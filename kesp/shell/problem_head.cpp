// Reader of the problem-file head and its checks.
#include "shell/problem_head.hpp"

#include <ostream>
#include <string>
#include <utility>

#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"
#include "frame/problem_file.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"
#include "veldran/list_directed.hpp"

namespace kesp {

// The head checks stop through the short error stop, after the MENSA line.
[[noreturn]] void stop_head_check(Kesp& k, std::string_view mensa, double a, double b) {
  k.ent.CPARA = message_text("  >>>> DETENIDO EN LA RUTINA CHKCON ");
  write_mensa(k, mensa);
  runend_(k, a, b);
}

// Records are consumed strictly in order, and what a record holds depends on the class and, for
// the GMRES record, on ISOLVER, so no read may move ahead of the value that selects it. Checks
// come in stages: the class at once, the 0/1 switches after record 2, the counts after the last
// head record. The tests that counts are positive and consistent come last, after DATOS3 is filled
// and echoed.
void inpu1_(Kesp& k) {
  auto out = [&k]() -> std::ostream& { return k.units.at(2).out(); };
  // Record 1: the class, columns 1 to 10.
  const std::string typep = veldran::pad_text(read_fixed(k, "the problem type (record 1)").substr(0, 10), 64);
  veldran::write_edit(out(),
                      "/, /, 5X, 'PROBLEM TYPE TO SOLVE : ', A10, /, 5X, '---------------------', /",
                      typep);
  // Only trailing blanks are dropped: a class that starts in column 2 or is written in small
  // letters counts as unknown. type is a view into typep, so typep must stay alive and unchanged
  // as long as type is used.
  const std::string_view type = veldran::trim_right(typep);
  if (type != "MEC2D" && type != "ACOP2D" && type != "VIGAS2D" && type != "MEC3D" && type != "ACOP3D" &&
      type != "VIGAS3D" && type != "SUBPROG") {
    // Nothing after the class can be read without it: the head's records differ by class.
    k.ent.CPARA = message_text("  >>>> CLASE DE PROBLEMA DESCONOCIDA (REGISTRO 1): '" + std::string(type) + "'");
    write_mensa(k, "*** CLASES: MEC2D ACOP2D VIGAS2D MEC3D ACOP3D VIGAS3D SUBPROG");
    // runend_ does not come back; stop_head_check, declared noreturn, relies on the same. Below
    // this point the class is one of the seven, so exactly one of beams and solids is true.
    runend_(k, 0.0, 0.0);
  }
  const bool beams = type == "VIGAS2D" || type == "VIGAS3D" || type == "SUBPROG";
  const bool solids = type == "MEC2D" || type == "ACOP2D" || type == "MEC3D" || type == "ACOP3D";

  int kindp = 0, large = 0, isime = 0, nconst = 0, nlag = 0, nfase = 0, icoup = 0;
  // Beam classes give three values on record 2 and solids five. NCONST, NLAG and ICOUP are fixed
  // at 1 for beams; VIGAS2D later overwrites ICOUP from its size record, while VIGAS3D and SUBPROG
  // keep the 1.
  if (beams) {
    nfase = 0;
    nconst = nlag = icoup = 1;
    read_free(k, "KINDP LARGE ISIME (record 2)", kindp, large, isime);
  } else if (solids) {
    read_free(k, "KINDP LARGE NCONST NLAG ISIME (record 2)", kindp, large, nconst, nlag, isime);
  }
  // The switches of record 2 that take one of two values (the beam driver checks LARGE itself).
  for (const auto& [name, value] : {std::pair<const char*, int>{"LARGE", beams ? 0 : large}, {"ISIME", isime}}) {
    // LARGE is tested before ISIME and the first bad one stops; for beams a 0 stands in for LARGE,
    // so that test cannot fail. An ISIME of 2 reports 'ISIME 2 FUERA DE 0..1' and passes 2 and 1
    // to the stop. This must run before the titles are read, while the record counter still points
    // at record 2.
    if (value != 0 && value != 1) {
      stop_head_check(k, "*** REGISTRO " + std::to_string(k.dts.records) + ": " + std::string(name) + " " + std::to_string(value) + " FUERA DE 0..1",
                      value, 1);
    }
  }
  std::string title1, title2;
  read_free(k, "the first title (record 3)", title1);
  read_free(k, "the problem title (record 4)", title2);
  title1 = veldran::pad_text(title1, 64);
  title2 = veldran::pad_text(title2, 64);
  veldran::write_edit(out(),
                      "/, /, 20X, 'TITULO DEL PROBLEMA', /, 20X, 19('-'), /, A80, /", title2);
  // run_problem chooses the driver from DATOS2[1], so the class has to be stored here before it
  // returns. The first title is kept but not echoed.
  k.datos.DATOS2[1] = typep;
  k.datos.DATOS2[2] = title1;
  k.datos.DATOS2[3] = title2;
  k.ent.TYPEP = typep;
  k.ent.coupled_3d = veldran::trim_right(typep) == "ACOP3D";

  int npoin = 0, nelem = 0, nmatc = 0, maxlay = 0, nmats = 0, nincm = 0, irflag = 0;
  int isolver = 0, krenu = 0, ismoo = 0, nori = 0;
  // One label serves both the reads and the count checks, so a bad count is reported against the
  // record it came from.
  const char* sizes = "the size record (record 5)";
  // The order of the numbers differs by class: the fourth is NMATS for beams but MAXLAY for
  // solids, and VIGAS2D gives MAXLAY last. A size that a class does not read keeps its starting
  // value, so NORI is 0 outside the 3D solids and NFASE is 0 for beams.
  if (type == "VIGAS2D") {
    read_free(k, sizes, npoin, nelem, nmatc, nmats, nincm, irflag, isolver, krenu, ismoo, icoup, maxlay);
  } else if (type == "VIGAS3D" || type == "SUBPROG") {
    read_free(k, sizes, npoin, nelem, nmatc, nmats, nincm, irflag, isolver, krenu, ismoo);
  } else if (type == "MEC2D" || type == "ACOP2D") {
    read_free(k, sizes, npoin, nelem, nmatc, maxlay, nmats, nfase, nincm, irflag, isolver, krenu,
              ismoo, icoup);
  } else if (type == "MEC3D" || type == "ACOP3D") {
    read_free(k, sizes, npoin, nelem, nmatc, maxlay, nmats, nfase, nincm, irflag, isolver, krenu,
              ismoo, icoup, nori);
  }

  if (icoup == 2) {
    veldran::write_edit(out(), "/, /, 6X, '-----------------', /, 6X, 'PROBLEMA ACOPLADO', /, 6X, "
                             "'-----------------', /, /");
  }
  int nkrylo = 0, niter = 0, iprint = 0;
  double gmtol = 0.0;
  // This record exists only when ISOLVER is 3; otherwise the four values go into the hand-over
  // block as zeros. It has to be read before the file position is kept as head_end, because it
  // belongs to the head and not to the model.
  if (isolver == 3) {
    read_free(k, "NKRYLO NITER GMTOL IPRINT (the GMRES record)", nkrylo, niter, gmtol, iprint);
    veldran::write_edit(
        out(),
        "/, /, 6X, 'GMRES SOLVER PARAMETERS', /, 6X, 23('-'), /, /,"
        " 6X, 'KRYLOVS SUBSPACE........................', '.....:', 6X, I5, '(NKRYLO)', /,"
        " 6X, 'MAXIMUM NUMBER OF ITERATIONS............', '.....:', 6X, I5, '(NITER)', /,"
        " 6X, 'TOLERANCE...............................', '.....:', 6X, F10.5, '(GMTOL)', /, /, /",
        nkrylo, niter, gmtol);
  }

  // The model starts here; a restart record holds this byte and what follows it up to its save.
  k.model_as_read.head_end = k.units.at(1).position();

  // Damaged counts end here, before anything is sized by them.
  check_record_count(k, "NPOIN", npoin, sizes);
  check_record_count(k, "NELEM", nelem, sizes);
  check_record_count(k, "NMATC", nmatc, sizes);
  check_record_count(k, "NMATS", nmats, sizes);
  check_record_count(k, "MAXLAY", maxlay, sizes);

  auto& d3 = k.datos.DATOS3;
  // Clearing first gives the slots not set below a defined 0. Slot 25 is among them: run_problem
  // sets it after this routine returns, and a value put there earlier would be wiped.
  d3.fill(0);
  d3[1] = kindp;
  d3[2] = large;
  d3[3] = isime;
  d3[4] = nconst;
  d3[5] = nlag;
  d3[6] = npoin;
  d3[7] = nelem;
  d3[8] = nmatc;
  d3[9] = nmats;
  d3[10] = nincm;
  d3[11] = irflag;
  d3[12] = isolver;
  d3[13] = krenu;
  d3[14] = ismoo;
  d3[15] = maxlay;
  d3[16] = 0;
  d3[17] = 0;
  d3[18] = 3;
  d3[19] = icoup;
  d3[20] = nelem;
  d3[21] = nkrylo;
  d3[22] = niter;
  // The tolerance is a double, so it has its own field and slot 23 of the block stays 0.
  k.datos.DATOS3_GMTOL = gmtol;
  d3[24] = iprint;
  d3[26] = nfase;
  d3[27] = nori;

  // KINDP has no range check: 1 prints path independent and every other value prints path
  // dependent. For beams LARGE has not been checked here either, and any value but 0 prints finite
  // strain.
  veldran::write_list(out(), kindp == 1 ? "1.- PATH INDEPENDENT SOLUTION" : "1.- PATH DEPENDENT SOLUTION");
  veldran::write_list(out(), large == 0 ? "2.- INFINTESIMAL STRAIN" : "2.- FINITE STRAIN");
  veldran::write_list(out(), isime == 0 ? "3.- SYMETRIC SOLVER" : "3.- SKEW-SYMETRIC SOLVER");
  // The table is written before the size checks, so after a stop the listing still shows the
  // counts that caused it.
  veldran::write_edit(
      out(),
      "/, /, 6X, 'NUMBER OF NODAL POINTS...................', '.....:', 2X, I6, '(NPOIN)', /,"
      " 6X, 'NUMBER OF ELEMENTS.......................', '.....:', 2X, I6, '(NELEM)', /,"
      " 6X, 'NUMBER OF COMPOSITES MATERIALS...........', '.....:', 2X, I5, '(NMATC)', /,"
      " 6X, 'NUMBER OF MATERIALS......................', '.....:', 2X, I5, '(NMATS)', /,"
      " 6X, 'NUMBER OF CONSTRUCTION STEPS.............', '.....:', 2X, I5, '(NFASE)', /,"
      " 6X, 'NUMBER OF LOAD INCREMENTS................', '.....:', 2X, I5, '(NINCM)', /, /",
      npoin, nelem, nmatc, nmats, nfase, nincm);

  // Size checks, the first failure stops.
  if (npoin <= 0) stop_head_check(k, "*** DIAGNOSTICO DE CHKCON, NUMERO DE PUNTOS MENOR O IGUAL 0", 0, 0);
  if (nincm <= 0) stop_head_check(k, "*** DIAGNOSTICO DE CHKCON, NUMERO DE INCREMENTOS DE CARGA < 1", 0, 0);
  if (nelem <= 0) stop_head_check(k, "*** DIAGNOSTICO DE CHKCON, MINIMO NUMERO DE ELEMENTOS SUPERADO", nelem, 1);
  if (nmatc <= 0) stop_head_check(k, "*** DIAGNOSTICO DE CHKCON, MINIMO NUMERO DE MAT.COMP.NO SUPERADO", nmatc, 1);
  if (nmats <= 0) stop_head_check(k, "*** DIAGNOSTICO DE CHKCON, MINIMO NUMERO DE MATERIALES < 1", nmats, 1);
  // Both counts are known to be positive here. Equality passes: with NELEM 10, an NMATC of 10 goes
  // on and 11 stops.
  if (nmatc > nelem) stop_head_check(k, "*** DIAGNOSTICO DE CHKCON, NUMERO DE MAT. COMP.< 0 O > NELEM", 0, 0);
  // Beams never read NFASE and hold 0, which would fail this test, hence the limit to solids. With
  // NELEM 100 the accepted range is 1 to 100.
  if (solids && (nfase <= 0 || nfase > nelem)) {
    // The message is longer than a message line and shows cut to its first 64 characters.
    stop_head_check(k,
                    "NUMBER OF CONSTRUCTION STEP < *** DIAGNOSTICODE CHKCON, NUMERO DE FASES < 1 O > NELEM",
                    0, 0);
  }
}

}  // namespace kesp
