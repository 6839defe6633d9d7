// Banners, the run clock lines and the progress line.
#include <cmath>
#include <ostream>
#include <string>

#include "frame/file_service.hpp"
#include "frame/kesp.hpp"
#include "veldran/edit_format.hpp"

namespace kesp {

// The program's name in large letters, seven rows of 33 characters.
inline constexpr const char* kKespLargeLetters[7] = {
    "#    #   ######    #####   ##### ",
    "#   #    #        #        #    #",
    "#  #     #        #        #    #",
    "###      #####     ####    ##### ",
    "#  #     #             #   #     ",
    "#   #    #             #   #     ",
    "#    #   ######   #####    #     ",
};

// One banner line: 13 blanks and the text.
std::string banner_line(const std::string& text) { return std::string(13, ' ') + text + "\n"; }

// A box row: the text between "!" borders, left-aligned and padded to the inner width.
std::string banner_box_row(const std::string& text, std::size_t inner) {
  // Cutting or padding to inner + 1 characters, the left border included, keeps the closing "!" in
  // the same column whatever the text length. A text longer than inner loses its end instead of
  // pushing the border out.
  std::string row = "!" + text;
  row.resize(inner + 1, ' ');
  return row + "!";
}

// Centres one row of the large letters by halving the space left over. With inner 54 and 33
// letters, 21 columns remain: 10 go to the left and the box padding supplies the other 11. The row
// must be 0 to 6 and inner at least 33, because the subtraction is unsigned and would wrap.
std::string banner_letter_row(int row, std::size_t inner) {
  const std::string letters = kKespLargeLetters[row];
  const std::size_t left = (inner - letters.size()) / 2;
  return banner_box_row(std::string(left, ' ') + letters, inner);
}

std::string screen_banner() {
  // The rules are 56 dashes long because each box row is the inner width plus its two borders.
  const std::size_t inner = 54;
  std::string s(10, '\n');
  s += banner_line(std::string(56, '-'));
  for (int r = 0; r < 7; ++r) s += banner_line(banner_letter_row(r, inner));
  s += banner_line(banner_box_row("", inner));
  s += banner_line(std::string(56, '-'));
  for (const char* t : {"", "NONLINEAR ANALYSIS PROGRAM", "", "FOR SOLIDS AND STRUCTURES", "",
                        "CAPABILITIES:", "", "- STATIC AND DYNAMIC LOADING",
                        "- MATERIAL AND GEOMETRICAL NOLINEARITIES",
                        "- SIMPLE AND COMPOSED MATERIALS", "- THERMO MECHANICAL COUPLED PROBLEMS",
                        "- SIMPLE AND COMPOSED MATERIALS"}) {
    s += banner_line(banner_box_row(t, inner));
  }
  s += banner_line(std::string(56, '-'));
  s += banner_line(banner_box_row("", inner));
  s += banner_line(banner_box_row("PLEASE WAIT WHILE THE PROGRAM WORKS", inner));
  s += banner_line(std::string(56, '-') + " ");
  s += "\n\n";
  return s;
}

std::string listing_banner() {
  // The rules follow from this width: 52 plus two borders gives 54 dashes. The closing rule has 53
  // dashes and a blank, so it still fills 54 columns. A text above 52 characters would be cut by
  // the box row.
  const std::size_t inner = 52;
  std::string s = "\n\n";
  s += banner_line(std::string(54, '-'));
  for (int r = 0; r < 7; ++r) s += banner_line(banner_letter_row(r, inner));
  s += banner_line(std::string(54, '-'));
  for (const char* t : {"",
                        "Programa de ELEMENTOS FINITOS para resolver:",
                        "    * Problemas con no linealidad geometrica y",
                        "      constitutiva.",
                        "    * Problemas de fractura y localizacion de",
                        "      deformaciones inelasticas.",
                        "    * Problemas de materiales compuestos mediante",
                        "      la teoria de mezclas.",
                        "    * Problemas de anisotropia general mediante la",
                        "      teoria se mapeo de espacios.",
                        "    * Resuelve problemas de: Tension plana.",
                        "                             Deformacion plana.",
                        "                             Axil Simetria.",
                        "                             Barras de Timoshenko,",
                        "                             Barras articuladas.",
                        "    * Utiliza Elementos   :  Planos  3,4,6,8 y 9 N,",
                        "                             de Timosh. 2 y 3 N,",
                        "                             articul.   2 y 3 N."}) {
    s += banner_line(banner_box_row(t, inner) + " ");
  }
  s += banner_line(std::string(53, '-') + " ");
  s += "\n\n";
  return s;
}

// Whole hours, minutes and seconds of a clock reading.
void clock_hms(double t, int& h, int& m, int& s) {
  // Each cast drops the fraction, and what remains passes to the next unit. A reading of 3725.5
  // gives 1 hour, then 125.5 / 60 gives 2 minutes, then 5.5 gives 5 seconds. Hours are not wrapped
  // at 24, so long elapsed times stay whole.
  h = static_cast<int>(t / 3600.0);
  m = static_cast<int>((t - 3600.0 * h) / 60.0);
  s = static_cast<int>(t - 3600.0 * h - 60.0 * m);
}

// Shows the time elapsed since TIME1, which makina_ sets in mode 3, so that mode has to run before
// this line means anything. The new reading also stays in TIME2.
void write_progress_line(Kesp& k) {
  ENTEROS& e = k.ent;
  e.TIME2 = k.clock.read();
  int h = 0, m = 0, s = 0;
  clock_hms(e.TIME2 - e.TIME1, h, m, s);
  veldran::write_edit(k.units.at(0).out(),
                      "'+', ' C.P.U: ', I3, ':', I4, ':', I4, '  PASO :', I5, '  ITER :', I4, "
                      "'   RATIO:', E8.2, '  REMAX:', E8.2",
                      h, m, s, e.IINCS, e.IITER, e.RATIO, e.REMAX);
  // Once per iteration: a run whose files can no longer be written stops here.
  k.units.check_writes();
}

// Modes 3 and 4 write the opening and closing clock lines and mode 5 the progress line. Any other
// mode only sets the two unit numbers, which happens before the switch because modes 3 and 4 use
// them.
void makina_(Kesp& k, int mode) {
  ENTEROS& e = k.ent;
  e.NUNIT = 2;
  e.NUNLOG = 8;
  int h = 0, m = 0, s = 0;
  switch (mode) {
    case 3:
      k.units.at(2).out() << listing_banner();
      k.units.at(8).out() << listing_banner();
      // This reading is the origin for the elapsed times of modes 4 and 5. The line below prints
      // the reading itself, not a difference.
      e.TIME1 = k.clock.read();
      clock_hms(e.TIME1, h, m, s);
      veldran::write_edit(k.units.at(e.NUNIT).out(), "' -->>> TIEMPO ', 5X, I2, ':', I2, ':', I2, /",
                          h, m, s);
      break;
    case 4:
      // Read once, ahead of the loop, so the listing and the log show identical times. Each line
      // carries the elapsed seconds first and then the clock reading as hours, minutes and
      // seconds.
      e.TIME2 = k.clock.read();
      clock_hms(e.TIME2, h, m, s);
      for (int unit : {e.NUNIT, e.NUNLOG}) {
        veldran::write_edit(k.units.at(unit).out(),
                            "' -->>> TIEMPO ', E15.7, 20X, 'HORA:  ', I2, ':', I2, ':', I2",
                            e.TIME2 - e.TIME1, h, m, s);
      }
      break;
    case 5:
      write_progress_line(k);
      break;
    default:
      break;
  }
}

}  // namespace kesp
