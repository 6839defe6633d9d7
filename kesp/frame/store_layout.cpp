// Allocation of the stores' arrays, stopping the run when the memory cannot be had.
#include "frame/store_layout.hpp"

#include <string>

#include "frame/error_stops.hpp"
#include "frame/kesp.hpp"

namespace kesp {

// The size is a double so that a request too large for an integer can still be reported.
void stop_allocation(Kesp& k, const char* name, double words) {
  stop_v3d(k, ">>>> ERROR: MEMORIA INSUFICIENTE", std::string("*** NO SE PUEDE RESERVAR ") + name,
           words, 0.0);
}

void allocate_records_or_stop(Kesp& k, RecordTable& table, const char* name, std::int64_t records,
                              int words) {
  try {
    table.allocate(records, words);
  } catch (const std::bad_alloc&) {
    // The product is formed in double because records * words could overflow as an integer in just
    // the case being reported.
    stop_allocation(k, name, static_cast<double>(records) * words);
  } catch (const std::length_error&) {
    stop_allocation(k, name, static_cast<double>(records) * words);
  }
}

void allocate_point_records_or_stop(Kesp& k, PointRecords& table, const char* name, std::int64_t records,
                                    int words, int kinds, const double* start) {
  try {
    table.allocate(records, words, kinds, start);
  } catch (const std::bad_alloc&) {
    stop_allocation(k, name, static_cast<double>(records) * words);
  } catch (const std::length_error&) {
    stop_allocation(k, name, static_cast<double>(records) * words);
  }
  // Covers later allocations by the table, outside the try above. The callback holds a reference
  // to k and the bare name pointer, so both must outlive the table.
  table.on_out_of_memory([&k, name](double need) { stop_allocation(k, name, need); });
}

// A MAXLAY of 0 or 1 gives 1, and 5 gives 5.
int composite_layer_extent(const ENTEROS& e) { return e.MAXLAY > 1 ? e.MAXLAY : 1; }

}  // namespace kesp
