#pragma once
// Concentrated masses of the model and the lumped (diagonal) mass of a strategy.
#include <array>
#include <string>
#include <vector>

#include "run/farray.hpp"

namespace veldran {
class RecordWriter;
class RecordReader;
}  // namespace veldran

namespace tarsk {

struct Tarsk;

// One concentrated mass while its block is read.
struct CMS_RECORD {
  int label = 0;
  std::array<double, 6> values{};
};

struct CMS_DB {
  int NCMS = 0;
  std::vector<int> labels;     // (NCMS) node labels
  FArray<double> masses;       // (NDOFN, NCMS)
  std::vector<CMS_RECORD> reading;  // reading list of a block
  double TOTMAS = 0.0;         // mass of the elements, summed by the families' "LUMASS" task
};

void INI_CMS(CMS_DB& db);
void ADD_CMS(CMS_DB& db, const CMS_RECORD& rec);
void STORE_CMS(CMS_DB& db, int ndofn);

// Reads the CONCENTRATED_MASS block of a strategy when it comes next.
void RDCONM(Tarsk& t, const std::string& strategy_code);
// Nodal masses (concentrated, elements, contact, rigid bodies), scaled by MSCALE, and the
// equation masses assembled from them.
void LUMASS(Tarsk& t);
// Keeps the masses whose node still exists after a renumbering.
void UPDLON_CM(Tarsk& t);
void DUMP_CM(Tarsk& t, veldran::RecordWriter& w);
void REST_CM(Tarsk& t, veldran::RecordReader& r);

}  // namespace tarsk
