// Mesh, result, stress-history and restart records of the beam sets.
#include <span>
#include <string>

#include "elements/beam/beam_io.hpp"
#include "elements/family_sets.hpp"
#include "input/fatal_stops.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace {

// The eight values of point g: N, Q2, Q3, MT, M2, M3, EPLAS, STRCH.
inline void point_values(const ELE08_ELM& e, int g, double v[8]) {
  // STRES packs six values per point and g counts from 0, so the second point reads entries 6 to
  // 11.
  for (int j = 0; j < 6; ++j) v[j] = e.STRES[static_cast<std::size_t>(6 * g + j)];
  v[6] = e.EPLAS[static_cast<std::size_t>(g)];
  v[7] = e.STRCH[static_cast<std::size_t>(g)];
}


}  // namespace

// The first record announces the set, the second its layout, and one record per element follows
// with section position and nodes. The history file is opened only when points were requested. A
// RecordError from any of these writes ends in RUNEN2.
void MASEL8(C_INPUT& c, ELE08_SET& set, veldran::RecordWriter& f17, const HistoryOpener& open_history) {
  try {
    f17.begin().put_int(8).put_int(set.NELEM).put_text(set.SNAME, 30).end();
    f17.begin().put_int(set.NNODE).put_int(8).put_int(set.NGAUS).end();
    for (const ELE08_ELM& e : set.elems) {
      f17.begin().put_int(e.ISEC);
      for (int k = 0; k < set.NNODE; ++k) f17.put_int(e.LNODS[static_cast<std::size_t>(k)]);
      f17.end();
    }
    if (set.NREQS >= 1) {
      veldran::RecordWriter& h = open_history(set.HUNIT);
      h.begin().put_int(set.NREQS).put_int(8).put_ints(set.REQPT).end();
      h.begin().put_int(8).put_text(set.SNAME, 30);
      // These names must stay in the order of point_values, since the history records carry bare
      // numbers.
      for (const char* n : {"N", "Q_2", "Q_3", "M_T", "M_2", "M_3", "EPD", "Lambd"}) h.put_text(n, 5);
      h.end();
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

void OUTDY8(C_INPUT& c, const ELE08_SET& set, bool histnow, bool resnow, int iwrit, double time,
            veldran::RecordWriter& f16, veldran::RecordWriter* hist) {
  double v[8];
  try {
    put_history_block(hist, histnow, set, time, [&](int r, veldran::RecordWriter& h) {
      // The request 1253 splits into element label 125 and point 3, which is index 2 here.
      const int k = SRCH_ELE08E(set, r / 10);
      const int g = r % 10 - 1;
      if (k < 0 || g < 0 || g >= set.NGAUS) return;  // refused at input; kept as a guard
      point_values(set.elems[static_cast<std::size_t>(k)], g, v);
      h.begin().put_reals(v).end();
    });
    if (resnow) {
      if (iwrit == 1) put_listing(c, veldran::format_edit("5X, 'stresses for beam elements', /"));
      for (const ELE08_ELM& e : set.elems) {
        if (iwrit == 1)
          put_listing(c, veldran::format_edit("/, 6X, 'element no.', I5, /, 6X, 16('-'), /, 1X, 'g.p.', 5X, 'n', 10X, "
                                          "'q2', 10X, 'q3', 10X, 'mt', 10X, 'm2', 10X, 'm3', 10X, 'epd', 7X, 'a/a0'",
                                          e.NUMEL));
        for (int g = 0; g < set.NGAUS; ++g) {
          point_values(e, g, v);
          // The result record is written for each point whatever iwrit says; iwrit only adds the
          // listing.
          f16.begin().put_reals(v).end();
          if (iwrit == 1)
            put_listing(c, veldran::format_edit("I3, 1X, 7E12.4, F8.5", g + 1, v[0], v[1], v[2], v[3], v[4], v[5], v[6],
                                            v[7]));
        }
      }
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

// INPDA8 and RESTA8 read these records back with fixed sizes and order, so a change here needs the
// same change there. Only the first ng or nt entries of the table arrays are written, because the
// reader sizes its records by those counts.
void DUMPI8(C_INPUT& c, const ELE08_SET& set, veldran::RecordWriter& out) {
  const std::size_t ng = static_cast<std::size_t>(set.NGAUS), nt = static_cast<std::size_t>(set.NNODE) * ng;
  // INPDA8 drops the sign of AXESCO once the systems of a new set are built, and its restart check
  // refuses a negative code.
  const std::size_t nsys = static_cast<std::size_t>(beam_systems(set.AXESCO));
  try {
    dump_set_head(out, "BEAM  ", set);
    put_fields(out.begin(), set.NNODE, set.NGAUS, set.AXESCO, set.NREQS, set.HUNIT).end();
    out.begin()
        .put_reals(std::span<const double>(set.POSGP.data(), ng))
        .put_reals(std::span<const double>(set.SHAPE.data(), nt))
        .put_reals(std::span<const double>(set.DERIV.data(), nt))
        .put_reals(std::span<const double>(set.WEIGP.data(), ng))
        .end();
    for (const ELE08_ELM& e : set.elems) {
      out.begin();
      for (int k = 0; k < set.NNODE; ++k) out.put_int(e.LNODS[static_cast<std::size_t>(k)]);
      out.put_int(e.ISEC).put_int(e.NUMEL).end();
      // Nine reals per system and fifteen per point make up the total that RESTA8 checks before it
      // reads.
      out.begin()
          .put_reals(std::span<const double>(e.LOCSY.data(), 9 * nsys))
          .put_reals(std::span<const double>(e.JACOB.data(), ng))
          .put_reals(std::span<const double>(e.STRAN.data(), 6 * ng))
          .put_reals(std::span<const double>(e.STRES.data(), 6 * ng))
          .put_reals(std::span<const double>(e.EPLAS.data(), ng))
          .put_reals(std::span<const double>(e.STRCH.data(), ng))
          .end();
    }
    // Without requests no record is written, and RESTA8 tests the same count before expecting one.
    if (set.NREQS > 0) out.begin().put_ints(set.REQPT).end();
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

}  // namespace tarsk
