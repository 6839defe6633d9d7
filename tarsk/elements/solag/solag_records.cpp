// DUMP18 and REST18: the restart block of a SOLAG set.
#include <algorithm>
#include <span>
#include <string>

#include "driver/tarsk.hpp"
#include "elements/solag/solag_io.hpp"
#include "elements/solag/solid_forces.hpp"
#include "input/fatal_stops.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

void solag_varin_stride(ELE18_SET& set, int stride) { solid_varin_stride(set, stride); }

void DUMP18(C_INPUT& c, const ELE18_SET& set, veldran::RecordWriter& out) {
  const std::size_t ng = static_cast<std::size_t>(set.NGAUS);
  try {
    out.begin().put_text("ELSET ", 6).end();
    out.begin().put_text("SOLAG ", 6).put_text(set.SNAME, 30).end();
    out.begin().put_int(set.NELEM).end();
    out.begin()
        .put_int(set.NELEM)
        .put_int(set.NREQS)
        .put_int(set.HUNIT)
        .put_logical(set.SKIPG)
        .put_logical(set.SHELL)
        .put_int(set.LOCAL)
        .put_int(set.ISPARE)
        .put_reals(set.ANGLE)
        .put_real(set.BTSCAL)
        .put_logical(set.SMALL)
        .put_int(set.NGAUS)
        .end();
    out.begin().put_reals(std::span<const double>(set.POSGP.data(), 3 * ng)).end();
    for (std::size_t ie = 0; ie < set.elems.size(); ++ie) {
      const ELE18_ELM& e = set.elems[ie];
      const int nv1 = e.VARON ? set.NVARP : 0, nv2 = e.VARON ? set.NGAUS : 0;
      out.begin().put_int(e.NUMEL).put_int(e.ISEC).put_ints(e.LNODS).put_int(nv1).put_int(nv2).end();
      out.begin()
          .put_reals(std::span<const double>(e.DVOLU.data(), ng))
          .put_reals(e.EANGL)
          .put_reals(std::span<const double>(e.CARTD.data(), 24 * ng))
          .put_reals(std::span<const double>(e.STRES.data(), 6 * ng))
          .end();
      if (nv1 >= 1)
        out.begin()
            .put_reals(std::span<const double>(set.VARIN.data() + ie * ng * static_cast<std::size_t>(nv1),
                                               static_cast<std::size_t>(nv1) * ng))
            .end();
      if (set.SHELL) {
        const ELE18_SET& s = set;
        out.begin()
            .put_reals(std::span<const double>(s.CARTS.data() + ie * kSolagCarts, kSolagCarts))
            .put_reals(std::span<const double>(s.JACIN.data() + ie * kSolagJacin, 4 * ng))
            .end();
      }
    }
    if (set.NREQS >= 1) out.begin().put_ints(set.REQPT).end();
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  }
}

