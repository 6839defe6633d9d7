// Opening and heads of the result and history files of a strategy.
#include <filesystem>
#include <optional>
#include <string>

#include "input/fatal_stops.hpp"
#include "input/file_manager.hpp"
#include "input/number_text.hpp"
#include "output/result_records.hpp"
#include "run/output_control.hpp"
#include "run/result_output.hpp"
#include "run/tarsk.hpp"
#include "veldran/record_file.hpp"
#include "veldran/unit_table.hpp"

namespace tarsk {

void write_post_head(veldran::RecordWriter& w, int ndime, int ndofn, int npoin, bool dynamic,
                     std::string_view title, const NPO_DB& npo, int nmats) {
  w.begin().put_int(ndime).put_int(ndofn).put_int(0).put_int(0).end();
  w.begin().put_int(npoin).put_int(dynamic ? 1 : 0).put_text(title, 99).end();
  // Nodes go out in internal order 1..npoin, each with its label. COOROU must already be allocated
  // for npoin nodes, which WRTPOS ensures by calling ACTCD first.
  for (int n = 1; n <= npoin; ++n) {
    w.begin().put_int(npo.LABEL(n));
    for (int d = 1; d <= ndime; ++d) w.put_real(npo.COORIN(d, n));
    for (int d = 1; d <= ndime; ++d) w.put_real(npo.COOROU(d, n));
    w.end();
  }
  w.begin().put_int(nmats).end();
  // A single record holds nmats + 1 zeros: three materials give four, and no materials still give
  // one.
  w.begin();
  for (int m = 0; m < nmats; ++m) w.put_int(0);
  w.put_int(0).end();
}

void write_post_end(veldran::RecordWriter& w) { w.begin().put_int(0).put_int(0).put_text("", 30).end(); }

void write_hist_head(veldran::RecordWriter& w, char kind, int count, int per_node,
                     std::span<const int> nodes, const NPO_DB& npo) {
  w.begin();
  // The test is against the value 0, not the character '0'; with 0 the record starts directly at
  // the count.
  if (kind != 0) w.put_text(std::string_view(&kind, 1), 1);
  w.put_int(count).put_int(per_node);
  // The span is indexed from 0 while its entries are node numbers from 1, so it must hold at least
  // count entries.
  for (int i = 0; i < count; ++i) w.put_int(npo.LABEL(nodes[static_cast<std::size_t>(i)]));
  w.end();
}

void write_hist_step(veldran::RecordWriter& w, double s, std::span<const double> values) {
  w.begin().put_real(s).put_reals(values).end();
}

namespace {

// Opens a result or history unit through the file manager: created, or continued at its
// end when REOPEN.
veldran::RecordWriter& open_result(C_INPUT& c, int unit, bool reopen) {
  OpenfiOptions opt;
  if (reopen) opt.append = 1;
  OPENFI(c, unit, "", opt);
  return c.units.at(unit, veldran::FileForm::record).records_out();
}

// After a restart: every per-set stress history of the strategy that exists is continued,
// on the units that WRTPOS gave them (numbered from 21 in the order of the set blocks).
void reopen_stress_histories(C_INPUT& c) {
  namespace fs = std::filesystem;
  const std::string base = c.FILE_PREFIX + rtrim_copy(c.BASE_NAME) + ".p";
  // STRESS_UNIT is the last unit taken: at 20 the loop looks for ".p21", and ".p40" is the last
  // name tried. The first missing number ends the search. The loop does not change the counter
  // itself, so it relies on OPENFI to advance it.
  while (c.STRESS_UNIT < 40 && fs::exists(base + std::to_string(c.STRESS_UNIT + 1))) {
    int unit = 0;
    OPENFI(c, 21, "", {.allocated = &unit, .append = 1});
  }
}

}  // namespace

void ACTCD(Tarsk& t) {
  NPO_DB& npo = t.npo;
  const int ndime = t.ctrl.NDIME, npoin = t.ctrl.NPOIN;
  // While INIDSP is set, COORPR holds increments to add to COORCU: 2.0 and 0.5 leave 2.5 in all
  // three arrays. The flag must then be cleared, since COORPR is overwritten with coordinates
  // below and a second pass would add positions to positions.
  if (t.outst.INIDSP) {
    for (int n = 1; n <= npoin; ++n)
      for (int d = 1; d <= ndime; ++d) npo.COORCU(d, n) += npo.COORPR(d, n);
    t.outst.INIDSP = false;
  }
  // Allocated afresh on each call, so the size follows the present node count.
  npo.COOROU.deallocate();
  npo.COOROU.allocate(ndime, npoin);
  for (int n = 1; n <= npoin; ++n) {
    for (int d = 1; d <= ndime; ++d) {
      npo.COOROU(d, n) = npo.COORCU(d, n);
      npo.COORPR(d, n) = npo.COORCU(d, n);
    }
  }
}

void WRTPOS(Tarsk& t, int mode) {
  C_INPUT& c = t.c_input;
  const CTRL_DB& d = t.ctrl;
  const OUTP_DB& o = t.outp;
  const OutputLinks& links = t.outst.links;
  const bool reopen = mode == 1;
  const bool dynamic = !d.PSEUDO_STATIC;
  const bool contact = d.NCONT >= 1;
  try {
    open_result(c, 16, reopen);
    veldran::RecordWriter& f17 = open_result(c, 17, reopen);
    struct History {
      int unit;
      bool wanted;
      int count;
      int per_node;
      const std::vector<int>* nodes;
    };
    // Velocity, acceleration and energy histories exist only in dynamic runs. The null node list
    // of unit 15 selects the short head without labels, so its per_node of 0 is never used.
    const History files[] = {
        {11, o.NRQDIS >= 1, o.NRQDIS, d.NDOFN, &o.NODDIS},
        {12, o.NRQINT >= 1, o.NRQINT, d.NDOFN, &o.NODINT},
        {15, o.IENER == 1 && dynamic, 11, 0, nullptr},
        {19, o.NRQVEL >= 1 && dynamic, o.NRQVEL, d.NDIME, &o.NODVEL},
        {20, o.NRQACC >= 1 && dynamic, o.NRQACC, d.NDIME, &o.NODACC},
    };
    for (const History& h : files) {
      if (!h.wanted) continue;
      veldran::RecordWriter& w = open_result(c, h.unit, reopen);
      // A continued file already has its head; another would land among the step records.
      if (reopen) continue;
      if (h.nodes == nullptr) {
        w.begin().put_text(std::string_view(&o.OUTKND, 1), 1).put_int(h.count).end();
      } else {
        write_hist_head(w, o.OUTKND, h.count, h.per_node, *h.nodes, t.npo);
      }
    }
    if (reopen) {
      reopen_stress_histories(c);
      if (std::filesystem::exists(c.FILE_PREFIX + rtrim_copy(c.BASE_NAME) + ".vol")) open_result(c, 52, true);
      if (contact) {
        if (o.NRQCON >= 1) open_result(c, 14, true);
        if (links.contact_wrtsur) links.contact_wrtsur(t, 1);
      }
      // Leaving here keeps a restart from running ACTCD, so the coordinate arrays stay as they
      // are, and from writing a second ".f17" head.
      return;
    }
    if (links.follower_head) links.follower_head(t);
    // Must come before write_post_head, which reads the COOROU filled here.
    ACTCD(t);
    write_post_head(f17, d.NDIME, d.NDOFN, d.NPOIN, dynamic, d.TITLE, t.npo, t.mat.NMATS);
    if (links.elements_wrtpos) links.elements_wrtpos(t);
    // Closes the element-set list even when no element hook is linked.
    write_post_end(c.units.at(17, veldran::FileForm::record).records_out());
    if (contact) {
      if (o.NRQCON >= 1) write_hist_head(open_result(c, 14, false), 0, o.NRQCON, d.NDIME, o.NODCON, t.npo);
      if (links.contact_wrtsur) links.contact_wrtsur(t, mode);
    }
  } catch (const veldran::RecordError&) {
    RUNEN2(c, "");
  } catch (const veldran::UnitError&) {
    RUNEN2(c, "");
  }
}

}  // namespace tarsk
