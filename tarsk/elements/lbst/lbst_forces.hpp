#pragma once
// Internal forces of LBST sets: the through-thickness integration of an element and the set
// pass itself.
#include <iosfwd>
#include <vector>

#include "elements/lbst/lbst_db.hpp"
#include "elements/shell_kernels/shell_integration.hpp"

namespace tarsk {

struct Tarsk;
struct C_INPUT;
struct MAT_DBA;

// N and M of element E integrated through the thickness; eq: equivalent stress of the first
// and the last layer point. A changed state goes to the element's table (allocated in the
// set's pool when first needed), or raises PENDING while the state is not to be stored. A
// point that fails raises ISTOP (1) and writes its record to the log.
void lbst_integrate(C_INPUT& c, ELE14_SET& set, ELE14_ELM& e, LbstSectionWork& w, const LbstPoint& pt,
                    double* n, double* m, double* eq, bool& pending, int& istop);

// "RESVPL" for one set: every element's internal forces added to the nodal array.
void RESV14(Tarsk& t, ELE14_SET& set, double time, int& istop);

}  // namespace tarsk
