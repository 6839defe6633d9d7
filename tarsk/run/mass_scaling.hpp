#pragma once
// Selective mass scaling: the nodes along the short edges of chosen element sets are grouped
// into fibres (chains of nodes through the thickness). The time steps blend each node's own
// acceleration, weighted by the fibre's factor c, with the common acceleration of its fibre,
// so that thin sets run with a larger stable step without adding mass to their rigid motion.
#include <string>
#include <string_view>
#include <vector>

#include "run/farray.hpp"

namespace veldran {
class RecordWriter;
class RecordReader;
}  // namespace veldran

namespace tarsk {

struct Tarsk;

struct SMS_DB {
  bool SMS_ACTIVE = false;               // fibres exist
  int NSMS_SETS = 0;                     // element sets of the last block
  std::vector<std::string> SMS_SET_NAME; // (NSMS_SETS) set names, in block order
  std::vector<double> SMS_FACTOR;        // (NSMS_SETS) factor c of the set
  std::vector<double> SMS_THLAY;         // (NSMS_SETS) longest edge that joins a fibre
  int NFIB = 0;                          // number of fibres
  int NMAXF = 0;                         // nodes of the longest fibre, at least 2
  FArray<int> FIBNOD;                    // (NMAXF, NFIB) internal node numbers, 0 past the end
  FArray<double> FIBDAT;                 // (2, NFIB) fibre mass and factor c
  FArray<double> FIBACC;                 // (NDIME, NFIB) work of the correction
};

// A fibre while the fibres are built.
struct FIBRE_REC {
  std::vector<int> nodes;  // internal node numbers in fibre order
  double factor = 0.0;
};

// Reads the selective mass scaling block of a strategy when it comes next and builds the
// fibres; without the block the data of the previous strategy stay in force.
void READ_SMS_INF(Tarsk& t);
// Fibre masses from the nodal masses MASS (NDOFN, NPOIN), the dof codes and the equation
// masses; called after the equation masses were assembled.
void FIBRE_MASS(Tarsk& t, const FArray<double>& MASS);
// The correction of the accelerations ACC of the equations from their residuals RES.
void sms_correct_accelerations(SMS_DB& sms, const FArray<int>& dofcod, int ndime, const double* res, double* acc);
// Factor and thickness layer of the scaled set NAME (first match, trailing blanks ignored),
// for the critical time step of the families; false when scaling is inactive or the set is
// not scaled.
bool sms_set_of(const SMS_DB& sms, std::string_view name, double& factor, double& thlay);
// Converts the fibres' node numbers after a change of the node numbering; nodes that no
// longer exist leave their fibre, and a fibre left with fewer than two nodes is dropped.
void UPDLON_SMS(Tarsk& t);
void DUMP_SMS_DATA(Tarsk& t, veldran::RecordWriter& w);
void REST_SMS_DATA(Tarsk& t, veldran::RecordReader& r);

}  // namespace tarsk
