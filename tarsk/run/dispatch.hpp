#pragma once
// The dispatchers between the driver and the element families and contact: ELEMNT sends an
// element task to every family that has sets, ELMDAT has one set read by the family of its
// type code, CONTAC sends a contact task to the algorithms in use; CONINI reads the contact
// block of a strategy. bind_run_links installs them in the modules that call through links.
#include <string>
#include <string_view>
#include <vector>

namespace tarsk {

struct Tarsk;
struct ExportTask;
template <class T>
class FArray;

// Slots of an element task. Null pointers and defaults stand for absent arguments.
struct ElemntArgs {
  std::string_view name{};  // set name of the set-addressed tasks
  double* s1 = nullptr;     // time increment, or the running minimum time increment (in and out)
  double s2 = 0.0;          // current time, or the output abscissa
  int* s3 = nullptr;        // stop flag ISTOP
  int* s4 = nullptr;        // type code of the family that found the set ("SEARCH")
  bool s8 = false;          // history record due ("OUTDYN")
  bool* found = nullptr;    // set found; for "OUTDYN" the results-due switch (in)
  FArray<int>* conn = nullptr;  // S6: connectivity of the named set ("SLNODS")
  std::vector<int>* sections = nullptr;  // S9: section list of the named set ("SECDAT")
  std::vector<int>* nodes = nullptr;     // node labels of the named set ("NODSET")
  const ExportTask* exp = nullptr;       // mode, form and file of "EXPORT"
};

// Sends TASK to the families present, in ascending type code. A first-found task stops at
// the first family that reports the set.
void ELEMNT(Tarsk& t, std::string_view task, const ElemntArgs& a = {});

// What ELEMNT does around "RESVPL" when a contact pair uses a shell face: the sums of the faces
// wanted and the nodes' counts cleared before the families' force passes, and the sums turned
// into the faces' positions after them.
void clear_shell_face_sums(Tarsk& t);
void finish_shell_face_positions(Tarsk& t);

// Type code of the family that holds an element set named NAME; 0 when none does.
int element_set_type(const Tarsk& t, std::string_view name);

// Has the set NAME of type code ITYPE read by its family (TASK "INPUT ", "RESTAR", ...).
void ELMDAT(Tarsk& t, std::string_view task, int nelem, const std::string& name, int itype);

// Sends a contact task to the contact algorithms in use.
void CONTAC(Tarsk& t, std::string_view task);

// Reads the optional contact block of a strategy.
void CONINI(Tarsk& t, const std::string& strategy_code);

// Installs the dispatchers and the output, numbering and restart links of the run context.
void bind_run_links(Tarsk& t);

}  // namespace tarsk
