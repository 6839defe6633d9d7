// SHELQ sets from the data file and the restart file: options, element cards, requested
// points and the nodal systems of the set's nodes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "elements/shell_kernels/rotation_sets.hpp"
#include "elements/shelq/shelq_io.hpp"
#include "input/command_reader.hpp"
#include "input/fatal_stops.hpp"
#include "input/keyword_access.hpp"
#include "input/number_text.hpp"
#include "output/nodal_systems.hpp"
#include "run/geometry_reader.hpp"
#include "run/tarsk.hpp"
#include "veldran/edit_format.hpp"
#include "veldran/record_file.hpp"

namespace tarsk {

namespace {

// A new element of section SEC gets its zeroed plastic block when the section is plastic.
void add_plastic_block(ELE06_SET& set, ELE06_ELM& e, const ShelqSection& sec) {
  // An offset of -1 marks an element with no block; the lane code tests PLOFF >= 0 before it
  // touches the pool.
  if (!sec.plastic) {
    e.PLOFF = -1;
    return;
  }
  // The block starts at the pool's old size, taken before the pool grows. The element keeps an
  // offset and not a pointer, because the resize may move the whole pool.
  e.PLOFF = static_cast<int>(set.POOL.size());
  set.POOL.resize(set.POOL.size() + static_cast<std::size_t>(plastic_block_size(sec)), 0.0);
}

}  // namespace

void ELMDA6(Tarsk& t, ELE06_SET& set, int iwrit) {
  static constexpr RotationCards kCards{"ELMDA6", "SHELQ", 4, "ELMDA6: label, section and four nodes expected",
                                        "/, /, '      Element     Secc     ', '    Node Numbers             angle  '"};
  // The shared reader calls back for the printed line and for storing an element. The last
  // callback is where an element of a plastic section gets its block.
  rotation_read_elements(
      t, set, iwrit, kCards, [](const ShelqSection&) {},
      [](int label, int secno, const int* l, double angle) {
        return veldran::format_edit("I13, I8, 4I7, F14.4", label, secno, l[0], l[1], l[2], l[3], angle);
      },
      [&set](ELE06_ELM& e, const int* nodes, const ShelqSection& sec, double angle) {
        e.ANGLE = angle;
        for (int i = 0; i < 4; ++i) e.LNODS[static_cast<std::size_t>(i)] = nodes[i];
        add_plastic_block(set, e, sec);
      });
}

// Task names are compared whole, so "INPUT " needs its trailing blank. Any other name, and
// "RESTAR" without a reader, goes on to RUNEND.
void INPDA6(Tarsk& t, std::string_view task, int& nelem, int iwrit, const std::string& name, int& nsets,
            veldran::RecordReader* restart) {
  C_INPUT& c = t.c_input;
  ELE06_DB& db = t.ele06;
  if (task == "INPUT ") {
    rotation_shell_need(t, "SHELQ");
    rotation_input_block(
        t, db, name, "INPDA6", iwrit, nelem, nsets, [](ELE06_SET&) {},
        [](ELE06_SET& set) { set.without_euler = true; },
        [&](ELE06_SET& set) { ELMDA6(t, set, iwrit); },
        [&](ELE06_SET& set) {
          // Clears the flag the callback above sets, then flattens the connectivity for NODNOR:
          // element k has entries 4k to 4k+3, in the order of set.elems.
          set.without_euler = false;
          std::vector<int> lnods;
          lnods.reserve(4 * set.elems.size());
          for (const ELE06_ELM& e : set.elems) lnods.insert(lnods.end(), e.LNODS.begin(), e.LNODS.end());
          NODNOR(set.NELEM, 4, lnods, t.npo.COORIN, t.npo.EULANG, t.npo.NODSYS);
        },
        [](const ELE06_SET&) { return 4; });
    return;
  }
  if (task == "RESTAR" && restart != nullptr) {
    rotation_restart_block(t, db, name, *restart, "SHELQ", "REST06", [&](ELE06_SET& set, veldran::RecordReader& r) {
      // Four integers and a logical of 4 bytes each plus one real of 8 make 28 bytes; the reads
      // below must keep this order.
      next_restart_record(c, r, "REST06", 4 * 5 + 8, "bad set record");
      set.NELEM = r.get_int();
      set.NREQS = r.get_int();
      set.HUNIT = r.get_int();
      set.SETUP = r.get_logical();
      set.RESERV = r.get_int();
      set.ANGLE = r.get_real();
      // The count must agree with the one the caller read. A negative NELEM has to stop here,
      // since REST06 casts it to an unsigned size for its reserve.
      if (set.NELEM != nelem || set.NELEM < 0 || set.NREQS < 0) bad_restart_record(c, r, "REST06", "bad set record");
      REST06(t, set, r);
    });
    return;
  }
  RUNEND(c, "INPD06: NON-EXISTENT TASK .        ");
}

void REST06(Tarsk& t, ELE06_SET& set, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  const MAT_DBA& db = t.mat;
  const int npoin = static_cast<int>(t.npo.LABEL.size());
  set.elems.reserve(static_cast<std::size_t>(set.NELEM));
  // Valid section numbers start at 1, so -1 makes the first element load its section; later ones
  // reuse it while ISEC stays the same.
  int isec_prev = -1;
  ShelqSection sec;
  for (int k = 0; k < set.NELEM; ++k) {
    ELE06_ELM e;
    next_restart_record(c, r, "REST06", 4 * 6, "bad element record");
    e.NUMEL = r.get_int();
    e.ISEC = r.get_int();
    for (int& n : e.LNODS) {
      n = r.get_int();
      if (n < 1 || n > npoin) bad_restart_record(c, r, "REST06", "node number out of range");
    }
    // The range is tested first, so that section_at is asked only for numbers from 1 to NSECS.
    if (e.ISEC < 1 || e.ISEC > db.NSECS || db.section_at(e.ISEC).SECTYP != SECTYP_SHELL4)
      bad_restart_record(c, r, "REST06", "section is not a SHELL4 section");
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      sec = shelq_section(db.section_at(e.ISEC));
    }
    // The 121 reals are the angle and the arrays in the order read: 1 + 4 + 32 + 16 + 24 + 4 + 32
    // + 8.
    next_restart_record(c, r, "REST06", 8 * 121, "element state does not match");
    e.ANGLE = r.get_real();
    r.get_reals(e.DVOLU);
    r.get_reals(e.CARTD);
    r.get_reals(e.JACIN);
    r.get_reals(e.STRA0);
    r.get_reals(e.GAMM0);
    r.get_reals(e.STRSG);
    r.get_reals(e.THICK);
    // PLOFF is not in the file: the block is made anew here, and must exist before the plastic
    // records are read into it.
    add_plastic_block(set, e, sec);
    if (sec.plastic) {
      const std::size_t nps = static_cast<std::size_t>(plastic_strain_size(sec));
      const std::size_t nlv = static_cast<std::size_t>(layer_size(sec));
      // Taken after the block was added, since growing the pool may move it; the pointer holds
      // only until the next element's block.
      double* blk = set.POOL.data() + e.PLOFF;
      next_restart_record(c, r, "REST06", 8 * (20 + nps), "plastic state does not match");
      r.get_reals(std::span<double>(blk, 20 + nps));
      if (nlv > 0) {
        // A section whose layer size is zero has no layer record, so none is asked for. The layer
        // values follow the plastic strains in the block.
        next_restart_record(c, r, "REST06", 8 * nlv, "layer state does not match");
        r.get_reals(std::span<double>(blk + 20 + nps, nlv));
      }
    }
    set.elems.push_back(e);
  }
  rotation_restart_requests(c, r, set, 4, "REST06");
  // The kinks of the elements, when the set had any (the next record is otherwise a marker of
  // 6 characters).
  const std::size_t nelem = set.elems.size();
  // The kink record is optional and known by its length alone. A marker of 6 characters cannot be
  // mistaken for it, as 6 is no multiple of 4.
  if (nelem > 0 && r.next_size() == static_cast<std::int64_t>(4 * nelem)) {
    next_restart_record(c, r, "REST06", 4 * nelem, "bad kink record");
    std::vector<int> masks(nelem);
    r.get_ints(masks);
    for (std::size_t k = 0; k < nelem; ++k) {
      // One bit for each of four nodes gives 0 to 15; mask 5 means nodes 0 and 2. The test comes
      // before the narrowing to 8 bits, which would turn 256 into 0.
      if (masks[k] < 0 || masks[k] > 15) bad_restart_record(c, r, "REST06", "bad kink record");
      set.elems[k].KINK = static_cast<std::uint8_t>(masks[k]);
    }
  }
}

}  // namespace tarsk
