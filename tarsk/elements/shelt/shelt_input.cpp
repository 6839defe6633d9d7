// SHELT sets from the data file and the restart file: options, element cards, requested
// points, mid-side node data, nodal systems, the QUAD neighbour search and the freedom release.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <unordered_map>

#include "elements/shell_kernels/rotation_sets.hpp"
#include "elements/shell_kernels/shell_kernels.hpp"
#include "elements/shelt/shelt_io.hpp"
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

// Builds SHELT sets from the data file or the restart file and prepares them for the force pass.
// INPDA7 picks the source by task: input reads options, sizes the tables, then reads element cards
// and fills mid-side nodes, while restart checks each record before using it. Both sources go
// through shelt_set_tables and shelt_add_blocks, so the offsets computed here must be settled
// before an element gets its storage. Elements refer to the set's two pools by offset, not by
// pointer. ACVDF7 later links QUAD neighbours and releases freedoms, working on the finished
// element list.
SheltLayout shelt_layout(int ngaus, int nnode, int stype) {
  SheltLayout l;
  l.ngaus = ngaus;
  l.nv = ngaus == 1 ? 3 : 6;
  l.nshear = ngaus == 1 ? 3 : 8;
  l.angle = 0;
  l.dvolu = 1;
  l.cartd = l.dvolu + ngaus;
  l.jacin = l.cartd + 2 * l.nv * ngaus;
  l.stra0 = l.jacin + 4 * ngaus;
  l.gamm0 = l.stra0 + 6 * ngaus;
  l.strsg = l.gamm0 + l.nshear;
  l.fshear = l.strsg + 8 * ngaus;
  l.thick = l.fshear + l.nshear;
  l.e2 = l.thick + 2 * ngaus;
  // Everything below e2 is present in each element and is restored as one record by REST07. With
  // three points the offsets run 1, 4, 40, 52, 70, 78, 102, 110, so e2 is 116; with one point e2
  // is 34. The optional blocks follow, so STYPE 2 gives ustype 116 and size 125, and QUAD gives
  // patch 34 and size 58.
  l.size = l.e2;
  if (stype >= 2) {
    l.ustype = l.size;
    l.size += 9;
  }
  if (nnode == 9) {
    l.patch = l.size;
    l.size += 24;
  }
  return l;
}

SheltSection shelt_section(const SECT_RECORD& s) {
  SheltSection q;
  static_cast<ShelqSection&>(q) = shelq_section(s);
  // Transverse shear stiffness G1313 of the section's law.
  const int n = s.RPROP.size();
  // Property numbers count from 1, and a number past the end of the section's list reads as zero
  // instead of going out of range.
  auto rp = [&](int i) { return i <= n ? s.RPROP(i) : 0.0; };
  // The layered form multiplies its property by the thickness h0; the other forms take the stored
  // value as it stands.
  if (q.form == 0) q.gs = rp(9) * q.h0;
  else if (q.form <= 2) q.gs = rp(11);
  else if (q.form == 3) q.gs = rp(13);
  else q.gs = rp(17);
  return q;
}

// Room for a new element's real block and, for a plastic section, its zeroed plastic block.
void shelt_add_blocks(ELE07_SET& set, ELE07_ELM& e, const ShelqSection& sec) {
  // An offset stays valid when a later element makes the pool grow and move; a pointer kept here
  // would not.
  e.ROFF = static_cast<int>(set.RPOOL.size());
  set.RPOOL.resize(set.RPOOL.size() + static_cast<std::size_t>(set.L.size), 0.0);
  set.RPOOL[static_cast<std::size_t>(e.ROFF + set.L.thick + 1)] = 1.0;
  if (!sec.plastic) {
    // A negative offset marks an element without plastic storage, and the lane code tests for it
    // before forming a pointer.
    e.PLOFF = -1;
    return;
  }
  e.PLOFF = static_cast<int>(set.POOL.size());
  // Five variables per point, then the strains, then the layer stresses. A layered section with 5
  // layers and 3 points needs 15 + 90 + 75 = 180 values; an unlayered one needs 15 + 24 = 39.
  const int n = 5 * set.NGAUS + shelt_strain_size(sec, set.NGAUS) + shelt_layer_size(sec, set.NGAUS);
  set.POOL.resize(set.POOL.size() + static_cast<std::size_t>(n), 0.0);
}

