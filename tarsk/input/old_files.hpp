#pragma once
// Clean-up of the files of an earlier run, stage or dump, and the lists of the last restart
// file of a run and of a stage.
#include <string_view>

#include "input/c_input.hpp"

namespace tarsk {

// task 0: converted results of the stage; 1: start of a new run; 2: start of a further
// stage; 3: an older dump (name = its suffix) with the copies saved beside it. The data file
// and its include files are never deleted, whatever they are called.
void DEL_OLD_FILES(C_INPUT& c, int task, std::string_view name = {});

// task 1: after a dump, the stage's and the run's lists name RESTART_NAME; task 2: after a
// restart, BASE_NAME + ".rsf" names RSF_NAME; other tasks: nothing.
void MANAGE_LAST_FILE_NAMES(C_INPUT& c, int task);

}  // namespace tarsk
