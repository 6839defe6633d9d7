// Passing over a step's Gauss-point records.
#include <string>

#include "driver/morvtojux.hpp"
#include "gauss/gauss_points.hpp"
#include "veldran/fixed_text.hpp"

namespace morvtojux {

// Moves ".f16" past one step without keeping a value: the group of each set tells how many records
// to pass, each record's size is checked, and the drawbead data come last.
void GAUSSN(Morvtojux& m) {
  veldran::RecordReader& r = m.f16;
  for (const SET_PLACE& place : m.sets.places) {
    if (place.group == 10) continue;  // rigid bodies have no Gauss-point records
    const POST_SET& s = m.sets.set_at(place);
    // Groups 1, 2 and 12 count one record per element, group 16 one per model node; 100 elements
    // of group 3 with 4 points make 400.
    const long long records = place.group == 16 ? m.model.NPOIN
                              : static_cast<long long>(s.NELEM) * (place.group == 1 || place.group == 2 || place.group == 12 ? 1 : s.NGAUS);
    const std::size_t bytes = 8 * static_cast<std::size_t>(s.NCOMP);
    const bool wear = place.group == 16 && m.config.SPHER.on("WEAR");
    // Wear adds one record of NPOIN values after the set's own.
    for (long long k = 0; k < records + (wear ? 1 : 0); ++k) {
      const std::size_t expected = k < records ? bytes : 8 * static_cast<std::size_t>(m.model.NPOIN);
      if (!next_step_record(m, r, expected)) return;
      if (r.record_size() != expected)
        stop_at(m, r, "set " + std::string(veldran::trim_right(s.SNAME)) + ": " + std::to_string(bytes) +
                          " bytes of results expected, the record holds " + std::to_string(r.record_size()));
    }
  }
  skip_drawbead_step(m);
}

}  // namespace morvtojux