// The set's integration tables: shear interpolation, and for three-point sets the points,
// weights and shape values.
void shelt_set_tables(ELE07_SET& set) {
  set.NSHEAR = set.NGAUS == 1 ? 3 : 8;
  // NGAUS, NNODE and STYPE must hold their final values here, because shelt_add_blocks sizes each
  // element from this layout and stored offsets are not adjusted afterwards.
  set.L = shelt_layout(set.NGAUS, set.NNODE, set.STYPE);
  if (set.NGAUS == 1) {
    set.SHEAR = {-1.0 / 3.0, -2.0 / 3.0, 2.0 / 3.0, 1.0 / 3.0, -1.0 / 3.0, 1.0 / 3.0};
    set.POSGP.clear();
    set.WEIGP.clear();
    set.SHAPE.clear();
    return;
  }
  // The points are the middles of the three sides of the natural triangle, and the weights sum to
  // 1/2, its area.
  set.POSGP = {0.5, 0.0, 0.5, 0.5, 0.0, 0.5};
  set.WEIGP = {1.0 / 6.0, 1.0 / 6.0, 1.0 / 6.0};
  set.SHAPE.assign(18, 0.0);
  set.SHEAR.assign(48, 0.0);
  for (int g = 0; g < 3; ++g) {
    double deriv[12];
    // The derivatives are dropped here; shelt_lane_build calls SHAPE7 again at the same points to
    // get them.
    SHAPE7(set.POSGP[2 * g], set.POSGP[2 * g + 1], set.SHAPE.data() + 6 * g, deriv);
    AP1TM7(set.SHEAR.data() + 16 * g, set.POSGP[2 * g], set.POSGP[2 * g + 1]);
  }
}

void AP1TM7(double* tm, double s, double t) {
  // These are the square root of 3 and half of that root plus and minus 1, the factors for
  // extending a line through two Gauss points to the ends of a side. At s = 0, t = 0 the first row
  // weighs its first two samples 1.366 and -0.366, which sum to 1; at s = 0.5, t = 0 it weighs
  // them 0.5 each.
  constexpr double rho = 1.732050808, alp = 1.366025404, del = 0.366025403;
  const double r1[8] = {alp - rho * s - alp * t, rho * s - del + del * t, -del * t, del * t,
                        alp * t, -alp * t, alp * t, -del * t};
  const double r2[8] = {-del * s, alp * s, -alp * s, alp * s, del * s, -del * s, rho * t + del * s - del,
                        alp - alp * s - rho * t};
  // The two rows are interleaved, so the table is stored by columns: both components of sample k
  // sit at 2k and 2k + 1.
  for (int k = 0; k < 8; ++k) {
    tm[2 * k] = r1[k];
    tm[2 * k + 1] = r2[k];
  }
}

void ELMDA7(Tarsk& t, ELE07_SET& set, int iwrit) {
  C_INPUT& c = t.c_input;
  static constexpr RotationCards kCards{"ELMDA7", "SHELT", 6, "ELMDA7: label, section and six nodes expected",
                                        "/, /, '   Element  Secc            Node ', 'Numbers                  angle  '"};
  rotation_read_elements(
      t, set, iwrit, kCards,
      [&](const ShelqSection& sec) {
        // A layered section is accepted with STYPE 0 alone; the other membrane formulations stop
        // the run.
        if (sec.form == 0 && set.STYPE != 0) RUNEND(c, "ELMDA7: Invalid mat.-Shell type com");
      },
      [](int label, int secno, const int* l, double angle) {
        return veldran::format_edit("I10, I5, 6I6, F14.4", label, secno, l[0], l[1], l[2], l[3], l[4], l[5], angle);
      },
      [&set](ELE07_ELM& e, const int* nodes, const ShelqSection& sec, double angle) {
        // One-point elements keep the rotation node of the side opposite vertex k as node 3 + k.
        static constexpr int kOnePoint[6] = {0, 1, 2, 4, 5, 3};
        // The cards give the mid-side nodes in the order of sides 1-2, 2-3, 3-1. Nodes 11 12 13 14
        // 15 16 on a card are therefore stored as 11 12 13 15 16 14 in a one-point set, and
        // unchanged in a six-node set.
        for (int i = 0; i < 6; ++i) e.LNODS[static_cast<std::size_t>(i)] = nodes[set.NGAUS == 1 ? kOnePoint[i] : i];
        // This sets ROFF, so it has to come before the angle is written into the element's real
        // block.
        shelt_add_blocks(set, e, sec);
        set.RPOOL[static_cast<std::size_t>(e.ROFF + set.L.angle)] = angle;
      });
}

