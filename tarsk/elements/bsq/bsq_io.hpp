#pragma once
// BSQ sets: input, neighbours, start values and the tasks of the run driver.
#include <string>
#include <string_view>

#include "elements/bsq/bsq_db.hpp"
#include "elements/shell_sets/shell_sides.hpp"
#include "run/family_frame.hpp"

namespace tarsk {

struct Tarsk;
struct MAT_DBA;
struct BsqSides;

// Reads one set ("INPUT "): a new set with its options, or more elements for a set of that
// name. nelem returns the set's element count; nsets counts the type-25 sets and grows by one
// for a new set. "RESTAR" reads the set header and the block that follows it from RESTART
// (unit 51 when null) and appends the set.
void INPD25(Tarsk& t, std::string_view task, int iwrit, const std::string& name, int& nelem, int& nsets,
            veldran::RecordReader* restart = nullptr);
// Reads element cards until ENDELE into the set.
void ELMD25(Tarsk& t, ELE25_SET& set, int iwrit);

// Neighbours, far nodes and branching records of every element; nothing when built.
void NGHB25(ELE25_SET& set);
// Forgets them (far nodes, neighbours, branching records): the next release builds them again.
void bsq_clear_patch(ELE25_SET& set);

// Patch coordinates X (3, 12) of element E from COORD (3, NPOIN), missing nodes zero, and
// the kinds of its sides from the node codes. With START the boundary sides get their
// reference marks (the clamping direction of a side tied to sliding edges).
void bsq_patch(Tarsk& t, ELE25_ELM& e, const double* coord, bool start, double* x, BsqSides& sd);

// "GAUSSC" for one set: reference geometry, fold shares and reference strains, once.
void GAUS25(Tarsk& t, ELE25_SET& set);

// "RESVPL" for one set: every element's internal forces added to the nodal array.
void RESV25(Tarsk& t, ELE25_SET& set, double time, int& istop);

// Plastic factor of the membrane stabilisation of element E (NLAYR layer points) at the mean
// shear strain G12: the share of it that is still elastic, from the plastic shear strain
// (internal variable 3) of the middle layer point, or the mean of the two middle ones; 1
// while the element has no table, and on a laminate.
double bsq_plastic_factor(const ELE25_SET& set, const ELE25_ELM& e, int nlayr, bool shell3, double g12);

// The factor on the bending stabilisation of element E of a yielding "SHELL2" section W with
// the curvature CURV (the strain's 2 k11, 2 k22, 2 k12) at the current thickness H: the share of
// the curvature still elastic, 1 - kp.k / k.k, kp the plastic curvature that the layer points'
// plastic strains (internal variables 1 to 3) give by a least-squares fit through the thickness;
// clamped to [0.01, 1]. 1 while the element has no table, on a laminate and on one layer.
// The force pass does not scale the bending stabilisation by it: the folds the stabilisation
// holds are not in the element's mean curvature.
double bsq_bending_factor(const ELE25_SET& set, const ELE25_ELM& e, const LbstSectionWork& w, const double* curv,
                          double h);

// "LUMASS": every element's mass to its corners by the side-point weights, the set's mass
// added to TOTAL.
void LUMA25(const ELE25_SET& set, const MAT_DBA& mdb, FArray<double>& mass, double& total);
// "INCDLT": lowers DTMIN to the set's stable increment. Returns the list position (0-based) of
// an element whose estimate is not finite or not positive (DTMIN then unchanged), -1 otherwise.
int DELT25(const ELE25_SET& set, const MAT_DBA& mdb, double mscale, const double* coord, double& dtmin);

// The set's restart block, and the reading of its elements after the set header.
void DUMP25(C_INPUT& c, const ELE25_SET& set, const MAT_DBA& mdb, veldran::RecordWriter& w);
void REST25(Tarsk& t, ELE25_SET& set, veldran::RecordReader& r);

// "WRTPOS": the set's block of the mesh file and its stress-history heads.
void MASE25(C_INPUT& c, ELE25_SET& set, const MAT_DBA& mdb, veldran::RecordWriter& f17, const HistoryOpener& open_history);
// "OUTDYN": the stress-history step and the results record of every element.
void OUTD25(C_INPUT& c, ELE25_SET& set, const MAT_DBA& mdb, bool history_due, bool results_due, int iwrit,
            double abscissa, veldran::RecordWriter& f16, veldran::RecordWriter* hist);

// The family entry of the element dispatcher.
void ELEM25(Tarsk& t, std::string_view task, const std::string& name, const FamilyTaskArgs& a);

}  // namespace tarsk
