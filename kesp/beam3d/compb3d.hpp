#pragma once
// The stores of the 3D beam family: the element data base (point, cell, section, element and
// node records), the cross-section geometry, the element triads, the finite-rotation state and
// the section post requests, with the record layout that sizes them and the calls the beam
// driver makes into the rest of the family.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "beam3d/beam_calls.hpp"
#include "frame/farray.hpp"

namespace kesp {

// A store of fixed-length records indexed by Rank record indices (from 1, first fastest);
// every record is contiguous, so a record moves to and from its work copy in one sweep.
template <int Rank>
class RecordStore {
 public:
  // Sizes the store (negative extents count as 0) and zero-fills it. Throws std::bad_alloc or
  // std::length_error when the memory cannot be had.
  void allocate(std::initializer_list<std::int64_t> extents, double value = 0.0) {
    auto it = extents.begin();
    std::size_t n = 1;
    for (int r = 0; r < Rank; ++r, ++it) {
      ext_[r] = *it < 0 ? 0 : static_cast<std::size_t>(*it);
      n *= ext_[r];
    }
    words_ = *it < 0 ? 0 : static_cast<std::size_t>(*it);
    data_.assign(n * words_, value);
  }
  bool allocated() const { return !data_.empty(); }
  std::size_t extent(int r) const { return r <= Rank ? ext_[r - 1] : words_; }
  int words() const { return static_cast<int>(words_); }
  std::size_t size() const { return data_.size(); }
  void fill(double value) { data_.assign(data_.size(), value); }

  template <class... I>
  double* record(I... i) {
    return data_.data() + offset(static_cast<std::size_t>(i)...) * words_;
  }
  template <class... I>
  const double* record(I... i) const {
    return data_.data() + offset(static_cast<std::size_t>(i)...) * words_;
  }
  // Whether every record index lies inside the store.
  template <class... I>
  bool holds(I... i) const {
    const std::int64_t idx[] = {static_cast<std::int64_t>(i)...};
    for (int r = 0; r < Rank; ++r) {
      if (idx[r] < 1 || static_cast<std::size_t>(idx[r]) > ext_[r]) return false;
    }
    return true;
  }

 private:
  std::array<std::size_t, Rank> ext_{};
  std::size_t words_ = 0;
  std::vector<double> data_;

  template <class... I>
  std::size_t offset(I... i) const {
    static_assert(sizeof...(I) == Rank, "index count must match the rank");
    const std::size_t idx[] = {i...};
    std::size_t off = 0, stride = 1;
    for (int r = 0; r < Rank; ++r) {
      off += (idx[r] - 1) * stride;
      stride *= ext_[r];
    }
    return off;
  }
};

// Record offsets of the beam element data base: each offset is the count of words before the
// next field, the _M offset the record length.
struct BeamStoreLayout {
  int IBD1[18] = {};  // Gauss-point record: IBD1_1 .. IBD1_17 at [1..17] (no IBD1_3)
  int IBD1_M = 0;
  int IBD2_1 = 0, IBD2_M = 0;  // cell record, first part
  int IBD3[6] = {};            // cell record, second part: IBD3_1 .. IBD3_5
  int IBD3_M = 0;
  int IBD4[15] = {};  // section and cell record: IBD4_1 .. IBD4_14
  int IBD4_M = 0, LONG4 = 0;
  int IBD5[10] = {};  // element record: IBD5_1 .. IBD5_9
  int IBD5_M = 0;
  int IBD6_1 = 0, IBD6_2 = 0, IBD6_M = 0;  // node record
};

// Work storage of the beam element routines, sized once by MEVAB and MNODE so that no element
// or point allocates.
struct BeamElementWork {
  std::vector<double> BMATX;  // (6, MEVAB): strain-displacement matrix of the point
  std::vector<double> DBMAT;  // (6, MEVAB): section stiffness times BMATX
  std::vector<double> XCURR;  // (3, MNODE): current node positions (large displacements)
  std::vector<double> FDYN;   // (MEVAB): inertia forces of the element (large displacements)
  std::vector<double> ELDIS;  // (6, MNODE, 2): nodal totals and rates of the element
  std::vector<double> DISINC, ROTINC;  // (3, MNODE): the iteration's nodal corrections (large)
  double STRSG[6] = {};       // section forces of the point
  double AUX1[36] = {};       // section stiffness
  double AUX2[36] = {};       // mean material matrix
  double AUX3[36] = {};       // viscous matrix
};

struct COMPB3D {
  BeamStoreLayout lay;  // record layout, set once by otabr_b3d_
  BeamCalls calls;      // the family's routines the driver calls, bound once per run
  BeamElementWork work;  // scratch of the element matrices

  // Cross-section counts of the ".sec" file and the set-up's current section and cell.
  int MASEC = 0, NACAD = 0, ISECP = 0, NSECC = 0;
  int LSECC = 0, ITRAP = 0;

  // Element data base and the work copies of one record of the first four stores.
  RecordStore<4> BASE1;  // (NELEM, 2, NMATS + 1, 2) x IBD1_M: Gauss-point records
  RecordStore<5> BASE2;  // (NELEM, 2, MATRAP + 1, NMATS + 1, 2) x IBD2_M: cell records, first part
  RecordStore<5> BASE3;  // same indexing x IBD3_M: cell records, second part
  RecordStore<3> BASE4;  // (MASEC, MATRAP + 1, NMATS + 1) x IBD4_M: section and cell records
  FArray<double, 2> BASE5;  // (IBD5_M, NELEM): element records
  FArray<double, 2> BASE6;  // (2, NPOIN): node records, dof count and last dof
  std::vector<double> VB1, VB2, VB3, VB4;

  // Element triads (element, point, component, axis, copy 1 reference / 2 current / 3 accepted)
  // and the finite-rotation state (VIGAS3D with LARGE 1 only).
  FArray<double, 5> LOCGLOB;
  FArray<double, 4> CURVAT, LOCUR, DINLAR, GIRO;
  FArray<double, 3> CSELE;

  // Cross-section geometry.
  FArray<int, 1> NTRAP, NVERT;
  FArray<double, 3> CDVER;
  FArray<int, 3> LVERT;
  FArray<int, 2> NTPMAT;
  FArray<double, 2> AREA, YCG, ZCG;
  FArray<double, 1> CGY, CGZ, GAMAY, GAMAZ;
  FArray<double, 3> SJOUW, BASEQ, MDENSY;

  // Element axes, section post requests and end releases.
  FArray<int, 1> ISVERT;
  FArray<int, 2> VARINT, VARTEN;
  FArray<int, 1> SECELE, SECGAU, SECMAT;
  // The units of the mesh and results files of each section post request (request k at
  // index k - 1), numbered apart from every other unit of the run.
  std::vector<int> SECMSH, SECRES;
  FArray<int, 1> LIBEL;
};

}  // namespace kesp