void NODXY7(Tarsk& t, const ELE07_SET& set) {
  NPO_DB& p = t.npo;
  const bool angles = p.EULANG.extent(1) >= 3;
  for (const ELE07_ELM& e : set.elems) {
    const auto n = [&](int i) { return e.LNODS[static_cast<std::size_t>(i - 1)]; };
    if (set.NGAUS == 1) {
      // Node 3 + k sits at the middle of the side opposite vertex k.
      static constexpr int side[3][2] = {{2, 3}, {3, 1}, {1, 2}};
      // One-point sets recompute these coordinates whatever was read, whereas the six-node branch
      // below fills in missing ones.
      for (int k = 0; k < 3; ++k)
        for (int i = 1; i <= 3; ++i)
          p.COORIN(i, n(4 + k)) = 0.5 * (p.COORIN(i, n(side[k][0])) + p.COORIN(i, n(side[k][1])));
      continue;
    }
    for (int k = 1; k <= 3; ++k) {
      // Mid-side node 3 + k lies between vertices k and k + 1, wrapping at the end: for k = 3,
      // node 6 lies between vertices 3 and 1.
      const int m = n(3 + k), a = n(k), b = n(k % 3 + 1);
      // Three exact zeros stand for coordinates not given, so a node entered at the origin is also
      // moved to the middle of its side.
      if (p.COORIN(1, m) == 0.0 && p.COORIN(2, m) == 0.0 && p.COORIN(3, m) == 0.0)
        for (int i = 1; i <= 3; ++i) p.COORIN(i, m) = p.COORCU(i, m) = 0.5 * (p.COORIN(i, a) + p.COORIN(i, b));
      // Angles are tested separately from coordinates, so a node with given coordinates can still
      // receive the mean angles of its side's ends.
      if (angles && std::fabs(p.EULANG(1, m)) + std::fabs(p.EULANG(2, m)) + std::fabs(p.EULANG(3, m)) == 0.0)
        for (int i = 1; i <= 3; ++i) p.EULANG(i, m) = p.NODSYS(i, m) = 0.5 * (p.EULANG(i, a) + p.EULANG(i, b));
    }
  }
}

void ACVDF7(Tarsk& t, ELE07_SET& set) {
  NPO_DB& npo = t.npo;
  if (set.NNODE == 9 && !set.NEIGHB) {
    // The first later element of the list that has a mid-side node of e on one of its sides;
    // the mid-side nodes are hashed to their (element, side) holders in list order.
    std::unordered_map<int, std::vector<std::pair<int, int>>> holders;
    const int ne = static_cast<int>(set.elems.size());
    for (int f = 0; f < ne; ++f)
      for (int i = 0; i < 3; ++i) holders[set.elems[static_cast<std::size_t>(f)].LNODS[static_cast<std::size_t>(3 + i)]].push_back({f, i});
    // The last element has no later one to look for, and its links are filled in when an earlier
    // element finds it.
    for (int ei = 0; ei + 1 < ne; ++ei) {
      ELE07_ELM& e = set.elems[static_cast<std::size_t>(ei)];
      for (int k = 0; k < 3; ++k) {
        // A filled slot means an earlier element already made this link from its own side.
        if (e.LNODS[static_cast<std::size_t>(6 + k)] > 0) continue;
        for (const auto& [fi, i] : holders[e.LNODS[static_cast<std::size_t>(3 + k)]]) {
          if (fi <= ei) continue;
          ELE07_ELM& f = set.elems[static_cast<std::size_t>(fi)];
          // Mid-side node 3 + k faces vertex k, so the neighbour's vertex across the shared side
          // has the same index i as the side. If A has vertices 1 2 3 and B has 2 4 3, they share
          // side 2-3: A stores 4 in slot 6 and B stores 1 in slot 7.
          e.LNODS[static_cast<std::size_t>(6 + k)] = f.LNODS[static_cast<std::size_t>(i)];
          f.LNODS[static_cast<std::size_t>(6 + i)] = e.LNODS[static_cast<std::size_t>(k)];
          break;
        }
      }
    }
    set.NEIGHB = true;
  }
  for (const ELE07_ELM& e : set.elems)
    for (int a = 0; a < 6; ++a) {
      const int n = e.LNODS[static_cast<std::size_t>(a)];
      // In a one-point set the vertices carry the translations and the mid-side nodes the
      // rotations; in a six-node set every node carries both.
      const bool rotation = set.NGAUS != 1 || a >= 3;
      const bool translation = set.NGAUS != 1 || a < 3;
      if (translation)
        for (int i = 1; i <= 3; ++i) npo.DOFCOD(i, n) = 0;
      if (rotation) {
        for (int i = 4; i <= 5; ++i) npo.DOFCOD(i, n) = 0;
        if (npo.ROTFLG.allocated()) npo.ROTFLG(n) = true;
      }
    }
}