void REST18(Tarsk& t, ELE18_SET& set, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  const int npoin = static_cast<int>(t.npo.LABEL.size());
  const std::size_t ng = static_cast<std::size_t>(set.NGAUS);
  // Internal variables of the elements as read, pooled once all are known. Nothing is sized
  // by the counts of the file before their records have been read.
  std::vector<std::vector<double>> vars;
  int stride = 0;
  for (int k = 0; k < set.NELEM; ++k) {
    vars.emplace_back();
    ELE18_ELM e;
    next_restart_record(c, r, "REST18", 4 * 12, "bad element record");
    e.NUMEL = r.get_int();
    e.ISEC = r.get_int();
    for (int& n : e.LNODS) n = r.get_int();
    const int nv1 = r.get_int(), nv2 = r.get_int();
    if (e.ISEC < 1 || e.ISEC > t.mat.NSECS || t.mat.section_at(e.ISEC).SECTYP != SECTYP_SOLID)
      bad_restart_record(c, r, "REST18", "section position out of range or not SOLID");
    for (int n : e.LNODS)
      if (n < 1 || n > npoin) bad_restart_record(c, r, "REST18", "node number out of range");
    if (nv1 < 0 || nv1 > 10000 || (nv1 == 0 && nv2 != 0) || (nv1 > 0 && nv2 != set.NGAUS))
      bad_restart_record(c, r, "REST18", "internal-variable extents do not match the set");
    next_restart_record(c, r, "REST18", 8 * (ng + 3 + 24 * ng + 6 * ng), "bad element arrays");
    r.get_reals(std::span<double>(e.DVOLU.data(), ng));
    r.get_reals(e.EANGL);
    r.get_reals(std::span<double>(e.CARTD.data(), 24 * ng));
    r.get_reals(std::span<double>(e.STRES.data(), 6 * ng));
    if (nv1 >= 1) {
      next_restart_record(c, r, "REST18", 8 * static_cast<std::size_t>(nv1) * ng, "bad internal-variable record");
      std::vector<double>& v = vars[static_cast<std::size_t>(k)];
      v.resize(static_cast<std::size_t>(nv1) * ng);
      r.get_reals(v);
      e.VARON = true;
      stride = std::max(stride, nv1);
    }
    if (set.SHELL) {
      next_restart_record(c, r, "REST18", 8 * (kSolagCarts + 4 * ng), "bad solid-shell record");
      set.CARTS.resize((static_cast<std::size_t>(k) + 1) * kSolagCarts);
      set.JACIN.resize((static_cast<std::size_t>(k) + 1) * kSolagJacin);
      r.get_reals(std::span<double>(set.carts(static_cast<std::size_t>(k)), kSolagCarts));
      r.get_reals(std::span<double>(set.jacin(static_cast<std::size_t>(k)), 4 * ng));
    }
    set.elems.push_back(e);
  }
  if (stride > 0) {
    solag_varin_stride(set, stride);
    for (std::size_t k = 0; k < vars.size(); ++k) {
      const std::vector<double>& v = vars[k];
      const std::size_t nv1 = v.size() / ng;
      for (std::size_t g = 0; g < ng; ++g)
        for (std::size_t i = 0; i < nv1; ++i) set.VARIN[(k * ng + g) * static_cast<std::size_t>(stride) + i] = v[g * nv1 + i];
    }
  }
  if (set.NREQS >= 1) {
    next_restart_record(c, r, "REST18", 4 * static_cast<std::size_t>(set.NREQS), "requested list size does not match");
    set.REQPT.resize(static_cast<std::size_t>(set.NREQS));
    r.get_ints(set.REQPT);
  }
}

void solag_restart_set(Tarsk& t, ELE18_SET& set, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  // NELEM, NREQS, HUNIT, SKIPG, SHELL, LOCAL, ISPARE, ANGLE(3), BTSCAL, SMALL, NGAUS.
  next_restart_record(c, r, "INPD18", 4 * 7 + 8 * 4 + 4 + 4, "bad set header");
  set.NELEM = r.get_int();
  set.NREQS = r.get_int();
  set.HUNIT = r.get_int();
  set.SKIPG = r.get_logical();
  set.SHELL = r.get_logical();
  set.LOCAL = r.get_int();
  set.ISPARE = r.get_int();
  r.get_reals(set.ANGLE);
  set.BTSCAL = r.get_real();
  set.SMALL = r.get_logical();
  set.NGAUS = r.get_int();
  set.CHECK = false;
  if (set.NELEM < 0 || set.NREQS < 0 || (set.NGAUS != 4 && set.NGAUS != 8) || set.LOCAL < 0 || set.LOCAL > 3 ||
      !(set.BTSCAL > 0.0))
    bad_restart_record(c, r, "INPD18", "set header out of range");
  next_restart_record(c, r, "INPD18", 8 * 3 * static_cast<std::size_t>(set.NGAUS), "bad point record");
  r.get_reals(std::span<double>(set.POSGP.data(), 3 * static_cast<std::size_t>(set.NGAUS)));
  REST18(t, set, r);
}

}  // namespace tarsk
