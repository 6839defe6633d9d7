// The explicit solver: start-up, the title and the control block of the first strategy.
// The strategy loop that would go on from there is not part of this program yet, so the run
// stops after the control data with a message and exit status 1.
#include <memory>
#include <string>
#include <vector>

#include "driver/run_clock.hpp"
#include "driver/screen_report.hpp"
#include "driver/startup.hpp"
#include "driver/tarsk.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/file_manager.hpp"
#include "input/include_files.hpp"
#include "input/number_text.hpp"
#include "model/control_data.hpp"
#include "veldran/fatal_stop.hpp"

namespace {

// Stage names of strategy 1 and the title of a new problem.
void new_problem(tarsk::Tarsk& t) {
  tarsk::C_INPUT& c = t.c_input;
  tarsk::DEFNAM(c.BASE_NAME, 1);
  const std::string base = tarsk::rtrim_copy(c.BASE_NAME);
  const int root = tarsk::LFILE(base);
  c.ROOT_NAME = base.substr(0, static_cast<std::size_t>(root));
  c.STAGE_SUFFIX = base.substr(static_cast<std::size_t>(root));
  tarsk::RDTITLE(c, t.ctrl.STRATEGY_TYPE, t.ctrl.ISTRA, t.ctrl.TITLE);
}

void finish(tarsk::Tarsk& t, const std::vector<std::string>& lines) {
  tarsk::C_INPUT& c = t.c_input;
  for (const auto& l : lines) {
    *c.console << l << '\n';
    tarsk::put_line(c, c.log, l);
  }
  c.console->flush();
  tarsk::TIMING(t.clock, 19, 2);
  tarsk::write_timing_table(c, t.clock);
  tarsk::delete_work_copy(c);
  tarsk::close_unit(c, tarsk::C_INPUT::LISTING_UNIT);
  tarsk::close_unit(c, tarsk::C_INPUT::LOG_UNIT);
}

int run(tarsk::Tarsk& t, const std::vector<std::string>& argv) {
  tarsk::BEGINP(t, argv);
  if (tarsk::rtrim_copy(t.start.STRATEGY_CODE) != "NEW") {
    finish(t, {"", " *** RESUMING FROM A RESTART FILE IS NOT AVAILABLE IN THIS VERSION ***", ""});
    return 1;
  }
  tarsk::TIMING(t.clock, 19, 1);
  new_problem(t);
  tarsk::TIMING(t.clock, 1, 1);
  tarsk::TIMING(t.clock, 3, 1);
  tarsk::CONTOL(t, t.start.STRATEGY_CODE);
  tarsk::TIMING(t.clock, 3, 2);
  tarsk::TIMING(t.clock, 1, 2);
  finish(t, {"", " *** CONTROL DATA READ. THE ANALYSIS OF A STRATEGY IS NOT AVAILABLE IN THIS VERSION ***",
             ""});
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  auto t = std::make_unique<tarsk::Tarsk>();
  const std::vector<std::string> args(argv, argv + argc);
  try {
    return run(*t, args);
  } catch (const veldran::FatalStop& e) {
    return e.exit_status;
  }
}