void INPDA7(Tarsk& t, std::string_view task, int& nelem, int iwrit, const std::string& name, int& nsets,
            veldran::RecordReader* restart) {
  C_INPUT& c = t.c_input;
  ELE07_DB& db = t.ele07;
  // Task names are compared exactly, including the trailing blank that pads this one to six
  // characters.
  if (task == "INPUT ") {
    rotation_shell_need(t, "SHELT");
    rotation_input_block(
        t, db, name, "INPDA7", iwrit, nelem, nsets,
        [&](ELE07_SET& set) {
          set.NGAUS = GETINT(c, "NGAUS", 3, " Number of integration points .....");
          set.STYPE = GETINT(c, "STYPE", 0, " Formulation type for this set ....");
          if (set.NGAUS != 1 && set.NGAUS != 3) RUNEND(c, "INPDA7: NGAUS must be 1 or 3");
          if (set.STYPE < 0) RUNEND(c, "INPDA7: STYPE must not be negative");
          set.NNODE = 6;
          if (set.NGAUS == 3) {
            // The six-node element has membrane formulations 0 to 3 only.
            if (set.STYPE > 3) RUNEND(c, "INPDA7: STYPE of a six-node set (NGAUS 3) must be 0 to 3");
            set.STABQ = 0.0;
          } else {
            // One-point sets know formulations 0 and 1; a larger value is lowered to 1 without a
            // message, so no STYPE block is laid out for them.
            set.STYPE = std::min(set.STYPE, 1);
            if (EXISTS(c, "QUAD")) {
              set.NNODE = 9;
              put_listing(c, veldran::format_edit("/, 5X, ' Quadratic approach for membrane ', 'behavior Selected', /, /"));
            }
            set.STABQ = GETREA(c, "STABQ", 1.0, " Stabilization factor for shear    ");
            // A negative factor feeds the side-shear modes it should hold down.
            if (set.STABQ < 0.0) RUNEND(c, "INPDA7: STABQ must not be negative");
          }
        },
        shelt_set_tables,
        [&](ELE07_SET& set) {
          ELMDA7(t, set, iwrit);
          NODXY7(t, set);
        },
        [&](ELE07_SET& set) {
          std::vector<int> lnods;
          lnods.reserve(6 * set.elems.size());
          // Six nodes per element are passed on, which leaves out the QUAD neighbour slots 6 to 8.
          for (const ELE07_ELM& e : set.elems) lnods.insert(lnods.end(), e.LNODS.begin(), e.LNODS.begin() + 6);
          if (set.NGAUS == 1) NODN03(set.NELEM, lnods, t.npo.COORIN, t.npo.EULANG, t.npo.NODSYS);
          else NODNOR(set.NELEM, 6, lnods, t.npo.COORIN, t.npo.EULANG, t.npo.NODSYS);
        },
        [](const ELE07_SET& set) { return set.NGAUS; });
    return;
  }
  if (task == "RESTAR" && restart != nullptr) {
    rotation_restart_block(t, db, name, *restart, "SHELT", "REST07", [&](ELE07_SET& set, veldran::RecordReader& r) {
      // The record holds nine 4-byte items and two 8-byte reals: 36 + 16 = 52 bytes.
      next_restart_record(c, r, "REST07", 52, "bad set record");
      set.NELEM = r.get_int();
      set.NREQS = r.get_int();
      set.HUNIT = r.get_int();
      set.STYPE = r.get_int();
      set.NGAUS = r.get_int();
      set.NEIGHB = r.get_logical();
      set.SETUP = r.get_logical();
      set.RESERV = r.get_int();
      set.ANGLE = r.get_real();
      set.STABQ = r.get_real();
      set.NNODE = r.get_int();
      // The element count must agree with the one the caller already read. The ranges are checked
      // before the tables are built, because shelt_set_tables treats any NGAUS other than 1 as
      // three points.
      if (set.NELEM != nelem || set.NELEM < 0 || set.NREQS < 0 || (set.NGAUS != 1 && set.NGAUS != 3) ||
          set.STYPE < 0 || set.STYPE > 3 || (set.NNODE != 6 && set.NNODE != 9) || (set.NGAUS == 3 && set.NNODE != 6))
        bad_restart_record(c, r, "REST07", "bad set record");
      // This gives the layout and the array sizes that the reads below rely on; the stored values
      // then replace the computed ones.
      shelt_set_tables(set);
      next_restart_record(c, r, "REST07", 8 * set.SHEAR.size(), "bad shear interpolation record");
      r.get_reals(set.SHEAR);
      if (set.NGAUS == 3) {
        // 6 coordinates, 3 weights and 18 shape values make 27 reals, or 216 bytes.
        next_restart_record(c, r, "REST07", 216, "bad integration-point record");
        r.get_reals(set.POSGP);
        r.get_reals(set.WEIGP);
        r.get_reals(set.SHAPE);
      }
      REST07(t, set, r);
    });
    return;
  }
  if (task == "IMPORT") {
    shelt_import_set(t, nelem, nsets);
    return;
  }
  // A restart task called without a reader also ends here.
  RUNEND(c, "INPD07: NON-EXISTENT TASK .");
}

