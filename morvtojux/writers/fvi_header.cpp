// Model header file of tool F: one line with the model name and the run title.
#include "writers/fvi_header.hpp"

#include <fstream>
#include <istream>
#include <ostream>

#include "driver/morvtojux.hpp"
#include "driver/prompts.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/fixed_text.hpp"

namespace morvtojux {

void FGVMESH(Morvtojux& m, const std::string& base) {
  *m.console << "     enter the name of the model (a6) \n";
  const std::string name = veldran::pad_text(read_answer_line(m, "the model name"), 6);
  const std::string file = base + ".fvi";
  std::ofstream out(output_name(m, file), std::ios::binary | std::ios::trunc);
  if (!out.is_open()) stop_run(m, "ERROR: cannot open file '" + file + "' for writing");
  veldran::write_edit(out, "I5, A1, A6, E12.5, 12X, A20, I2, I5", 1, "C", name, 0.0, m.model.TITLE, 1, 1);
  out.close();
  if (!out) stop_run(m, "ERROR: cannot write file '" + file + "'");
}

}  // namespace morvtojux
