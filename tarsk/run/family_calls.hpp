#pragma once
// The calls the explicit driver and the equation numbering make into the element families,
// contact, loads, results output and the restart sections of other modules. The strategy
// loop binds them to its dispatchers once; a null call is skipped.
#include <string>
#include <string_view>

namespace veldran {
class RecordWriter;
class RecordReader;
}  // namespace veldran

namespace tarsk {

struct Tarsk;
template <class T>
class FArray;

struct FamilyCalls {
  // ELEMNT with the slots used here: S1 the time increment or the running minimum time
  // increment (in and out), S2 the current time, S3 the stop flag ISTOP.
  void (*elemnt)(Tarsk&, std::string_view task, double& s1, double& s2, int& s3) = nullptr;
  // ELMDAT for an element set of the restart file: task, element count, set name, type code.
  void (*elmdat)(Tarsk&, std::string_view task, int nelem, const std::string& name, int type) = nullptr;
  // ELEMNT "SLNODS": the connectivity (NNODE, NELEM) of the element set NAME into CONN, left
  // unallocated when its family gives none; false when no element set has that name.
  bool (*slnods)(Tarsk&, const std::string& name, FArray<int>& conn) = nullptr;
  // CONTAC with a contact task.
  void (*contac)(Tarsk&, std::string_view task) = nullptr;
  // LOADFL at time TIME (follower and fluid loads).
  void (*loadfl)(Tarsk&, double time, int& istop) = nullptr;
  // OUTDYN (INIT, FORCE, IPOINT).
  void (*outdyn)(Tarsk&, bool init, bool force, int ipoint) = nullptr;
  // Writes or reads the restart section SECTION (numbered as in the dump layout) of a module
  // that the restart driver does not hold itself.
  void (*dump_section)(Tarsk&, int section, veldran::RecordWriter&) = nullptr;
  void (*rest_section)(Tarsk&, int section, veldran::RecordReader&) = nullptr;
};

// ELEMNT with a task that takes no slots.
inline void send_element_task(Tarsk& t, const FamilyCalls& calls, std::string_view task) {
  if (calls.elemnt == nullptr) return;
  double s1 = 0.0, s2 = 0.0;
  int s3 = 0;
  calls.elemnt(t, task, s1, s2, s3);
}

}  // namespace tarsk