void REST07(Tarsk& t, ELE07_SET& set, veldran::RecordReader& r) {
  C_INPUT& c = t.c_input;
  const MAT_DBA& db = t.mat;
  const int npoin = static_cast<int>(t.npo.LABEL.size());
  const SheltLayout& L = set.L;
  set.elems.reserve(static_cast<std::size_t>(set.NELEM));
  int isec_prev = -1;
  ShelqSection sec;
  for (int k = 0; k < set.NELEM; ++k) {
    ELE07_ELM e;
    next_restart_record(c, r, "REST07", 8 + 4 * static_cast<std::size_t>(set.NNODE), "bad element record");
    e.NUMEL = r.get_int();
    e.ISEC = r.get_int();
    for (int a = 0; a < set.NNODE; ++a) {
      int& n = e.LNODS[static_cast<std::size_t>(a)];
      n = r.get_int();
      // The six element nodes must exist, while a QUAD neighbour slot may be 0 for a side without
      // a neighbour.
      if (n > npoin || n < (a < 6 ? 1 : 0)) bad_restart_record(c, r, "REST07", "node number out of range");
    }
    if (e.ISEC < 1 || e.ISEC > db.NSECS || db.section_at(e.ISEC).SECTYP != SECTYP_SHELL4)
      bad_restart_record(c, r, "REST07", "section is not a SHELL4 section");
    // Consecutive elements often share a section, so its view is rebuilt just when the number
    // changes.
    if (e.ISEC != isec_prev) {
      isec_prev = e.ISEC;
      sec = shelq_section(db.section_at(e.ISEC));
    }
    // The blocks are added before any pointer into the pools is taken, since growing a pool can
    // move its storage.
    shelt_add_blocks(set, e, sec);
    double* re = set.real(e);
    next_restart_record(c, r, "REST07", 8 * static_cast<std::size_t>(L.e2), "element state does not match");
    r.get_reals(std::span<double>(re, static_cast<std::size_t>(L.e2)));
    if (L.ustype >= 0) {
      next_restart_record(c, r, "REST07", 72, "STYPE data do not match");
      r.get_reals(std::span<double>(re + L.ustype, 9));
    }
    if (L.patch >= 0) {
      next_restart_record(c, r, "REST07", 192, "patch derivatives do not match");
      r.get_reals(std::span<double>(re + L.patch, 24));
    }
    if (sec.plastic) {
      // Variables and strains form one record and the layer stresses a second. With 5 layers and 3
      // points that is 105 and then 75 values; an unlayered section has no second record.
      const std::size_t nps = static_cast<std::size_t>(5 * set.NGAUS + shelt_strain_size(sec, set.NGAUS));
      const std::size_t nlv = static_cast<std::size_t>(shelt_layer_size(sec, set.NGAUS));
      double* blk = set.POOL.data() + e.PLOFF;
      next_restart_record(c, r, "REST07", 8 * nps, "plastic state does not match");
      r.get_reals(std::span<double>(blk, nps));
      if (nlv > 0) {
        next_restart_record(c, r, "REST07", 8 * nlv, "layer state does not match");
        r.get_reals(std::span<double>(blk + nps, nlv));
      }
    }
    set.elems.push_back(e);
  }
  rotation_restart_requests(c, r, set, set.NGAUS, "REST07");
}

}  // namespace tarsk
