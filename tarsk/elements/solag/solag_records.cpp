// DUMP18 and REST18: the restart block of a SOLAG set.
#include <algorithm>
#include <span>
#include <string>

#include "elements/solag/solag_io.hpp"
#include "elements/solid_sets/solid_records.hpp"
#include "elements/solid_sets/solid_set_input.hpp"
#include "input/fatal_stops.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

// Writes the restart block of a SOLAG set and reads it back. DUMP18 puts the set head, the option
// fields, the point coordinates and the element data in that order. solag_restart_set takes the
// fields in the same order, then the points, and hands the elements to REST18, so a change to one
// side needs the same change on the other.
void solag_varin_stride(ELE18_SET& set, int stride) { solid_varin_stride(set, stride); }

void DUMP18(C_INPUT& c, const ELE18_SET& set, veldran::RecordWriter& out) {
  const std::size_t ng = static_cast<std::size_t>(set.NGAUS);
  try {
    dump_set_head(out, "SOLAG ", set);
    put_fields(out.begin(), set.NELEM, set.NREQS, set.HUNIT, set.SKIPG, set.SHELL, set.LOCAL, set.ISPARE, set.ANGLE,
               set.BTSCAL, set.SMALL, set.NGAUS)
        .end();
    out.begin().put_reals(std::span<const double>(set.POSGP.data(), 3 * ng)).end();
    solid_dump_elements(set, out, false);
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

void REST18(Tarsk& t, ELE18_SET& set, veldran::RecordReader& r) {
  solid_rest_elements(t.c_input, t.mat, static_cast<int>(t.npo.LABEL.size()), set, r, "REST18", false);
}

void solag_restart_set(Tarsk& t, ELE18_SET& set, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  get_fields(c, r, "INPD18", "bad set header", set.NELEM, set.NREQS, set.HUNIT, set.SKIPG, set.SHELL, set.LOCAL,
             set.ISPARE, set.ANGLE, set.BTSCAL, set.SMALL, set.NGAUS);
  // With CHECK off, GAUS18 does not renumber the restored elements again.
  set.CHECK = false;
  // NGAUS is tested before it sizes the point record and the span over POSGP; the negated BTSCAL
  // test also rejects a NaN.
  if (set.NELEM < 0 || set.NREQS < 0 || (set.NGAUS != 4 && set.NGAUS != 8) || set.LOCAL < 0 || set.LOCAL > 3 ||
      !(set.BTSCAL > 0.0))
    bad_restart_record(c, r, "INPD18", "set header out of range");
  // Three doubles a point: 96 bytes for four points, 192 for eight.
  next_restart_record(c, r, "INPD18", 8 * 3 * static_cast<std::size_t>(set.NGAUS), "bad point record");
  r.get_reals(std::span<double>(set.POSGP.data(), 3 * static_cast<std::size_t>(set.NGAUS)));
  REST18(t, set, r);
}

}  // namespace tarsk
